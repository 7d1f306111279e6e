// The logistics page and the quick logistics view against the sandbox: steps with the orange last step,
// carrier and waybill only together, the failure texts, copying; the quick view's pages of five, one trace
// lookup per trade, the empty text, each fault of the trade service costing one request, and the pop on
// logout.

#include "shopping/checkout/orders/tests/OrderScreenTest.h"

#include "shopping/checkout/orders/TradeDetailController.h"
#include "shopping/checkout/orders/TradeDetailViews.h"
#include "shopping/checkout/orders/TradeListController.h"
#include "shopping/checkout/orders/TradeWuliuDetailController.h"
#include "shopping/checkout/orders/ZMTradeWuliuQuickViewController.h"

#include "sandbox/testing/PageFaults.h"

#include "core/PlugInManager.h"
#include "models/ZMLogisticsTraceSearchResult.h"
#include "models/ZMTrade.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "shell/tabs/NamedScreens.h"

namespace {

using zm::TradeWuliuDetailController;
using zm::ZMTradeWuliuQuickViewController;

// Opens the shipment trace page and the paged quick view on the fixture's navigation controller
// and compares what their tables hold with the sandbox's trades. Requests start when a screen is
// pushed or its rows are laid out, and answers come in when a test calls answer(), so the order of
// layout, answer and check decides which state a test sees. Request counts are read between those
// steps to show that redisplaying rows sends nothing new. Two tests share one shape: show the rows
// again, then compare the count of trace lookups with the earlier one.
class LogisticsScreensTest : public orderstest::OrderScreenTest {
protected:
    // The menu controller is one shared instance, so a menu left up by the copy check would still
    // be there for the next test. It is reset while the fixture's window and screens still exist.
    void TearDown() override {
        ui::MenuController::sharedMenuController().resetForTesting();
        OrderScreenTest::TearDown();
    }
    // Makes the page from its class and initializer names, as other parts of the app would, so the
    // registration in SetUp has to come first. A failed lookup or a wrong type leaves the pointer
    // null. With answered false the page comes back while its request is still open, which lets a
    // test look at the loading state.
    ui::Ref<TradeWuliuDetailController> openTrace(const std::string& tid, bool answered = true) {
        logInAs(orderstest::kNewcomer);
        auto page = std::dynamic_pointer_cast<TradeWuliuDetailController>(zm::makeNamedController(
            "TradeWuliuDetailController", "initWithTradeId:sellerNick:", {fnd::Value(tid), fnd::Value("claypot")}));
        push(page);
        if (answered)
            answer();
        return page;
    }
    // Each section as "title=value" pairs and step descriptions.
    static std::vector<std::vector<std::string>> content(const TradeWuliuDetailController& page) {
        std::vector<std::vector<std::string>> all;
        for (const auto& section : page.wuliuDataSource()) {
            std::vector<std::string> rows;
            // A row with a step gives its description alone; other rows give both halves. A row
            // with an empty value therefore ends in "=", as the loading row does.
            for (const auto& row : section)
                rows.push_back(row.step ? row.step->status_desc() : row.title + "=" + row.value);
            all.push_back(rows);
        }
        return all;
    }
    // A missing cell becomes the text "missing", so a comparison fails with a readable message
    // instead of dereferencing null.
    static std::string rowText(ui::TableView& table, const ui::IndexPath& path) {
        auto cell = table.cellForRowAtIndexPath(path);
        return cell ? cell->textLabel()->text() : "missing";
    }
};

TEST_F(LogisticsScreensTest, StepsEndInOrangeAndTheCarrierComesWithItsWaybill) {
    // The trace answers once the page has been seen loading, whatever the machine's speed.
    holdNextAnswer(zm::kTraceMethod);
    // The answer has to be held before this line, because opening the page is what sends the trace
    // request. False keeps openTrace from waiting for it.
    auto page = openTrace("6200000000001", false);
    EXPECT_EQ(page->title(), TradeWuliuDetailController::kTitle);
    EXPECT_EQ(content(*page), (std::vector<std::vector<std::string>>{{"正在加载...="}}));
    letHeldAnswerGo();
    answer();
    ASSERT_TRUE(page->isLoaded());
    const std::string last = "快件已到达 滨江营业点，正在安排派送，请保持电话畅通，派送员会在今天下午与您联系";
    // Section 0 holds the steps, section 1 the carrier and its waybill. The index paths below rely
    // on this order.
    EXPECT_EQ(content(*page), (std::vector<std::vector<std::string>>{{"卖家已发货", last},
                                                                   {"物流公司=圆通速递", "运单号码=YT2000100001"}}));
    auto& table = *page->tableView();
    auto first = std::dynamic_pointer_cast<zm::TradeWuliuStepCell>(table.cellForRowAtIndexPath({0, 0}));
    auto end = std::dynamic_pointer_cast<zm::TradeWuliuStepCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && end);
    EXPECT_FALSE(first->isLastStep());
    EXPECT_EQ(first->descriptionLabel()->textColor(), gfx::Color::white(0.431));
    EXPECT_TRUE(end->isLastStep());
    EXPECT_EQ(end->descriptionLabel()->textColor(), gfx::Color::rgba(1.0, 0.267, 0));
    EXPECT_EQ(end->timeLabel()->text(), "2026-11-02 08:10:00");
    // 44 is the height of a step that fits on one line; the long last step has to come out taller
    // than that.
    EXPECT_EQ(*page->tableViewHeightForRowAtIndexPath(table, {0, 0}), 44);
    EXPECT_GT(*page->tableViewHeightForRowAtIndexPath(table, {0, 1}), 44) << "the long step wraps";
    // The result is dereferenced before has_value(), so the delegate has to give an answer, and
    // that answer has to be empty to refuse the selection.
    EXPECT_FALSE(page->tableViewWillSelectRowAtIndexPath(table, {0, 0})->has_value()) << "steps are not selectable";
    screenshotDecodes("TradeWuliuDetailController");

    // The waybill number copies.
    ui::Pasteboard::generalPasteboard().clear();
    // Row 1 of section 1 is the waybill, and selecting it brings up the copy menu. The pasteboard
    // was cleared just before, so the string found below comes from this tap and is the bare
    // number without its title.
    table.userSelectRowAtIndexPath({1, 1});
    ASSERT_TRUE(ui::MenuController::sharedMenuController().tapMenuItem(zm::ZMSupportCopyTableViewCell::kCopyTitle));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "YT2000100001");

    // A reloaded view shows the answer without asking again.
    page->viewDidLoad();
    // Checked before any answer() call, as a repeated request would still be in flight here and be
    // counted.
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u);
    EXPECT_EQ(content(*page).size(), 2u);
}

// Covers the shapes a trace can take: a step without a carrier, both, a carrier without steps, and
// neither. In the third case the empty step section stays, so the carrier remains section 1; in
// the last a single text row replaces both sections.
TEST_F(LogisticsScreensTest, TracesWithoutCarrierStepsOrAnswer) {
    struct Case {
        std::string tid;
        std::vector<std::vector<std::string>> content;
    } const cases[] = {
        {"6200000000002", {{"卖家已发货"}}},
        {"6200000000004", {{"卖家已发货"}, {"物流公司=顺丰速运", "运单号码=SF2000100004"}}},
        {"6200000000005", {{}, {"物流公司=中通快递", "运单号码=ZT2000100005"}}},
        {"6200000000006", {{"物流跟踪=暂时没有物流信息"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tid);
        auto page = openTrace(c.tid);
        EXPECT_EQ(content(*page), c.content);
        if (c.tid == "6200000000004") {
            auto only = std::dynamic_pointer_cast<zm::TradeWuliuStepCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
            ASSERT_TRUE(only);
            EXPECT_TRUE(only->isLastStep()) << "a single step is the last one";
        }
        // Back to the root, so that the next case pushes its page onto the same stack as the first
        // did.
        navigation->popToRootViewControllerAnimated(false);
        advance(1);
    }
}

TEST_F(LogisticsScreensTest, TheQuickViewPagesByFiveAndLooksUpEachTraceOnce) {
    // The quick view can also be reached by a scheme, so its name has to be in the plug-in map.
    ASSERT_EQ(zm::PlugInManager::scheme2ControllerMap().count("wuliuQuickView"), 1u);
    logInAs(orderstest::kNewcomer);
    auto quick = std::dynamic_pointer_cast<ZMTradeWuliuQuickViewController>(zm::makeNamedController("ZMTradeWuliuQuickViewController"));
    ASSERT_TRUE(quick);
    push(quick);
    EXPECT_EQ(quick->title(), ZMTradeWuliuQuickViewController::kTitle);
    auto& table = *quick->tableView();
    // Laying the table out brings the loading row into sight, and that row is what asks for the
    // first page.
    table.reloadData();
    table.layoutSubviews();
    answer();
    EXPECT_EQ(quick->trades().size(), 5u);
    EXPECT_EQ(quick->tradesCount(), 7);
    EXPECT_EQ(table.numberOfSections(), 6u) << "five trades and a loading row";
    // The first answer brought the trades. Their trace rows then started lookups of their own,
    // which need this second round.
    answer();
    EXPECT_EQ(rowText(table, {0, 0}), "总价: 23.00元(快递8.00元)");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->detailTextLabel()->text(), "共1件商品");
    // Row 2 of a trade's section is its trace: the carrier's name, then the description of the
    // latest step.
    EXPECT_EQ(rowText(table, {0, 2}), "圆通速递: 快件已到达 滨江营业点，正在安排派送，请保持电话畅通，派送员会在今天下午与您联系");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 2})->textLabel()->textColor(), gfx::Color::rgba(1.0, 0.314, 0));
    EXPECT_EQ(rowText(table, {1, 2}), ZMTradeWuliuQuickViewController::kNoTraceText) << "no carrier";
    screenshotDecodes("ZMTradeWuliuQuickViewController");

    // Scrolled to the end: the last two trades, and their traces (a failing one, an empty one).
    for (int round = 0; round < 3; ++round) {
        // Worked out anew in each round because the table grows. At first the last section is 5,
        // the loading row; once the second page is in, it is 6, the seventh trade. The later
        // rounds bring that trade's rows into sight and let the traces arrive.
        const std::size_t last = table.numberOfSections() - 1;
        table.scrollToRowAtIndexPath({last, table.numberOfRowsInSection(last) - 1}, ui::TableViewScrollPosition::Bottom, false);
        table.layoutSubviews();
        answer();
    }
    EXPECT_EQ(quick->trades().size(), 7u);
    EXPECT_EQ(table.numberOfSections(), 7u) << "all loaded: no loading row";
    // Pages count from 1: seven trades by fives make two pages.
    EXPECT_EQ(quick->page(), 2);
    // A failed lookup leaves a text behind like a finished one, so showing the row again does not
    // start another.
    EXPECT_EQ(*quick->traceText(*quick->trades()[5]), ZMTradeWuliuQuickViewController::kNoTraceText) << "a failed lookup";
    EXPECT_EQ(*quick->traceText(*quick->trades()[6]), "顺丰速运: 暂时没有跟踪记录") << "a trace without steps";

    // Every row shown once more, then back at the top: each trace was asked for once.
    for (std::size_t section = 0; section < 7; ++section) {
        // Row 2 is the trace row, the one whose display starts a lookup.
        table.scrollToRowAtIndexPath({section, 2}, ui::TableViewScrollPosition::Middle, false);
        table.layoutSubviews();
    }
    answer();
    const std::size_t lookups = quick->traceLookups();
    // One lookup for each of the seven trades, including the failed one and the one without steps.
    EXPECT_EQ(lookups, 7u);
    table.setContentOffset({0, 0});
    table.reloadData();
    table.layoutSubviews();
    answer();
    EXPECT_EQ(quick->traceLookups(), lookups);

    // A trade opens its detail; a logout returns to the root.
    table.userSelectRowAtIndexPath({0, 0});
    advance(1);
    auto detail = std::dynamic_pointer_cast<zm::TradeDetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->trade(), quick->trades()[0]);
    answer();
    // Posted while the trade's detail lies on top of the quick view, so reaching the root means
    // both screens have gone.
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedOutNotification);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(LogisticsScreensTest, ALookupUnderWayIsNotAskedAgain) {
    logInAs(orderstest::kNewcomer);
    auto quick = ZMTradeWuliuQuickViewController::create();
    push(quick);
    auto& table = *quick->tableView();
    table.reloadData();
    table.layoutSubviews();
    answer();
    // Redisplaying the trace rows while their lookups run shows the waiting text and asks nothing more.
    const std::size_t asked = quick->traceLookups();
    // Without a lookup under way the comparison at the end would hold trivially, as 0 equals 0.
    ASSERT_GT(asked, 0u);
    // Called without a trade or a cell, the refresh has to do nothing, in particular not add a
    // lookup.
    quick->refreshWuliuStatusForTrade(nullptr, nullptr);
    table.reloadData();
    table.layoutSubviews();
    table.reloadData();
    table.layoutSubviews();
    EXPECT_EQ(quick->traceLookups(), asked);
}

TEST_F(LogisticsScreensTest, NoShippedTradeAndAFailedPageWaitForTheUser) {
    logInAs(2);  // the traveller has no trade
    auto quick = ZMTradeWuliuQuickViewController::create();
    push(quick);
    quick->tableView()->reloadData();
    quick->tableView()->layoutSubviews();
    answer();
    // An empty answer still leaves one section, whose row carries the text for no trades.
    EXPECT_EQ(quick->tradesCount(), 0);
    ASSERT_EQ(quick->tableView()->numberOfSections(), 1u);
    EXPECT_EQ(rowText(*quick->tableView(), {0, 0}), ZMTradeWuliuQuickViewController::kNoTradeText);
    EXPECT_EQ(*quick->tableViewHeightForRowAtIndexPath(*quick->tableView(), {0, 0}), 44);

    // Without a session the page fails: the page steps back and the row waits for a tap.
    zm::RYX::setSession("expired");
    // A new controller is needed, as the first one has already reached the end of its list.
    auto failing = ZMTradeWuliuQuickViewController::create();
    push(failing);
    failing->tableView()->reloadData();
    failing->tableView()->layoutSubviews();
    answer();
    EXPECT_TRUE(failing->hasFailed());
    // The page number raised for the request is taken back on failure, so a retry asks for page 1
    // again and skips nothing.
    EXPECT_EQ(failing->page(), 0);
    failing->tableView()->reloadData();
    failing->tableView()->layoutSubviews();
    runUntilIdle();
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u) << "no retry loop";
    EXPECT_TRUE(zm::sandboxtest::showsFailureRow(*failing->tableView(), {0, 0}, zm::TradeListController::kFailedTitle,
                                                 zm::TradeListController::kFailedDetail));
    failing->tableView()->userSelectRowAtIndexPath({0, 0});
    // The tap alone does not finish the retry: the layout puts the row back in sight, and the
    // request is counted while still in flight.
    failing->tableView()->layoutSubviews();
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 1u);
}

// Against a failing or lying trade service the quick view costs one request until the user taps its
// failure row (or opens it again), and is whole again once the service answers.
TEST_F(LogisticsScreensTest, EachFaultOfTheTradeServiceCostsTheQuickViewOneRequestUntilTheUserActs) {
    using zm::sandboxtest::PageFaultShows;
    // The quick view calls the same service method as the trade list, so the faults and the hit
    // count are keyed by that name.
    const char* api = zm::TradeListController::kMethod;
    zm::RYXRequest::queue()->setDefaultTimeout(0.5);  // gives up on a held request soon
    logInAs(orderstest::kNewcomer);
    // Opens a fresh quick view and lets its first page answer. The End case below uses it a second
    // time, as the user's way of trying again.
    const auto open = [&] {
        auto quick = ZMTradeWuliuQuickViewController::create();
        push(quick);
        quick->tableView()->reloadData();
        quick->tableView()->layoutSubviews();
        answer();
        return quick;
    };
    // The short page claims a total_results of 12 without trades.
    for (const auto& c : zm::sandboxtest::eachPageFault(12)) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        // The previous case's fault goes first, so that the hits read below belong to this case
        // alone.
        sandbox->faults().clear();
        sandbox->faults().set(api, c.fault);
        auto quick = open();
        auto& table = *quick->tableView();
        // Cases that show trades skip this loop, as they have neither a failure row nor an end to
        // bring back into sight.
        for (int sight = 0; sight < 2 && c.shows != PageFaultShows::Entries; ++sight) {
            table.reloadData();  // the row (or the end) in sight again asks nothing
            table.layoutSubviews();
            answer();
        }
        EXPECT_EQ(sandbox->faults().hits(api), 1u) << "one request until the user acts";
        switch (c.shows) {
            case PageFaultShows::FailureRow:
                EXPECT_TRUE(zm::sandboxtest::showsFailureRow(table, {0, 0}, zm::TradeListController::kFailedTitle,
                                                             zm::TradeListController::kFailedDetail));
                // The tap is the user's consent to a second request. The fault is not cleared
                // here, so it has to be used up by the first request for this one to succeed.
                table.userSelectRowAtIndexPath({0, 0});
                answer();
                break;
            case PageFaultShows::End:
                // With a claimed total of 12 and no trades received, going by the total would keep
                // a loading row that asks again whenever it is seen. The empty page decides
                // instead.
                ASSERT_EQ(table.numberOfSections(), 1u) << "a page without trades ends the list, whatever its total";
                EXPECT_EQ(rowText(table, {0, 0}), ZMTradeWuliuQuickViewController::kNoTradeText);
                // The end of a list offers no retry row, so the user acts by closing the view and
                // opening it again.
                navigation->popToRootViewControllerAnimated(false);
                quick = open();
                break;
            case PageFaultShows::Entries:
                break;
        }
        EXPECT_EQ(quick->trades().size(), 5u) << "whole again";
        EXPECT_EQ(quick->tradesCount(), 7);
        // Read through quick, because after the End case the table reference still belongs to the
        // controller that was closed.
        EXPECT_EQ(quick->tableView()->numberOfSections(), 6u) << "five trades and the loading row";
        navigation->popToRootViewControllerAnimated(false);
        advance(1);
    }
}

}  // namespace
