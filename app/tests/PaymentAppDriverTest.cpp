// The payment hand-off through the payment app's stand-in: the buyer logs in on the cart tab, turns on 安全支付
// in the order form, fills what the form asks for and pays; the app comes to the front with the trades, and
// its 付款 brings the program back to the account tab with the result. A lottery bet paid through the app goes
// the same way, and its stake list keeps the bet. Each state is dumped and photographed.

#include "DriverTestSupport.h"
#include "LotteryDriverSupport.h"

#include "sandbox/LotteryEndpoint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class PaymentAppDriverTest : public zmtest::DriverTest {
protected:
    // The buyer's order form of the whole cart, scrolled so that 安全支付 shows, turned on, then filled.
    static std::string formPaidThroughTheApp() {
        return std::string("tap 购物车\nwait 1\n") + zmtest::kBuyerLogIn +
               "\nwait 3\nidle\ntap 结算\nwait 2\nidle\n"
               "swipe 160 400 160 100\nswipe 160 400 160 100\nswipe 160 400 160 100\nswipe 160 250 160 350\nwait 1\n"
               "tap 270 212\nwait 1\n"
               "tap 手机号码\ntype 13800000009\nreturn\nwait 1\ntap 确认手机号码\ntype 13800000009\nreturn\nwait 1\n"
               "tap 充值张数\ntype 2\nreturn\nwait 1\nswipe 160 400 160 100\nswipe 160 200 160 330\n"
               "tap 送达时间\nwait 1\nback\nwait 1\ntap 送达日期\nwait 1\ntap 160 96\nwait 1\nback\nwait 1\n"
               "tap 付款\nwait 1\ntap 确定\nwait 6\nidle";
    }
};

TEST_F(PaymentAppDriverTest, TheAppConfirmsAndTheProgramShowsTheResult) {
    zmtest::StepScript script(screenshotFolder());
    script.step(formPaidThroughTheApp(), "app");
    script.step("tap 付款\nwait 1\nidle", "paid");
    script.step("tap 确定\nwait 1", "back");
    script.then("quit");

    std::string output;
    ASSERT_TRUE(runSteps(script, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    // The program handed the two trades to the app by its scheme, with its own scheme for the way back; the app's
    // page shows them, in front of the form.
    EXPECT_NE(output.find("opened sorvan://ostrinoclient/?"), std::string::npos) << output;
    EXPECT_NE(output.find("%22fromAppUrlScheme%22:%22zumaro%22"), std::string::npos) << output;
    const std::string& app = script.dump("app");
    const auto page = app.find("WebView (0,0 320x460) \"欧思锐\\n确认付款\\n交易号 ");
    ASSERT_NE(page, std::string::npos) << app;
    EXPECT_GT(page, app.find("controller ZMBuildOrderViewController")) << "the app's window is in front";
    // 付款: the app is gone; the account tab with the result alert.
    const std::string& paid = script.dump("paid");
    EXPECT_EQ(paid.find("欧思锐"), std::string::npos) << paid;
    EXPECT_TRUE(has(paid, "\"提示\"") && has(paid, "\"支付成功!\"")) << paid;
    EXPECT_TRUE(has(paid, "controller AccountTabRootController")) << paid;
    EXPECT_FALSE(has(script.dump("back"), "\"支付成功!\"")) << script.dump("back");

    // Pixels: the app's page is white across the screen below the status bar; the alert's dark panel.
    const auto appShot = readScreenshot(script.shot("app"));
    const auto paidShot = readScreenshot(script.shot("paid"));
    ASSERT_TRUE(appShot && paidShot);
    EXPECT_GT(pixelsNear(appShot, {0, 200, 320, 260}, 255, 255, 255), 60000u);
    EXPECT_LT(rgbAt(appShot, 160, 5) >> 16, 0x40u) << "the status bar stays dark";
    EXPECT_GT(pixelsNear(paidShot, {60, 200, 200, 60}, 16, 30, 80), 5000u);
}

class LotteryPaymentAppDriverTest : public zmtest::DriverTest {
protected:
    // The issues on sale follow the time of day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
};

TEST_F(LotteryPaymentAppDriverTest, ABetPaidThroughTheAppKeepsItsStakeList) {
    zm::sandbox::LotteryFaults faults;
    faults.orderPayType = "ostrino_client";
    zm::sandbox::setLotteryFaults(faults);
    zmtest::StepScript script(screenshotFolder());
    script.then(std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn + "\nwait 3\nidle");
    script.step(zmtest::doubleColourLineToStakeList() + "\ntap 付款\nwait 3\nidle",
                "app");
    script.step("tap 付款\nwait 1\nidle", "paid");
    script.then("quit");

    std::string output;
    ASSERT_TRUE(runSteps(script, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    // The lottery's request names its own scheme for the way back; the app shows the order's trade.
    EXPECT_NE(output.find("opened ostrino://ostrinoclient/?"), std::string::npos) << output;
    EXPECT_NE(output.find("%22fromAppUrlScheme%22%3A%22zumarocaipiao%22"), std::string::npos) << output;
    const std::string& app = script.dump("app");
    EXPECT_TRUE(has(app, "\"欧思锐\\n确认付款\\n交易号 20120611")) << app;
    EXPECT_TRUE(has(app, "controller CPStakeListController")) << "the bet stays while the app is open\n" << app;
    // The app's answer comes back as a payment result.
    const std::string& paid = script.dump("paid");
    EXPECT_EQ(paid.find("欧思锐"), std::string::npos) << paid;
    EXPECT_TRUE(has(paid, "\"支付成功!\"")) << paid;
}

}  // namespace
