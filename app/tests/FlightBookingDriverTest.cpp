// Booking a flight in the running program against the sandbox, as a new user does: the search from the
// route "tripSearch", a flight's seller, the flight detail, then after logging in the order form with a
// frequent passenger and one added there, the confirmation up to the payment hand-off, and the order list
// where the new order is cancelled.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Each test sends one whole command script to a single program run and checks only after the
// program has quit. The captured output is then cut into trees by position, so the order of dump
// commands in a script and the indexes used in the checks must stay in step.
class FlightBookingDriverTest : public zmtest::DriverTest {
protected:
    // Flight days are worked out on the day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
    // Every dumped tree of a run, in order.
    static std::vector<std::string> dumps(const std::string& output) {
        // The "ok dump" line closes a tree, so the text is taken backwards from it to the nearest
        // earlier line starting with "ok ". Searching from end - 2 skips the newline that belongs
        // to the dump's own reply, which would otherwise match and give an empty tree. In "ok
        // idle\nT\nok dump\n" no earlier reply has a newline before it, so the tree starts at 0
        // and reads "ok idle\nT\n". The end < 2 test keeps the unsigned subtraction from wrapping.
        std::vector<std::string> trees;
        for (auto end = output.find("ok dump\n"); end != std::string::npos; end = output.find("ok dump\n", end + 1)) {
            const auto start = end < 2 ? std::string::npos : output.rfind("\nok ", end - 2);
            trees.push_back(output.substr(start == std::string::npos ? 0 : start, end - (start == std::string::npos ? 0 : start)));
        }
        return trees;
    }
};

// Runs without logging in: the search, the flight's sellers and the detail are all reached as a
// guest.
TEST_F(FlightBookingDriverTest, ASellerOfAFlightOpensItsDetail) {
    const std::string folder = screenshotFolder();
    const std::string detail = folder + "/booking-detail.png";
    // The flight is picked by its position on the screen and the seller by its pay type, so a
    // change in the list's layout can send the tap elsewhere.
    const std::string script = "open tripSearch://home\nidle\ntap 查询\nidle\ntap 160 143\nidle\n"
                               "tap 在线支付\nidle\ndump\nscreenshot " + detail + "\nquit\n";
    std::string output;
    ASSERT_EQ(runProgram(script, output), 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto trees = dumps(output);
    // Stops here on a wrong count, since trees[0] below would be out of range.
    ASSERT_EQ(trees.size(), 1u) << output;
    EXPECT_TRUE(has(trees[0], "\"机票详情\"")) << trees[0];
    // The total is the sum of the parts checked on the next line: 2400 + 50 + 110 = 2560.
    EXPECT_TRUE(has(trees[0], "\"¥2560\"")) << "the fare, airport fee and fuel of the seller";
    EXPECT_TRUE(has(trees[0], "\"(含机票¥2400+机建费¥50+燃油¥110)\""));
    EXPECT_TRUE(has(trees[0], "Button (10,65 300x40) \"在线支付\"")) << "the pay type names the buy button";
    EXPECT_TRUE(has(trees[0], "\"晴 12-20℃\""));
    EXPECT_TRUE(has(trees[0], "\"[旗舰]\""));
    EXPECT_TRUE(has(trees[0], "\"因航空公司规定，如需行程单（发票）请至机场柜台领取。\""));
    expectScreenshot(detail);
    auto shot = readScreenshot(detail);
    ASSERT_TRUE(shot);
    EXPECT_EQ(rgbAt(*shot, 5, 64 + 100), 0xE9E9E8u) << "the header's grey";
    EXPECT_EQ(rgbAt(*shot, 5, 64 + 15), 0xFFFFFFu) << "the white day line";
    // Glyph edges blend with the background, so no fixed point is sure to have the pure colour.
    // The area is sampled every half point, 160 x 44 samples, and one exact match is enough.
    bool orange = false;
    for (double x = 120; x < 200; x += 0.5)
        for (double y = 64 + 112 + 20; y < 64 + 112 + 42; y += 0.5)
            orange = orange || rgbAt(*shot, x, y) == 0xFF6600u;
    EXPECT_TRUE(orange) << "the orange total";
}

// All steps share one program run and build on each other: the passenger added here appears in the
// order, and that order is the one cancelled. A step that misses its target therefore shows up as
// failures in later trees too.
TEST_F(FlightBookingDriverTest, ALoggedInUserBooksAFlightAndCancelsTheOrder) {
    const std::string folder = screenshotFolder();
    // ZM_KEEP_SHOTS names a folder where the screenshots stay for a person to look at.
    const char* keep = std::getenv("ZM_KEEP_SHOTS");
    const std::string shots = keep ? keep : folder;
    // Each call adds exactly one tree, so the calls' order in the script is the order of the names
    // bound to trees[0] to trees[10].
    auto shot = [&](const std::string& name) { return "dump\nscreenshot " + shots + "/" + name + ".png\n"; };
    // The pay type is tapped twice: first on the seller to open the detail, then on the detail's
    // buy button, which has the same label. The tap at 292 42 first opens the add screen and later
    // finishes it. The contact's phone is typed with no tap on its field, so the key at 272 453
    // has to move on from the name.
    const std::string script = "tap 我的\nwait 1\ntype buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 3\nidle\n"
                               "open tripSearch://home\nidle\ntap 查询\nidle\ntap 160 143\nwait 2\n"
                               "tap 在线支付\nwait 2\ntap 在线支付\nwait 3\n" + shot("form") +
                               "tap ＋添加登机人\nwait 2\n" + shot("passengers") +
                               "tap 李四(E123)\nwait 2\n"
                               // A new passenger through the add screen (its return key fills the birthday).
                               "tap ＋添加登机人\nwait 2\ntap 292 42\nwait 2\ntap 请输入真实姓名\ntype 王五\n"
                               "tap 请输入证件号码\ntype 110101199003070038\ntap 272 453\nwait 1\n" + shot("newPassenger") +
                               "tap 292 42\nwait 3\ntap 250 284\ntype 张三\ntap 272 453\ntype 13900000000\n"
                               "tap 272 453\nwait 1\n" + shot("filled") + "tap 下一步\nwait 3\n" + shot("confirm") +
                               "tap 确认付款\nwait 3\n" + shot("handoff") +
                               "open tripOrder://list\nwait 3\n" + shot("orders") +
                               "tap 160 260\nwait 2\n" + shot("detail") +
                               "swipe 160 400 160 200\nwait 1\ntap 取消订单\nwait 1\ntap 确定\nwait 3\n" + shot("cancelled") +
                               "open tripactivity://page?link={sandbox}/trip/web/special.htm&title="
                               "%E7%89%B9%E4%BB%B7%E6%9C%BA%E7%A5%A8\nwait 3\n"
                               // Locating is off on this machine: the locator says so once.
                               "tap 我知道了\nwait 1\n" + shot("special") +
                               "tap 杭州-北京 ¥600起\nwait 3\n" + shot("pageSearch") + "quit\n";
    std::string output;
    ASSERT_EQ(runProgram(script, output), 0) << output << readFile(temporaryFolder() + "/err.txt");
    // A command can be answered with an error while the program still exits with 0, so the replies
    // are checked as well.
    EXPECT_EQ(output.find("\nerror "), std::string::npos) << output;
    const auto trees = dumps(output);
    // One tree for each shot() call in the script; adding or removing a call means changing this
    // count and the references below.
    ASSERT_EQ(trees.size(), 11u) << output;
    const std::string &form = trees[0], &passengers = trees[1], &newPassenger = trees[2], &filled = trees[3],
                      &confirm = trees[4], &handOff = trees[5], &orders = trees[6], &detail = trees[7],
                      &cancelled = trees[8], &special = trees[9], &pageSearch = trees[10];
    EXPECT_TRUE(has(form, "controller ZMFlightFillOrderViewController")) << form;
    EXPECT_TRUE(has(form, "\"＋添加登机人\"") && has(form, "\"＋从通讯录导入\""));
    EXPECT_FALSE(has(form, "是否需要发票")) << "a flagship seller: no receipt section";
    EXPECT_TRUE(has(passengers, "controller ZMFlightPassenerListViewController")) << passengers;
    EXPECT_TRUE(has(passengers, "\"李四(E123)\"") && has(passengers, "\"李小四(E124)\""));
    EXPECT_TRUE(has(newPassenger, "controller ZMFlightPassengerAddViewController")) << newPassenger;
    // Only the number was typed: its seventh to fourteenth digits, 19900307, give the date
    // 1990-03-07.
    EXPECT_TRUE(has(newPassenger, "\"1990-03-07\"") && has(newPassenger, "\"成人\"")) << "the birthday of the number";
    EXPECT_TRUE(has(filled, "\"李四\"") && has(filled, "\"E123\"")) << filled;
    EXPECT_TRUE(has(filled, "\"王五\"") && has(filled, "\"110101199003070038\""));
    EXPECT_TRUE(has(filled, "TextField (110,10 190x24) \"张三\"") && has(filled, "\"13900000000\""));
    EXPECT_TRUE(has(confirm, "controller ZMFlightOrderConfirmViewController")) << confirm;
    // Two passengers at 2560 each make 5120.
    EXPECT_TRUE(has(confirm, "\"¥5120\"") && has(confirm, "\"(含机票¥2400+机建¥50+燃油¥110)x2\""));
    EXPECT_TRUE(has(confirm, "\"李四(E123)\"") && has(confirm, "\"王五(110101199003070038)\""));
    EXPECT_TRUE(has(confirm, "\"张三(13900000000)\""));
    EXPECT_TRUE(has(confirm, "\"确认付款\""));
    // This tree is checked only for what has gone, and its picture is left out of the screenshot
    // checks below.
    EXPECT_FALSE(has(handOff, "ZMFlightOrderConfirmViewController")) << "the payment took over: " << handOff;
    EXPECT_TRUE(has(orders, "controller ZMFlightOrderViewController")) << orders;
    EXPECT_TRUE(has(orders, "\"¥5120\"") && has(orders, "\"(共2人)\"")) << orders;
    EXPECT_TRUE(has(orders, "\"订单号:1001\"") && has(orders, "\"MU5131\"")) << "the booked flight";
    EXPECT_TRUE(has(detail, "controller ZMFlightOrderDetailViewController")) << detail;
    // Nothing was paid at the hand-off, so the order still offers both payment and cancelling.
    EXPECT_TRUE(has(detail, "\"立即付款\"") && has(detail, "\"取消订单\"") && has(detail, "\"张三(13900000000)\""));
    EXPECT_TRUE(has(detail, "东航") && has(detail, "MU5131") && has(detail, "13:30")) << detail;
    EXPECT_TRUE(has(cancelled, "controller ZMFlightOrderViewController")) << cancelled;
    EXPECT_FALSE(has(cancelled, "ZMFlightOrderDetailViewController")) << "the detail closed itself";

    EXPECT_TRUE(has(special, "controller ZMActivityWebViewController")) << special;
    // The route carries the title percent-encoded, and it must come out decoded here.
    EXPECT_TRUE(has(special, "\"特价机票\"") && has(special, "\"(共12个结果)\"")) << "the page's report";
    EXPECT_TRUE(has(special, "\"城市\""));
    // Tapping a fare inside the web page has to lead to the program's own flight list.
    EXPECT_TRUE(has(pageSearch, "controller ZMFlightListViewController")) << pageSearch;

    for (const char* name : {"form", "passengers", "newPassenger", "filled", "confirm", "orders", "detail", "cancelled", "special",
                             "pageSearch"})
        expectScreenshot(shots + "/" + name + ".png");
    // The new order's stamp: unpaid (orange) before the cancellation, closed (grey) after it.
    auto stampColours = [&](const std::string& name) {
        std::set<std::uint32_t> colours;
        if (auto shot = readScreenshot(shots + "/" + name + ".png"))
            for (double x = 215; x < 295; x += 1)
                for (double y = 64 + 55; y < 64 + 110; y += 1)
                    colours.insert(rgbAt(*shot, x, y));
        return colours;
    };
    const auto before = stampColours("orders"), after = stampColours("cancelled");
    EXPECT_TRUE(before.count(0xFF6600u)) << "the orange unpaid stamp";
    // An empty set would pass this check too; the grey expected next is what proves the picture
    // was read.
    EXPECT_FALSE(after.count(0xFF6600u));
    EXPECT_TRUE(after.count(0x8C8C8Cu)) << "the grey closed stamp";
    auto confirmShot = readScreenshot(shots + "/confirm.png");
    ASSERT_TRUE(confirmShot);
    // Here a single row across the total is enough, sampled every half point.
    bool orange = false;
    for (double x = 10; x < 80; x += 0.5)
        orange = orange || rgbAt(*confirmShot, x, 64 + 28) == 0xFF6600u;
    EXPECT_TRUE(orange) << "the orange total";
}

}  // namespace
