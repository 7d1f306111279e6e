// The account tab in the running program against the sandbox: 我的 asks for the login, the page shows the
// header, the order counts and the notices; a pull refreshes it; the favourites in both kinds; the address
// book: a new address through the editor and its division picker, one set as default, one swiped away and
// one whose delete the server refuses; then the logout, which leaves the home tab with the login window on
// top. The safe code set from the settings: each digit typed shows its dot in its own box.

#include "DriverTestSupport.h"

#include "sandbox/FaultModes.h"
#include "sandbox/HomeContainerEndpoint.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using zmtest::StepScript;

class AccountTabDriverTest : public zmtest::DriverTest {
protected:
    static std::size_t count(const std::string& dump, const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = dump.find(text); at != std::string::npos; at = dump.find(text, at + 1))
            ++found;
        return found;
    }
};

TEST_F(AccountTabDriverTest, LoginRefreshFavouritesAddressesAndLogout) {
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;
    steps.step("tap 我的\nwait 1", "account-login");
    steps.step(std::string(zmtest::kBuyerLogIn) + "\nwait 4\nidle", "account-page");
    steps.step("swipe 160 150 160 420\nwait 3", "account-pulled");
    steps.step("swipe 160 300 160 60\nwait 2", "account-scrolled");
    steps.step("tap 收藏夹\nwait 3", "account-favourite-items");
    steps.step("tap 店铺收藏\nwait 3", "account-favourite-shops");
    steps.then("back\nwait 1");
    steps.step("tap 收货地址管理\nwait 3", "account-addresses");
    steps.step("tap 添加新地址\nwait 2", "account-editor");
    // The name takes the letter keys, whose return key reads 完成 as the field asks; the phone number the
    // number pad, which has no return key.
    steps.step("tap 收货人姓名\ntype 张三", "account-letter-keys");
    steps.step("tap 手机号码\ntype 13800000009", "account-number-pad");
    steps.step("tap 邮政编码\ntype 310013\ntap 所在地区\nwait 3", "account-picker");
    steps.step("tap 浙江省\nwait 3", "account-province");
    steps.step("tap 街道门牌\ntype 文一路9号\ntap 保存\nwait 3", "account-saved");
    // The list closed the editor; the new address is its fourth row.
    steps.step("tap 确定\nwait 2", "account-added");
    steps.step("tap 160 263\nwait 2", "account-detail");
    // The detail closes itself once the server set the default.
    steps.step("tap 设置成默认收货地址\nwait 3", "account-default");
    // The first row swiped and deleted; then the second (the address the server keeps) refused.
    steps.step("swipe 290 101 60 101\nwait 1", "account-swiped");
    steps.step("tap 删除\nwait 3", "account-deleted");
    steps.step("swipe 290 155 60 155\nwait 1\ntap 删除\nwait 3", "account-refused");
    steps.then("tap 确定\nwait 1\nback\nwait 2\nswipe 160 150 160 350\nwait 2");
    steps.step("tap 289 100\nwait 2", "account-settings");
    // The payment app is installed (the shipped settings): the panel offers 快捷支付 and its first row reads 退出登录.
    steps.step("tap 退出登录\nwait 1", "account-sheet");
    steps.step("tap 确定\nwait 3", "account-logged-out");
    steps.step("tap 取消\nwait 2", "account-home");
    steps.then("quit");

    ASSERT_TRUE(runSteps(steps));

    EXPECT_TRUE(shows(steps.dump("account-login"), "请输入密码")) << "the tab asks for the login first";
    const std::string& page = steps.dump("account-page");
    for (const char* text : {"controller AccountTabRootController", "\"sandbox_buyer\"", "\"买家信用: 1288\"",
                             "\"彩票订单\"", "\"机票订单\"", "\"三个月内成功订单\""})
        EXPECT_TRUE(shows(page, text)) << text << "\n" << page;
    // The notice strip turns on its own timer: idle waits for its next turn when it is due soon.
    EXPECT_TRUE(shows(page, "\"双十二订单发货提醒\"") || shows(page, "\"收货地址可设默认\"")) << page;
    // The strip floats over the table's last rows: a notice's face hides the row's title under it, no words
    // drawn over words.
    if (shows(page, "\"收货地址可设默认\"") || shows(page, "\"双十二订单发货提醒\"")) {
        EXPECT_EQ(pixelsWhere(readScreenshot(steps.shot("account-page")), {12, 64 + 318, 80, 40},
                              [](int r, int g, int b) { return r + g + b < 200; }),
                  0u)
            << "the row's title under the notice";
    }
    for (const char* text : {"\"收藏夹\"", "\"收货地址管理\""})
        EXPECT_TRUE(shows(steps.dump("account-scrolled"), text)) << text;
    EXPECT_FALSE(shows(page, "\"...\"")) << "the counts and credits arrived\n" << page;
    // The avatar the sandbox's avatar service draws, and the finished orders' picture.
    auto pagePicture = readScreenshot(steps.shot("account-page"));
    EXPECT_GT(pixelsNear(pagePicture, {12, 66, 56, 12}, 252, 200, 140), 50u) << "the avatar's warm ground";
    EXPECT_GT(pixelsNear(pagePicture, {2, 64 + 252 + 14, 26, 26}, 150, 110, 200), 50u) << "the finished orders' disc";
    EXPECT_TRUE(shows(steps.dump("account-pulled"), "\"三个月内成功订单\"")) << "the page again after the pull";

    const std::string& items = steps.dump("account-favourite-items");
    EXPECT_TRUE(shows(items, "controller ZMFavoriteListController")) << items;
    EXPECT_TRUE(shows(items, "\"宝贝收藏\"")) << items;
    const std::string& shops = steps.dump("account-favourite-shops");
    EXPECT_TRUE(shows(shops, "\"店铺收藏\"")) << shops;
    EXPECT_NE(items, shops);

    const std::string& book = steps.dump("account-addresses");
    EXPECT_EQ(count(book, "\"王小明 "), 2u) << book;
    EXPECT_TRUE(shows(book, "\"李华 上海市上海市黄浦区\"")) << book;
    EXPECT_TRUE(shows(steps.dump("account-editor"), "\"新建收货地址\""));
    const auto keysOf = [&](const std::string& step) {
        const std::string& dump = steps.dump(step);
        const auto at = dump.find("KeyboardView (");
        return at == std::string::npos ? std::string() : dump.substr(at);
    };
    const std::string letters = keysOf("account-letter-keys"), pad = keysOf("account-number-pad");
    for (const char* key : {"\"q\"", "\"空格\"", "\"完成\""})
        EXPECT_TRUE(shows(letters, key)) << key << "\n" << letters;
    EXPECT_FALSE(shows(letters, "\"换行\""));
    for (const char* key : {"\"1\"", "\"0\"", "label \"删除\""})
        EXPECT_TRUE(shows(pad, key)) << key << "\n" << pad;
    EXPECT_FALSE(shows(pad, "\"完成\"") || shows(pad, "\"q\"")) << pad;
    const std::string& picker = steps.dump("account-picker");
    EXPECT_TRUE(shows(picker, "PickerView")) << picker;
    EXPECT_TRUE(shows(steps.dump("account-saved"), "\"地址上传成功！\"")) << steps.dump("account-saved");
    EXPECT_TRUE(shows(steps.dump("account-province"), "\"浙江省杭州市上城区\"")) << "the picked province and its first city and district";
    EXPECT_TRUE(shows(steps.dump("account-added"), "\"张三 浙江省杭州市上城区\"")) << steps.dump("account-added");
    EXPECT_TRUE(shows(steps.dump("account-detail"), "\"收货地址:张三\"")) << steps.dump("account-detail");
    EXPECT_TRUE(shows(steps.dump("account-swiped"), "\"删除\"")) << steps.dump("account-swiped");
    EXPECT_TRUE(shows(steps.dump("account-refused"), "\"删除地址失败，请稍候再试\"")) << steps.dump("account-refused");

    EXPECT_TRUE(shows(steps.dump("account-sheet"), "\"确定要退出登录吗\"")) << steps.dump("account-sheet");
    const std::string& out = steps.dump("account-logged-out");
    EXPECT_TRUE(shows(out, "controller LoginWindowController")) << "the login window on top\n" << out;
    EXPECT_TRUE(shows(steps.dump("account-home"), "controller HomeTabRootController")) << "the home tab behind it";
    EXPECT_EQ(count(steps.dump("account-deleted"), "\"王小明 "), 1u) << "the swiped address went";
    EXPECT_TRUE(shows(steps.dump("account-refused"), "\"李华 上海市上海市黄浦区\"")) << "the refused one stays";
}

// 我的 opened before the home configuration arrived (held here for 12 s, within the client's 20 s time-out): the
// page shows without the medal button, and gains it, with the account's medal count, once the configuration
// turns medals on.
TEST_F(AccountTabDriverTest, TheMedalButtonComesWithALateHomeConfiguration) {
    // Held long enough for the login to end first on a busy machine; the page is waited for, not the answer.
    m_sandbox->faults().set(zm::sandbox::kHomeContainerPath, {zm::sandbox::FaultMode::Slow, 1, 12});
    StepScript steps(screenshotFolder());
    // The login sheet's slide away ends before the page is looked at.
    steps.step("tap 我的\nwait 1\n" + std::string(zmtest::kBuyerLogIn) + "\nwaitfor 我的祖玛罗 20\nwait 1", "medal-early");
    steps.step("waitfor 我的勋章 40\nidle\nwait 1", "medal-later");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    const std::string& early = steps.dump("medal-early");
    EXPECT_TRUE(StepScript::shows(early, "controller AccountTabRootController")) << early;
    EXPECT_TRUE(StepScript::shows(early, "ZMMutableBarButtonItems (-10,0 64x44)")) << "奎洛 alone\n" << early;
    const std::string& later = steps.dump("medal-later");
    EXPECT_TRUE(StepScript::shows(later, "ZMMutableBarButtonItems (-10,0 120x44)")) << later;
    EXPECT_TRUE(StepScript::shows(later, "Button (64,6.5 46x31) \"4\"")) << "the medal button with the count\n" << later;
    // Pixels: the medal button's orange face right of 奎洛.
    const auto shot = readScreenshot(steps.shot("medal-later"));
    const auto before = readScreenshot(steps.shot("medal-early"));
    ASSERT_TRUE(shot && before);
    const auto orange = [](int r, int g, int b) { return r > 200 && g > 90 && g < 190 && b < 80; };
    EXPECT_GT(pixelsWhere(shot, {64, 30, 40, 24}, orange), 300u);
    EXPECT_LT(pixelsWhere(before, {64, 30, 40, 24}, orange), 50u);
}

TEST_F(AccountTabDriverTest, TheSafeCodeShowsEachDigitTypedInItsOwnBox) {
    StepScript steps(screenshotFolder());
    steps.then("tap 我的\nwait 1");
    steps.then(std::string(zmtest::kBuyerLogIn) + "\nwait 4\nidle");
    steps.step("tap 设置\nwait 1\nidle\ntap 安全码设置\nwait 1\nidle", "safecode-settings");
    steps.step("tap 启用安全码\nwait 1\nidle", "safecode-empty");
    steps.step("tap 1\nwait 1", "safecode-one");
    steps.step("tap 2\nwait 1", "safecode-two");
    // Two digits at once (pasted) still take a box each; the fourth asks for the code again.
    steps.step("type 34\nwait 1", "safecode-again");
    steps.step("type 1234\nwait 2", "safecode-set");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    // The boxes' frames in the entry screen and the screen's own place in the window.
    const std::string& empty = steps.dump("safecode-empty");
    expectShows(steps, "safecode-empty", {"\"请输入安全密码\"", "KeyboardView"});
    const auto screen = frameOf(empty, "controller ZMPrivacySetViewController");
    ASSERT_TRUE(screen) << empty;
    const auto dotsIn = [&](const std::string& step, double left) {
        auto picture = readScreenshot(steps.shot(step));
        return picture ? pixelsWhere(picture, {left + 8, screen->y() + 132, 34, 34},
                                     [](int r, int g, int b) { return r < 80 && g < 80 && b < 80; })
                       : 0u;
    };
    constexpr double kBoxes[] = {45, 105, 165, 225};
    const struct {
        const char* step;
        int filled;
    } cases[] = {{"safecode-empty", 0}, {"safecode-one", 1}, {"safecode-two", 2}, {"safecode-again", 0}};
    for (const auto& c : cases)
        for (int box = 0; box < 4; ++box) {
            const std::size_t dark = dotsIn(c.step, kBoxes[box]);
            if (box < c.filled)
                EXPECT_GT(dark, 30u) << c.step << ": box " << box + 1 << " shows its digit's dot";
            else
                EXPECT_EQ(dark, 0u) << c.step << ": box " << box + 1 << " stays empty";
        }
    expectShows(steps, "safecode-again", {"\"请再次输入安全码\""});
    // Typed twice alike, the code is set and the settings offer to turn it off.
    expectShows(steps, "safecode-set", {"controller ZMSecuritySettingsViewController", "关闭安全码"});
}

// The settings gear says what it is to a screen reader, and the safety code's row, its words pushed right with
// blanks, is tapped by the words a person reads: "启用安全码" opens the code's entry.
TEST_F(AccountTabDriverTest, TheGearAndTheSafetyCodeRowAreTappedByWhatTheySay) {
    StepScript steps(screenshotFolder());
    steps.then("tap 我的\nwait 1\ntype buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 3\nidle");
    steps.step("tap 设置\nwait 1\nidle\ntap 安全码设置\nwait 1\nidle", "safety-code");
    steps.step("tap 启用安全码\nwait 1\nidle", "safety-code-on");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));
    expectShows(steps, "safety-code", {"controller ZMSecuritySettingsViewController", "\"                    启用安全码\""});
    expectShows(steps, "safety-code-on", {"controller ZMPrivacySetViewController", "\"请输入安全密码\""});
}

// An order row tapped and back tapped while the orders still slide in, at once and halfway: the account page is
// back with its rows, by view tree and pixels (its stack was left empty, a bare navigation bar), and the row then
// opens its orders as before.
TEST_F(AccountTabDriverTest, BackWhileTheOrdersSlideInLeavesThePageOnScreen) {
    StepScript steps(screenshotFolder());
    steps.then("tap 我的\nidle");
    steps.then(std::string(zmtest::kBuyerLogIn) + "\nwaitfor 待买家确认收货订单 20\nidle");
    steps.step("tap 待买家确认收货订单\nback\nidle", "back-at-once");
    steps.step("tap 待买家确认收货订单\nwait 0.15\nback\nidle", "back-halfway");
    steps.step("tap 待买家确认收货订单\nidle", "orders-after");
    steps.then("back\nidle\nquit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    const auto dark = [](int r, int g, int b) { return r + g + b < 200; };
    const auto green = [](int r, int g, int b) { return g > r + 40 && g > b + 40; };
    for (const char* step : {"back-at-once", "back-halfway"}) {
        SCOPED_TRACE(step);
        const std::string& page = steps.dump(step);
        for (const char* text : {"controller AccountTabRootController", "\"待买家付款订单\"", "\"待买家确认收货订单\"",
                                 "\"三个月内成功订单\""})
            EXPECT_TRUE(StepScript::shows(page, text)) << text << "\n" << page;
        EXPECT_FALSE(StepScript::shows(page, "controller TradeListController")) << page;
        // The shipped orders' row, 198 points down the table below the bar: its green disc and its title.
        const auto shot = readScreenshot(steps.shot(step));
        ASSERT_TRUE(shot);
        EXPECT_GT(pixelsWhere(shot, {0, 64 + 198 + 12, 30, 30}, green), 200u);
        EXPECT_GT(pixelsWhere(shot, {39, 64 + 198 + 16, 200, 22}, dark), 200u);
    }
    EXPECT_TRUE(StepScript::shows(steps.dump("orders-after"), "controller TradeListController"))
        << steps.dump("orders-after");
}

}  // namespace
