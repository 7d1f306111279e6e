// The bought-order screens in the running program against the sandbox: the second buyer logs in (with the
// check code), opens the shipped orders from the account tab, pulls to refresh, opens a trade and its
// logistics, pays a waiting trade, rates finished trades (one line, several lines, a mall trade) and
// returns to the counts; a trade-host link opens a detail.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class OrdersDriverTest : public zmtest::DriverTest {};

TEST_F(OrdersDriverTest, ShippedFinishedAndWaitingOrdersFromTheAccountTab) {
    const std::string folder = screenshotFolder();
    std::string script = "tap 我的\nwait 1\ntype newcomer@sandbox.test\ntap 密码\ntype zumaro密码2\ntap 登录\nwait 3\nidle\n"
                         "type 7352\ntap 登录\nwait 3\nidle\n";
    std::vector<std::string> shots;
    const auto step = [&](const std::string& commands, const std::string& name) {
        script += commands + "dump\nscreenshot " + folder + "/orders-" + name + ".png\n";
        shots.push_back(folder + "/orders-" + name + ".png");
    };
    // The first trade's action button, below the navigation bar: (260, 234) in the window.
    step("", "counts");
    step("tap 待买家确认收货订单\nwait 2\nidle\n", "shipped");
    step("swipe 160 150 160 400\nwait 2\nidle\n", "pulled");
    step("tap 总价: \nwait 2\nidle\n", "detail");
    // The trade's number copied from its row's edit menu, then its logistics.
    step("tap 祖玛罗订单号\nwait 1\nidle\ntap 复制\npasteboard\ntap 查看物流状态\nwait 2\nidle\n", "logistics");
    step("back\nwait 1\nidle\nback\nwait 1\nidle\nback\nwait 1\nidle\ntap 待买家付款订单\nwait 2\nidle\n", "waiting");
    step("tap 260 234\nwait 2\nidle\n", "paying");
    step("back\nwait 1\nidle\ntap 三个月内成功订单\nwait 2\nidle\n", "finished");
    step("tap 260 234\nwait 1\nidle\ntap 好评\ntap 确认评价\nwait 2\nidle\n", "oneLineRated");
    // Back in the list, a pull shows the rating; the next trade is scrolled to the top.
    step("tap 确定\nwait 1\nidle\nswipe 160 120 160 420\nwait 2\nidle\nswipe 160 400 160 193\nwait 1\nidle\n", "afterOneLine");
    step("tap 260 234\nwait 1\nidle\ntap 242 367\n", "mallStars");
    step("tap 确认评价\nwait 2\nidle\n", "mallRated");
    step("tap 确定\nwait 1\nidle\nswipe 160 120 160 420\nwait 2\nidle\nswipe 160 400 160 -14\nwait 1\nidle\n", "afterMall");
    step("tap 260 234\nwait 1\nidle\n", "lineList");
    step("tap Teapot 2004\nwait 1\nidle\ntap 好评\ntap 确认评价\nwait 2\nidle\ntap 确定\nwait 1\nidle\n", "oneLeft");
    step("tap Teapot 2005\nwait 1\nidle\ntap 好评\ntap 确认评价\nwait 2\nidle\ntap 确定\nwait 1\nidle\n", "allRated");
    step("back\nwait 1\nidle\n", "backToCounts");
    step("open http://trade.sandbox.test/trade/detail/trade_item_detail.htm?biz_order_id=6200000000011\nwait 2\nidle\n", "linked");
    script += "quit\n";
    std::string output;
    const int status = runProgram(script, output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    const auto trees = dumpsOf(output);
    ASSERT_EQ(trees.size(), shots.size()) << output;
    for (const auto& shot : shots)
        expectScreenshot(shot);
    const auto at = [&](std::size_t i) { return trees[i]; };

    EXPECT_TRUE(has(at(0), "controller AccountTabRootController") && has(at(0), "\"待买家确认收货订单\"") && has(at(0), "\"7\""));
    // The account's own credit, as the user service answers it for this account too.
    EXPECT_TRUE(has(at(0), "\"买家信用: 9\"") && has(at(0), "\"卖家信用: 0\"")) << at(0);
    // The shipped orders: a section per trade with the deal time, the logistics and receipt buttons.
    EXPECT_TRUE(has(at(1), "controller TradeListController"));
    EXPECT_TRUE(has(at(1), "成交时间: 2026-11-01 09:01:00") && has(at(1), "\"查看物流\"") && has(at(1), "\"确认收货\""));
    EXPECT_TRUE(has(at(2), "最后更新") && has(at(2), "\"查看物流\"")) << "refreshed in place";
    EXPECT_TRUE(has(at(3), "controller TradeDetailController") && has(at(3), "\"祖玛罗订单号\"") && has(at(3), "\"查看物流状态\""));
    const auto number = at(3).find("\"祖玛罗订单号\"");
    ASSERT_NE(number, std::string::npos);
    const auto value = at(3).find('"', at(3).find('\n', number) + 1);
    const std::string copied = at(3).substr(value, at(3).find('"', value + 1) - value + 1);
    EXPECT_TRUE(has(at(4), "pasteboard " + copied + "\n")) << copied << "\n" << at(4);
    // The trace: its one step is the last, in orange.
    EXPECT_TRUE(has(at(4), "controller TradeWuliuDetailController") && has(at(4), "\"卖家已发货\""));
    EXPECT_GT(pixelsNear(readScreenshot(shots[4]), {32, 64, 160, 60}, 255, 68, 0), 20u);
    EXPECT_TRUE(has(at(5), "\"付款\"") && has(at(5), "运费险"));
    EXPECT_FALSE(has(at(6), "controller TradeListController")) << "paying hands the trade to the cashier";
    // Finished trades: the rate buttons, then each rating flow.
    EXPECT_TRUE(has(at(7), "\"评价\"") && has(at(7), "颜色分类:紫泥"));
    EXPECT_TRUE(has(at(8), "controller TradeRateController") && has(at(8), "\"您已成功作出了一个评价\""));
    EXPECT_TRUE(has(at(9), "controller TradeListController") && has(at(9), "成交时间: 2026-11-12"));
    EXPECT_TRUE(has(at(10), "controller ZMPalvoRateController") && has(at(10), "\"第二步: 店铺评分\""));
    // Three yellow stars on the first shop criterion, none on the second.
    const auto stars = readScreenshot(shots[10]);
    EXPECT_GT(pixelsNear(stars, {176, 354, 80, 26}, 255, 190, 0), 100u);
    EXPECT_EQ(pixelsNear(stars, {176, 442, 135, 26}, 255, 190, 0), 0u);
    EXPECT_TRUE(has(at(11), "\"您已成功作出了一个评价\""));
    EXPECT_TRUE(has(at(12), "controller TradeListController") && has(at(12), "成交时间: 2026-11-13"));
    EXPECT_TRUE(has(at(13), "controller TradeRateListController") && has(at(13), "\"Teapot 2004\"") && has(at(13), "\"Teapot 2005\""));
    EXPECT_TRUE(has(at(14), "controller TradeRateListController") && !has(at(14), "\"Teapot 2004\""));
    EXPECT_TRUE(has(at(15), "controller TradeListController")) << "the emptied line list is passed over";
    EXPECT_TRUE(has(at(16), "controller AccountTabRootController") && has(at(16), "\"三个月内成功订单\""));
    // A trade-host link opens the detail by number, with the rating made above.
    EXPECT_TRUE(has(at(17), "controller TradeDetailController") && has(at(17), "\"6200000000011\"") && has(at(17), "\"我已评价\""));
}

// Idle ends as the orders, a trade and its logistics come to rest, however the account page's notices flip
// under them: the test clock jumps over no more than the pushes' and the lists' own animations (the notice
// strip's timers, a stamp written down a second later are no screen's work). The driver writes each command's
// jumps with ZM_DRIVER_TIMES.
TEST_F(OrdersDriverTest, IdleOnTheOrdersScreensWaitsOnlyForTheirOwnWork) {
    const std::string times = temporaryFolder() + "/times.txt";
    const char* const screens[] = {"tap 待买家确认收货订单", "tap 总价: ", "tap 查看物流状态", "back", "back", "back"};
    std::string script = "tap 我的\nwait 1\ntype newcomer@sandbox.test\ntap 密码\ntype zumaro密码2\ntap 登录\nwait 3\nidle\n"
                         "type 7352\ntap 登录\nwait 3\nidle\n";
    for (const char* step : screens)
        script += std::string(step) + "\nidle\n";
    script += "quit\n";
    std::string output;
    ASSERT_EQ(runProgram(script, output, "ZM_DRIVER_TIMES='" + times + "'"), 0) << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    // "<real> s, <jumped> s jumped, waited on <kinds>: <command>": each idle after a step of the list above.
    std::ifstream lines(times);
    std::vector<double> idles;
    for (std::string line; std::getline(lines, line);)
        if (line.ends_with(": idle"))
            idles.push_back(std::stod(line.substr(line.find(", ") + 2)));
    ASSERT_EQ(idles.size(), 2 + std::size(screens)) << readFile(times);
    for (std::size_t i = 0; i < std::size(screens); ++i)
        EXPECT_LT(idles[2 + i], 1.0) << screens[i] << "\n" << readFile(times);
}

}  // namespace
