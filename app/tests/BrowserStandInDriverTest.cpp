// Web pages the program hands to the phone open in the phone's browser (its stand-in): a lottery bet paid on the
// web cashier shows the cashier's page in front of the program, its links stay in the browser, and the way back
// brings the program to the front again, where the hall shows the user's orders with their states.

#include "DriverTestSupport.h"
#include "LotteryDriverSupport.h"

#include "sandbox/SandboxDays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

class BrowserStandInDriverTest : public zmtest::DriverTest {
protected:
    // The issues on sale follow the time of day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
    // Logged in, a double-colour line bet and paid: the cashier's page in the browser ("browser").
    static void betHandedToTheBrowser(zmtest::StepScript& steps) {
        steps.then(std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn + "\nwait 3\nidle");
        steps.step(zmtest::doubleColourLineToStakeList() + "\ntap 付款\nwait 3\nidle", "browser");
    }
};

TEST_F(BrowserStandInDriverTest, ALotteryBetPaidOnTheWebCashierComesBackToTheOrders) {
    zmtest::StepScript steps(screenshotFolder());
    betHandedToTheBrowser(steps);
    steps.step("tap 确认付款\nwait 2\nidle", "browser-link");
    steps.step("tap 返回祖玛罗\nwait 2\nidle", "back");
    steps.step("tap 购彩大厅\nwait 1\nidle", "hall-after");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    // The cashier's page of the order's trade, in the browser in front of the hall the bet went back to.
    EXPECT_NE(output.find("opened http://127.0.0.1:" + std::to_string(m_sandbox->port()) + "/w/trade_pay.do?ostrino_trade_no=20120611"),
              std::string::npos)
        << output;
    const std::string& browser = steps.dump("browser");
    const auto page = browser.find("WebView (0,44 320x416) \"欧思锐收银台\\n交易号 20120611");
    ASSERT_NE(page, std::string::npos) << browser;
    EXPECT_GT(page, browser.find("controller LotteryHallController")) << "the browser is in front";
    expectShows(steps, "browser", {"NavigationBar (0,0 320x44) \"收银台\"", "\"返回祖玛罗\""});
    EXPECT_FALSE(zmtest::StepScript::shows(browser, "controller CPStakeListController")) << "the bet went back to the hall";
    // A link of the page opens in the browser.
    expectShows(steps, "browser-link", {"\"返回祖玛罗\"", "WebView (0,44 320x416) \"欧思锐收银台\\n交易号 20120611"});
    // Back in the program: the orders, each with its state, the one just made first, still to pay (only the
    // page's confirmation step was opened); the browser is gone.
    const std::string& back = steps.dump("back");
    EXPECT_FALSE(zmtest::StepScript::shows(back, "返回祖玛罗")) << back;
    expectShows(steps, "back", {"controller MylotteryController", "\"出票成功\"", "\"付款\""});
    const auto top = back.find("LotteryOrderTableViewCell (0,0 320x79)\n");
    ASSERT_NE(top, std::string::npos) << back;
    const std::string first = back.substr(top, back.find("TableViewCell", top + 30) - top);
    for (const char* shown : {"\"2元\"", "\"双色球 代购\"", "Button (190,43 55x25) \"付款\"\n"})
        EXPECT_NE(first.find(shown), std::string::npos) << shown << ": the order just made comes first\n" << first;
    expectShows(steps, "hall-after", {"controller LotteryHallController", "\"双色球\""});

    // Pixels: the browser's dark bar over the white page; the orders' orange bar once back.
    const auto shown = readScreenshot(steps.shot("browser"));
    const auto orders = readScreenshot(steps.shot("back"));
    ASSERT_TRUE(shown && orders);
    EXPECT_GT(pixelsWhere(shown, {100, 22, 120, 40}, [](int r, int g, int b) { return r < 80 && g < 80 && b < 80; }), 3000u);
    EXPECT_GT(pixelsNear(shown, {0, 200, 320, 200}, 255, 255, 255), 50000u);
    EXPECT_GT(pixelsNear(orders, {180, 22, 100, 10}, 245, 130, 30), 500u);
}

// The page's 付款 pressed as a finger does: the form goes to the cashier, which pays the order's trade once; back in
// the program the order just made is issued.
TEST_F(BrowserStandInDriverTest, TheCashiersPayButtonPaysTheBetAndTheOrderComesBackIssued) {
    zmtest::StepScript steps(screenshotFolder());
    betHandedToTheBrowser(steps);
    steps.step("tap 确认付款\nwait 2\nidle", "confirm");
    steps.step("tap 付款\nwaitfor 付款成功\nidle", "paid");
    steps.step("tap 返回祖玛罗\nwait 2\nidle", "back");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    expectShows(steps, "confirm", {"\"返回祖玛罗\"", "付款方式：欧思锐余额"});
    // The answer of the form replaces the page in the browser.
    const std::string& paid = steps.dump("paid");
    EXPECT_NE(paid.find("WebView (0,44 320x416) \"欧思锐收银台\\n交易号 20120611"), std::string::npos) << paid;
    EXPECT_TRUE(zmtest::StepScript::shows(paid, "已付款\\n双色球 代购 ¥ 2.00 交易成功\\n付款成功。\\n账单详情")) << paid;
    // One payment of the order's trade, and no more.
    const auto payments = m_sandbox->paymentsOf("sandbox_buyer");
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0]["status"].stringValue(), "TRADE_FINISHED");

    // Back: the order just made comes first, issued, with nothing more to pay.
    const std::string& back = steps.dump("back");
    EXPECT_FALSE(zmtest::StepScript::shows(back, "返回祖玛罗")) << back;
    const auto top = back.find("LotteryOrderTableViewCell (0,0 320x79)\n");
    ASSERT_NE(top, std::string::npos) << back;
    const std::string first = back.substr(top, back.find("TableViewCell", top + 30) - top);
    for (const char* shown : {"\"2元\"", "\"双色球 代购\"", "\"出票成功\""})
        EXPECT_NE(first.find(shown), std::string::npos) << shown << ": the order just made comes first\n" << first;
    // Made now: dated within a day of the sandbox's (the program shows its own time zone), not moved on years
    // with the fixture's orders.
    const std::string timeLabel = "Label (76,55 100x15) \"";
    const auto time = first.find(timeLabel);
    ASSERT_NE(time, std::string::npos) << first;
    const auto shownDay = zm::sandbox::dayOfText(first.substr(time + timeLabel.size(), 10));
    ASSERT_TRUE(shownDay) << first;
    const auto today = zm::sandbox::chinaDay(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    EXPECT_LE(std::chrono::abs(*shownDay - today).count(), 1) << first;
    EXPECT_NE(first.find("Button (190,43 55x25) \"付款\" hidden\n"), std::string::npos) << first;

    // Pixels: the paid page is the white page under the browser's dark bar.
    const auto shown = readScreenshot(steps.shot("paid"));
    ASSERT_TRUE(shown);
    EXPECT_GT(pixelsWhere(shown, {100, 22, 120, 40}, [](int r, int g, int b) { return r < 80 && g < 80 && b < 80; }), 3000u);
    EXPECT_GT(pixelsNear(shown, {0, 250, 320, 150}, 255, 255, 255), 40000u);
}

// 付款 tapped twice in quick succession (the second tap where the button was, whatever the page shows by then):
// the trade is charged once.
TEST_F(BrowserStandInDriverTest, TwoQuickTapsOnPayChargeTheBetOnce) {
    zmtest::StepScript steps(screenshotFolder());
    betHandedToTheBrowser(steps);
    steps.then("tap 确认付款\nwait 2\nidle");
    steps.step("tap 付款\ntap 28 247\nwaitfor 已付款\nidle", "paid-twice");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    expectShows(steps, "paid-twice", {"\"返回祖玛罗\"", "已付款\\n双色球 代购 ¥ 2.00 交易成功"});
    const auto payments = m_sandbox->paymentsOf("sandbox_buyer");
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0]["status"].stringValue(), "TRADE_FINISHED");
}

}  // namespace
