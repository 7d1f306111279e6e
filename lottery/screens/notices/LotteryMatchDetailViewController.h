/*
 * Declares a table screen that is its own data source, table and picker delegate, and
 * pull-to-refresh delegate, so the callbacks all work on the same private fields. The table takes
 * its section count from m_itemData and the issue picker its row count from m_dcIssueArray, so a
 * change to either list must be followed by a reload of the view that shows it. A request is held
 * in m_currencyOperation, and answered() and failed() stand for its two outcomes. The lottery type
 * is 0 until it is set, and it decides through isIssueBased() whether the screen works by issue or
 * by day.
 */
#pragma once
// The match results of one sports lottery: football (21) and basketball (20) by sale day, today unless
// the user picks another date; single match (16) by issue, the current one unless the user picks another;
// win-lose pass (24) of the current issue. Matches are grouped by sale day in sections that fold open and
// shut. The issue-based lotteries report their newest issue to the notices.

#include "lottery/screens/common/CPPulrRefreshTableHeaderView.h"
#include "lottery/screens/notices/LuckyPickers.h"
#include "lottery/screens/notices/NoticeController.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/MatchModels.h"

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>

namespace rt {
// A forward declaration is enough here, because describeClass() takes the description by
// reference; code that uses its members needs the full definition.
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class LotteryMatchDetailViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::PickerViewDataSource,
                                         public ui::PickerViewDelegate,
                                         public ZMPickerViewDelegate,
                                         public CPPulrRefreshTableHeaderDelegate,
                                         public NoticeReporter {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "LotteryMatchDetailViewController";
    static constexpr const char* kBackTitle = "开奖公告";
    static constexpr const char* kEmptyText = "亲，暂无赛事信息！";
    static constexpr const char* kPageName = "Page_LotteryZQDCNoticeDetail";
    static constexpr const char* kCalendarClick = "Button-LotteryFindHistoryGamesButton";
    static constexpr const char* kCellIdentifier = "MatchNoticeCell";
    static constexpr int kSectionTagBase = 1234;
    static constexpr double kTitleBarHeight = 30;
    static constexpr double kSectionHeaderHeight = 30;
    static constexpr double kEmptyPageTop = 100;

    static rt::Ref<LotteryMatchDetailViewController> create();
    static void describeClass(rt::ClassDescription<LotteryMatchDetailViewController>& d);
    ~LotteryMatchDetailViewController() override;

    void initWithLotteryType(const fnd::Value& lotteryType);
    int lotteryType() const { return m_lotteryType; }
    // The overlay's text and the default text of a failure's alert, by lottery type.
    static std::string loadingTextOf(int lotteryType);
    static std::string failureTextOf(int lotteryType);
    // "051期：5月17日-5月20日", or "051期" when a date does not split into year, month and day.
    static std::string issueTitleOf(const AwardInfo& issue);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    // A day "yyyyMMdd"; none: today.
    void getCompeteFootBallMatch(const std::optional<std::string>& day);
    // An issue id; none: the current issue.
    void getCompeteDCFootBallMatch(const std::optional<std::string>& issueId);
    void reloadTableViewDataSource();
    void doneLoadingTableViewData();
    void showNoDataPage();
    void filterWithDay();
    void sectionTitleClicked(int tag);

    // ZMPickerViewDelegate
    void leftButtonClicked(ZMLuckyPanelView& picker) override;
    void rightButtonClicked(ZMLuckyPanelView& picker) override;
    // ui::PickerViewDataSource, ui::PickerViewDelegate
    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    // One row per issue, so a row number is an index into m_dcIssueArray. With no issues loaded
    // the picker has no rows, and a row number kept from before the list was replaced may no
    // longer fit.
    std::size_t pickerViewNumberOfRowsInComponent(ui::PickerView&, std::size_t) override { return m_dcIssueArray.size(); }
    std::optional<std::string> pickerViewTitleForRowForComponent(ui::PickerView&, std::size_t row, std::size_t) override;
    void pickerViewDidSelectRowInComponent(ui::PickerView&, std::size_t row, std::size_t) override;

    // CPPulrRefreshTableHeaderDelegate
    void pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    bool pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView& view) override;
    std::optional<std::string> pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView& view) override;

    // ui::TableViewDataSource, ui::TableViewDelegate
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return m_itemData.size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    // The height is the same for each section, including one without rows, so a folded day would
    // still keep its title visible.
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) override { return kSectionHeaderHeight; }
    rt::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    // A table is also a scroll view and reports its scrolling through the same delegate; the two
    // scroll callbacks are therefore overridden here beside the table's own.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    // Separate from isRequestRunning(): this returns a flag that has to be set and cleared by
    // hand, while the other follows from the request handle. Code that ends a load has to bring
    // both back to rest.
    bool reloading() const { return m_reloading; }
    // True for as long as the handle is held, not for as long as the network is busy, so the
    // handle must be reset when a request ends or this goes on returning true.
    bool isRequestRunning() const { return m_currencyOperation != nullptr; }
    // This and the accessors below return references to the live fields. A caller that needs the
    // old contents after the next load must take a copy.
    const DayMatchLists& itemData() const { return m_itemData; }
    const AwardList& dcIssueArray() const { return m_dcIssueArray; }
    // An empty optional means that no value is set, which is different from an empty string; test
    // it before reading.
    const std::optional<std::string>& strMatchDate() const { return m_strMatchDate; }
    const std::optional<std::string>& dcIssueId() const { return m_dcIssueId; }
    const std::optional<std::string>& pickerDcIssueId() const { return m_pickerDcIssueId; }
    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<ui::View>& titleBar() const { return m_titleBar; }
    const rt::Ref<ZMLuckyDatePickerView>& datePicker() const { return m_datePicker; }
    const rt::Ref<ZMLuckyPickerView>& dcIssuePicker() const { return m_dcIssuePicker; }
    const rt::Ref<ui::View>& noDataView() const { return m_noDataView; }

protected:
    // Protected, so outside code gets its instance from create(), which hands it over already held
    // by an rt::Ref.
    LotteryMatchDetailViewController();

private:
    // Types 16 and 24 give true. The day-based types 20 and 21 give false, and so does 0, the
    // value before a type is set. A new issue-based type has to be added here.
    bool isIssueBased() const { return m_lotteryType == 16 || m_lotteryType == 24; }
    void buildTitleBar();
    void buildPickers();
    // Takes the lists by value, so a caller that has finished with them can move them in instead
    // of copying.
    void answered(DayMatchLists days);
    void failed(const LotteryError& error);
    void hidePickers();

    int m_lotteryType = 0;
    rt::Ref<ui::TableView> m_tableView;
    // One entry per table section, in the order in which the sections are shown.
    DayMatchLists m_itemData;
    // Null when no request is held; isRequestRunning() tests just this.
    Ref<LotteryOperation> m_currencyOperation;
    rt::Ref<ZMLuckyDatePickerView> m_datePicker;
    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshHeaderView;
    bool m_reloading = false;
    std::optional<std::string> m_dcIssueId;
    std::optional<std::string> m_pickerDcIssueId;
    AwardList m_dcIssueArray;
    rt::Ref<ZMLuckyPickerView> m_dcIssuePicker;
    std::optional<std::string> m_strMatchDate;
    gfx::ImageRef m_sectionDownImage;
    gfx::ImageRef m_sectionUpImage;
    std::optional<std::string> m_connectTime;
    rt::Ref<ui::View> m_noDataView;
    rt::Ref<ui::View> m_titleBar;
};

}  // namespace zm::lottery
