#pragma once
// The lottery hall, opened by the route "lotteryHall": twelve fixed rows (nine lotteries on sale with the
// state of their current issue, then the co-buy hall, the draw notices and the user's orders), a pull
// down that fetches every lottery's issue again through the issue-picker manager, a promotion banner fed
// by a tip document of the maker's web host, and the way into the module's other screens. The screens it
// opens belong to other parts of the module and are made by class name.

#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/common/CPPulrRefreshTableHeaderView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class LotteryHallController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public CPPulrRefreshTableHeaderDelegate,
                              public LotteryHall {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "LotteryHallController";
    static constexpr const char* kRouteScheme = "lotteryHall";
    static constexpr const char* kTitle = "购彩大厅";
    static constexpr const char* kHomeBackTitle = "首页";
    static constexpr const char* kAccountBackTitle = "我的祖玛罗";
    static constexpr const char* kAccountScreenClass = "ZMMyZumaroViewController";
    static constexpr const char* kCellIdentifier = "LotteryHallControllerCell";
    static constexpr const char* kTipPath = "/go/rgn/zumaroiphone/lottery_sale.php";
    static constexpr const char* kPageName = "Page_LotteryHall";
    static constexpr int kTipBannerTag = 1001;
    static constexpr double kTipBannerHeight = 40;
    static constexpr double kRowHeight = 74;
    // The screens the hall opens, by class name.
    static constexpr const char* kNumberBettingClass = "ZMBettingViewController";
    static constexpr const char* kSportsBettingClass = "ZMCompeteBettingController";
    static constexpr const char* kCoBuyHallClass = "LotteryCooperateHallController";
    static constexpr const char* kNoticesClass = "NoticeController";
    static constexpr const char* kOrdersClass = "MylotteryController";

    static rt::Ref<LotteryHallController> create();
    static void describeClass(rt::ClassDescription<LotteryHallController>& d);
    ~LotteryHallController() override;

    // The row types, in order.
    static const std::vector<int>& hallLotteryTypes();
    // The nine lotteries of the hall (not the three entries).
    static bool isSurpportLottery(int lotteryType);
    static rt::Ref<LotteryHallController> findLotteryHallFromController(const ui::ViewController& controller);
    // Pops back to the hall on the controller's stack; false (nothing changed) when there is none.
    static bool goLotteryHallFromController(const ui::ViewController& controller);
    // Pushes a new hall, then removes the controller n places below it.
    static rt::Ref<LotteryHallController> creatLotteryHallFromControllerAndPopPreviewCount(const ui::ViewController& controller,
                                                                                          int n);
    // Time-lottery issues on sale whose last buy time falls after 23:49 lose it.
    static void adjustmentIssueInfoOfJXSSC(Issues* answer);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    void goBack();
    void getIssues();
    void reloadTableViewDataSource();
    // LotteryHall
    void doneLoadingTableViewData() override;

    // CPPulrRefreshTableHeaderDelegate
    void pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    bool pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView& view) override;
    std::optional<std::string> pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView& view) override;

    // ui::TableViewDataSource, ui::TableViewDelegate
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    void RecieveGetIssueNotification(const fnd::Notification& notification);
    void loginSuccess();
    void loginCancel() {}
    // The login screen's cancel: nothing changes.
    void loginFailed() {}

    // The tip banner and its overlay.
    void loadTipContent();
    void requestFinished(const net::HttpResponse& response);
    void showTabBarTip(gfx::Size size);
    void showAVController();
    void showTipContent();
    void tipContentAnimatingIn(bool in);
    void hideTipView();

    // Types 1, 8, 14, 15 and 17: the number betting screen with the type's helper, without animation.
    void gotoBetView(int lotteryType);

    // An order handed to a payment web page outside the program: once the person is back in the program, the
    // user's orders show, where the order shows its state.
    void showOrdersOnReturn();

    bool reloading() const { return m_reloading; }
    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<CPPulrRefreshTableHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }
    const rt::Ref<ui::View>& tipBarView() const { return m_tipBarView; }
    const rt::Ref<ui::View>& tipView() const { return m_tipView; }
    const std::optional<std::string>& detailUrlStr() const { return m_detailUrlStr; }
    const fnd::Value& tipContent() const { return m_tipContent; }

protected:
    LotteryHallController();

private:
    // The controller made by name, pushed animated; logged when its class is not in the program.
    void pushNamed(rt::Ref<ui::ViewController> controller, const char* className, bool animated = true);
    void cancelTipRequest();

    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshHeaderView;
    bool m_reloading = false;
    std::optional<std::string> m_detailUrlStr;
    rt::Ref<ui::View> m_tipBarView;
    rt::Ref<ui::TableView> m_tableView;
    fnd::Value m_tipContent;
    rt::Ref<ui::View> m_tipView;
    net::HttpToken m_tipContentRequest = 0;
    std::vector<fnd::ObserverHandle> m_observers;
    std::optional<fnd::ObserverHandle> m_returnObserver;
};

}  // namespace zm::lottery
