/*
 * Lists the user's lottery orders by kind and page, opens the detail of one and starts the payment
 * of an unpaid one. A fresh load runs from updateOrders through m_pager, which calls back into
 * askPage, to getLotteryOrders; the answer or failure is first reported to the pager and then
 * shown in the table, its footer or an empty notice. The list, payment and user queries share one
 * operation slot, and m_getOrderType remembers which operation a retry must repeat. Network
 * callbacks hold the screen weakly, so a late answer finds nothing to change once the screen is
 * gone.
 */
#include "lottery/screens/orders/MylotteryController.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/orders/HtmlOrdersDetailController.h"
#include "lottery/screens/orders/OrderScreenSupport.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/CPPayUtilities.h"

#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ScreenHelpers.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace zm::lottery {
namespace {

// Taken off the screen's height when the table is sized; the tab bar counts only while it stays
// visible.
constexpr double kStatusBarHeight = 20;
constexpr double kTabBarHeight = 49;

}  // namespace

// The order of the entries is a contract: btnGroupSelect uses the chosen button's index to look up
// a kind here, the first entry is the one shown at the start, and the last is drawn separately
// with an icon. A place is column, row, width and height in a grid of 2 by 4, so {0, 3, 2, 1}
// fills the whole bottom row.
const std::vector<MylotteryController::Kind>& MylotteryController::kinds() {
    static const std::vector<Kind> list{{"全部订单", kAllOrderList, {0, 0, 1, 1}},
                                        {"代购订单", kSingleList, {1, 0, 1, 1}},
                                        {"追号订单", kPursueList, {0, 1, 1, 1}},
                                        {"赠送订单", kPresentedList, {1, 1, 1, 1}},
                                        {"发起合买", kCreatedUnitedList, {0, 2, 1, 1}},
                                        {"参与合买", kJoinUnitedList, {1, 2, 1, 1}},
                                        {"中奖订单", kWinOrderList, {0, 3, 2, 1}}};
    return list;
}

// All orders and single purchases share one sentence, the other known kinds put their own word
// into a common one, and an unknown value falls through to a general invitation.
std::string MylotteryController::emptyDataPromptString(const std::string& wireValue) {
    if (wireValue == kAllOrderList || wireValue == kSingleList)
        return "亲，您暂时没有购买过彩票，请到购彩大厅购买。";
    static const std::vector<std::pair<std::string, std::string>> words{{kPursueList, "追号"},
                                                                        {kPresentedList, "赠送"},
                                                                        {kCreatedUnitedList, "发起合买"},
                                                                        {kJoinUnitedList, "参与合买"},
                                                                        {kWinOrderList, "中奖"}};
    for (const auto& [value, word] : words)
        if (value == wireValue)
            return "亲，您暂时没有" + word + "订单哦。";
    return "亲，您还没有购买彩票，赶快去买一注试试运气吧！";
}

rt::Ref<MylotteryController> MylotteryController::create() { return ui::makeRef<MylotteryController>(); }

rt::Ref<MylotteryController> MylotteryController::createWithBottomBar() {
    auto screen = create();
    screen->setHidesBottomBarWhenPushed(true);
    // Has to be set before the view loads, because reloadView reads it when it decides whether to
    // build the bar.
    screen->m_isNeedShowBottomBar = true;
    return screen;
}

// These names let the methods be called by string, so the strings must stay as they are even if a
// method is renamed. The trailing colon marks the one that takes an argument.
void MylotteryController::describeClass(rt::ClassDescription<MylotteryController>& d) {
    d.method("setNeedRefresh", &MylotteryController::setNeedRefresh);
    d.method("loginSuccess", &MylotteryController::loginSuccess);
    d.method("loginCancel", &MylotteryController::loginCancel);
    d.method("UserInfoEditedSuccess", &MylotteryController::UserInfoEditedSuccess);
    d.method("UserInfoEditedCancel", &MylotteryController::UserInfoEditedCancel);
    d.method("CPOstrinoTradeFinished:", &MylotteryController::CPOstrinoTradeFinished);
}

MylotteryController::MylotteryController() {
    // Capturing the bare pointer works because the pager is a member and goes away together with
    // the screen.
    m_pager.setAskPage([this](int page) { askPage(page); });
}

// The timer and the request would otherwise go on running for a screen that no longer exists.
MylotteryController::~MylotteryController() {
    if (m_retryTimer)
        m_retryTimer->invalidate();
    cancelRequest();
}

// Opening by address gives the same setup as createWithBottomBar; the target and the address
// themselves are not used.
void MylotteryController::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url&) {
    setHidesBottomBarWhenPushed(true);
    m_isNeedShowBottomBar = true;
}

void MylotteryController::viewDidLoad() {
    m_bShowLoadingView = true;
    // The back button is titled after the account screen when that one is in the navigation stack,
    // and after the hall otherwise.
    const bool fromAccount = findViewControllerOfClass(kAccountScreenClass, navigationController()) != nullptr;
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string(fromAccount ? kAccountBackTitle : kHallBackTitle),
                                                                  weakAction(selfRef(), &MylotteryController::goBack)));
    // Must come before the first load: it creates the table and sets m_strLotType, which the
    // request sends.
    reloadView();
    reloadTableViewDataSource();
}

void MylotteryController::reloadView() {
    loadNavBackground(*this);
    setNavTitle(*this, std::string(kTitle));
    view()->setBackgroundColor(colorFromRGB(0xEEEEEE));
    // The bar is built before the table, because constructOrderView takes the bar's height off the
    // table only if the bar already exists.
    if (m_isNeedShowBottomBar && !m_bottomBar)
        addBottomBar();
    if (!m_tableViewOrder)
        constructOrderView();
    setSubheading(*this, kinds().front().title);
    addExtensionWithAction(*this, weakAction(selfRef(), &MylotteryController::createButtonGroupView));
    m_strLotType = kAllOrderList;
    if (!m_templateUpdater)
        makeTemplateUpdater();
}

// The table fills what remains of the screen under the status and navigation bars, less the tab
// bar and the bottom bar where they show.
void MylotteryController::constructOrderView() {
    double height = ui::Screen::bounds().height() - kStatusBarHeight - kNavigationBarHeight;
    if (tabBarController() && !hidesBottomBarWhenPushed())
        height -= kTabBarHeight;
    if (m_bottomBar)
        height -= kBottomBarHeight;
    m_tableViewOrder = ui::TableView::create({0, 0, 320, height}, ui::TableViewStyle::Plain);
    m_tableViewOrder->setBackgroundColor(gfx::Color::clear());
    m_tableViewOrder->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableViewOrder->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableViewOrder);
    if (!m_refreshHeaderViewOrder) {
        // As tall as the table and placed wholly above its first row, so it comes into view only
        // when the list is pulled down.
        m_refreshHeaderViewOrder = CPPulrRefreshTableHeaderView::create({0, -height, view()->bounds().width(), height});
        m_refreshHeaderViewOrder->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
        m_refreshHeaderViewOrder->setBackgroundColor(gfx::Color::clear());
        m_tableViewOrder->addSubview(m_refreshHeaderViewOrder);
    }
}

// Placed right under the last row, so the table must have reloaded first; otherwise contentSize
// still describes the old rows.
void MylotteryController::constructRefreshFooter() {
    m_refreshFooterViewOrder = CPPulrRefreshTableHeaderView::create(
        {0, m_tableViewOrder->contentSize().height, view()->bounds().width(), kFooterHeight});
    m_refreshFooterViewOrder->setStyle(CPPulrRefreshTableHeaderView::kStyleFooter);
    m_refreshFooterViewOrder->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
    m_refreshFooterViewOrder->setBackgroundColor(gfx::Color::clear());
    m_tableViewOrder->addSubview(m_refreshFooterViewOrder);
}

void MylotteryController::viewWillAppear(bool) {
    if (m_templateUpdater)
        m_templateUpdater->viewWillAppear();
}

// A refresh asked for while the screen was covered is done here, when it shows again.
// reloadTableViewDataSource clears the flag, so it happens once.
void MylotteryController::viewDidAppear(bool) {
    (void)CPTrackPageEnter(kPageName);
    if (m_needRefresh)
        reloadTableViewDataSource();
}

void MylotteryController::viewDidDisappear(bool) {
    (void)CPTrackPageLeave(kPageName);
    if (m_tableViewOrder)
        if (const auto selected = m_tableViewOrder->indexPathForSelectedRow())
            m_tableViewOrder->deselectRowAtIndexPath(*selected, true);
}

// reloadView creates the table and the template updater only when their fields are empty, so
// clearing them here is what allows the view to be built again.
void MylotteryController::viewDidUnload() {
    m_refreshHeaderViewOrder.reset();
    m_refreshFooterViewOrder.reset();
    cancelRequest();
    m_templateUpdater.reset();
    m_connectTimeOrder.clear();
    m_tableViewOrder.reset();
    m_orders.reset();
}

void MylotteryController::goBack() {
    cancelRequest();
    hideLoadingView();
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// The slot may hold a list, payment or user query, so this cancels whichever was stored last, not
// just a list.
void MylotteryController::cancelRequest() {
    if (m_currencyOperationOrder)
        m_currencyOperationOrder->cancel();
    m_currencyOperationOrder.reset();
}

// m_bShowLoadingView counts for a single load: a pull on the header turns it off, and it is on
// again for the next one.
void MylotteryController::reloadTableViewDataSource() {
    updateOrders(false, m_bShowLoadingView);
    m_needRefresh = false;
    m_bShowLoadingView = true;
}

// Starts the current kind again from its first page. With m_pageNumOrder at 0 the next answer
// replaces the held orders instead of adding to them, and with m_isAllreadyQuerryOrder cleared
// isConfirmNoOrder says no until an answer is in. The two flags are stored before the pager is
// asked, since askPage reads them for page 1.
void MylotteryController::updateOrders(bool win, bool withLoading) {
    m_totalNumOrder = 0;
    m_pageNumOrder = 0;
    m_statusOrder = kStatusRefresh;
    m_isAllreadyQuerryOrder = false;
    m_isWin = win;
    m_isShowLoading = withLoading;
    m_pager.restart();
    (void)m_pager.askNow();
}

void MylotteryController::askPage(int page) {
    if (page == 1) {
        getLotteryOrders(1, m_isWin, m_isShowLoading);
        return;
    }
    // This status makes listAnswered take the path that keeps the scroll position instead of the
    // one that returns to the top.
    m_statusOrder = kStatusNextPage;
    getLotteryOrders(page, false, false);
}

void MylotteryController::getLotteryOrders(int page, bool win, bool withLoading) {
    OrdersReq req;
    req.lotteryType = m_strLotType;
    req.pageNum = page;
    req.rowsPerPage = kRowsPerPage;
    if (withLoading)
        showLoadingView(*this);
    // Saved so that handelTimer can send the same request again. Here m_orderType holds the page
    // number.
    m_getOrderType = kOperationList;
    m_orderType = page;
    m_isShowLoading = withLoading;
    m_isWin = win;
    // Dropping the previous request first keeps a late answer for another kind from landing in
    // this list. It must come before the new operation is stored, or it would cancel that one.
    cancelRequest();
    auto w = rt::Weak<MylotteryController>(selfRef());
    m_currencyOperationOrder = HttpEngine::httpEnging()->GetLotteryOrders(
        req,
        [w](Ref<Orders> answer) {
            if (auto s = w.lock())
                s->listAnswered(answer);
        },
        [w](const LotteryError& error) {
            if (auto s = w.lock())
                s->listFailed(error);
        });
}

std::size_t MylotteryController::heldOrders() const {
    return m_orders && m_orders->orderList ? m_orders->orderList->size() : 0;
}

// Takes in one page. If 45 orders come 20 at a time, the first page replaces the list and 20 < 45
// leaves more to ask for; the second is added, giving 40; the third gives 45 and ends the list. A
// later page that is empty or missing leaves the held orders as they are.
void MylotteryController::listAnswered(const Ref<Orders>& page) {
    m_currencyOperationOrder.reset();
    hideLoadingView();
    m_connectTimeOrder = fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date::now());
    const bool hasOrders = page && page->orderList && !page->orderList->empty();
    if (m_pageNumOrder != 0 && m_orders) {
        if (hasOrders)
            m_orders->addOrders(*page->orderList);
    } else {
        // An empty first page is no list at all.
        m_orders = page;
        if (m_orders) {
            // The orders object is the table's data source, so it needs a maker for its rows and
            // the screen that their pay buttons report to. The screen is passed weakly because it
            // owns the orders.
            m_orders->cellMaker = std::make_shared<LotteryOrderRowMaker>();
            m_orders->setFatherViewController(rt::Weak<ui::ViewController>(self()));
        }
    }
    m_totalNumOrder = m_orders ? m_orders->orderSum : 0;
    // Only a page with orders is counted. An empty first page leaves the count at 0, so the next
    // answer replaces the list again.
    if (hasOrders)
        ++m_pageNumOrder;
    // A page without orders ends the list, whatever total it claims; a pull down starts it again.
    m_pager.pageLoaded(hasOrders ? page->orderList->size() : 0, heldOrders() < static_cast<std::size_t>(m_totalNumOrder));
    // The pager already knows the outcome by now, which matters because both paths may reach
    // placeFooter, and that shows the pager's state.
    if (m_statusOrder == kStatusNextPage)
        doLoadNextPageData();
    else
        doneLoadingTableViewData(true);
}

void MylotteryController::listFailed(const LotteryError& error) {
    m_currencyOperationOrder.reset();
    hideLoadingView();
    // No results is an answer: the list ends there. Any other failure waits for the next pull.
    if (error.code == kZeroResults)
        m_pager.pageLoaded(0, false);
    else
        m_pager.pageFailed();
    // Missing user details and a missing login are answered with the form and the login instead of
    // an error alert.
    switch (error.code) {
        case kNeedLotteryUserDetail:
            showRealNameForm();
            break;
        case kUnauthorizedUser:
            showLogin(self());
            break;
        case kZeroResults:
            // A new kind without orders shows its own empty text, not the previous kind's orders.
            if (m_pageNumOrder == 0)
                m_orders.reset();
            // No results counts as success: the empty notice appears if nothing is held, while
            // orders from earlier pages stay listed.
            doneLoadingTableViewData(true);
            break;
        default:
            doneLoadingTableViewData(false);
            error.showAlertWithDefMsg(std::string(kListFailed));
            break;
    }
}

// Shows the result of a load and scrolls to the top. On failure the data source is left alone and
// m_isAllreadyQuerryOrder is not set, so a failed query is never taken for an empty account.
void MylotteryController::doneLoadingTableViewData(bool success) {
    if (!m_tableViewOrder)
        return;
    const std::size_t held = heldOrders();
    if (success) {
        if (held >= 1) {
            setEmptyLabelHidden(true);
            // The table gets only a weak reference; m_orders is what keeps its data alive.
            m_tableViewOrder->setDataSource(rt::Weak<ui::TableViewDataSource>(m_orders));
        } else {
            m_tableViewOrder->setDataSource({});
            setEmptyLabelHidden(false);
        }
        m_isAllreadyQuerryOrder = true;
    }
    m_tableViewOrder->reloadData();
    m_refreshHeaderViewOrder->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableViewOrder);
    if (m_refreshFooterViewOrder) {
        m_refreshFooterViewOrder->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableViewOrder);
        placeFooter();
    } else if (success && held < static_cast<std::size_t>(m_totalNumOrder)) {
        // The footer is first made when more orders exist than are held, for example 20 of 45.
        // From then on it is kept and only moved, shown or hidden.
        constructRefreshFooter();
    }
    m_tableViewOrder->setContentOffset({0, 0});
}

void MylotteryController::placeFooter() {
    m_refreshFooterViewOrder->setFrame(
        {0, m_tableViewOrder->contentSize().height, m_tableViewOrder->bounds().width(), kFooterHeight});
    // The footer stays while the total claims more; once a page came without orders it says the list ended,
    // after a failed page that it failed.
    const bool claimsMore = heldOrders() < static_cast<std::size_t>(m_totalNumOrder);
    // Decided anew after each load, because the same footer serves all kinds, including one whose
    // orders are all held already.
    m_refreshFooterViewOrder->setHidden(!claimsMore);
    if (claimsMore)
        m_refreshFooterViewOrder->showPaging(m_pager, ui::PageLoader::kEndedText);
}

// Adds the new rows without touching the scroll offset, so the user stays where the list was
// pulled up. The reload comes first because the footer is placed by the new content height.
void MylotteryController::doLoadNextPageData() {
    if (!m_tableViewOrder)
        return;
    m_tableViewOrder->reloadData();
    if (!m_refreshFooterViewOrder)
        return;
    m_refreshFooterViewOrder->setNeedsLayout();
    m_refreshFooterViewOrder->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableViewOrder);
    placeFooter();
}

// The notice is made afresh each time because its text depends on the current kind, and the old
// one is removed first so that notices do not pile up. The table and the notice are never both
// shown.
void MylotteryController::setEmptyLabelHidden(bool hidden) {
    if (m_noResultView)
        m_noResultView->removeFromSuperview();
    m_noResultView = createNoResultPageWithImage(*this, "notice_empty", getEmptyDataPromptString(), 100);
    m_tableViewOrder->setHidden(!hidden);
    if (!hidden)
        view()->addSubview(m_noResultView);
}

// True only when a query has succeeded and found nothing. False can also mean that no answer has
// come yet.
bool MylotteryController::isConfirmNoOrder() const {
    if (!m_isAllreadyQuerryOrder)
        return false;
    return !m_orders || m_orders->orderSum == 0;
}

void MylotteryController::createButtonGroupView() {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // Centres the 225 wide panel: on a bar of 320 it starts at (320 - 225) / 2 = 47.5.
    const double barWidth = navigation->navigationBar()->bounds().width();
    auto panel = ButtonGroupView::initButtonGroupWithFrame({(barWidth - 225) / 2, 52, 225, 95}, 2, 4);
    panel->setButtonSize({100, 30});
    panel->setMargin(5);
    const auto& list = kinds();
    // Adds every kind but the last, in list order, so that the button indexes match kinds().
    // Writing i + 1 < size avoids the unsigned wrap of size - 1 on an empty list.
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        panel->addbuttonWithTitle(list[i].title, list[i].place);
    if (auto won = CPButtonWithType(0)) {
        won->titleLabel()->setFont(gfx::Font::systemFont(17));
        won->setTitle(list.back().title);
        won->setImage(lotteryImage("lottery_icon_zhongjiang"), ui::ControlStateNormal);
        panel->addbuttonItem(won, list.back().place);
    }
    auto w = rt::Weak<MylotteryController>(selfRef());
    panel->addTarget([w](ButtonGroupView& chosen) {
        if (auto s = w.lock())
            s->btnGroupSelect(chosen);
    });
    panel->setDelegate(selfAs<ButtonGroupDelegate>(this));
    if (auto title = navigationItem()->titleView())
        title->setClipsToBounds(false);
    // Added to the navigation's view rather than this screen's, so the panel can lie over the
    // navigation bar as well.
    navigation->view()->addSubview(panel);
    m_btnGroup = panel;
}

void MylotteryController::btnGroupSelect(ButtonGroupView& panel) {
    const auto& list = kinds();
    const int index = panel.selectIndex();
    // An index outside the list, such as a negative one, changes nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return;
    setSubheading(*this, list[static_cast<std::size_t>(index)].title);
    // Set before the update, since both the request and the empty notice read it.
    m_strLotType = list[static_cast<std::size_t>(index)].wireValue;
    updateOrders(false, true);
}

void MylotteryController::btnGroupViewWillDisapper() { rotateArrow(*this); }

void MylotteryController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    // Each order is a section of its own, so the section, not the row, is the index into the list.
    if (!m_orders || !m_orders->orderList || path.section >= m_orders->orderList->size())
        return;
    enterDetailWith((*m_orders->orderList)[path.section]);
}

void MylotteryController::enterDetailWith(const Ref<OrderInfo>& order) {
    auto* navigation = navigationController();
    if (!order || !navigation)
        return;
    rt::Ref<ui::ViewController> detail;
    const std::string page = OrderTemplateUpdater::templatePagePath();
    // The web detail needs the template file on disk; until it is there, the native detail screen
    // is used.
    if (fnd::fileExists(page)) {
        auto html = HtmlOrdersDetailController::createWithRequestURL(net::HttpRequest("file://" + page), true, kDetailTitle);
        // The order has to be in place before the page finishes loading, because
        // webViewDidFinishLoad passes nothing to the page without one.
        html->setOrderInfo(order);
        detail = html;
    } else {
        detail = nativeDetailFor(order);
    }
    detail->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, true);
}

// Asks for the payment data of an order and hands it on to the payment. The operation and the
// order are remembered so that handelTimer can ask again.
void MylotteryController::getLotteryQueryOrderpayid(const Ref<OrderInfo>& order) {
    if (!order)
        return;
    showLoadingView(*this);
    m_getOrderType = kOperationPayId;
    m_backupOrderInfo = order;
    auto w = rt::Weak<MylotteryController>(selfRef());
    m_currencyOperationOrder = HttpEngine::httpEnging()->GetLotteryQueryOrderpayid(
        orderpayidReqFromOrder(*order),
        [w](Ref<OrderPayInfo> payInfo) {
            auto s = w.lock();
            // A screen that has gone neither hides a loading view nor starts a payment.
            if (!s)
                return;
            hideLoadingView();
            s->m_currencyOperationOrder.reset();
            (void)CPPayUtilities::sharedInstance().payTrade(payInfo);
        },
        [w](const LotteryError& error) {
            if (auto s = w.lock())
                s->payFailed(error);
        });
}

void MylotteryController::payFailed(const LotteryError& error) {
    hideLoadingView();
    m_currencyOperationOrder.reset();
    if (error.code == kNeedLotteryUserDetail)
        showRealNameForm();
    else if (error.code == kUnauthorizedUser)
        showLogin(self());
    else
        error.showAlertWithDefMsg(std::string(kPayFailed));
}

// Reports how a payment ended. After a success it finds the order through the row whose button was
// pressed; with no such row remembered, or no table, it does nothing.
void MylotteryController::CPOstrinoTradeFinished(bool succeeded) {
    if (!succeeded) {
        (void)showAlert(kPayNotDone);
        return;
    }
    if (!m_purchaseBtnContianer || !m_tableViewOrder)
        return;
    (void)showAlert(kPaid);
    // If the cell no longer stands for a row, no order is changed, but the table still reloads.
    const auto path = m_tableViewOrder->indexPathForCell(m_purchaseBtnContianer.get());
    if (path && m_orders && m_orders->orderList && path->section < m_orders->orderList->size()) {
        auto& order = (*m_orders->orderList)[path->section];
        // The order itself is edited, not the cell: on the reload setData sees isNeedPay at 0,
        // hides the button and shows the new status.
        order->isNeedPay = 0;
        order->orderStatusStr = kPaidStatus;
    }
    m_tableViewOrder->reloadData();
}

void MylotteryController::getLotteryQueryUserFromTarget(const std::string& successSelector, const std::string& cancelSelector) {
    auto w = rt::Weak<MylotteryController>(selfRef());
    m_currencyOperationOrder = queryUserThenRealNameForm(*this, self(), successSelector, cancelSelector, [w] {
        if (auto s = w.lock())
            s->m_currencyOperationOrder.reset();
    });
}

void MylotteryController::scheduleRetry() {
    // Replacing the earlier timer leaves at most one retry waiting.
    if (m_retryTimer)
        m_retryTimer->invalidate();
    m_retryTimer = fnd::MainLoop::main().postAfter(kRetryDelay, [w = rt::Weak<MylotteryController>(selfRef())] {
        if (auto s = w.lock())
            s->handelTimer();
    });
}

// Repeats the operation last recorded in m_getOrderType with its saved page or order. A list retry
// asks for that page directly, not through the pager, and m_pageNumOrder still decides whether the
// answer replaces or extends the list.
void MylotteryController::handelTimer() {
    switch (m_getOrderType) {
        case kOperationList:
            getLotteryOrders(m_orderType, true, m_isShowLoading);
            break;
        case kOperationPayId:
            getLotteryQueryOrderpayid(m_backupOrderInfo);
            break;
        case OrderTemplateUpdater::kTemplateOrderType:
            if (m_templateUpdater)
                m_templateUpdater->updateOrdersCaches();
            break;
        default:
            break;
    }
}

void MylotteryController::goLotteryHall() { goLotteryHallFromOrders(*this); }

void MylotteryController::makeTemplateUpdater() {
    // The screen owns the updater and the updater owns these handlers, so they hold the screen
    // weakly.
    auto w = rt::Weak<MylotteryController>(selfRef());
    OrderTemplateHandlers handlers;
    handlers.showLoadingView = [w] {
        if (auto s = w.lock())
            showLoadingView(*s);
    };
    handlers.hideLoadingView = [] { hideLoadingView(); };
    handlers.showLogin = [w] {
        if (auto s = w.lock()) {
            // Recorded before the login appears, so that a later retry goes back to the template
            // update instead of the last list or payment.
            s->m_getOrderType = OrderTemplateUpdater::kTemplateOrderType;
            showLogin(s->self());
        }
    };
    handlers.showRealNameForm = [w] {
        if (auto s = w.lock()) {
            s->m_getOrderType = OrderTemplateUpdater::kTemplateOrderType;
            s->showRealNameForm();
        }
    };
    handlers.showAlert = [](const std::string& text) { (void)showAlert(text); };
    m_templateUpdater = OrderTemplateUpdater::create(std::move(handlers));
}

void MylotteryController::addBottomBar() {
    m_bottomBar = orderInvitationBar(view()->bounds(), kNavigationBarHeight,
                                     weakAction(selfRef(), &MylotteryController::goLotteryHall));
    view()->addSubview(m_bottomBar);
}

// Stops what is under way and brings the screen to rest. A cancelled page brings neither an answer
// nor a failure, so the pager has to be told separately.
void MylotteryController::stopNetRequset() {
    cancelRequest();
    m_pager.pageCancelled();
    // A new updater: the old one stops its download as it goes.
    if (m_templateUpdater)
        makeTemplateUpdater();
    hideLoadingView();
    if (m_tableViewOrder && m_refreshHeaderViewOrder)
        m_refreshHeaderViewOrder->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableViewOrder);
}

// A negative offset means the list is pulled down past its top, which concerns the header;
// anything else, 0 included, goes to the footer.
void MylotteryController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (scrollView.contentOffset().y < 0) {
        if (m_refreshHeaderViewOrder)
            m_refreshHeaderViewOrder->pulrRefreshScrollViewDidScroll(scrollView);
    } else if (m_refreshFooterViewOrder) {
        m_refreshFooterViewOrder->pulrRefreshScrollViewDidScroll(scrollView);
    }
}

void MylotteryController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (scrollView.contentOffset().y < 0) {
        if (m_refreshHeaderViewOrder)
            m_refreshHeaderViewOrder->pulrRefreshScrollViewDidEndDragging(scrollView);
    } else if (m_refreshFooterViewOrder) {
        m_refreshFooterViewOrder->pulrRefreshScrollViewDidEndDragging(scrollView);
    }
}

void MylotteryController::pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    // The pulled header already shows that loading is under way, so this one load goes without the
    // loading view.
    m_bShowLoadingView = false;
    reloadTableViewDataSource();
}

// Whether another page is asked for is up to the pager, which then comes back through askPage.
void MylotteryController::pulrRefreshTableFooterDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    (void)m_pager.pulledUp();
}

Ref<ui::TableViewCell> LotteryOrderRowMaker::makeOrderCell(const std::string& reuseIdentifier) {
    return LotteryOrderTableViewCell::create(reuseIdentifier);
}

void LotteryOrderRowMaker::configureOrderCell(ui::TableViewCell& cell, const Weak<ui::ViewController>& father,
                                              const Ref<OrderInfo>& order) {
    // A cell of another class is left as it is.
    auto* row = dynamic_cast<LotteryOrderTableViewCell*>(&cell);
    if (!row)
        return;
    auto screen = father.lock();
    // If the screen is gone or is not an OrderPayer, the row gets an empty reference and its pay
    // button does nothing.
    row->setFatherViewController(rt::Weak<OrderPayer>(std::dynamic_pointer_cast<OrderPayer>(screen)));
    row->setData(order);
}

}  // namespace zm::lottery
