// An order's whole life in the running program against the sandbox, as a buyer lives it: the tea house's lines
// settled from the cart, the form filled and confirmed; the order listed waiting for payment; paid on the web
// cashier's pages (or in the payment app's stand-in); listed as paid; shipped by the seller (the sandbox's step);
// received on the receipt page (or in the app); rated line by line; and the cart without the lines bought.

#include "DriverTestSupport.h"

#include "platform/foundation/StringFormat.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using zmtest::StepScript;

// The first trade's action button, below the navigation bar (the list's header, summary and order rows above it).
constexpr const char* kFirstTradeAction = "tap 260 234";

class OrderLifecycleDriverTest : public zmtest::DriverTest {
protected:
    // The form's time fields are bounded around the sandbox's clock and the new trades dated by it: the
    // program's clock, so that the pickers fill the fields with times the form takes.
    bool sandboxOnRealClock() const override { return true; }

    // The buyer logged in on the cart tab, the tea house's two lines settled and the form filled; inTheApp turns on
    // 安全支付, which pays in the payment app.
    static std::string settledAndFilled(bool inTheApp) {
        return std::string("tap 购物车\nwait 1\n") + zmtest::kBuyerLogIn +
               "\nwait 3\nidle\ntap 全不选\ntap 卖家:Sandbox Tea House 紫砂茶坊\ntap 结算\nwait 2\nidle\n"
               "swipe 160 400 160 100\nwait 1\n" +
               (inTheApp ? "tap 270 222\nwait 1\n" : "") +
               "tap 手机号码\ntype 13800000009\nreturn\nwait 1\ntap 确认手机号码\ntype 13800000009\nreturn\nwait 1\n"
               "tap 充值张数\ntype 2\nreturn\nwait 1\nswipe 160 400 160 100\nswipe 160 200 160 330\n"
               "tap 送达时间\nwait 1\nback\nwait 1\ntap 送达日期\nwait 1\nback\nwait 1";
    }
    // The account page's counts again: a pull refreshes them.
    static std::string refreshedCounts() { return "swipe 160 150 160 400\nwait 2\nidle"; }
    // The first trade's two lines rated good, one after the other, from the line list; a pull shows the trade rated.
    static std::string bothLinesRated() {
        return std::string(kFirstTradeAction) +
               "\nwait 1\nidle\ntap Teapot 青花 No.2\nwait 1\nidle\ntap 好评\ntap 确认评价\nwait 2\nidle\ntap 确定\nwait 1\nidle\n"
               "tap Teapot 紫砂 No.4\nwait 1\nidle\ntap 好评\ntap 确认评价\nwait 2\nidle\ntap 确定\nwait 1\nidle\n"
               "swipe 160 150 160 400\nwait 2\nidle";
    }
    // The sandbox's day as its trades are dated: China's day now, "yyyy-MM-dd".
    static std::string today() {
        const std::time_t now = std::time(nullptr) + 8 * 3600;
        std::tm parts{};
        gmtime_r(&now, &parts);
        return fnd::stringWithFormat("%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    }
    // The rating and the cart after the walk's steps, then the run, the seller shipping the buyer's paid trades
    // once the step "paid" is on screen.
    bool ratedAndRun(StepScript& steps) {
        steps.step(bothLinesRated(), "rated");
        steps.step("tap 购物车\nwait 2\nidle", "cart");
        steps.then("quit");
        const HeldAnswers shipping{"paid", [this] {
            EXPECT_EQ(m_sandbox->shipPaidTrades("sandbox_buyer"), 2u) << "the new trade and the fixture's";
        }};
        std::string output;
        const bool ran = runSteps(steps, &output, &shipping);
        EXPECT_TRUE(ran) << output;
        return ran;
    }
    // What the order list, the buyer's world and the cart show after a walk, whichever way it was paid.
    void expectTheOrdersLife(const StepScript& steps) {
        // Listed as soon as it is made, waiting for payment, dated today, at the form's sum.
        expectShows(steps, "unpaid", {"controller TradeListController", "\" ¥ 481.00\"", "\"付款\""});
        EXPECT_TRUE(StepScript::shows(steps.dump("unpaid"), "成交时间: " + today())) << steps.dump("unpaid");
        // Paid: waiting for the seller, who ships it; then waiting for the buyer.
        expectShows(steps, "paid", {"controller TradeListController", "\" ¥ 481.00\"", "\"提醒卖家发货\""});
        expectShows(steps, "shipped", {"controller TradeListController", "\" ¥ 481.00\"", "\"查看物流\"", "\"确认收货\""});
        expectShows(steps, "received", {"controller TradeListController", "\" ¥ 481.00\"", "\"评价\""});
        expectShows(steps, "rated", {"controller TradeListController", "\"已评价\""});
        const auto trades = m_sandbox->tradesOf("sandbox_buyer");
        ASSERT_FALSE(trades.empty());
        EXPECT_EQ(trades[0]["status"].stringValue(), "TRADE_FINISHED");
        EXPECT_EQ(trades[0]["payment"].stringValue(), "481.00");
        EXPECT_TRUE(trades[0]["buyer_rate"].boolValue()) << "both lines rated";
        // The cart without the two lines bought: the promotion's and the gadget corner's lines are left.
        const std::string& cart = steps.dump("cart");
        EXPECT_TRUE(StepScript::shows(cart, "controller ZMCartViewController") || StepScript::shows(cart, "\"购物车\"")) << cart;
        EXPECT_FALSE(StepScript::shows(cart, "Teapot 青花 No.2")) << cart;
        EXPECT_FALSE(StepScript::shows(cart, "Teapot 紫砂 No.4")) << cart;
        EXPECT_TRUE(StepScript::shows(cart, "badge 购物车=2")) << cart;
    }
};

TEST_F(OrderLifecycleDriverTest, PaidOnTheWebCashierShippedReceivedAndRated) {
    StepScript steps(screenshotFolder());
    steps.then(settledAndFilled(false));
    steps.step("tap 付款\nwait 1\ntap 确定\nwait 6\nidle", "form-cashier");
    // Left unpaid: the order waits in the list, and its 付款 opens the cashier again.
    steps.step("back\nwait 2\nidle\ntap 待买家付款订单\nwait 2\nidle", "unpaid");
    steps.step(std::string(kFirstTradeAction) + "\nwait 3\nidle", "cashier");
    steps.step("tap 确认付款\nwait 2\nidle", "cashier-confirm");
    steps.step("tap 付款\nwait 2\nidle", "cashier-paid");
    steps.step("back\nwait 2\nidle\ntap 待卖家发货订单\nwait 2\nidle", "paid");
    steps.then(awaitRelease());
    steps.step("back\nwait 1\n" + refreshedCounts() + "\ntap 待买家确认收货订单\nwait 2\nidle", "shipped");
    steps.step(std::string(kFirstTradeAction) + "\nwait 3\nidle", "receipt-page");
    steps.step("tap 确认收货\nwait 2\nidle", "receipt-confirmed");
    steps.step("back\nwait 2\nidle\n" + refreshedCounts() + "\ntap 三个月内成功订单\nwait 2\nidle", "received");
    ASSERT_TRUE(ratedAndRun(steps));

    // The cashier names the order's trade and its sum, then how it is paid, then that it is paid.
    expectShows(steps, "form-cashier", {"controller TradeOstrinoWapController", "Sandbox Tea House 紫砂茶坊 ¥ 481.00 等待付款"});
    expectShows(steps, "cashier", {"controller TradeOstrinoWapController", "Sandbox Tea House 紫砂茶坊 ¥ 481.00 等待付款",
                                   "应付金额 ¥ 481.00", "确认付款"});
    expectShows(steps, "cashier-confirm", {"付款方式", "付款"});
    expectShows(steps, "cashier-paid", {"已付款", "付款成功，卖家将尽快发货。"});
    expectShows(steps, "receipt-page", {"controller TradeOstrinoWapController", "确认收货", "卖家已发货，等待确认收货"});
    expectShows(steps, "receipt-confirmed", {"交易成功", "您已确认收货，现在可以评价了。"});
    expectTheOrdersLife(steps);
    // The cashier's button is drawn as a button: a grey box behind its label.
    const auto confirm = readScreenshot(steps.shot("cashier-confirm"));
    ASSERT_TRUE(confirm);
    EXPECT_GT(pixelsNear(confirm, {0, 64, 320, 347}, 230, 230, 235), 300u) << "the button's box";
}

TEST_F(OrderLifecycleDriverTest, PaidAndReceivedInThePaymentApp) {
    StepScript steps(screenshotFolder());
    steps.then(settledAndFilled(true));
    steps.step("tap 付款\nwait 1\ntap 确定\nwait 6\nidle", "app-from-form");
    // Cancelled in the app: the order waits in the list, and its 付款 opens the app again.
    steps.step("tap 取消\nwait 2\nidle", "app-cancelled");
    steps.step("tap 确定\nwait 1\nidle\ntap 我的\nwait 2\nidle\ntap 待买家付款订单\nwait 2\nidle", "unpaid");
    steps.step(std::string(kFirstTradeAction) + "\nwait 2\nidle", "app");
    steps.step("tap 付款\nwait 2\nidle", "app-paid");
    steps.step("tap 确定\nwait 1\nidle\ntap 我的\nwait 1\n" + refreshedCounts() + "\ntap 待卖家发货订单\nwait 2\nidle", "paid");
    steps.then(awaitRelease());
    steps.step("back\nwait 1\n" + refreshedCounts() + "\ntap 待买家确认收货订单\nwait 2\nidle", "shipped");
    steps.step(std::string(kFirstTradeAction) + "\nwait 2\nidle", "app-receipt");
    steps.step("tap 确认收货\nwait 2\nidle", "app-received");
    steps.step("tap 确定\nwait 1\nidle\ntap 我的\nwait 1\n" + refreshedCounts() + "\ntap 三个月内成功订单\nwait 2\nidle",
               "received");
    ASSERT_TRUE(ratedAndRun(steps));

    // The app's page in front of the program: the trade and its sum to pay, then to confirm received.
    expectShows(steps, "app-from-form", {"欧思锐\\n确认付款\\n交易号 ", "Sandbox Tea House 紫砂茶坊 ¥ 481.00 等待付款"});
    expectShows(steps, "app", {"欧思锐\\n确认付款\\n交易号 ", "应付金额 ¥ 481.00"});
    expectShows(steps, "app-paid", {"\"支付成功!\""});
    expectShows(steps, "app-receipt", {"欧思锐\\n确认收货\\n交易号 ", "卖家已发货，等待确认收货"});
    EXPECT_FALSE(StepScript::shows(steps.dump("app-received"), "欧思锐")) << "the app is gone";
    expectTheOrdersLife(steps);
}

// The cashier as people break it: a link followed with the network off, then again with it back; the pay button
// tapped twice in a row; the program quit with the cashier on screen.
TEST_F(OrderLifecycleDriverTest, TheCashierSurvivesNoNetworkAndADoubleTap) {
    StepScript steps(screenshotFolder());
    steps.then(settledAndFilled(false));
    steps.step("tap 付款\nwait 1\ntap 确定\nwait 6\nidle", "form-cashier");
    steps.step("network off\ntap 确认付款\nwait 3\nidle", "cashier-offline");
    // The alert sends the person to the bar's refresh button, which loads the page again.
    steps.step("tap 确定\nwait 1\nnetwork on\ntap 291 22\nwait 3\nidle", "cashier-refreshed");
    steps.step("tap 确认付款\nwait 2\nidle", "cashier-confirm");
    // Two taps on the button: the second reaches the page while the first's answer is on its way.
    steps.step("tap 付款\ntap 30 266\nwait 3\nidle", "cashier-paid");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output)) << output;

    expectShows(steps, "cashier-offline", {"加载失败，请点击右上角的刷新按钮重新加载"});
    expectShows(steps, "cashier-refreshed", {"Sandbox Tea House 紫砂茶坊 ¥ 481.00 等待付款", "确认付款"});
    expectShows(steps, "cashier-confirm", {"付款方式", "付款"});
    expectShows(steps, "cashier-paid", {"已付款", "Sandbox Tea House 紫砂茶坊 ¥ 481.00 已付款，等待卖家发货", "付款成功，卖家将尽快发货。"});
    const auto trades = m_sandbox->tradesOf("sandbox_buyer");
    ASSERT_FALSE(trades.empty());
    EXPECT_EQ(trades[0]["status"].stringValue(), "WAIT_SELLER_SEND_GOODS");
    EXPECT_EQ(trades[0]["payment"].stringValue(), "481.00");
}

}  // namespace
