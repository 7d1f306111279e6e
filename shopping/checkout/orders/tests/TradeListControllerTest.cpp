// The order list against the sandbox: pages and their numbers, the first page replacing the cache, the
// count's layouts, the three rows of a trade, the buttons of each status, rating texts, pull-to-refresh,
// single-flight paging with a retry row after a failure, and the seller reminder's feedback.

#include "shopping/checkout/orders/tests/OrderScreenTest.h"

#include "shopping/checkout/orders/TradeActions.h"
#include "shopping/checkout/orders/TradeCells.h"
#include "shopping/checkout/orders/TradeDetailController.h"
#include "shopping/checkout/orders/TradeListController.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "models/ModelClasses.h"
#include "models/ZMTrade.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/foundation/Json.h"
#include "sandbox/FaultModes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "sandbox/FaultModes.h"
#include "sandbox/testing/PageFaults.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/PictureViews.h"

namespace {

using zm::TradeListController;
using zm::ZMTrade;

// Each test shows a list for one status, lets the sandbox answer, and reads both the controller's
// cache and the table built from it. The cache, the total count, the loading flag and the failure
// flag belong to a status, so switching the status on the same controller starts from that
// status's own state. Requests are counted at the sandbox, which shows the ones actually sent and
// not just the ones asked for.
class TradeListControllerTest : public orderstest::OrderScreenTest {
protected:
    // The list for the status of the account, shown and its first page answered.
    ui::Ref<TradeListController> showList(const std::string& status, std::size_t account = orderstest::kNewcomer) {
        logInAs(account);
        auto list = TradeListController::create();
        // The status is set before the push, so the first request already asks for the right list.
        list->setTradeStatus(status);
        list->setIsBuyerRated("");
        push(list);
        list->tableView()->reloadData();
        answer();
        return list;
    }
    // Reads the cache of the current status, not the table; a trade without a number shows up as
    // "0".
    static std::vector<std::string> tids(TradeListController& list) {
        std::vector<std::string> found;
        for (const auto& trade : list.tradesOfCurrentStatus())
            found.push_back(std::to_string(trade->tid().value_or(0)));
        return found;
    }
    static rt::Ref<ZMTrade> trade(const std::string& json) {
        return zm::ZMModel::modelWithJSON<ZMTrade>(fnd::Json::read(json));
    }
    // The page requests the sandbox was sent.
    std::size_t pageRequests() const { return sandbox->faults().hits(TradeListController::kMethod); }
    // Shows the table's last row, which asks for the next page when it is the loading row.
    static void scrollToEnd(TradeListController& list) {
        auto& table = *list.tableView();
        const std::size_t last = table.numberOfSections() - 1;
        table.scrollToRowAtIndexPath({last, table.numberOfRowsInSection(last) - 1}, ui::TableViewScrollPosition::Bottom, false);
        // Laying out brings the last row's cell up at once, but the request it asks for goes out
        // on the next turn of the loop. A test that needs the request under way has to run the
        // loop first.
        table.layoutSubviews();
    }
};

TEST_F(TradeListControllerTest, PagesOfFiveFollowTheCacheAndTheFirstPageReplacesIt) {
    auto list = showList("WAIT_BUYER_CONFIRM_GOODS");
    EXPECT_EQ(list->tradesOfCurrentStatus().size(), 5u);
    EXPECT_EQ(list->tradeCountOfCurrentStatus(), 7);
    EXPECT_EQ(list->tableView()->numberOfSections(), 6u) << "five trades and the loading section";
    // A trade takes a section of three rows: its total, its goods and its actions. The loading
    // section has a single row.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3u);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(5), 1u);
    EXPECT_EQ(list->nextPageNumber(), 2u);

    // The count so far is the baseline, so the check below sees just the requests made from here
    // on.
    const std::size_t asked = pageRequests();
    scrollToEnd(*list);
    EXPECT_FALSE(list->isLoadingStatus("WAIT_BUYER_CONFIRM_GOODS")) << "asked on the next turn, not while laying out";
    scrollToEnd(*list);
    // Two scrolls and this direct call all want page two. The first to go out marks the status as
    // loading, and the others are absorbed.
    list->loadData();
    answer();
    EXPECT_EQ(pageRequests(), asked + 1) << "one page request per status";
    EXPECT_EQ(tids(*list), (std::vector<std::string>{"6200000000001", "6200000000002", "6200000000003", "6200000000004",
                                                     "6200000000005", "6200000000006", "6200000000007"}));
    EXPECT_EQ(list->tableView()->numberOfSections(), 7u) << "all loaded: no loading section";

    // A refresh forgets the count (the trades stay shown above the loading row) and its first page
    // replaces the cache.
    list->tableView()->setContentOffset({0, 0});
    list->reloadTableViewDataSource();
    // -1 stands for an unknown count, as opposed to 0, which means the service said there are no
    // trades.
    EXPECT_EQ(list->tradeCountOfCurrentStatus(), -1);
    list->tableView()->reloadData();
    // Seven cached trades plus the loading section, which is back because the count is unknown.
    EXPECT_EQ(list->tableView()->numberOfSections(), 8u);
    answer();
    // Five and not twelve: the first page takes the place of the seven cached trades instead of
    // being added to them.
    EXPECT_EQ(list->tradesOfCurrentStatus().size(), 5u);

    // The page after the loaded trades: 5 of 12 asks for page 2, 10 for page 3, an unknown count for 1.
    struct Case {
        std::size_t loaded;
        int count;
        std::size_t page;
    } const cases[] = {{5, 12, 2}, {10, 12, 3}, {5, -1, 1}, {0, 0, 1}, {7, 7, 2}};
    // A status of its own gives the cases a separate cache to fill, so the trades loaded above
    // stay out of the sums.
    list->setTradeStatus("TEST_PAGES");
    for (const Case& c : cases) {
        // The same trade is repeated as often as needed, since the page number depends on how many
        // there are and not on which.
        list->tradesOfCurrentStatus().assign(c.loaded, trade(R"({"tid": 1})"));
        list->setTradeCountForCurrentStatus(c.count);
        // The number is the full pages of five already loaded, plus one: 10 / 5 + 1 = 3, and 7 / 5
        // + 1 = 2 because the part page is rounded down. With a count of -1 the five loaded trades
        // are disregarded and page 1 is asked for.
        EXPECT_EQ(list->nextPageNumber(), c.page) << c.loaded << " of " << c.count;
    }
}

TEST_F(TradeListControllerTest, ACountOfNoneHasNoSectionsAndAnotherStatusKeepsItsOwnCache) {
    auto list = showList("TRADE_CLOSED");
    EXPECT_EQ(list->tradeCountOfCurrentStatus(), 0);
    // A known count of 0 leaves no loading section either, so there is no row that would ask
    // again.
    EXPECT_EQ(list->tableView()->numberOfSections(), 0u);
    list->setTradeStatus("WAIT_BUYER_CONFIRM_GOODS");
    // The list is already on screen, so its appearing is called by hand; the layout then brings up
    // the rows of the new status before the answer is awaited.
    list->viewWillAppear(false);
    list->tableView()->layoutSubviews();
    answer();
    EXPECT_EQ(list->tradesOfStatus("WAIT_BUYER_CONFIRM_GOODS").size(), 5u);
    EXPECT_TRUE(list->tradesOfStatus("TRADE_CLOSED").empty());
    // The tracking data follows the status now shown, not the one the list was opened with.
    EXPECT_EQ(list->dataForUserTrack()["trade_status"].stringValue(), "WAIT_BUYER_CONFIRM_GOODS");
    list->clearCachedTrades();
    // Clearing forgets the count along with the trades. With the count left in place, an empty
    // cache would look like a list that had been answered.
    EXPECT_EQ(list->tradeCountOfCurrentStatus(), -1);
    EXPECT_TRUE(list->tradesOfStatus("WAIT_BUYER_CONFIRM_GOODS").empty());
}

TEST_F(TradeListControllerTest, ATradeShowsItsTotalItsLinesAndTheDealTime) {
    auto list = showList("WAIT_BUYER_PAY");
    auto& table = *list->tableView();
    ASSERT_EQ(tids(*list), (std::vector<std::string>{"6200000000021", "6200000000022"}));
    auto header = std::dynamic_pointer_cast<ui::Label>(table.headerViewForSection(0));
    ASSERT_TRUE(header);
    // The leading spaces are part of the label's text and serve as its indent, so they belong in
    // the comparison.
    EXPECT_EQ(header->text(), "      成交时间: 2026-11-21 09:21:00");

    // Five lines with freight insurance: the insurance is added to the price, four pictures at most.
    auto summary = std::dynamic_pointer_cast<zm::ZMTradeSummaryCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(summary);
    // 83.00 for the trade plus 1.20 for the insurance makes 84.20.
    EXPECT_EQ(summary->priceLabel()->text(), " ¥ 84.20");
    EXPECT_EQ(summary->shippingLabel()->text(), "(快递 ¥ 8.00, 运费险¥ 1.20)");
    EXPECT_EQ(summary->backgroundColor(), gfx::Color::whiteColor());
    auto pictures = std::dynamic_pointer_cast<zm::TradeOrderListCellView>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(pictures);
    ASSERT_EQ(pictures->pictureViews().size(), 4u);
    EXPECT_EQ(pictures->pictureViews()[3]->frame(), (gfx::Rect{172, 10, 50, 50}));
    auto actions = std::dynamic_pointer_cast<zm::ZMTradeActionCell>(table.cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->textLabel()->text(), "共 5 件商品");
    // The action row takes no selection highlight, in keeping with a tap on it opening nothing.
    EXPECT_EQ(actions->selectionStyle(), ui::TableViewCellSelectionStyle::None);

    // One line whose SKU is "null", free shipping without insurance.
    summary = std::dynamic_pointer_cast<zm::ZMTradeSummaryCell>(table.cellForRowAtIndexPath({1, 0}));
    EXPECT_EQ(summary->shippingLabel()->text(), "(卖家包邮)");
    auto line = table.cellForRowAtIndexPath({1, 1});
    ASSERT_TRUE(line);
    // A trade with one line shows that order in full, with title, SKU and payment, where a trade
    // with several lines shows pictures. The two use different cells, so the order view has to be
    // looked up inside the cell.
    auto order = zm::orderViewOfCell(*line);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->titleLabel()->text(), "Teapot 2003");
    // The text "null" counts as no SKU, so the label stays blank and does not show the word.
    EXPECT_EQ(order->skuLabel()->text(), "");
    EXPECT_EQ(order->paymentLabel()->text(), "￥15.00");
    // The order view has to fill the cell's content area exactly.
    EXPECT_EQ(order->frame().size, line->contentView()->bounds().size);
    EXPECT_EQ(*list->tableViewHeightForRowAtIndexPath(table, {1, 0}), 40);
    EXPECT_EQ(*list->tableViewHeightForRowAtIndexPath(table, {1, 1}), 70);
    EXPECT_EQ(*list->tableViewHeightForRowAtIndexPath(table, {1, 2}), 50);
    screenshotDecodes("TradeListController_waitBuyerPay");
}

TEST_F(TradeListControllerTest, EachStatusHasItsButtons) {
    // The frames line up on the right at 290: 230 + 60, 185 + 105 and 215 + 75. With two buttons
    // the left one ends at 130 + 75 = 205, ten points before the next. A status without buttons
    // expects empty lists.
    struct Case {
        std::string status;
        std::vector<std::string> titles;
        std::vector<gfx::Rect> frames;
    } const cases[] = {
        {"WAIT_BUYER_PAY", {"付款"}, {{230, 10, 60, 30}}},
        {"WAIT_SELLER_SEND_GOODS", {"提醒卖家发货"}, {{185, 10, 105, 30}}},
        {"WAIT_BUYER_CONFIRM_GOODS", {"查看物流", "确认收货"}, {{130, 10, 75, 30}, {215, 10, 75, 30}}},
        {"TRADE_FINISHED", {"评价"}, {{230, 10, 60, 30}}},
        {"TRADE_CLOSED", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The buttons follow from the status given at creation, so no trade is needed to check
        // them.
        auto cell = zm::ZMTradeActionCell::create(c.status, "cell");
        std::vector<std::string> titles;
        std::vector<gfx::Rect> frames;
        for (const auto& button : cell->buttons()) {
            titles.push_back(button->currentTitle());
            frames.push_back(button->frame());
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(frames, c.frames);
    }

    // A finished trade: the rate button while it can be rated, else what the rating state says.
    struct Rating {
        const char* json;
        bool button;
        std::string detail;
    } const ratings[] = {
        {R"({"status": "TRADE_FINISHED", "can_rate": true, "buyer_rate": false})", true, ""},
        {R"({"status": "TRADE_FINISHED", "can_rate": true, "buyer_rate": true})", false, "已评价"},
        {R"({"status": "TRADE_FINISHED", "can_rate": false, "buyer_rate": false})", false, "已过评价时间"},
    };
    for (const Rating& r : ratings) {
        auto cell = zm::ZMTradeActionCell::create("TRADE_FINISHED", "cell");
        // The status has already put a rate button in the cell. Setting the trade decides whether
        // it shows: it is hidden, not removed, once the buyer has rated or the time is over, and
        // the detail label then gives the reason.
        cell->setTrade(trade(r.json));
        EXPECT_EQ(!cell->rateButton()->isHidden(), r.button) << r.json;
        EXPECT_EQ(cell->detailTextLabel()->text(), r.detail) << r.json;
    }
}

TEST_F(TradeListControllerTest, PullingPastTheThresholdRefreshesOnce) {
    auto list = showList("WAIT_BUYER_CONFIRM_GOODS");
    auto& table = *list->tableView();
    ui::testing::pullDown(table, 40);
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u) << "40 points is not far enough";
    EXPECT_EQ(list->refreshHeaderView()->state(), ui::PullRefreshHeaderView::kStateNormal);
    advance(1);
    // 70 points is past the threshold, which lies somewhere between this pull and the 40 points
    // above.
    ui::testing::pullDown(table, 70);
    EXPECT_TRUE(list->isReloading());
    EXPECT_EQ(list->refreshHeaderView()->state(), ui::PullRefreshHeaderView::kStateLoading);
    // The inset keeps the refresh header in view while the request runs; it has to return to 0
    // afterwards, or the list would stay pushed down.
    EXPECT_EQ(table.contentInset().top, TradeListController::kLoadingInset);
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 1u);
    ui::testing::pullDown(table, 70);
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 1u) << "no second refresh while one runs";
    // The answer ends the refresh. Header state, inset and reloading flag all have to go back
    // together, or the next pull would be taken for one still running.
    answer();
    advance(1);
    EXPECT_FALSE(list->isReloading());
    EXPECT_EQ(list->refreshHeaderView()->state(), ui::PullRefreshHeaderView::kStateNormal);
    EXPECT_EQ(table.contentInset().top, 0);
    EXPECT_EQ(list->tradesOfCurrentStatus().size(), 5u);
}

TEST_F(TradeListControllerTest, AFailedPageWaitsForATapAndStaleAnswersAreDropped) {
    // The traveller's shipping status is refused.
    auto list = showList("WAIT_SELLER_SEND_GOODS", 2);
    auto& table = *list->tableView();
    EXPECT_TRUE(list->hasFailedStatus("WAIT_SELLER_SEND_GOODS"));
    // The failure row stands in the section where the loading row would be, so the table keeps
    // something to tap even without trades.
    ASSERT_EQ(table.numberOfSections(), 1u);
    auto row = std::dynamic_pointer_cast<ui::LoadingPromptTableViewCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->promptLabel()->text(), TradeListController::kFailedTitle);
    EXPECT_EQ(row->detailLabel()->text(), TradeListController::kFailedDetail);
    // The spinner is hidden because nothing is being loaded until the user taps.
    EXPECT_TRUE(row->indicator()->isHidden());
    const std::size_t asked = pageRequests();
    // Reloading, laying out and calling loadData would each normally bring a request. The failure
    // flag holds all three back, so a refused page is not asked for over and over.
    table.reloadData();
    table.layoutSubviews();
    list->loadData();
    answer();
    EXPECT_EQ(pageRequests(), asked) << "no retry loop";
    // Selecting the row is the user's act that lifts the block, and it sends exactly one request.
    table.userSelectRowAtIndexPath({0, 0});
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 1u) << "a tap asks again";
    answer();
    EXPECT_EQ(pageRequests(), asked + 1);
    // The second refusal sets the flag again, so the list returns to waiting.
    EXPECT_TRUE(list->hasFailedStatus("WAIT_SELLER_SEND_GOODS"));

    // A pull that fails closes its header too.
    ui::testing::pullDown(table, 70);
    answer();
    advance(1);
    EXPECT_FALSE(list->isReloading());
    EXPECT_EQ(list->refreshHeaderView()->state(), ui::PullRefreshHeaderView::kStateNormal);

    // A refresh supersedes a page request under way: its answer never lands.
    logInAs(orderstest::kNewcomer);
    // The failure belongs to the other status, so loadData is free to ask for this one at once.
    list->setTradeStatus("WAIT_BUYER_CONFIRM_GOODS");
    list->loadData();
    answer();
    // The next page's answer waits, so that the refresh finds it under way.
    holdNextAnswer(TradeListController::kMethod);
    scrollToEnd(*list);
    runUntilIdle();  // the loading row's ask goes out
    // The rest of the test means nothing unless page two is really under way when the refresh
    // comes, so it stops here if it is not.
    ASSERT_TRUE(list->isLoadingStatus("WAIT_BUYER_CONFIRM_GOODS"));
    table.setContentOffset({0, 0});
    list->reloadTableViewDataSource();
    letHeldAnswerGo();
    answer();
    // Page one alone gives five trades. Had the held answer for page two landed as well, its two
    // trades would have made seven.
    EXPECT_EQ(list->tradesOfCurrentStatus().size(), 5u);
    EXPECT_EQ(list->tradeCountOfCurrentStatus(), 7);
}

TEST_F(TradeListControllerTest, TheReminderShowsAToastOrSaysWhyItFailed) {
    auto list = showList("WAIT_SELLER_SEND_GOODS");
    auto& table = *list->tableView();
    auto actions = std::dynamic_pointer_cast<zm::ZMTradeActionCell>(table.cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(actions);
    // This status has a single button, the reminder, so the first one is the one to press.
    actions->buttons().front()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(list->loadingView());
    EXPECT_TRUE(list->loadingView()->superview());
    // The view that covers the wait appears at once, before any answer, and has to be gone again
    // whether the reminder succeeds or fails.
    EXPECT_EQ(list->loadingView()->textLabel()->text(), "正在发送");
    answer();
    EXPECT_FALSE(list->loadingView()->superview());
    // The toast is looked up by its text within the list's own view, and the same lookup later
    // shows that it is gone.
    auto toast = std::dynamic_pointer_cast<ui::Label>(ui::testing::findViewByText(*list->view(), zm::kReminderSentText));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->frame(), (gfx::Rect{100, 138, 120, 80}));
    screenshotDecodes("TradeListController_reminded");
    // Just over a second of test time is enough for the toast to disappear by itself.
    advance(1.1);
    EXPECT_FALSE(ui::testing::findViewByText(*list->view(), zm::kReminderSentText));

    // An expired session gets its own text.
    zm::RYX::setWapSID("expired");
    // The same button is pressed again; with the session changed, the answer now leads to an alert
    // and not to a toast.
    actions->buttons().front()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    answer();
    EXPECT_EQ(alertTitle(), zm::kReminderFailedTitle);
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), zm::kSessionExpiredText);
    EXPECT_FALSE(list->loadingView()->superview());
}

TEST_F(TradeListControllerTest, SelectingATradeOpensItsDetailAndAReloadRequestRefreshesOnAppearing) {
    auto list = showList("WAIT_BUYER_CONFIRM_GOODS");
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::ZMSorvanUtility::kTradesNeedReloadNotification);
    // The notification only marks the list. The cached trades and their count stay as they are
    // until the list next appears.
    EXPECT_TRUE(list->needsReloadTrades());
    list->viewWillAppear(false);
    EXPECT_FALSE(list->needsReloadTrades());
    // Appearing with the mark set starts a refresh, and the unknown count is the sign of it before
    // the answer is in.
    EXPECT_EQ(list->tradeCountOfCurrentStatus(), -1);
    answer();
    list->tableView()->userSelectRowAtIndexPath({0, 2});
    advance(1);
    EXPECT_EQ(navigation->topViewController(), list) << "the action row opens nothing";
    // Section 1, row 1 is the goods row of the second trade, which is why the detail is compared
    // with the cache entry at index 1.
    list->tableView()->userSelectRowAtIndexPath({1, 1});
    advance(1);
    auto detail = std::dynamic_pointer_cast<zm::TradeDetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    // The detail gets the very trade held in the list's cache, so a change made there is seen by
    // the list too.
    EXPECT_EQ(detail->trade(), list->tradesOfCurrentStatus()[1]);
    navigation->popViewControllerAnimated(false);
    advance(1);
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow()) << "back from the detail, no row stays selected";
}

}  // namespace

namespace {

// Runs without the order screen fixture, so the model classes are registered by hand before any
// JSON is turned into a trade. The view is drawn into a recording context, and the texts it was
// told to draw are compared.
TEST(TradeSectionHeaderViewTest, DrawsTheTradeNumberAndGoodsCountOrWaits) {
    zm::models::registerClasses();
    auto header = zm::TradeSectionHeaderView::create({0, 0, 320, 48});
    gfx::RecordingContext waiting;
    header->drawRect(waiting, header->bounds());
    EXPECT_EQ(waiting.texts(), (std::vector<std::string>{"正在加载..."}));

    header->setTrade(zm::ZMModel::modelWithJSON<zm::ZMTrade>(
        fnd::Json::read(R"({"tid": 6200000000013, "orders": [{"num": 2}, {"num": 3}]})")));
    // The goods count adds up the num of each line, 2 + 3 = 5, and is not the number of lines.
    EXPECT_EQ(header->goodsCount(), 5u);
    // A second context is used because the first one already holds the waiting text.
    gfx::RecordingContext drawn;
    header->drawRect(drawn, header->bounds());
    EXPECT_EQ(drawn.texts(), (std::vector<std::string>{"订单编号：6200000000013", "共5件商品"}));
    EXPECT_FALSE(header->isOpaque());
}

}  // namespace

// Against a failing or lying order service, the list sends one request until the user acts (a tap on the
// failure row, a pull), and is whole again once the service answers.
class TradeListFaultTest : public TradeListControllerTest {};

// Runs the same script for each kind of faulty answer: show the list, check that one request was
// sent, act as the user would, and expect the full first page. What the fault leaves on screen
// decides which act is possible.
TEST_F(TradeListFaultTest, EachFaultCostsOneRequestUntilTheUserActs) {
    using Shows = zm::sandboxtest::PageFaultShows;
    // The client gives up on a held request after half a second (the sandbox would hold it a minute).
    zm::RYXRequest::queue()->setDefaultTimeout(0.5);
    // The short page claims a total_results of 12 without trades.
    for (const auto& c : zm::sandboxtest::eachPageFault(12)) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        // Clearing comes before the new fault is set. It also drops the request count of the round
        // before, which the check for exactly one request relies on.
        sandbox->faults().clear();
        sandbox->faults().set(TradeListController::kMethod, c.fault);
        auto list = showList("WAIT_BUYER_CONFIRM_GOODS");
        auto& table = *list->tableView();
        if (c.shows != Shows::Entries) {
            // The failure row (or the end) in sight asks nothing.
            scrollToEnd(*list);
            answer();
        }
        EXPECT_EQ(pageRequests(), 1u) << "one request until the user acts";
        if (c.shows == Shows::FailureRow) {
            ASSERT_EQ(table.numberOfSections(), 1u);
            EXPECT_TRUE(zm::sandboxtest::showsFailureRow(table, {0, 0}, TradeListController::kFailedTitle,
                                                         TradeListController::kFailedDetail));
            // The fault is spent on the first request, so the one sent by this tap gets a proper
            // answer.
            table.userSelectRowAtIndexPath({0, 0});
        } else if (c.shows == Shows::End) {
            EXPECT_EQ(table.numberOfSections(), 0u) << "a page without trades ends the list, whatever its total";
            // An ended list has no row to tap, so a pull is the way left to ask again.
            ui::testing::pullDown(table, 70);
        }
        answer();
        EXPECT_EQ(tids(*list).size(), 5u) << "whole again";
        EXPECT_EQ(list->tradeCountOfCurrentStatus(), 7);
        // Five trades and the loading section, since two of the seven are still to come.
        EXPECT_EQ(table.numberOfSections(), 6u);
        // Takes the list off the stack, so the next fault starts from the root with a new
        // controller and an empty cache.
        navigation->popToRootViewControllerAnimated(false);
        advance(1);
    }
}
