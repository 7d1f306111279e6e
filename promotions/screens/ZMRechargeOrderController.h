/*
 * Declares a three-section table screen that is its own data source, table delegate and alert
 * delegate. The values it works on come in through plain setters, and the rows it shows are kept
 * ready-made in m_infoRows and m_itemRows, each row carrying the picker that belongs to it. The
 * choices are kept as ids: one for the variant, one for the zone and one for the server. The
 * server list and the order each have their own request member, so the two exchanges can be
 * tracked independently.
 */
#pragma once
// The second step of a top-up, "确认充值订单": what the top-up found, the variant, zone and server of a game
// top-up (pickers; a zone's servers are asked once per zone), then the order (createOrder) once the user
// is logged in and authorised, and the trade number handed to the payment hand-off. The trade list is
// told to reload on both roads to the hand-off (the order exists on both). Found by name
// ("ZMRechargeOrderController"), so the prize draw may be configured on it.

#include "promotions/screens/ZMRechargeController.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/DataPicker.h"
#include "shell/navigation/ZMLeftCancelViewController.h"

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

// Only named here, since the members below hold them through rt::Ref; code that includes this
// header does not pull in their headers.
class KGWRequest;
class LoginContinuation;

class ZMRechargeOrderController : public ZMLeftCancelViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMRechargeOrderController";
    static constexpr const char* kSecSectionsApi = "com.zumaro.twc.api.charge.getSecSections";
    static constexpr const char* kCreateOrderApi = "com.zumaro.twc.api.charge.createOrder";
    static constexpr const char* kSkipAlertKey = "OrderConfirmControllerShowConfirmAlert";
    static constexpr const char* kTradesReloadNotification = "ZMNOTIFICATION_TRADES_NEED_RELOAD";
    static constexpr const char* kPaidAlertText = "购买成功，确定后前往欧思锐付款。";
    static constexpr const char* kSkipAlertTitle = "不再提示";
    static constexpr const char* kServerRowTitle = "服务器";

    static rt::Ref<ZMRechargeOrderController> create() { return ui::makeRef<ZMRechargeOrderController>(); }
    // Defined out of line, where KGWRequest and LoginContinuation can be complete types while
    // their references are released.
    ~ZMRechargeOrderController() override;

    ChargeType chargeType() const { return m_chargeType; }
    // Like the setters below, this only stores: no rows are rebuilt and the table is not reloaded,
    // so a value given after the rows were built does not appear by itself.
    void setChargeType(ChargeType type) { m_chargeType = type; }
    // A reference into the controller, valid as long as the controller lives; the next
    // setChargeItemInfo changes what it refers to.
    const fnd::Value& chargeItemInfo() const { return m_chargeItemInfo; }
    void setChargeItemInfo(fnd::Value item) { m_chargeItemInfo = std::move(item); }
    // Title, value, title, value, ...
    void setChargeItemCells(std::vector<std::string> cells) { m_chargeItemCells = std::move(cells); }
    void setChargeFeeAmount(std::string amount) { m_chargeFeeAmount = std::move(amount); }
    void setChargeAccount(std::string account) { m_chargeAccount = std::move(account); }
    void setSkuInfo(fnd::Value skus) { m_skuInfo = std::move(skus); }
    void setSectionInfo(fnd::Value zones) { m_sectionInfo = std::move(zones); }
    const std::string& tradeNo() const { return m_tradeNo; }
    const std::string& skuId() const { return m_skuId; }
    const std::string& firstSectionId() const { return m_firstSectionId; }
    const std::string& secondSectionId() const { return m_secondSectionId; }
    bool hasSecondSection() const { return m_hasSecondSection; }

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // "确认充值".
    void confirmClicked();
    // The rows as shown: (title, value) per row of a section.
    std::vector<std::pair<std::string, std::string>> rowsOfSection(std::size_t section) const;
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    // Null when no picker is alive, because only a weak reference is kept.
    ui::Ref<ZMDataPickerView> openPicker() const { return m_picker.lock(); }

    void dataPickerViewDismissed(const fnd::Value& picker);

    // The count is fixed at three whatever the data holds, so the row and title methods must
    // answer for a section with nothing to show.
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    static void describeClass(rt::ClassDescription<ZMRechargeOrderController>& d);

protected:
    ZMRechargeOrderController() = default;

private:
    enum class Picker { None, Sku, Zone, Server };
    struct Row {
        std::string title;
        std::string value;
        // A row made from a title and a value alone keeps None, so a row that offers a choice must
        // name its picker explicitly.
        Picker picker = Picker::None;
    };
    // One dismissal method serves both alerts, so their tags must stay distinct; starting at 1
    // also keeps them apart from a tag of 0.
    enum AlertTag { kPaidAlertTag = 1, kFailedAlertTag = 2 };

    void buildRows();
    void openPickerFor(Picker picker, const ui::IndexPath& path);
    void applyZoneServers(const std::string& zoneId);
    void requestServers(const std::string& zoneId);
    void createOrder();
    void orderCreated(const fnd::Value& answer);
    // A missing error counts as a transport failure.
    void orderFailed(const ZMErrorResponse* error);
    void handOff();
    void showLoading();
    void hideLoading();
    std::optional<std::string> failedCheck() const;
    // Returns a reference, so the result must refer to a value that outlives the call and never to
    // a local one.
    const fnd::Value& serversOfZone() const;

    ChargeType m_chargeType = ChargeType::Phone;
    fnd::Value m_chargeItemInfo;
    // Flat pairs: element 2k is a title and 2k + 1 its value, so six strings describe three rows.
    std::vector<std::string> m_chargeItemCells;
    std::string m_chargeFeeAmount;
    std::string m_chargeAccount;
    fnd::Value m_skuInfo;
    fnd::Value m_sectionInfo;
    std::string m_tradeNo;

    std::string m_skuId;
    std::string m_firstSectionId;
    std::string m_secondSectionId;
    // Keyed by zone id, so the servers of several zones can be held at once and a zone picked
    // again finds its own list.
    std::map<std::string, fnd::Value> m_secondSections;
    // Kept apart from m_secondSectionId, because an empty id alone cannot tell a zone without
    // servers from one whose server is still to be chosen.
    bool m_hasSecondSection = false;
    std::vector<Row> m_infoRows;
    std::vector<Row> m_itemRows;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<HUDActivityView> m_loadingView;
    // Weak, so this member does not keep a picker alive; it has to be locked and tested before
    // each use.
    ui::Weak<ZMDataPickerView> m_picker;
    rt::Ref<KGWRequest> m_sectionsRequest;
    rt::Ref<KGWRequest> m_orderRequest;
    rt::Ref<LoginContinuation> m_pendingLogin;
};

}  // namespace zm
