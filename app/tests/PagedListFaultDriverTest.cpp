// Paged lists against a failing service, walked in the program: the reviews of an item while the review
// service answers 500 once, the shipped orders while the trade service does, and the shop search's second
// page while the shop search does. Each list asks once, shows its failure row and waits; a tap on the row
// asks again and the entries come. A short page (a count without its entries) is said in words, never left
// as a blank list under the count.

#include "DriverTestSupport.h"

#include "sandbox/FaultModes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace {

constexpr const char* kRatePath = "/detail_rate.htm";

using PagedListFaultDriverTest = zmtest::DriverTest;

TEST_F(PagedListFaultDriverTest, TheReviewsShowTheirFailureRowAndATapLoadsThem) {
    m_sandbox->faults().set(kRatePath, {zm::sandbox::FaultMode::Error, 1});
    zmtest::StepScript steps(screenshotFolder());
    steps.then("open itemDetail://XXX?itemId=2010\nwait 2\nidle\nswipe 160 400 160 100\nwait 1\nswipe 160 400 160 100\nwait 1");
    steps.step("tap 评价详情\nwait 2\nidle\nwait 1", "reviews-failed");
    steps.step("tap 数据加载失败\nwait 1\nidle", "reviews-retried");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    const std::string& failed = steps.dump("reviews-failed");
    EXPECT_TRUE(has(failed, "controller ItemRateListController")) << failed;
    EXPECT_TRUE(has(failed, "LoadingPromptTableViewCell")) << failed;
    expectShows(steps, "reviews-failed", {"\"数据加载失败\"", "\"请检查您的设备是否已联网, 点击重新加载\""});
    EXPECT_FALSE(has(failed, "第1条评价"));

    const std::string& retried = steps.dump("reviews-retried");
    EXPECT_TRUE(has(retried, "\"第1条评价：茶壶很好用，出水顺畅。\"")) << retried;
    EXPECT_FALSE(has(retried, "数据加载失败"));
    // One request for the failed page, one for the tap: nothing while the failure row was in sight.
    EXPECT_EQ(m_sandbox->faults().hits(kRatePath), 2u);

    // The failure row: its title dark over its grey detail, in the white row under the navigation bar.
    auto shot = readScreenshot(steps.shot("reviews-failed"));
    ASSERT_TRUE(shot);
    EXPECT_GT(pixelsNear(shot, {60, 64, 200, 44}, 64, 64, 64), 20u) << "the title's dark text";
}

TEST_F(PagedListFaultDriverTest, TheShippedOrdersShowTheirFailureRowAndATapLoadsThem) {
    // The account page's counts ask the same service: the fault is set once the counts are shown.
    constexpr const char* kTrades = "zumaro.trades.bought.get";
    std::atomic<std::size_t> before = 0;
    const HeldAnswers failNext{"orders-counts", [this, &before] {
        before = m_sandbox->faults().hits(kTrades);
        m_sandbox->faults().set(kTrades, {zm::sandbox::FaultMode::Error, 1});
    }};
    zmtest::StepScript steps(screenshotFolder());
    steps.then("tap 我的\nwait 1\ntype newcomer@sandbox.test\ntap 密码\ntype zumaro密码2\ntap 登录\nwait 3\nidle\n"
               "type 7352\ntap 登录\nwait 3\nidle");
    steps.step("", "orders-counts");
    // The fault set before the tap.
    steps.step(awaitRelease() + "\ntap 待买家确认收货订单\nwait 2\nidle\nwait 1", "orders-failed");
    steps.step("tap 数据加载失败\nwait 1\nidle", "orders-retried");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps, nullptr, &failNext));

    expectShows(steps, "orders-counts", {"controller AccountTabRootController", "\"待买家确认收货订单\""});
    const std::string& failed = steps.dump("orders-failed");
    EXPECT_TRUE(has(failed, "controller TradeListController")) << failed;
    EXPECT_TRUE(has(failed, "LoadingPromptTableViewCell")) << failed;
    expectShows(steps, "orders-failed", {"\"数据加载失败\"", "\"请检查您的设备是否已联网, 点击重新加载\""});
    EXPECT_FALSE(has(failed, "\"确认收货\""));

    const std::string& retried = steps.dump("orders-retried");
    EXPECT_TRUE(has(retried, "\"查看物流\"") && has(retried, "\"确认收货\"")) << retried;
    EXPECT_FALSE(has(retried, "数据加载失败"));
    // One request for the failed page, one for the tap: nothing while the failure row was in sight.
    EXPECT_EQ(m_sandbox->faults().hits(kTrades), before + 2);

    // The failure row below the section's grey gap: its dark title over its grey detail.
    auto shot = readScreenshot(steps.shot("orders-failed"));
    ASSERT_TRUE(shot);
    EXPECT_GT(pixelsNear(shot, {60, 108, 200, 26}, 64, 64, 64), 20u) << "the title's dark text";
    EXPECT_GT(pixelsNear(shot, {40, 136, 240, 16}, 128, 128, 128), 20u) << "the detail's grey text";
}

TEST_F(PagedListFaultDriverTest, AShortPageOfOrdersOrItemsIsSaidInWords) {
    constexpr const char* kTrades = "zumaro.trades.bought.get";
    constexpr const char* kSearch = "/search.htm";
    m_sandbox->faults().set(kTrades, {zm::sandbox::FaultMode::ShortPage, 0, 0, 45});
    m_sandbox->faults().set(kSearch, {zm::sandbox::FaultMode::ShortPage, 0, 0, 45});
    zmtest::StepScript steps(screenshotFolder());
    steps.then(std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn + "\nwait 3\nidle");
    steps.step("tap 待卖家发货订单\nwait 2\nidle", "short-orders");
    steps.step("back\nwait 1\ntap 搜索\nwait 1\ntap 热门搜索\nwait 1\ntap 茶壶\nwait 2\nidle", "short-search");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    // The counts claim 45 orders that do not come: the list says none was found, and how to try again.
    expectShows(steps, "short-orders", {"controller TradeListController", "\"没有找到订单\"", "\"下拉可以刷新\""});
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("short-orders")), {60, 108, 200, 26}, 64, 64, 64), 20u) << "its dark title";
    // The search claims 45 items that do not come.
    expectShows(steps, "short-search", {"controller NewAuctionSearchController", "\"没有找到宝贝\"", "\"点击重新加载\""});
    EXPECT_FALSE(has(steps.dump("short-search"), "ZMItemListTableViewCell")) << steps.dump("short-search");
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("short-search")), {100, 230, 120, 30}, 160, 160, 160), 20u) << "its text";
}

TEST_F(PagedListFaultDriverTest, TheShopSearchsSecondPageShowsItsFailureRowAndATapLoadsIt) {
    constexpr const char* kShops = "com.zumaro.search.api.getShopList";
    std::atomic<std::size_t> before = 0;
    const HeldAnswers failNext{"stalls-first", [this, &before] {
        before = m_sandbox->faults().hits(kShops);
        m_sandbox->faults().set(kShops, {zm::sandbox::FaultMode::Error, 1});
    }};
    zmtest::StepScript steps(screenshotFolder());
    steps.step("open http://shopsearch.m.sandbox.test/?q=Stall\nwait 3\nidle", "stalls-first");
    // The fault set, then down to the loading row.
    steps.step(awaitRelease() + "\nswipe 160 400 160 100\nwait 1\nswipe 160 400 160 100\nwait 1\nswipe 160 400 160 100\nwait 1\n"
               "idle\nwait 1",
               "stalls-failed");
    steps.step("tap 数据加载失败\nwait 1\nidle", "stalls-retried");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps, nullptr, &failNext));

    expectShows(steps, "stalls-first", {"controller ZMShopSearchController", "\"共25个店铺\""});
    const std::string& failed = steps.dump("stalls-failed");
    EXPECT_TRUE(has(failed, "LoadingPromptTableViewCell")) << failed;
    expectShows(steps, "stalls-failed", {"\"数据加载失败\"", "\"请检查您的设备是否已联网, 点击重新加载\"", "\"茶摊 Stall 10\""});
    EXPECT_FALSE(has(failed, "\"茶摊 Stall 11\""));
    // The row at the bottom, under the tenth shop: its dark title.
    auto shot = readScreenshot(steps.shot("stalls-failed"));
    ASSERT_TRUE(shot);
    EXPECT_GT(pixelsNear(shot, {100, 360, 120, 28}, 64, 64, 64), 20u) << "the title's dark text";

    const std::string& retried = steps.dump("stalls-retried");
    EXPECT_TRUE(has(retried, "\"茶摊 Stall 11\"")) << retried;
    EXPECT_FALSE(has(retried, "数据加载失败"));
    // One request for the failed page, one for the tap: nothing while the failure row was in sight.
    EXPECT_EQ(m_sandbox->faults().hits(kShops), before + 2);
}

}  // namespace
