/*
 * Declares a table screen whose content is settled at creation: createWithAddr fills m_addr and
 * the two text lists, and the table methods answer from them. Changes leave through sendChange or
 * the editor, and the opener hears of them through m_delegate, a weak reference called by selector
 * name.
 */
#pragma once
// One delivery address: its fields (without the mobile row when it has none), a delete button that asks
// first, a set-as-default button for an address that is not the default, and "修改" for the editor. After a
// change it closes and tells the list to load again.

#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class KGWRequest;
class ZMShippingAddress;

class ZMDeliveryDetailViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::ActionSheetDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kDeleteSheetTitle = "确定删除收货地址，此操作不可逆";
    static constexpr const char* kDeleteTitle = "删除收货地址";
    static constexpr const char* kSetDefaultTitle = "设置成默认收货地址";
    // The leading spaces indent the text, as the header label starts at x = 0.
    static constexpr const char* kDefaultHeader = "    默认收货地址";
    static constexpr const char* kDeleteFailed = "删除地址失败，请稍候再试";
    static constexpr const char* kSetDefaultFailed = "设置默认地址失败，请稍候再试";
    // Also the height of the two buttons, so each fills its row.
    static constexpr double kRowHeight = 40;

    // initwithAddr:
    static ui::Ref<ZMDeliveryDetailViewController> createWithAddr(const rt::Ref<ZMShippingAddress>& address);

    const rt::Ref<ZMShippingAddress>& address() const { return m_addr; }
    const std::vector<std::string>& nameArray() const { return m_nameArray; }
    const std::vector<std::string>& valueArray() const { return m_valueArray; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }
    // The selector is also performed after a successful edit, so it should name a method that
    // reloads, not one that assumes an address is gone.
    void setDeleteSuccessSelector(std::string selector) { m_deleteSuccessSelector = std::move(selector); }

    void delAction();
    void setAddressAsDefaultAction();
    void modifyAction();
    void modifySuccess();

    void viewDidLoad() override;
    void viewDidUnload() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    static void describeClass(rt::ClassDescription<ZMDeliveryDetailViewController>& d);

protected:
    // Protected, so instances come from createWithAddr, whose address the table methods
    // dereference without a check.
    ZMDeliveryDetailViewController() = default;

private:
    void sendChange(const char* api, const char* type);
    void zmRequestSuccess(KGWRequest& request);
    void zmRequestFailed(KGWRequest& request);
    void tellDelegate(const std::string& selector);
    void removeOverlay();

    // Shared with the editor when the address is edited; its deliverId identifies the address in
    // each change call.
    rt::Ref<ZMShippingAddress> m_addr;
    std::vector<std::string> m_nameArray;
    // Never longer than m_nameArray and possibly shorter; a row at or past its end is drawn blank.
    std::vector<std::string> m_valueArray;
    // Weak, so this screen does not keep its opener alive.
    rt::Weak<rt::Object> m_delegate;
    std::string m_deleteSuccessSelector;
    ui::Ref<ui::TableView> m_tableView;
    // Set while a new default is being sent, null otherwise.
    ui::Ref<HUDActivityView> m_loadingView;
};

}  // namespace zm
