// The More tab in the running program against the sandbox: settings, the rating invitation before about,
// the credits after three shakes, a legal page, feedback behind the login window and its success alert;
// the account tab and feedback then open without a second login; the tab's item wears its pictures. The
// check-code account meets its panel on the way to feedback.

#include "DriverTestSupport.h"

#include "sandbox/FeedbackApi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MoreTabDriverTest : public zmtest::DriverTest {
protected:
    // The dumps of the output in order (each from "ok <previous command>" up to its "ok dump").
    static std::vector<std::string> dumps(const std::string& output) {
        std::vector<std::string> found;
        std::size_t from = 0;
        for (std::size_t at = output.find("ok dump"); at != std::string::npos; at = output.find("ok dump", at + 1)) {
            found.push_back(output.substr(from, at - from));
            from = at;
        }
        return found;
    }
    static bool shows(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }
    std::string shot(const std::string& name) { return temporaryFolder() + "/" + name + ".png"; }
    std::string step(const std::string& commands, const std::string& name) {
        return commands + "\ndump\nscreenshot " + shot(name) + "\n";
    }
};

TEST_F(MoreTabDriverTest, SettingsAboutLegalAndFeedbackWithTheAccountTabOpeningWithoutASecondLogin) {
    // A fresh data folder: the about row first invites a rating, whose not-now opens the about screen.
    const std::string script =
        step("tap 更多\nwait 1", "more") + step("tap 设置\nwait 1", "settings") + "back\nidle\n" +
        step("tap 关于本软件\nidle", "rating") + step("tap 暂不\nidle", "about") +
        step("motion shake\nwait 2\nmotion shake\nwait 2\nmotion shake\nwait 2", "credits") +
        step("motion shake\nwait 2", "fourth") + step("tap 版权信息\nwait 2", "legal") + "back\nwait 1\nback\nwait 1\n" +
        step("tap 使用反馈\nwait 1", "login") +
        step("type buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 3\nidle", "feedback") +
        step("type 希望增加夜间模式\ntap 递交\nwait 3", "sent") + step("tap 确定\nwait 1", "closed") +
        step("tap 我的\nwait 2", "account") + step("tap 更多\nwait 1\ntap 使用反馈\nwait 1", "again") + "quit\n";
    std::string output;
    const int status = runProgram(script, output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto states = dumps(output);
    ASSERT_EQ(states.size(), 13u) << output;

    for (const char* tab : {"首页", "搜索", "购物车", "消息", "我的", "更多"})
        EXPECT_TRUE(shows(states[0], std::string("TabBarButton") + " (") && shows(states[0], "\"" + std::string(tab) + "\""))
            << tab;
    const std::size_t bar = states[0].find("ZMTabBar");
    ASSERT_NE(bar, std::string::npos);
    EXPECT_GT(states[0].find("\"更多\"", bar), states[0].find("\"我的\"", bar)) << "更多 after 我的";
    for (const char* row : {"设置", "关于本软件", "使用反馈", "使用帮助"})
        EXPECT_TRUE(shows(states[0], row)) << row;
    EXPECT_TRUE(shows(states[1], "奎洛消息声音提醒"));
    EXPECT_TRUE(shows(states[1], "总是显示高清图片")) << "the program's screen is a retina one";
    EXPECT_TRUE(shows(states[1], "清除缓存"));
    // The rating invitation: an alert window over the More tab, with its not-now and rate buttons.
    const std::string& rating = states[2];
    EXPECT_TRUE(shows(rating, "AlertView")) << rating;
    for (const char* text : {"\"提示\"", "\"如果喜欢,请给我一个好评,谢谢.\"", "\"暂不\"", "\"评价\""})
        EXPECT_TRUE(shows(rating, text)) << text << "\n" << rating;
    EXPECT_FALSE(shows(rating, "Version 2.6.0")) << "the about screen waits for the answer";
    EXPECT_FALSE(shows(states[3], "AlertView")) << states[3];
    EXPECT_TRUE(shows(states[3], "Version 2.6.0 (Build 260)"));
    EXPECT_FALSE(shows(states[3], "感谢每一位提意见的用户"));
    EXPECT_TRUE(shows(states[4], "感谢每一位提意见的用户")) << "the credits after three shakes";
    EXPECT_FALSE(shows(states[5], "感谢每一位提意见的用户")) << "gone on the fourth";
    EXPECT_TRUE(shows(states[6], "WebView"));
    EXPECT_TRUE(shows(states[7], "手机号/会员名/邮箱")) << "feedback asks for the login first";
    EXPECT_TRUE(shows(states[7], "请输入密码"));
    EXPECT_TRUE(shows(states[8], "用的不爽，说两句。")) << "the feedback screen after the login";
    EXPECT_TRUE(shows(states[8], "递交"));
    // The success alert over the feedback screen; its button closes both.
    const std::string& sent = states[9];
    EXPECT_TRUE(shows(sent, "AlertView")) << sent;
    for (const char* text : {"\"提交成功\"", "\"感谢您的反馈\"", "\"确定\""})
        EXPECT_TRUE(shows(sent, text)) << text << "\n" << sent;
    const std::string& closed = states[10];
    EXPECT_FALSE(shows(closed, "AlertView")) << closed;
    EXPECT_FALSE(shows(closed, "递交")) << "the feedback screen closed\n" << closed;
    EXPECT_TRUE(shows(closed, "使用反馈")) << "back on the More tab\n" << closed;
    EXPECT_FALSE(shows(states[11], "请输入密码")) << "the account tab opens without a second login";
    EXPECT_FALSE(shows(states[11], "免费注册"));
    EXPECT_TRUE(shows(states[12], "递交")) << "feedback again without a login";

    const auto records = zm::sandbox::feedbackRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].content.find(":希望增加夜间模式"), std::string::npos);
    EXPECT_EQ(records[0].content.rfind("2_6_0:", 0), 0u);
    EXPECT_EQ(records[0].appType, "zumaro_zezevo");
    EXPECT_EQ(records[0].nick, "sandbox_buyer");

    for (const char* name : {"more", "settings", "rating", "about", "credits", "fourth", "legal", "login", "feedback",
                             "sent", "closed", "account", "again"})
        expectScreenshot(shot(name));

    // The More tab's item wears its dots: orange while the tab is selected, grey while another one is.
    const auto dotAt = [this](const std::string& name) -> std::uint32_t {
        auto picture = readScreenshot(shot(name));
        return picture ? picture->pixelAt(586, 902) : 0;  // the middle dot of the last tab button
    };
    const std::uint32_t selected = dotAt("closed"), unselected = dotAt("account");
    EXPECT_GT(selected >> 24, 200u) << std::hex << selected;
    EXPECT_LT((selected >> 8) & 0xff, 80u) << std::hex << selected;
    EXPECT_NEAR(static_cast<int>(unselected >> 24), static_cast<int>((unselected >> 8) & 0xff), 10) << std::hex << unselected;
    EXPECT_GT(unselected >> 24, 120u) << std::hex << unselected;
}

TEST_F(MoreTabDriverTest, TheCheckCodeAccountMeetsItsPanelOnTheWayToFeedback) {
    const std::string script = "tap 更多\nwait 1\ntap 使用反馈\nwait 1\n" +
                               step("type newcomer@sandbox.test\ntap 密码\ntype zumaro密码2\ntap 登录\nwait 3\nidle", "panel") +
                               "quit\n";
    std::string output;
    const int status = runProgram(script, output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto states = dumps(output);
    ASSERT_EQ(states.size(), 1u) << output;
    EXPECT_TRUE(shows(states[0], "请输入图片中的验证码")) << states[0];
    EXPECT_TRUE(zm::sandbox::feedbackRecords().empty());
    expectScreenshot(shot("panel"));
    // The check-code picture's digits are drawn dark across its middle (points 50-270 at 150).
    auto panel = readScreenshot(shot("panel"));
    ASSERT_TRUE(panel);
    int dark = 0;
    for (int x = 100; x < 540; x += 2) {
        const std::uint32_t pixel = panel->pixelAt(x, 300);
        const int level = static_cast<int>((pixel & 0xff) + ((pixel >> 8) & 0xff) + ((pixel >> 16) & 0xff));
        dark += level < 3 * 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 5) << "the check-code picture";
}

}  // namespace
