#pragma once
// The co-buy hall ("合买大厅"): the open co-buy plans of one lottery type for its current issue, twenty a
// page, sorted by progress, total, share price or return rate. The bar's title chooses the lottery type
// among those whose current issue can be co-bought; pulling down reloads, pulling up loads the next page.
// A tap on a plan opens a join row under it (share field, "全包", amount, pay); its detail button opens
// the plan detail. The plan is handed on in the co-buy part of the shared bet.

#include "lottery/screens/cobuy/CoBuyHallCells.h"
#include "lottery/screens/cobuy/CoBuyJoin.h"
#include "lottery/screens/common/ButtonGroupView.h"
#include "lottery/screens/common/CPPulrRefreshTableHeaderView.h"
#include "lottery/service/BuyTogether.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

// One row of the hall: a plan, or the join row of the plan above it.
struct CoBuyHallRow {
    Ref<buyTogetherGeneral> plan;
    bool joinRow = false;
};

class LotteryCooperateHallController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ButtonGroupDelegate,
                                       public CPPulrRefreshTableHeaderDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "LotteryCooperateHallController";
    static constexpr const char* kTitle = "合买大厅";
    static constexpr const char* kPageName = "Page_Lottery_HeMaiHall";
    static constexpr const char* kFirstLaunchKey = "isFirstLauchLotteryCooperate";
    static constexpr const char* kRulesPage = "lottery_rule_hemai";
    static constexpr const char* kRulesTitle = "合买规则";
    static constexpr const char* kEmptyText = "亲，暂无合买信息，请尝试其他彩种哦！";
    static constexpr const char* kListFailed = "获取合买列表失败，请下拉刷新重试";
    static constexpr const char* kFetchingIssues = "正在获取彩期...";
    static constexpr const char* kLoading = "正在加载";
    static constexpr int kFirstSortTag = 1001;
    static constexpr double kSortBarHeight = 35;
    static constexpr double kFooterHeight = 60;
    static constexpr int kFooterMinimumPlans = 5;
    // Column states: unfocused, focused descending, double arrow descending, double arrow ascending.
    static constexpr int kUnfocus = 0, kFocusDescending = 1, kDoubleDescending = 2, kDoubleAscending = 3;

    static rt::Ref<LotteryCooperateHallController> create();
    static void describeClass(rt::ClassDescription<LotteryCooperateHallController>& d);
    ~LotteryCooperateHallController() override;

    void setLotteryType(int lotteryType);
    int lotteryType() const { return m_lotteryType; }
    void setNeedRefresh(bool refresh) { m_needRefresh = refresh; }
    bool needRefresh() const { return m_needRefresh; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    void goBack();
    void showRules();
    void chooseLotteryType();
    void btnGroupSelect(ButtonGroupView& group);
    void setColumnSelectedState(int state, int column);
    void sortColumnTapped(ui::Control& button);
    // The list from its first page again (a new type or order, a pull down), with the overlay when asked.
    void reloadList(bool withOverlay);
    // The pager's ask for one page; a newer ask replaces the one under way.
    void getCooperateItemsWithPageIndex(int page);
    void doneLoadingTableViewData();
    void adjustRefreshFooterViewFrame();
    void setCellExpand(bool expand, const ui::IndexPath& path, bool animated = true);
    void openDetail(ui::Control& button);
    void goBettingNotified();

    // The join order and its detours.
    void createOrder() { m_join->createOrder(); }
    void loginSuccess() { m_join->lazyCreateOrder(); }
    void loginCancel() {}
    void loginFailed() {}
    void UserInfoEditedSuccess() { m_join->lazyCreateOrder(); }
    void UserInfoEditedCancel() {}

    // ButtonGroupDelegate
    void btnGroupViewWillDisapper() override;
    // CPPulrRefreshTableHeaderDelegate
    void pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    void pulrRefreshTableFooterDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    bool pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView& view) override;
    std::optional<std::string> pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView& view) override;
    // ui::TableViewDataSource, ui::TableViewDelegate
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    const std::vector<CoBuyHallRow>& rows() const { return m_rows; }
    int planCount() const;
    int page() const { return m_page; }
    int totalPage() const { return m_totalPage; }
    int sortMethod() const { return m_sortMethod; }
    bool isASC() const { return m_isASC; }
    bool isLoading() const { return m_isLoading; }
    int currentSelectColumnIndex() const { return m_currentSelectColumnIndex; }
    const std::set<int>& dicHadRead() const { return m_dicHadRead; }
    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const std::array<rt::Ref<ui::Button>, 4>& sortButtons() const { return m_sortButtons; }
    const rt::Ref<CPPulrRefreshTableHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }
    const rt::Ref<CPPulrRefreshTableHeaderView>& refreshFooterView() const { return m_refreshFooterView; }
    const rt::Ref<ui::View>& noResultView() const { return m_noResultView; }
    const rt::Ref<CoBuyJoin>& join() const { return m_join; }
    const rt::Ref<LotteryOperation>& listOperation() const { return m_listOperation; }

protected:
    LotteryCooperateHallController();

private:
    rt::Ref<LotteryCooperateHallController> selfRef();
    void buildSortBar();
    void startWithSupportedType();
    void issuesArrived(bool succeeded);
    void observeIssues();
    void stopObservingIssues();
    void showEmptyPage(bool show);
    void listArrived(const buyTogetherListInfo& answer, bool firstPage);
    void listFailed(const LotteryError& error);

    rt::Ref<ui::TableView> m_tableView;
    std::array<rt::Ref<ui::Button>, 4> m_sortButtons;
    int m_currentSelectColumnIndex = 0;
    int m_totalMoneyOrder = 2;
    int m_moneyPerCaseOrder = 0;
    rt::Ref<CoBuyJoin> m_join;
    rt::Ref<LotteryOperation> m_listOperation;
    ui::PageLoader m_pager;
    std::vector<CoBuyHallRow> m_rows;
    int m_page = 0;
    int m_totalPage = 0;
    int m_lotteryType = 1;
    int m_sortMethod = kSortByProcess;
    bool m_isASC = false;
    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshHeaderView;
    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshFooterView;
    std::string m_refreshTime;
    bool m_isLoading = false;
    bool m_needRefresh = true;
    std::set<int> m_dicHadRead;
    rt::Ref<ui::ImageView> m_titleBgView;
    rt::Ref<ui::View> m_noResultView;
    rt::Ref<ui::View> m_footerPanel;
    bool m_firstLaunchPage = false;
    fnd::ObserverHandle m_goBettingObserver;
    std::vector<fnd::ObserverHandle> m_issueObservers;
};

}  // namespace zm::lottery
