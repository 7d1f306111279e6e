// Web pages the program hands to the phone open in the phone's browser (its stand-in): a lottery bet paid on the
// web cashier shows the cashier's page in front of the program, its links stay in the browser, and the way back
// brings the program to the front again, where the hall shows the user's orders with their states.

#include "DriverTestSupport.h"
#include "LotteryDriverSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BrowserStandInDriverTest : public zmtest::DriverTest {
protected:
    // The issues on sale follow the time of day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
};

TEST_F(BrowserStandInDriverTest, ALotteryBetPaidOnTheWebCashierComesBackToTheOrders) {
    zmtest::StepScript steps(screenshotFolder());
    steps.then(std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn + "\nwait 3\nidle");
    steps.step(zmtest::doubleColourLineToStakeList() + "\ntap 付款\nwait 3\nidle",
               "browser");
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
    const auto page = browser.find("WebView (0,44 320x416) \"/w/trade_pay.do\\n交易号 20120611");
    ASSERT_NE(page, std::string::npos) << browser;
    EXPECT_GT(page, browser.find("controller LotteryHallController")) << "the browser is in front";
    expectShows(steps, "browser", {"NavigationBar (0,0 320x44) \"收银台\"", "\"返回祖玛罗\""});
    EXPECT_FALSE(zmtest::StepScript::shows(browser, "controller CPStakeListController")) << "the bet went back to the hall";
    // A link of the page opens in the browser.
    expectShows(steps, "browser-link", {"\"返回祖玛罗\"", "WebView (0,44 320x416) \"/w/trade_pay.do\\n交易号 20120611"});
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

}  // namespace
