#pragma once
// The user's lottery orders, opened by the route "lotteryOrder" (with a bottom bar that leads to betting)
// or by the hall's orders row (without it): one of seven kinds of list, twenty orders a page, pull down to
// refresh and pull up for the next page. An unpaid order's row pays it through the payment hand-off; a tap
// on an order opens its detail page (the installed order-page template), or the native detail screens
// when the template is missing. A list or pay request refused for login or for the real-name data is
// repeated 0.2 s after the login or the form succeeded.

#include "lottery/screens/common/ButtonGroupView.h"
#include "lottery/screens/common/CPPulrRefreshTableHeaderView.h"
#include "lottery/screens/common/LotteryBars.h"
#include "lottery/screens/orders/LotteryOrderTableViewCell.h"
#include "lottery/screens/support/OrderTemplateUpdater.h"
#include "lottery/service/HttpEngine.h"

#include "core/PluginCategory.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class MylotteryController : public ui::ViewController,
                            public ui::TableViewDelegate,
                            public CPPulrRefreshTableHeaderDelegate,
                            public ButtonGroupDelegate,
                            public OrderPayer,
                            public PluginCategory {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "MylotteryController";
    static constexpr const char* kRouteScheme = "lotteryOrder";
    static constexpr const char* kTitle = "订单";
    static constexpr const char* kAccountBackTitle = "我的祖玛罗";
    static constexpr const char* kHallBackTitle = "购彩大厅";
    static constexpr const char* kAccountScreenClass = "ZMMyZumaroViewController";
    static constexpr const char* kDetailTitle = "订单详情";
    static constexpr const char* kPageName = "Page_LotteryMyOrders";
    static constexpr const char* kGoHallClick = "Button-LotteryGoLotteryHallFromOrderlist";
    static constexpr const char* kListFailed = "获取订单信息失败，请下拉刷新重试";
    static constexpr const char* kPayFailed = "支付失败,请稍后再试。";
    static constexpr const char* kPaid = "付款成功";
    static constexpr const char* kPayNotDone = "付款失败";
    static constexpr const char* kPaidStatus = "已付款";
    static constexpr int kRowsPerPage = 20;
    static constexpr int kStatusNextPage = 1001;
    static constexpr int kStatusRefresh = 1002;
    static constexpr int kOperationList = 1101;
    static constexpr int kOperationPayId = 1102;
    static constexpr double kBottomBarHeight = 55;
    static constexpr double kNavigationBarHeight = 44;
    static constexpr double kFooterHeight = 60;
    static constexpr double kRetryDelay = 0.2;

    struct Kind {
        const char* title;
        const char* wireValue;
        gfx::Rect place;  // column, row, spans in the kind panel
    };
    static const std::vector<Kind>& kinds();
    static std::string emptyDataPromptString(const std::string& wireValue);

    // init: with the bottom bar, tab bar hidden when pushed. The plain instance (the hall's way) has neither.
    static rt::Ref<MylotteryController> create();
    static rt::Ref<MylotteryController> createWithBottomBar();
    static void describeClass(rt::ClassDescription<MylotteryController>& d);
    ~MylotteryController() override;

    // PluginCategory: the route gives the screen its bottom bar.
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::optional<std::string> plugInScheme() const override { return std::string(kRouteScheme); }
    std::string sampleURL() const override { return std::string(kRouteScheme) + "://"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;
    void reloadView();
    void goBack();
    void setNeedRefresh() { m_needRefresh = true; }

    // List.
    void reloadTableViewDataSource();
    void updateOrders(bool win, bool withLoading);
    // The pager's ask: the first page as the refresh asked for it, a later one (a pull up) without the overlay.
    void askPage(int page);
    void getLotteryOrders(int page, bool win, bool withLoading);
    void doneLoadingTableViewData(bool success);
    void doLoadNextPageData();
    void setEmptyLabelHidden(bool hidden);
    std::string getEmptyDataPromptString() const { return emptyDataPromptString(m_strLotType); }
    bool isConfirmNoOrder() const;

    // Kinds.
    void createButtonGroupView();
    void btnGroupSelect(ButtonGroupView& panel);
    void btnGroupViewWillDisapper() override;

    // Orders.
    void enterDetailWith(const Ref<OrderInfo>& order);
    void setPurchaseBtnContianer(const rt::Ref<ui::TableViewCell>& row) override { m_purchaseBtnContianer = row; }
    void payOrder(const Ref<OrderInfo>& order) override { getLotteryQueryOrderpayid(order); }
    void getLotteryQueryOrderpayid(const Ref<OrderInfo>& order);
    void CPOstrinoTradeFinished(bool succeeded);

    // Login, real-name data and the repeat of the interrupted request.
    void getLotteryQueryUserFromTarget(const std::string& successSelector, const std::string& cancelSelector);
    void loginSuccess() { scheduleRetry(); }
    void UserInfoEditedSuccess() { scheduleRetry(); }
    void loginCancel() {}
    void UserInfoEditedCancel() {}
    void handelTimer();

    void goLotteryHall();
    void stopNetRequset();

    // ui::TableViewDelegate
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return LotteryOrderTableViewCell::kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    // CPPulrRefreshTableHeaderDelegate
    void pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    void pulrRefreshTableFooterDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    bool pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView&) override { return false; }
    std::optional<std::string> pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView&) override {
        return m_connectTimeOrder;
    }

    const Ref<Orders>& showingOrders() const { return m_orders; }
    const rt::Ref<ui::TableView>& showingTable() const { return m_tableViewOrder; }
    const rt::Ref<CPPulrRefreshTableHeaderView>& refreshHeaderViewOrder() const { return m_refreshHeaderViewOrder; }
    const rt::Ref<CPPulrRefreshTableHeaderView>& refreshFooterViewOrder() const { return m_refreshFooterViewOrder; }
    const rt::Ref<ButtonGroupView>& btnGroup() const { return m_btnGroup; }
    const rt::Ref<ZMBottomBar>& bottomBar() const { return m_bottomBar; }
    const rt::Ref<ui::View>& noResultView() const { return m_noResultView; }
    const rt::Ref<ui::TableViewCell>& purchaseBtnContianer() const { return m_purchaseBtnContianer; }
    const Ref<OrderTemplateUpdater>& templateUpdater() const { return m_templateUpdater; }
    const std::string& strLotType() const { return m_strLotType; }
    const std::string& connectTimeOrder() const { return m_connectTimeOrder; }
    bool isNeedShowBottomBar() const { return m_isNeedShowBottomBar; }
    bool bShowLoadingView() const { return m_bShowLoadingView; }
    bool isLoading() const { return m_currencyOperationOrder != nullptr; }
    int pageNumOrder() const { return m_pageNumOrder; }
    const ui::PageLoader& pager() const { return m_pager; }
    int totalNumOrder() const { return m_totalNumOrder; }
    int getOrderType() const { return m_getOrderType; }

protected:
    MylotteryController();

private:
    rt::Ref<MylotteryController> selfRef() { return std::static_pointer_cast<MylotteryController>(self()); }
    void constructOrderView();
    void constructRefreshFooter();
    void addBottomBar();
    // The template's updater with the list's overlay, login, real-name form and alert.
    void makeTemplateUpdater();
    void listAnswered(const Ref<Orders>& page);
    void listFailed(const LotteryError& error);
    void payFailed(const LotteryError& error);
    void showRealNameForm() { getLotteryQueryUserFromTarget("UserInfoEditedSuccess", "UserInfoEditedCancel"); }
    void scheduleRetry();
    void cancelRequest();
    void placeFooter();
    std::size_t heldOrders() const;

    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshHeaderViewOrder;
    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshFooterViewOrder;
    Ref<LotteryOperation> m_currencyOperationOrder;
    Ref<OrderTemplateUpdater> m_templateUpdater;
    rt::Ref<ui::TableView> m_tableViewOrder;
    std::string m_connectTimeOrder;
    Ref<Orders> m_orders;
    int m_statusOrder = kStatusRefresh;
    int m_pageNumOrder = 0;  // pages held
    ui::PageLoader m_pager;
    int m_totalNumOrder = 0;
    bool m_isAllreadyQuerryOrder = false;
    rt::Ref<ButtonGroupView> m_btnGroup;
    std::string m_strLotType = kAllOrderList;
    bool m_needRefresh = false;
    rt::Ref<ui::View> m_noResultView;
    bool m_bShowLoadingView = true;
    rt::Ref<ZMBottomBar> m_bottomBar;
    bool m_isNeedShowBottomBar = false;
    int m_getOrderType = 0;
    int m_orderType = 1;
    bool m_isWin = false;
    bool m_isShowLoading = true;
    Ref<OrderInfo> m_backupOrderInfo;
    rt::Ref<ui::TableViewCell> m_purchaseBtnContianer;
    std::shared_ptr<fnd::Timer> m_retryTimer;
};

// Makes the order table's rows for the list.
class LotteryOrderRowMaker : public LotteryOrderCellMaker {
public:
    Ref<ui::TableViewCell> makeOrderCell(const std::string& reuseIdentifier) override;
    void configureOrderCell(ui::TableViewCell& cell, const Weak<ui::ViewController>& father,
                            const Ref<OrderInfo>& order) override;
};

}  // namespace zm::lottery
