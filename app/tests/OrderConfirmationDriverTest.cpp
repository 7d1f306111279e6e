// The order confirmation in the running program against the sandbox: the buyer logs in on the cart tab,
// settles the two lines of one shop, changes the delivery address, picks a delivery, types the phone number
// twice and a card count, picks a delivery time and another day, confirms through the bar's "付款", waits
// while the order is still being made, and reaches the web cashier on the account tab. Each state is dumped
// and photographed.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

class OrderConfirmationDriverTest : public zmtest::DriverTest {
protected:
    // The form's time fields are bounded around the sandbox's clock; the pickers fill them from the program's.
    bool sandboxOnRealClock() const override { return true; }
    static bool shows(const std::string& dump, const std::string& text) {
        return dump.find("\"" + text + "\"") != std::string::npos;
    }
    // The days a dump shows, in order ("2026-12-18").
    static std::vector<std::string> days(const std::string& dump) {
        std::vector<std::string> found;
        static const std::regex day("\"(\\d{4}-\\d{2}-\\d{2})\"");
        for (std::sregex_iterator it(dump.begin(), dump.end(), day), end; it != end; ++it)
            found.push_back((*it)[1]);
        return found;
    }
    // The channels of a rectangle of points added up: two looks of one place compare by it.
    static std::uint64_t brightness(const gfx::ImageRef& image, gfx::Rect points) {
        std::uint64_t sum = 0;
        for (int y = static_cast<int>(points.y() * 2); y < static_cast<int>(points.maxY() * 2); ++y)
            for (int x = static_cast<int>(points.x() * 2); x < static_cast<int>(points.maxX() * 2); ++x) {
                const std::uint32_t p = image->pixelAt(x, y);
                sum += (p >> 24) + ((p >> 16) & 255) + ((p >> 8) & 255);
            }
        return sum;
    }
};

TEST_F(OrderConfirmationDriverTest, SettleChangeTheAddressPickDeliveryAndDatesConfirmAndPay) {
    zmtest::StepScript script(screenshotFolder());
    script.then("tap 购物车\nwait 1\ntype buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 3\nidle");
    // The shop's two lines only.
    script.step("tap 全不选\ntap 卖家:Sandbox Tea House 紫砂茶坊\ntap 结算\nwait 2\nidle", "form");
    script.step("tap 王小明 浙江省杭州市西湖区\nwait 2\nidle", "addresses");
    script.step("tap 李华\nwait 3\nidle", "addressChanged");
    script.step("tap 配送方式\nwait 1", "deliveries");
    script.step("tap EMS  ¥25.00\nwait 1", "delivery");
    // The lower rows: the phone row's field takes the focus and the keys come up under it.
    script.step("swipe 160 400 160 100\ntap 手机号码\ntype 13800000009", "phone");
    // The next rows lie where the keys were: each keeps the focus its tap gave it.
    script.step("return\nwait 1\ntap 确认手机号码\ntype 13800000009\nreturn\nwait 1\ntap 充值张数\ntype 2\nreturn\nwait 1",
                "typed");
    // The delivery time is now once its picker opened; the day picker's wheel shows after a tap on its row.
    script.step("swipe 160 400 160 100\nswipe 160 200 160 330\ntap 送达时间\nwait 1\nback\nwait 1\ntap 送达日期\nwait 1\n"
                "tap 160 96\nwait 1",
                "dayWheel");
    // A finger along the wheel turns it a day.
    script.step("swipe 160 380 160 344\nwait 1", "dayPicked");
    script.step("back\nwait 1", "dated");
    script.step("tap 付款\nwait 1", "confirm");
    // The order is still being made: the screen waits the server's time and obtains it.
    script.step("tap 确定", "waiting");
    script.step("wait 6", "cashier");
    script.then("quit");

    std::string output;
    const int status = runProgram(script.script(), output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    ASSERT_TRUE(script.readDumps(output)) << output;
    for (const auto& name : script.names())
        expectScreenshot(script.shot(name));
    const auto dump = [&](const std::string& name) { return script.dump(name); };

    // The form: the address, the shop's section with its count and sum, the totals, and the bar's pay button
    // on from the first load.
    EXPECT_TRUE(has(dump("form"), "controller ZMBuildOrderViewController")) << dump("form");
    EXPECT_TRUE(shows(dump("form"), "收货地址") && shows(dump("form"), "王小明 浙江省杭州市西湖区"));
    // The shop's lines at the cart's prices with their after-sale services (466.00), and express at the dearer
    // post fee of the two items (15.00).
    EXPECT_TRUE(shows(dump("form"), "Sandbox Tea House 紫砂茶坊") && shows(dump("form"), "3件，¥481.00"));
    EXPECT_TRUE(shows(dump("form"), "3件") && shows(dump("form"), "¥481.00"));
    EXPECT_TRUE(has(dump("form"), "NavigationBarButton (267,7 48x30) \"付款\"\n")) << dump("form");
    // The chooser marks the form's address; another one builds the form again for it.
    EXPECT_TRUE(has(dump("addresses"), "controller ZMAddressSelectViewController")) << dump("addresses");
    EXPECT_TRUE(shows(dump("addresses"), "李华") && shows(dump("addresses"), "上海市上海市黄浦区南京东路3号"));
    EXPECT_TRUE(shows(dump("addressChanged"), "李华 上海市上海市黄浦区")) << dump("addressChanged");
    EXPECT_FALSE(shows(dump("addressChanged"), "王小明 浙江省杭州市西湖区"));
    // The deliveries with their prices; EMS costs ten more.
    for (const char* row : {"快递  ¥15.00", "EMS  ¥25.00", "平邮"})
        EXPECT_TRUE(shows(dump("deliveries"), row)) << row << "\n" << dump("deliveries");
    EXPECT_TRUE(shows(dump("delivery"), "EMS  ¥25.00") && shows(dump("delivery"), "¥491.00")) << dump("delivery");
    // Typing with the keys up; then the three typed fields.
    EXPECT_TRUE(shows(dump("phone"), "13800000009")) << dump("phone");
    EXPECT_TRUE(has(dump("phone"), "Window (0,264 320x216)"));
    EXPECT_TRUE(has(dump("typed"), "TextField (10,36 300x20) \"2\"")) << dump("typed");
    EXPECT_EQ(dump("typed").find("Window (0,264 320x216)"), std::string::npos);
    // The day picker: the wheel, a day, then the next one, which the form shows.
    EXPECT_TRUE(has(dump("dayWheel"), "controller ZMDateSelectorController") && has(dump("dayWheel"), "DatePicker ("));
    const auto before = days(dump("dayWheel"));
    const auto after = days(dump("dayPicked"));
    ASSERT_EQ(before.size(), 1u) << dump("dayWheel");
    ASSERT_EQ(after.size(), 1u) << dump("dayPicked");
    EXPECT_NE(before[0], after[0]);
    EXPECT_TRUE(shows(dump("dated"), after[0])) << dump("dated");
    EXPECT_TRUE(std::regex_search(dump("dated"), std::regex("\"\\d{2}:\\d{2}\""))) << "the delivery time";
    // Confirming asks first; then the wait; then the cashier's page of the two payment orders, on 我的.
    EXPECT_TRUE(shows(dump("confirm"), "确认订单") && shows(dump("confirm"), "使用以上收货地址及物流方式。"));
    EXPECT_TRUE(shows(dump("waiting"), "正在提交...")) << dump("waiting");
    EXPECT_TRUE(has(dump("cashier"), "controller TradeOstrinoWapController")) << dump("cashier");
    EXPECT_TRUE(has(dump("cashier"), "WebView (0,0 320x367) \"欧思锐收银台\\n交易号 ")) << dump("cashier");
    EXPECT_TRUE(has(dump("cashier"), "Sandbox Tea House 紫砂茶坊 ¥ 491.00 等待付款")) << "the order as made, EMS chosen";
    EXPECT_FALSE(shows(dump("cashier"), "正在提交..."));

    // Pixels: the pay button looks the same on the first load as after the form was built again; the keys
    // are light grey; the wait's dark panel; the cashier's light page.
    const auto form = readScreenshot(script.shot("form"));
    const auto delivery = readScreenshot(script.shot("delivery"));
    const auto phone = readScreenshot(script.shot("phone"));
    const auto waiting = readScreenshot(script.shot("waiting"));
    const auto cashier = readScreenshot(script.shot("cashier"));
    ASSERT_TRUE(form && delivery && phone && waiting && cashier);
    const gfx::Rect pay{270, 30, 42, 24};
    const double ratio = static_cast<double>(brightness(form, pay)) / static_cast<double>(brightness(delivery, pay));
    EXPECT_NEAR(ratio, 1.0, 0.02);
    EXPECT_GT(pixelsNear(phone, {0, 300, 320, 100}, 255, 255, 255), 2000u);
    EXPECT_LT(brightness(waiting, {130, 210, 60, 40}), brightness(form, {130, 210, 60, 40}));
    EXPECT_GT(pixelsNear(cashier, {0, 200, 320, 200}, 250, 245, 230), 20000u);
}

}  // namespace
