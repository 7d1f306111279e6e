#pragma once
// The medal exchange: the user picks a delivery address (the first default one at first) and sends the
// selected medals of a store as a feedback message ("zEzevo勋章|<types>|<nick>|<contact>_<token>", the
// token a setting, never logged). Once the message is accepted the exchange counts as sent: the store
// deletes the medals (pending until the server did) and the success alert shows. A user without addresses
// is led to the address editor first.

#include "promotions/screens/ZMBadgeController.h"
#include "shell/common/ActivityHUD.h"

#include "models/ZMShippingAddress.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class KGWRequest;

class ZMBadgeOrderConfirmController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMBadgeOrderConfirmController";
    static constexpr const char* kAddressListApi = "com.zumaro.kgw.deliver.getAddressList";
    static constexpr const char* kFeedbackApi = "com.zumaro.client.user.feedback";
    static constexpr const char* kAddressEditorClass = "ZMDeliveryAddressEditorController";
    static constexpr const char* kSentText = "恭喜您,兑换信息发送成功!";
    static constexpr const char* kNoContactText = "联系方式不存在，无法兑奖,请稍后再试";

    static rt::Ref<ZMBadgeOrderConfirmController> create() { return ui::makeRef<ZMBadgeOrderConfirmController>(); }
    ~ZMBadgeOrderConfirmController() override;

    const rt::Ref<ZMBadgeController>& badgeController() const { return m_badgeController; }
    void setBadgeController(rt::Ref<ZMBadgeController> store) { m_badgeController = std::move(store); }
    const rt::Ref<ZMShippingAddress>& selectedAddress() const { return m_selectedAddress; }
    void setSelectedAddress(rt::Ref<ZMShippingAddress> address) { m_selectedAddress = std::move(address); }
    const std::vector<rt::Ref<ZMShippingAddress>>& addresses() const { return m_addresses; }

    // The exchange message of the selected medals for the address.
    std::string exchangeContent(const ZMShippingAddress& address) const;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // "确认兑换".
    void confirmClicked();
    void chooseAddress();
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }

    // The address selector's choice and the editor's saved address (selectors).
    void selectAddressFinished(const fnd::Value& indexPath);
    void addAddressSuccessed(const fnd::Value&);

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 2; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    static void describeClass(rt::ClassDescription<ZMBadgeOrderConfirmController>& d);

protected:
    ZMBadgeOrderConfirmController() = default;

private:
    enum AlertTag { kNoAddressTag = 1, kSentTag = 2 };
    void loadAddresses();
    void addressesArrived(const fnd::Value& answer);
    void addressesFailed(const std::string& code);
    void exchangeAccepted();
    void showFailure();
    void showLoading();
    void hideLoading();

    rt::Ref<KGWRequest> m_addressRequest;
    rt::Ref<KGWRequest> m_exchangeRequest;
    std::vector<rt::Ref<ZMShippingAddress>> m_addresses;
    rt::Ref<ZMShippingAddress> m_selectedAddress;
    bool m_addressesLoaded = false;
    rt::Ref<ZMBadgeController> m_badgeController;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ui::TableView> m_tableView;
};

}  // namespace zm
