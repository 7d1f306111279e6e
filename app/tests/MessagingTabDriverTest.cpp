// The messaging tab in the running program against the sandbox: the tab asks for the login, the chatting
// account's conversations arrive with their badges, the help page, the search, a conversation with its
// links opened in the in-chat browser (loaded and failed), a row swiped and deleted, still gone after a
// restart; the check-code account meets the check-code screen and logs in with the code to an empty list, or
// meets the wrong-code alert.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class MessagingTabDriverTest : public zmtest::DriverTest {
protected:
    // Runs the steps, each followed by a dump and a screenshot under the name; answers the dumps.
    std::vector<std::string> walk(const std::string& start, const std::vector<std::pair<std::string, std::string>>& steps,
                                  std::vector<std::string>& shots) {
        const std::string folder = screenshotFolder();
        std::string script = start;
        for (const auto& [commands, name] : steps) {
            script += commands + "dump\nscreenshot " + folder + "/messaging-" + name + ".png\n";
            shots.push_back(folder + "/messaging-" + name + ".png");
        }
        script += "quit\n";
        std::string output;
        const int status = runProgram(script, output);
        EXPECT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
        auto trees = dumpsOf(output);
        EXPECT_EQ(trees.size(), steps.size()) << output;
        for (const auto& shot : shots)
            expectScreenshot(shot);
        trees.resize(steps.size());
        return trees;
    }
};

TEST_F(MessagingTabDriverTest, TheConversationsTheSearchTheBrowserAndDeleting) {
    std::vector<std::string> shots;
    const auto trees = walk("tap 消息\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nidle\nwaitfor 客户端新版本已发布\nwait 1\n",
                            {{"", "list"},
                             {"tap 帮助\nwait 2\n", "help"},
                             {"back\nwait 1\ntap 搜索最近联系人\ntype cafe\nwait 1\n", "search"},
                             {"tap 取消\nwait 1\ntap tea_house\nwait 2\n", "chat"},
                             {"tap {sandbox}/chat/links/titled.htm\nwait 2\n", "webLoaded"},
                             {"tap 完成\nwait 1\ntap {sandbox}/chat/links/failing.htm\nwait 2\n", "webFailed"},
                             {"tap 完成\nwait 1\nback\nwait 1\nswipe 300 290 60 290\nwait 1\n", "swiped"},
                             {"tap 删除\nwait 1\n", "deleted"}},
                            shots);
    // The conversations holding messages, newest first, with their short texts and badges; none without messages.
    const std::string& list = trees[0];
    EXPECT_TRUE(has(list, "controller MessagingTabRootController") && has(list, "\"Sandbox Chatter\""));
    for (const char* text : {"\"Café Noël\"", "\"[图片]\"", "\"[语音]\"", "\"[Gif表情]\"", "\"客户端新版本已发布\"", "\"2\""})
        EXPECT_TRUE(has(list, text)) << text;
    EXPECT_FALSE(has(list, "quiet_cafe"));
    EXPECT_FALSE(has(list, "无最近联系人"));
    EXPECT_GT(pixelsNear(readScreenshot(shots[0]), {280, 115, 32, 24}, 221, 76, 13), 100u) << "the first row's badge";
    EXPECT_TRUE(has(trees[1], "controller ZMPageTableViewController")) << trees[1];
    // The search: nicks alone, case and accents ignored.
    EXPECT_TRUE(has(trees[2], "\"Café Noël\"") && has(trees[2], "\"CAFE corner\""));
    EXPECT_FALSE(has(trees[2], "quiet_cafe")) << "a conversation without messages is never found";
    EXPECT_TRUE(has(trees[2], "\"取消\"")) << "the search bar's cancel button, in the program's language";
    // The conversation, then its links in the in-chat browser: the page's title, then the failure.
    EXPECT_TRUE(has(trees[3], "controller ZMChatViewController") && has(trees[3], "\"tea_house\""));
    EXPECT_TRUE(has(trees[4], "controller LinkWebViewController") && has(trees[4], "\"青花茶杯 - 小店\""));
    EXPECT_TRUE(has(trees[5], "controller LinkWebViewController") && has(trees[5], "\"载入失败!\""));
    // The opened conversation lost its badge; the swiped row offers deleting, and deleting removes it.
    EXPECT_TRUE(has(trees[6], "\"删除\""));
    EXPECT_TRUE(has(trees[6], "\"手机祖玛罗客户端运营\""));
    EXPECT_FALSE(has(trees[7], "手机祖玛罗客户端运营")) << trees[7];
    EXPECT_TRUE(has(trees[7], "\"tea_house\""));

    // Still gone after a restart: the list is read from the store again.
    std::vector<std::string> again;
    const auto restarted = walk("tap 消息\nwaitfor tea_house\n", {{"", "restarted"}}, again);
    EXPECT_TRUE(has(restarted[0], "\"tea_house\"")) << restarted[0];
    EXPECT_FALSE(has(restarted[0], "手机祖玛罗客户端运营"));
}

TEST_F(MessagingTabDriverTest, TheCheckCodeAccountTypesTheCodeAndFindsNoConversations) {
    std::vector<std::string> shots;
    const auto trees = walk("tap 消息\nwait 1\ntype guarded@sandbox.test\ntap 密码\ntype guarded-pass-1\ntap 登录\nidle\nwaitfor 安全验证\nwait 2\n",
                            {{"", "checkCode"}, {"type 4821\ntap 完成\nidle\nwaitfor Guarded\nwait 1\n", "empty"}}, shots);
    EXPECT_TRUE(has(trees[0], "controller ZMQuillixCheckCodeViewController") && has(trees[0], "\"安全验证\"")) << trees[0];
    // The code's picture, fetched from the address the messaging server gave: its brown digits.
    EXPECT_GT(pixelsNear(readScreenshot(shots[0]), {110, 140, 100, 36}, 138, 60, 18), 100u) << "the check-code picture";
    EXPECT_FALSE(has(trees[1], "ZMQuillixCheckCodeViewController")) << trees[1];
    EXPECT_TRUE(has(trees[1], "\"Guarded\"")) << "logged in with the code";
    EXPECT_TRUE(has(trees[1], "无最近联系人"));
    // The empty list's words stand below the search bar, which stays in view.
    const auto empty = frameOf(trees[1], "无最近联系人");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->y(), 44) << trees[1];
}

TEST_F(MessagingTabDriverTest, AWrongCodeMeetsTheServersRefusal) {
    std::vector<std::string> wrong;
    const auto refused = walk("tap 消息\nwait 1\ntype guarded@sandbox.test\ntap 密码\ntype guarded-pass-1\ntap 登录\nwaitfor 安全验证\nwait 2\n",
                              {{"type 0000\ntap 完成\nwaitfor 验证失败\n", "wrongCode"}}, wrong);
    EXPECT_TRUE(has(refused[0], "\"验证失败\"") && has(refused[0], "\"请重新登录!\"")) << refused[0];
}

}  // namespace
