// The login window in the running program against the sandbox: a gated tab opens it, the sandbox account
// logs in, and the tab opens; the check-code account meets the check-code panel and its picture. As the login
// succeeds its sheet slides away over the gated tab, the form it sent off the top not drawn above it.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class LoginDriverTest : public zmtest::DriverTest {
protected:
    // The tree dumped after the first (or the last) wait of the script.
    static std::string dumpAfterWait(const std::string& output, bool last) {
        const auto at = last ? output.rfind("ok wait") : output.find("ok wait");
        if (at == std::string::npos)
            return {};
        return output.substr(at, output.find("ok dump", at) - at);
    }
};

TEST_F(LoginDriverTest, AGatedTabOpensTheLoginWindowAndOpensAfterTheLogin) {
    const std::string form = temporaryFolder() + "/login.png", after = temporaryFolder() + "/after.png";
    std::string output;
    const int status = runProgram("tap 我的\nwait 1\ndump\nscreenshot " + form +
                                      "\ntype buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 3\nidle\ndump\nscreenshot " +
                                      after + "\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const std::string login = dumpAfterWait(output, false);
    EXPECT_NE(login.find("免费注册"), std::string::npos) << output;
    EXPECT_NE(login.find("手机号/会员名/邮箱"), std::string::npos);
    EXPECT_NE(login.find("请输入密码"), std::string::npos);
    EXPECT_NE(login.find("\"取消\""), std::string::npos) << "the cancel button shows its title";
    EXPECT_NE(login.find("账户名"), std::string::npos);
    const std::string done = dumpAfterWait(output, true);
    EXPECT_EQ(done.find("免费注册"), std::string::npos) << done;
    expectScreenshot(form);
    expectScreenshot(after);
}

TEST_F(LoginDriverTest, TheCheckCodeAccountMeetsThePanel) {
    const std::string panel = temporaryFolder() + "/panel.png";
    std::string output;
    const int status = runProgram("tap 我的\nwait 1\ntype newcomer@sandbox.test\ntap 密码\ntype zumaro密码2\ntap 登录\nwait 3\nidle\ndump\nscreenshot " +
                                      panel + "\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const std::string shown = dumpAfterWait(output, true);
    EXPECT_NE(shown.find("请输入图片中的验证码"), std::string::npos) << shown;
    expectScreenshot(panel);
}

// A refusal with a notice of 3,000 characters: the alert stays on the screen, its text scrolls inside the panel,
// and its button takes the tap that closes it.
TEST_F(LoginDriverTest, ALongRefusalFitsTheScreenAndItsButtonCloses) {
    zmtest::StepScript steps(screenshotFolder());
    steps.step("tap 我的\nwait 1\ntype long-notice@sandbox.test\ntap 密码\ntype any-password\ntap 登录\nwait 2\nidle", "alert");
    steps.step("swipe 160 300 160 150\nwait 1", "scrolled");
    steps.step("tap 确定\nwait 1", "closed");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    const std::string& alert = steps.dump("alert");
    expectShows(steps, "alert", {"AlertView", "\"登录失败\"", "ScrollView", "第1条：为保障您的账户安全", "\"确定\""});
    // The panel within the screen's 320 x 480 points, its button's frame included.
    const auto at = alert.find("AlertView (");
    ASSERT_NE(at, std::string::npos) << alert;
    double x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(alert.c_str() + at, "AlertView (%lf,%lf %lfx%lf)", &x, &y, &width, &height), 4) << alert;
    EXPECT_GE(y, 0) << alert;
    EXPECT_LE(y + height, 480) << alert;
    EXPECT_GE(x, 0);
    EXPECT_LE(x + width, 320);
    EXPECT_NE(steps.dump("scrolled"), alert) << "the notice scrolled inside the panel";
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("closed"), "AlertView")) << steps.dump("closed");
    expectShows(steps, "closed", {"免费注册"});
}

// The account field's clear button: drawn at the field's right end while it is edited with some text; a tap on it
// empties the field, which keeps the keyboard for what is typed next.
TEST_F(LoginDriverTest, TheAccountFieldsClearButtonEmptiesIt) {
    zmtest::StepScript steps(screenshotFolder());
    steps.step("tap 我的\nwait 1\ntype buyer@sandbox.test", "typed");
    // The field ends at x 290 of the window, its row's middle at y 96: the button's middle is near (280, 96).
    steps.step("tap 280 96\nwait 1", "cleared");
    steps.step("type seller@sandbox.test", "retyped");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    expectShows(steps, "typed", {"\"buyer@sandbox.test\""});
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("cleared"), "buyer@sandbox.test")) << steps.dump("cleared");
    expectShows(steps, "cleared", {"手机号/会员名/邮箱"});
    expectShows(steps, "retyped", {"\"seller@sandbox.test\""});
    // The grey disc (white 0.7) around the button's middle while there is text, none once it is empty.
    const gfx::Rect button{271, 87, 19, 19};
    const auto typed = readScreenshot(steps.shot("typed"));
    const auto cleared = readScreenshot(steps.shot("cleared"));
    ASSERT_TRUE(typed && cleared);
    EXPECT_GT(pixelsNear(typed, button, 178, 178, 178), 600u);
    EXPECT_LT(pixelsNear(cleared, button, 178, 178, 178), 20u);
}

// Mid-way the sheet going shows the cart above it, the cart's summary where the sheet has left; the login's
// form, sent off the top of its screen while it logs in, is not drawn there.
TEST_F(LoginDriverTest, TheSheetGoesOverTheGatedTab) {
    zmtest::StepScript steps(screenshotFolder());
    const std::string going = steps.shot("login-sheet-going");
    steps.then(std::string("tap 购物车\nwait 1\n") + zmtest::kBuyerLogIn + "\nwaitfor 编辑 20\nwait 0.1\nsnapshot " + going);
    steps.step("idle", "login-sheet-gone");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));
    expectShows(steps, "login-sheet-gone", {"\"购物车\"", "\"编辑\"", "\"结算\""});
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("login-sheet-gone"), "正在载入...")) << steps.dump("login-sheet-gone");
    const auto gone = readScreenshot(steps.shot("login-sheet-gone"));
    const auto midway = readScreenshot(going);
    ASSERT_TRUE(gone && midway);
    const std::uint32_t cream = rgbAt(gone, 160, 94);
    const auto isCream = [cream](int r, int g, int b) {
        return std::abs(r - static_cast<int>(cream >> 16)) < 6 && std::abs(g - static_cast<int>((cream >> 8) & 0xFF)) < 6 &&
               std::abs(b - static_cast<int>(cream & 0xFF)) < 6;
    };
    EXPECT_GT(pixelsWhere(midway, {0, 64, 320, 20}, isCream), 4000u) << "the cart's summary above the going sheet";
}

}  // namespace
