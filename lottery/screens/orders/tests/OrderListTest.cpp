// The order row and the order list against the sandbox: the row's texts, the pages, the kinds, the answers
// that ask for login or the real-name form, and paying an unpaid order.
#include "lottery/screens/orders/tests/OrdersTestSupport.h"

#include "lottery/screens/common/LotteryScreenFrame.h"

#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageLoader.h"
#include "sandbox/testing/PageFaults.h"

namespace {

using namespace orderstest;
using zm::lottery::LotteryOrderTableViewCell;

class OrderListTest : public OrdersTest {
protected:
    // The back button is a custom view in the bar item, so its title is read from the button and
    // not from the item. A view of another class gives an empty text.
    std::string backTitle(MylotteryController& list) {
        auto button = std::dynamic_pointer_cast<ui::Button>(list.navigationItem()->leftBarButtonItem()->customView());
        return button ? button->currentTitle() : std::string();
    }
    // Goes the way of the user: open the panel, tap the kind. The button is looked up from the
    // navigation's view, so it is found wherever in that tree the panel sits. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void chooseKind(MylotteryController& list, const std::string& title) {
        list.createButtonGroupView();
        settle();
        auto button = ui::testing::findViewByText(*m_navigation->view(), title);
        ASSERT_TRUE(button) << title;
        ui::testing::tap(*button);
        settle();
    }
    // A view that exists but is not in the view tree counts as not shown and gives an empty text,
    // so a leftover from an earlier kind is not mistaken for a message.
    static std::string emptyText(MylotteryController& list) {
        if (!list.noResultView() || !list.noResultView()->superview())
            return {};
        auto labels = ui::testing::findViewsOfClass(*list.noResultView(), "Label");
        return labels.empty() ? std::string() : std::dynamic_pointer_cast<ui::Label>(labels.front())->text();
    }
};

// A pay button press as the row's list hears it.
class PayerSpy : public zm::lottery::OrderPayer {
public:
    // Both calls go into one list, so a test can check their order and not just that they came.
    void setPurchaseBtnContianer(const Ref<ui::TableViewCell>& row) override { heard.push_back(row ? "row" : "none"); }
    void payOrder(const zm::lottery::Ref<OrderInfo>& order) override { heard.push_back("pay " + (order ? order->orderId : "")); }
    std::vector<std::string> heard;
};

// The amounts follow the limits of the other screens: 3.005 gives "3元", 12.5 gives "12.50元", and a
// win of 0.005 is not shown. A missing issue, empty or "--", is replaced by the lottery's name.
// The time loses its seconds, while a date alone stays as it is.
TEST_F(OrderListTest, TheRowShowsFeeWinIssueStatusAndTime) {
    struct Case {
        double fee;
        double win;
        std::string issue, status, subStatus, time;
        std::string feeText, winText, issueText, statusText, timeText;
    };
    // The last two cases show when a win is shortened: 12345.67 fits and stays whole, while
    // 1234567.5 is cut after six characters and gets dots. A sub-status is put in brackets after
    // the status, and none is added when it is empty.
    const Case cases[] = {
        {2.0, 0, "2012067", "出票成功", "", "2012-06-10 18:30:12", "2元", "", "第2012067期", "出票成功", "2012-06-10 18:30"},
        {12.5, 0.005, "--", "已中奖", "派奖中", "2012-06-10", "12.50元", "", "双色球", "已中奖(派奖中)", "2012-06-10"},
        {3.005, 123.45, "", "出票成功", "", "", "3元", "中奖123.45元", "双色球", "出票成功", ""},
        {4, 1234567.5, "2012068", "", "", "", "4元", "中奖123456...元", "第2012068期", "", ""},
        {4, 12345.67, "2012068", "", "", "", "4元", "中奖12345.67元", "第2012068期", "", ""},
    };
    // One row goes through all the cases, so text left over from the case before would be noticed,
    // for example the win after the fourth case's predecessor.
    auto row = LotteryOrderTableViewCell::create("row");
    for (const Case& c : cases) {
        auto order = std::make_shared<OrderInfo>();
        order->lotteryType = 1;
        order->fee = c.fee;
        order->winMoney = c.win;
        order->issueName = c.issue;
        order->orderStatusStr = c.status;
        order->orderSubStatusStr = c.subStatus;
        order->createTime = c.time;
        row->setData(order);
        EXPECT_EQ(row->payMoney()->text(), c.feeText) << c.fee;
        EXPECT_EQ(row->winMoney()->text(), c.winText) << c.win;
        EXPECT_EQ(row->issue()->text(), c.issueText) << c.issue;
        EXPECT_EQ(row->state()->text(), c.statusText);
        EXPECT_EQ(row->labelTime()->text(), c.timeText);
        EXPECT_EQ(row->titleName()->text(), "双色球");
        EXPECT_FALSE(row->state()->isHidden());
        EXPECT_TRUE(row->purchaseBtn()->isHidden());
    }
}

// The spy is set before the data, so it is already there when the button is pressed. The button
// takes the place of the status: one of the two is hidden.
TEST_F(OrderListTest, AnUnpaidRowShowsThePayButtonWhichTellsTheListItsRowThenPays) {
    auto row = LotteryOrderTableViewCell::create("row");
    auto spy = std::make_shared<PayerSpy>();
    row->setFatherViewController(spy);
    auto unpaid = std::make_shared<OrderInfo>();
    unpaid->orderId = "12346";
    unpaid->isNeedPay = 1;
    unpaid->tradeNum = "T1";
    unpaid->orderStatusStr = "未付款";
    row->setData(unpaid);
    EXPECT_FALSE(row->purchaseBtn()->isHidden());
    EXPECT_TRUE(row->state()->isHidden());
    EXPECT_EQ(row->purchaseBtn()->currentTitle(), "付款");
    EXPECT_EQ(row->tradeNum(), "T1");
    row->purchaseBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // The row comes first, then the payment: the list has to know the pressed row by the time the
    // payment reports back, as that report carries no order.
    EXPECT_EQ(spy->heard, (std::vector<std::string>{"row", "pay 12346"}));

    // A copy, so that only the flag and the status differ. It still holds the trade number "T1",
    // yet the row must give none, because nothing is left to pay.
    auto paid = std::make_shared<OrderInfo>(*unpaid);
    paid->isNeedPay = 0;
    paid->orderStatusStr = "已付款";
    row->setData(paid);
    EXPECT_TRUE(row->purchaseBtn()->isHidden()) << "a reused row shows the status, not the button";
    EXPECT_FALSE(row->state()->isHidden());
    EXPECT_FALSE(row->tradeNum());
    row->setData(nullptr);
    // The row keeps the last order, compared by pointer, so setting none neither clears nor
    // replaces it.
    EXPECT_EQ(row->order(), paid) << "none changes nothing";
}

TEST_F(OrderListTest, TheFirstPageShowsTheOverlayAndTheRouteGivesTheBar) {
    logIn();
    auto list = MylotteryController::createWithBottomBar();
    m_navigation->pushViewController(list, false);
    settle();
    // Checked right after the push, before the wait: this is the one moment at which the overlay
    // can be seen.
    EXPECT_TRUE(list->isLoading());
    ASSERT_TRUE(zm::lottery::sharedLoadingOverlay());
    EXPECT_EQ(zm::lottery::sharedLoadingOverlay()->superview(), list->view()) << "the overlay at once";
    waitForList(*list);
    EXPECT_TRUE(runUntil([] { return !zm::lottery::sharedLoadingOverlay()->superview(); }))
        << "gone once the list (and the template's download) answered";
    EXPECT_EQ(rows(*list), 6u);
    EXPECT_EQ(listRequests(), (std::vector<std::pair<std::string, std::string>>{{"AllOrderList", "1"}}));
    EXPECT_EQ(zm::sandbox::lotteryRequests().back().parameters.size() > 0, true);
    ASSERT_TRUE(list->bottomBar());
    // With the bottom bar the table gets 480 - 20 - 44 - 55 = 361 points; the list without the
    // bar, further down, gets the 55 back and has 416.
    EXPECT_EQ(list->showingTable()->frame().height(), 480 - 20 - 44 - 55);
    EXPECT_EQ(backTitle(*list), "我的祖玛罗") << "the account page is below";
    // On this first page there is nothing more to fetch, so the footer is not even made. That
    // differs from a footer that exists and is hidden after the last page.
    EXPECT_FALSE(list->refreshFooterViewOrder()) << "all six orders held";

    m_navigation->popViewControllerAnimated(false);
    auto fromHall = MylotteryController::create();
    // Replacing the whole stack puts the hall below the list, and the back button has to follow:
    // its title names the screen underneath.
    m_navigation->setViewControllers({zm::lottery::LotteryHallController::create(), fromHall}, false);
    settle();
    waitForList(*fromHall);
    EXPECT_FALSE(fromHall->bottomBar());
    EXPECT_EQ(fromHall->showingTable()->frame().height(), 480 - 20 - 44);
    EXPECT_EQ(backTitle(*fromHall), "购彩大厅");
}

// The 35 won orders come 20 at a time, so the second page brings the last 15.
TEST_F(OrderListTest, ThirtyFiveWonOrdersComeInTwoPagesAndThePullDownShowsNoOverlay) {
    logIn();
    auto list = openList();
    chooseKind(*list, "中奖订单");
    waitForList(*list);
    EXPECT_EQ(list->strLotType(), "WinOrderList");
    EXPECT_EQ(rows(*list), 20u);
    EXPECT_EQ(list->totalNumOrder(), 35);
    ASSERT_TRUE(list->refreshFooterViewOrder()) << "more orders on the server: the footer";
    EXPECT_FALSE(list->refreshFooterViewOrder()->isHidden());

    // Cleared so that the check below sees the next page's request alone, without those of the
    // opening and of the first page.
    zm::sandbox::clearLotteryRequests();
    list->pulrRefreshTableFooterDidTriggerRefresh(*list->refreshFooterViewOrder());
    EXPECT_FALSE(zm::lottery::sharedLoadingOverlay() && zm::lottery::sharedLoadingOverlay()->superview())
        << "a next page shows no overlay";
    waitForList(*list);
    EXPECT_EQ(rows(*list), 35u);
    EXPECT_TRUE(list->refreshFooterViewOrder()->isHidden());
    EXPECT_EQ(listRequests(), (std::vector<std::pair<std::string, std::string>>{{"WinOrderList", "2"}}));
    // The trigger is called directly, as a hidden footer cannot be pulled. The list itself has to
    // refuse it, since it holds all 35.
    list->pulrRefreshTableFooterDidTriggerRefresh(*list->refreshFooterViewOrder());
    EXPECT_FALSE(list->isLoading()) << "all orders held: nothing asked";

    list->pulrRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderViewOrder());
    EXPECT_FALSE(zm::lottery::sharedLoadingOverlay()->superview()) << "a pull-down shows no overlay";
    // The overlay is left out for this one refresh: the flag is already back to true while the
    // pull-down is still loading.
    EXPECT_TRUE(list->bShowLoadingView()) << "the next refresh shows it again";
    waitForList(*list);
    // Back from 35 to 20: a pull-down starts again at page one and replaces the orders held, it
    // does not add to them.
    EXPECT_EQ(rows(*list), 20u);
    EXPECT_FALSE(list->connectTimeOrder().empty());
}

// A page without orders ends the list whatever total the answers claim: the footer says so and a pull up asks
// nothing more, until a pull down starts the list again.
TEST_F(OrderListTest, APageWithoutOrdersEndsTheListUntilAPullDown) {
    logIn();
    auto list = openList();
    chooseKind(*list, "中奖订单");
    waitForList(*list);
    auto faults = zm::sandbox::LotteryFaults{};
    // Later pages now come back empty while the total keeps claiming 35, so comparing rows with
    // the total would ask for page 2 without end.
    faults.ordersLaterPagesEmpty = true;
    zm::sandbox::setLotteryFaults(faults);
    zm::sandbox::clearLotteryRequests();
    auto& footer = *list->refreshFooterViewOrder();
    list->pulrRefreshTableFooterDidTriggerRefresh(footer);
    waitForList(*list);
    EXPECT_EQ(rows(*list), 20u);
    EXPECT_EQ(list->pageNumOrder(), 1) << "the empty page does not count";
    EXPECT_FALSE(footer.isHidden()) << "the total still claims more";
    EXPECT_EQ(footer.statusLabel()->text(), ui::PageLoader::kEndedText);
    list->pulrRefreshTableFooterDidTriggerRefresh(footer);
    waitForList(*list);
    // Two pulls, one request: the second pull met a list already marked as ended.
    EXPECT_EQ(listRequests(), (std::vector<std::pair<std::string, std::string>>{{"WinOrderList", "2"}}));

    // The fault is lifted before the pull-down, so the mark must be cleared by the list starting
    // over and not by some later answer.
    zm::sandbox::resetLotteryFaults();
    list->pulrRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderViewOrder());
    waitForList(*list);
    EXPECT_EQ(footer.statusLabel()->text(), "向上拉动获取更多");
    list->pulrRefreshTableFooterDidTriggerRefresh(footer);
    waitForList(*list);
    EXPECT_EQ(rows(*list), 35u);
    // Page 2 came back empty, page 1 is the pull-down, and page 2 is then asked again. It is not
    // page 3, because the empty page was not counted.
    EXPECT_EQ(listRequests(), (std::vector<std::pair<std::string, std::string>>{
                                  {"WinOrderList", "2"}, {"WinOrderList", "1"}, {"WinOrderList", "2"}}));
}

// Against a failing or lying order service a pull up costs one request: a failure tells the list's text and
// waits for the next pull, a page without orders ends the list, and the list is whole once the service answers.
TEST_F(OrderListTest, EachFaultOfTheOrderServiceCostsOnePullUpOneRequest) {
    using zm::sandboxtest::PageFaultShows;
    const std::string path = "/api/lottery/orders";
    logIn();
    auto list = openList();
    chooseKind(*list, "中奖订单");
    waitForList(*list);
    // Taken by value, because the timeout case changes its fault below.
    for (auto c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        // Brings the list back to its first page, so the cases start alike whatever the one before
        // left behind.
        list->pulrRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderViewOrder());
        waitForList(*list);
        ASSERT_EQ(rows(*list), 20u);
        if (c.fault.mode == zm::sandbox::FaultMode::Timeout)
            c.fault.seconds = 0.3;  // held, then cut off: the client sees the exchange fail soon
        sandbox->faults().clear();
        // Set only after the pull-down has finished, so the fault meets the request for page 2 and
        // not the one for page 1.
        sandbox->faults().set(path, c.fault);
        auto& footer = *list->refreshFooterViewOrder();
        list->pulrRefreshTableFooterDidTriggerRefresh(footer);
        waitForList(*list);
        EXPECT_EQ(sandbox->faults().hits(path), 1u);
        switch (c.shows) {
            case PageFaultShows::FailureRow: {
                auto alert = ui::testing::currentAlert();
                ASSERT_TRUE(alert) << "the failure is told";
                EXPECT_FALSE(alert->message().empty());
                // The alert is closed here, as the check at the end of the loop wants none on
                // screen, in this case as in the others.
                ui::testing::tapAlertButton(alert->buttonTitleAtIndex(0));
                settle();
                EXPECT_EQ(rows(*list), 20u) << "the orders held stay";
                EXPECT_FALSE(footer.isHidden());
                EXPECT_EQ(footer.state(), zm::lottery::CPPulrRefreshTableHeaderView::kStateFailed);
                EXPECT_EQ(footer.statusLabel()->text(), ui::PageLoader::kPullUpFailedText) << "it waits for the next pull";
                EXPECT_FALSE(footer.arrowImage()->isHidden());
                // Gives a repeat on the list's own account the time to happen before the requests
                // are counted again.
                runUntilIdle();
                EXPECT_EQ(sandbox->faults().hits(path), 1u) << "nothing asked until the user pulls";
                // The same page is asked a second time and answered now, which gives 20 + 15 = 35
                // rows and the second hit.
                list->pulrRefreshTableFooterDidTriggerRefresh(footer);
                waitForList(*list);
                EXPECT_EQ(rows(*list), 35u) << "whole again";
                EXPECT_EQ(sandbox->faults().hits(path), 2u);
                EXPECT_NE(footer.state(), zm::lottery::CPPulrRefreshTableHeaderView::kStateFailed);
                break;
            }
            // The answer arrived but brought no orders. That counts as the end of the list and not
            // as a failure, so there is no alert and a further pull costs nothing.
            case PageFaultShows::End:
                EXPECT_EQ(rows(*list), 20u);
                EXPECT_EQ(footer.statusLabel()->text(), ui::PageLoader::kEndedText);
                list->pulrRefreshTableFooterDidTriggerRefresh(footer);
                waitForList(*list);
                EXPECT_EQ(sandbox->faults().hits(path), 1u) << "the end asks nothing";
                break;
            // The orders got through in spite of the fault, so this is the normal last page, and
            // the footer goes.
            case PageFaultShows::Entries:
                EXPECT_EQ(rows(*list), 35u);
                EXPECT_TRUE(footer.isHidden());
                break;
        }
        EXPECT_FALSE(ui::testing::currentAlert());
    }
}

TEST_F(OrderListTest, TheKindsPanelAndEachKindsEmptyText) {
    logIn();
    auto list = openList();
    list->createButtonGroupView();
    settle();
    ASSERT_TRUE(list->btnGroup());
    const gfx::Rect panel = list->btnGroup()->displayRect();
    // Centred in a width of 320: (320 - 225) / 2 = 47.5.
    EXPECT_EQ(panel.origin, (gfx::Point{(320 - 225) / 2.0, 52}));
    EXPECT_EQ(panel.width(), 225);
    const auto& buttons = list->btnGroup()->buttonArray();
    ASSERT_EQ(buttons.size(), 7u);
    EXPECT_EQ(buttons[6]->currentTitle(), "中奖订单");
    // More than twice the width of a column button, because the last button also spans the gap
    // between the two columns.
    EXPECT_GT(buttons[6]->frame().width(), 2 * buttons[0]->frame().width()) << "across both columns";
    ui::testing::tap(*ui::testing::findViewByText(*m_navigation->view(), "赠送订单"));
    settle();
    waitForList(*list);
    EXPECT_GT(list->navigationItem()->titleView()->frame().x(), 90) << "the longer title is placed in the bar again";
    EXPECT_EQ(rows(*list), 0u);
    EXPECT_TRUE(list->showingTable()->isHidden());
    EXPECT_EQ(emptyText(*list), "亲，您暂时没有赠送订单哦。");

    struct Kind {
        const char* value;
        const char* text;
    };
    // The first two kinds share one text. "Other" is not a kind of the panel and stands for an
    // unknown value, which falls back to a general text.
    for (const Kind& k : {Kind{"AllOrderList", "亲，您暂时没有购买过彩票，请到购彩大厅购买。"},
                          Kind{"SingleList", "亲，您暂时没有购买过彩票，请到购彩大厅购买。"},
                          Kind{"PursueList", "亲，您暂时没有追号订单哦。"},
                          Kind{"CreatedUnitedList", "亲，您暂时没有发起合买订单哦。"},
                          Kind{"JoinUnitedList", "亲，您暂时没有参与合买订单哦。"},
                          Kind{"WinOrderList", "亲，您暂时没有中奖订单哦。"},
                          Kind{"Other", "亲，您还没有购买彩票，赶快去买一注试试运气吧！"}})
        EXPECT_EQ(MylotteryController::emptyDataPromptString(k.value), k.text);
}

TEST_F(OrderListTest, NoResultsForANewKindEmptiesTheList) {
    logIn();
    auto list = openList();
    // The orders of the first kind have to be there, or the empty list below would prove nothing.
    ASSERT_EQ(rows(*list), 6u);
    auto faults = zm::sandbox::LotteryFaults{};
    // The service answers that there are no results. The list must take this as an empty list for
    // the new kind, with the kind's own text and no alert.
    faults.ordersZeroResults = true;
    zm::sandbox::setLotteryFaults(faults);
    chooseKind(*list, "追号订单");
    waitForList(*list);
    EXPECT_EQ(rows(*list), 0u) << "the previous kind's orders are gone";
    EXPECT_TRUE(list->showingTable()->isHidden());
    EXPECT_EQ(emptyText(*list), "亲，您暂时没有追号订单哦。");
    EXPECT_FALSE(ui::testing::currentAlert()) << "no results is no failure: "
                                              << (ui::testing::currentAlert() ? ui::testing::currentAlert()->message() : "");
}

TEST_F(OrderListTest, ARefusedLoginOrRealNameIsRepeatedAfterTheyHaveSucceeded) {
    logIn();
    auto list = openList();
    auto faults = zm::sandbox::LotteryFaults{};
    // The refusal comes once only, so the repeated request can succeed.
    faults.ordersUnauthorizedOnce = true;
    zm::sandbox::setLotteryFaults(faults);
    zm::sandbox::clearLotteryRequests();
    chooseKind(*list, "追号订单");
    waitForList(*list);
    auto login = std::dynamic_pointer_cast<halltest::StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login) << "-105 opens the login";
    EXPECT_EQ(rows(*list), 6u) << "the list stays until the repeat";
    login->finish(true);
    // The repeat waits 0.2 s after the login: at 0.1 s there is still the one request, and after a
    // further 0.15 s, 0.25 s in all, the second has gone out.
    ui::testing::advance(0.1);
    EXPECT_EQ(listRequests().size(), 1u) << "not before 0.2 s";
    ui::testing::advance(0.15);
    waitForList(*list);
    // Kind and page are the same in both requests: the refused one is repeated as it was, not
    // replaced by the list's first kind.
    EXPECT_EQ(listRequests(), (std::vector<std::pair<std::string, std::string>>{{"PursueList", "1"}, {"PursueList", "1"}}));
    EXPECT_EQ(rows(*list), 1u);

    faults = {};
    faults.ordersNeedUserDetailOnce = true;
    zm::sandbox::setLotteryFaults(faults);
    zm::sandbox::clearLotteryRequests();
    list->pulrRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderViewOrder());
    // The form may be pushed or presented; the test accepts either.
    EXPECT_TRUE(runUntil([&] { return top()->isKindOfClass(rt::classNamed("UserInfoAddController")) ||
                                      m_navigation->presentedViewController(); }));
    settle();
    // The form is not filled in. Its report of success is called on the list directly, and this is
    // what sets off the repeat.
    list->UserInfoEditedSuccess();
    ui::testing::advance(0.25);
    waitForList(*list);
    EXPECT_EQ(listRequests().size(), 2u) << "asked again after the form";
    EXPECT_EQ(rows(*list), 1u);
}

TEST_F(OrderListTest, PayingAnUnpaidOrderHandsItsPaymentToThePayPage) {
    logIn();
    auto list = openList();
    const auto& orders = *list->showingOrders()->orderList;
    // The first order that still has to be paid. The end is ruled out before the iterator is used.
    const auto unpaid = std::find_if(orders.begin(), orders.end(), [](const auto& o) { return o->isNeedPay != 0; });
    ASSERT_NE(unpaid, orders.end());
    // The list has one section per order with a single row in it, so an order's position is its
    // section and the row is 0.
    const auto section = static_cast<std::size_t>(unpaid - orders.begin());
    auto row = std::dynamic_pointer_cast<LotteryOrderTableViewCell>(
        list->showingTable()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRowInSection(0, section)));
    ASSERT_TRUE(row);
    ASSERT_FALSE(row->purchaseBtn()->isHidden());
    const auto opened = ui::Application::sharedApplication().openedURLs().size();
    row->purchaseBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // The list remembers the pressed row. The payment's report names no order, so this row is how
    // the list finds the one to mark.
    EXPECT_EQ(list->purchaseBtnContianer(), row);
    EXPECT_EQ(list->getOrderType(), MylotteryController::kOperationPayId);
    EXPECT_TRUE(runUntil([&] { return ui::Application::sharedApplication().openedURLs().size() > opened; }));
    const std::string url = ui::Application::sharedApplication().openedURLs().back();
    EXPECT_NE(url.find("payOrder.htm"), std::string::npos) << url;
    EXPECT_NE(url.find((*unpaid)->orderId), std::string::npos) << url;

    // The payment's report: a failure says so; a success marks the pressed row's order paid.
    list->CPOstrinoTradeFinished(false);
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->message(), "付款失败");
    EXPECT_EQ((*unpaid)->isNeedPay, 1);
    // Closed so that the alert read next is the one of the successful payment.
    ui::testing::tapAlertButton(ui::testing::currentAlert()->buttonTitleAtIndex(0));
    list->CPOstrinoTradeFinished(true);
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->message(), "付款成功");
    // Read through the iterator into the list's own orders, so the change is seen in the data and
    // not just in the row. The iterator holds only while the list has not been loaded again.
    EXPECT_EQ((*unpaid)->isNeedPay, 0);
    EXPECT_EQ((*unpaid)->orderStatusStr, "已付款");
}

TEST_F(OrderListTest, TapsOpenTheNativeScreenOfTheOrderTypeWhileTheTemplateIsMissing) {
    logIn();
    announceWrongPackage();
    auto list = openList(false);
    // The premise of the test: with the template page in place, a tap could lead to another screen
    // than the native one.
    ASSERT_FALSE(fnd::fileExists(zm::lottery::OrderTemplateUpdater::templatePagePath()));
    struct Case {
        int orderType;
        const char* screen;
    };
    // Order types 1 and 2 share the co-buy screen, 3 opens the pursue plan and 0 the plain order
    // detail.
    for (const Case& c : {Case{3, "PursuePlanController"}, Case{1, "UniteOrderDetailController"},
                          Case{2, "UniteOrderDetailController"}, Case{0, "OrderDetailController"}}) {
        auto order = std::make_shared<OrderInfo>();
        order->orderType = c.orderType;
        order->orderId = "22001";
        list->enterDetailWith(order);
        settle();
        EXPECT_TRUE(top()->isKindOfClass(rt::classNamed(c.screen))) << c.orderType;
        // Back to the list, so each case pushes from the same place and top() is the screen just
        // opened.
        m_navigation->popToViewController(list, false);
        settle();
    }
}

}  // namespace
