#pragma once
// The match list of the match lotteries (single match 16, basketball 20, football 21): the matches
// from the lottery service grouped by sale day in sections that open and close, the rows that change the
// shared match bet, the bet in the bottom bar, the play method through the title's panel, the filter, the
// rules page and the way on to the stake list. Opened by the hall, and by the stake list in manual-add mode
// to add matches to a bet already there.
//
// The day lists shown are filtered copies of the shared bet's lists; in a copy a null entry directly after
// a match marks its open information row (football types only), so row i of a section is entry i.

#include "lottery/screens/common/ButtonGroupView.h"
#include "lottery/screens/common/CPPulrRefreshTableHeaderView.h"
#include "lottery/screens/common/LotteryBars.h"
#include "lottery/service/MatchModels.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class LotteryOperation;
struct LotteryError;

class ZMCompeteBettingController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::AlertViewDelegate,
                                   public CPPulrRefreshTableHeaderDelegate,
                                   public ButtonGroupDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMCompeteBettingController";
    static constexpr const char* kHallTitle = "购彩大厅";
    static constexpr const char* kLeaveHallMessage = "返回购彩大厅将清空所有已选对阵";
    static constexpr const char* kEmptyPrompt = "亲，暂无赛事信息！";
    static constexpr const char* kTwoMatchesNeeded = "请至少选择2场赛事！";
    static constexpr const char* kOneMatchNeeded = "请至少选择1场赛事！";
    static constexpr const char* kMatchCellIdentifier = "footBallCell";
    static constexpr const char* kInfoCellIdentifier = "footBallCellInfo";
    static constexpr const char* kFirstUseKey = "isFirstLauchLottery%d";
    static constexpr int kHeaderTag = 1234;
    static constexpr double kTitleBarHeight = 30;
    static constexpr double kBottomBarHeight = 55;
    static constexpr double kNavigationBarHeight = 44;
    static constexpr double kMatchRowHeight = 63;
    static constexpr double kLeaveDelay = 0.3;

    static rt::Ref<ZMCompeteBettingController> create();
    static void describeClass(rt::ClassDescription<ZMCompeteBettingController>& d);
    ~ZMCompeteBettingController() override;

    void initWithLotteryType(int type);
    void initForManualAddStackWithLotteryType(int type);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- loading ---
    void getCompeteFootBallMatchHasLoading(bool overlay);
    void refreshDataFinished();
    void showNoDataPage();

    // --- rows ---
    void sectionTitleClicked(ui::Button& header);
    void setCellExpand(bool open, const ui::IndexPath& path, bool animated = true);
    double cellHeightWithIndex(const ui::IndexPath& path) const;
    // The match a row stands for (an information row: the match before it); none for a bad path.
    Ref<CPFootballMatch> matchAt(const ui::IndexPath& path) const;
    bool isInfoRow(const ui::IndexPath& path) const;

    // --- bar, title and leaving ---
    void updateTitle();
    void updateBottomBar();
    void resetSelectedStatus();
    void goBetting();
    void goStakelistController();
    void popBettingViewController();
    void goLotteryHall();
    void goLotteryHallCommit();
    void cancleManaulAddMatchs();
    void showFilterCompete();
    void showHelper();
    void middleTitleClick();
    void buttonGroupSelect(ButtonGroupView& panel);
    void btnGroupViewWillDisapper() override;
    void setIsFilterResult(bool result) { m_isFilterResult = result; }

    // ui::TableViewDataSource, ui::TableViewDelegate
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return m_itemData.size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return cellHeightWithIndex(path);
    }
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) override { return 30; }
    rt::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;
    // CPPulrRefreshTableHeaderDelegate
    void pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    bool pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView&) override { return m_reLoading; }
    std::optional<std::string> pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView&) override {
        return m_connectTime;
    }
    // ui::AlertViewDelegate
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    int lottryType() const { return m_lottryType; }
    bool isManualAddStack() const { return m_isManualAddStack; }
    bool reLoading() const { return m_reLoading; }
    bool isFilterResult() const { return m_isFilterResult; }
    const std::string& connectTime() const { return m_connectTime; }
    const std::vector<Ref<CPDayMatchList>>& itemData() const { return m_itemData; }
    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<ZMBottomBar>& bottomBar() const { return m_bottomBar; }
    const rt::Ref<CPPulrRefreshTableHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }
    const rt::Ref<ui::View>& noDataView() const { return m_noDataView; }
    const rt::Ref<ui::View>& titleBar() const { return m_titleBar; }
    const rt::Ref<ui::ImageView>& footerLine() const { return m_footerLine; }
    const std::shared_ptr<LotteryOperation>& currencyOperation() const { return m_currencyOperation; }
    rt::Ref<ButtonGroupView> playMethodPanel() const { return m_playMethodPanel.lock(); }

protected:
    ZMCompeteBettingController();

private:
    rt::Ref<ZMCompeteBettingController> selfRef();
    void initFromValue(fnd::Value type) { initWithLotteryType(static_cast<int>(type.intValue())); }
    void initForManualAddFromValue(fnd::Value type) { initForManualAddStackWithLotteryType(static_cast<int>(type.intValue())); }
    bool isFootball() const { return m_lottryType == 16 || m_lottryType == 21; }
    void loadNavigationBar();
    void setNavWithlotteryType();
    void initTitle();
    void initTableView();
    void addBottomBar();
    void addTableViewFooter();
    void loadFailed(const LotteryError& error);
    void loadAnswered(std::optional<std::vector<Ref<CPDayMatchList>>> days);
    void carrySelectionOver();
    void closeInfoRows();
    void showFilteredList();
    // Opens the first match's information row once per football type, when it is on screen.
    void offerFirstUseHint(bool animated);
    int matchCountOfDay(const CPDayMatchList& day) const;

    int m_lottryType = 0;
    rt::Ref<ui::TableView> m_tableView;
    std::vector<Ref<CPDayMatchList>> m_itemData;
    rt::Ref<ZMBottomBar> m_bottomBar;
    std::shared_ptr<LotteryOperation> m_currencyOperation;
    bool m_isManualAddStack = false;
    bool m_reLoading = false;
    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshHeaderView;
    rt::Ref<ui::AlertView> m_lotteryHallBackAalert;
    bool m_isFilterResult = false;
    bool m_isVisible = false;
    gfx::ImageRef m_sectionDownImage;
    gfx::ImageRef m_sectionUpImage;
    std::string m_connectTime;
    rt::Ref<ui::View> m_noDataView;
    rt::Ref<ui::View> m_titleBar;
    rt::Ref<ui::ImageView> m_footerLine;
    rt::Weak<ButtonGroupView> m_playMethodPanel;
    std::optional<fnd::ObserverHandle> m_countObserver;
    std::shared_ptr<fnd::Timer> m_leaveTimer;
};

}  // namespace zm::lottery
