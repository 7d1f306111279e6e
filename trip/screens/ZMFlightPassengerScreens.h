#pragma once
// The two passenger screens of the order form: the user's frequent passengers kept with the flight service
// (tap to put one on the order, swipe to delete, pull to refresh) and the form of a new passenger, whose
// type follows from the birthday (infants are refused) and who is saved as a frequent passenger or only put
// on the order. Both work on the shared order form and keep the cached frequent list in step.

#include "platform/ui/DatePicker.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "trip/screens/ZMFlightListWidgets.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightModels.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMFlightPassenerListViewController : public ZMTripBaseViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public PulrRefreshTableHeaderDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kFooterText = "下拉刷新登机人，左右滑动删除登机人。";
    static ui::Ref<ZMFlightPassenerListViewController> create() {
        return ui::makeRef<ZMFlightPassenerListViewController>();
    }

    const TripList<ZMPassenger>& passenerArray() const { return m_passengers; }
    void setPassenerArray(TripList<ZMPassenger> passengers) { m_passengers = std::move(passengers); }
    const ui::Ref<ui::TableView>& passenerListTabelView() const { return m_table; }
    const ui::Ref<TripPulrRefreshTableHeaderView>& refreshHeadView() const { return m_refreshHeadView; }
    bool reloading() const { return m_reloading; }

    void viewDidLoad() override;
    void addPassenger();
    void deletePassengerRequest(std::size_t row);
    bool handleDeletePassenger() override;
    bool handleGetPassener(const TripList<ZMPassenger>& passengers) override;
    bool requestError(const std::string& text) override;

    void pulrRefreshTableHeaderDidTriggerRefresh(TripPulrRefreshTableHeaderView&) override;
    std::optional<bool> pulrRefreshTableHeaderDataSourceIsLoading(TripPulrRefreshTableHeaderView&) override {
        return m_reloading;
    }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return m_passengers.size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForFooterInSection(ui::TableView&, std::size_t) override {
        return kFooterText;
    }
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath&) override {
        return ui::TableViewCellEditingStyle::Delete;
    }
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override {
        return "删除";
    }
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle,
                                                     const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  protected:
    ZMFlightPassenerListViewController() = default;

  private:
    TripList<ZMPassenger> m_passengers;
    ui::Ref<ui::TableView> m_table;
    ui::Ref<TripPulrRefreshTableHeaderView> m_refreshHeadView;
    bool m_reloading = false;
    // The passenger whose deletion is under way, found again by id when the answer comes.
    TripNumber m_willDeleteId;
};

class ZMFlightPassengerAddViewController : public ZMTripBaseViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public ui::TextFieldDelegate,
                                           public ZMSelectDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kSaveKey = "isNeedSave";
    static constexpr const char* kWrongContact = "亲！请填写正确的联系人信息。";
    static constexpr const char* kWrongNumber = "亲！请填写正确的证件号码。";
    static constexpr const char* kWrongBirthday = "亲！请选择正确生日日期。";
    static constexpr const char* kInfantTitle = "暂不支持婴儿票";
    static constexpr std::size_t kMaxNameLength = 29;
    static ui::Ref<ZMFlightPassengerAddViewController> create() {
        return ui::makeRef<ZMFlightPassengerAddViewController>();
    }

    // The certificate types in list order, with the code each carries to the service.
    static const std::vector<std::pair<std::string, int>>& identityTypes();
    static std::vector<std::string> identityTypeArray();
    static const std::vector<std::string>& passengerTypeArray();
    // 0 adult, 1 child, 2 infant at the searched departure day; none for an unreadable birthday.
    static std::optional<int> passengerType(const std::string& birthday);

    const ui::Ref<ui::TextField>& userNameTextField() const { return m_nameField; }
    const ui::Ref<ui::TextField>& cardIdTextField() const { return m_cardField; }
    const ui::Ref<ui::TextField>& birthdayDateTextField() const { return m_birthdayField; }
    const ui::Ref<ui::Label>& userTypelbl() const { return m_typeLabel; }
    const ui::Ref<ui::DatePicker>& datePicker() const { return m_datePicker; }
    const ui::Ref<ui::TableView>& addTableView() const { return m_table; }
    std::size_t cardTypeId() const { return m_cardTypeId; }
    const rt::Ref<ZMPassenger>& pass() const { return m_pass; }

    void viewDidLoad() override;
    void confirmAdd();
    bool handlePassengerAdd(const fnd::Value& answer) override;
    void didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t parentIndex) override;
    void dateSelected();
    void switchSave(ui::Switch& save);
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 6; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  protected:
    ZMFlightPassengerAddViewController() = default;

  private:
    void buildControls();
    void showType(int type);
    void showInfantAlert(const char* message);
    // Puts the passenger on the order and goes back to the order form.
    void addToOrderAndLeave(const rt::Ref<ZMPassenger>& passenger);

    ui::Ref<ui::TableView> m_table;
    ui::Ref<ui::TextField> m_nameField, m_cardField, m_birthdayField;
    ui::Ref<ui::Label> m_cardTypeLabel, m_typeLabel;
    ui::Ref<ui::Switch> m_saveSwitch;
    ui::Ref<ui::DatePicker> m_datePicker;
    std::vector<ui::Ref<ui::TableViewCell>> m_cells;
    std::size_t m_cardTypeId = 0;
    rt::Ref<ZMPassenger> m_pass;
};

}  // namespace zm
