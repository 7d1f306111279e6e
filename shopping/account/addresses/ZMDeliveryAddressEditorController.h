#pragma once
// The form that creates a delivery address or changes one: name, mobile, post code, the division picked in
// a three-column picker (province, city, district, each column loaded from the server when its parent is
// picked and cached for the life of the screen) and the street. Saving checks for empty fields, sends the
// create or edit call and tells the opener by its save-success selector; the editor never closes itself
// after a save. Opened by class name with "setDelegate:" and "setSaveSuccessSelector:".

#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <map>
#include <set>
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

class ZMDeliveryAddressEditorController : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public ui::PickerViewDataSource,
                                          public ui::PickerViewDelegate,
                                          public ui::TextFieldDelegate,
                                          public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kNewTitle = "新建收货地址";
    static constexpr const char* kEditTitle = "修改收货地址";
    static constexpr const char* kSaveFailedTitle = "地址上传失败";
    static constexpr const char* kOfflineMessage = "数据加载失败,请检查您的设备是否已联网";
    static constexpr int kFieldTag = 2;
    static constexpr int kCheckAlertTag = 3000;
    static constexpr int kDivisionFailedAlertTag = 1000;
    static constexpr double kPickerHeight = 216;
    // The five rows of the form.
    enum Row : std::size_t { NameRow, MobileRow, PostRow, DivisionRow, StreetRow, RowCount };
    // Division lists are the server's dictionaries ("divisionCode", "divisionName").
    using DivisionList = std::vector<fnd::Value>;

    static ui::Ref<ZMDeliveryAddressEditorController> create();

    // Before the view loads: the address to change (edit mode).
    void setShippingAddr(const rt::Ref<ZMShippingAddress>& address) { m_shippingAddr = address; }
    const rt::Ref<ZMShippingAddress>& shippingAddr() const { return m_shippingAddr; }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }
    void setSaveSuccessSelector(std::string selector) { m_saveSuccessSelector = std::move(selector); }
    void setCancelEditSelector(std::string selector) { m_cancelEditSelector = std::move(selector); }

    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ui::PickerView>& pickerView() const { return m_picker; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_hudLoadingView; }
    // The field of a row (none for the division row).
    ui::Ref<ui::TextField> fieldOfRow(Row row) const;
    const ui::Ref<ui::Label>& divisionLabel() const { return m_divisionLabel; }
    const DivisionList& pickerList(std::size_t column) const { return m_pickerDataArray.at(column); }
    const std::string& divisionCode() const { return m_divisionCode; }
    bool pickerShown() const;

    void saveAddressAction();
    void addressEditorCanceled();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return RowCount; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
    std::size_t pickerViewNumberOfRowsInComponent(ui::PickerView&, std::size_t component) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(ui::PickerView&, std::size_t row,
                                                                 std::size_t component) override;
    std::optional<double> pickerViewWidthForComponent(ui::PickerView&, std::size_t) override { return 100; }
    std::optional<double> pickerViewRowHeightForComponent(ui::PickerView&, std::size_t) override { return 30; }
    void pickerViewDidSelectRowInComponent(ui::PickerView&, std::size_t row, std::size_t component) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    static void describeClass(rt::ClassDescription<ZMDeliveryAddressEditorController>& d);

protected:
    ZMDeliveryAddressEditorController() = default;

private:
    void buildForm();
    void showPicker(bool shown);
    void divisionAnswered(KGWRequest& request, bool succeeded);
    void childrenArrived(std::size_t column, const std::string& parent, const DivisionList& children);
    void askChildren(std::size_t column, const std::string& parent);
    void selectInColumn(std::size_t column, std::size_t row);
    void preselect(std::size_t column, std::size_t prefixLength);
    void fillColumn(std::size_t column, const DivisionList& list);
    std::string selectedCode(std::size_t column);
    void resolveDivision();
    void saveAnswered(KGWRequest& request, bool succeeded);
    void tellDelegate(const std::string& selector);
    void hideOverlay();

    rt::Ref<ZMShippingAddress> m_shippingAddr;
    rt::Weak<rt::Object> m_delegate;
    std::string m_saveSuccessSelector;
    std::string m_cancelEditSelector;
    ui::Ref<ui::TableView> m_tableView;
    std::vector<ui::Ref<ui::TableViewCell>> m_tableCells;
    std::vector<ui::Ref<ui::TextField>> m_tableFields;  // name, mobile, post code, street
    ui::Ref<ui::Label> m_divisionLabel;
    ui::Ref<ui::PickerView> m_picker;
    std::array<DivisionList, 3> m_pickerDataArray;
    std::map<std::string, DivisionList> m_divisionCache;
    std::set<std::string> m_pendingParents;  // child lists asked and not yet answered
    std::string m_divisionCode;
    std::string m_initSelectedDivision;
    ui::Ref<HUDActivityView> m_hudLoadingView;
    bool m_firstAppear = false;
};

}  // namespace zm
