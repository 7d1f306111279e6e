// The messaging tab in the running program against the sandbox: the tab asks for the login, the chatting
// account's conversations arrive with their badges, the help page, the search, a conversation with its
// links opened in the in-chat browser (loaded and failed), a row swiped and deleted, still gone after a
// restart; the check-code account meets the check-code screen and logs in with the code to an empty list, or
// meets the wrong-code alert and enters the code again.

#include "DriverTestSupport.h"

#include "sandbox/MessagingOfflineService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// The chatter's login, up to the messaging tab.
constexpr const char* kChatterLogsInOnTheTab = "tap 消息\nidle\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\n";
// The same, then the conversations as they arrive.
const std::string kChatterSeesTheConversations = std::string(kChatterLogsInOnTheTab) + "idle\nwaitfor 客户端新版本已发布\nidle\n";

TEST_F(MessagingTabDriverTest, TheConversationsTheSearchTheBrowserAndDeleting) {
    std::vector<std::string> shots;
    const auto trees = walk(kChatterSeesTheConversations,
                            {{"", "list"},
                             {"tap 帮助\nidle\n", "help"},
                             {"back\nidle\ntap 搜索最近联系人\ntype cafe\nidle\n", "search"},
                             {"tap 取消\nidle\ntap tea_house\nidle\n", "chat"},
                             {"tap {sandbox}/chat/links/titled.htm\nidle\n", "webLoaded"},
                             {"tap 完成\nidle\ntap {sandbox}/chat/links/failing.htm\nidle\n", "webFailed"},
                             {"tap 完成\nidle\nback\nidle\nswipe 300 290 60 290\nidle\n", "swiped"},
                             {"tap 删除\nidle\n", "deleted"}},
                            shots);
    // The conversations holding messages, newest first, with their short texts and badges; none without messages.
    const std::string& list = trees[0];
    EXPECT_TRUE(has(list, "controller MessagingTabRootController") && has(list, "\"Sandbox Chatter\""));
    for (const char* text : {"\"Café Noël\"", "\"[图片]\"", "\"[语音]\"", "\"[Gif表情]\"", "\"客户端新版本已发布\"", "\"2\""})
        EXPECT_TRUE(has(list, text)) << text;
    EXPECT_FALSE(has(list, "quiet_cafe"));
    EXPECT_FALSE(has(list, "无最近联系人"));
    EXPECT_GT(pixelsNear(readScreenshot(shots[0]), {280, 115, 32, 24}, 221, 76, 13), 100u) << "the first row's badge";
    // The help page: the page document the sandbox serves, never the load failure.
    EXPECT_TRUE(has(trees[1], "controller ZMPageTableViewController")) << trees[1];
    for (const char* text : {"\"消息帮助\"", "\"与卖家聊天\"", "\"离线消息\""})
        EXPECT_TRUE(has(trees[1], text)) << text << "\n" << trees[1];
    EXPECT_FALSE(has(trees[1], "数据加载失败")) << trees[1];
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

// The list fills the room between the navigation bar and the tab bar, so the last conversation scrolls into
// sight and a finger reaches it. The service team's conversation holds one message of a kind this client has no
// bubble for: its chat shows nothing for it but its tips (no avatar spilling out of its row).
TEST_F(MessagingTabDriverTest, TheLastConversationIsReachableAndAMessageOfAnUnknownKindShowsNothing) {
    std::vector<std::string> shots;
    const auto trees = walk(kChatterSeesTheConversations,
                            {{"swipe 160 400 160 100\nidle\n", "listEnd"},
                             {"tap 再见 /:)\nidle\n", "lastChat"},
                             {"back\nidle\ntap 手机祖玛罗客户端运营\nidle\n", "unknownKind"}},
                            shots);
    const auto area = frameOf(trees[0], "controller MessagingTabRootController");
    const auto table = frameOf(trees[0], "TableView (");
    ASSERT_TRUE(area && table) << trees[0];
    EXPECT_EQ(area->height(), 367) << "the room between the bars";
    EXPECT_EQ(table->height(), area->height()) << trees[0];
    EXPECT_TRUE(has(trees[1], "controller ZMChatViewController") && has(trees[1], "\"sandbox_seller\"")) << trees[1];
    const std::string& chat = trees[2];
    EXPECT_TRUE(has(chat, "controller ZMChatViewController") && has(chat, "\"无更多历史消息记录\"")) << chat;
    const std::size_t cell = chat.find("ZMMessageViewCell (");
    ASSERT_NE(cell, std::string::npos) << chat;
    EXPECT_EQ(chat.find("ZMMessageViewCell (", cell + 1), std::string::npos) << "one message";
    const auto row = frameOf(chat, "ZMMessageViewCell (");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->height(), 6 + 35 + 35) << "its tips alone";
    const std::size_t avatar = chat.find("ZMMessageAvatarView", cell);
    ASSERT_NE(avatar, std::string::npos);
    EXPECT_NE(chat.substr(avatar, chat.find('\n', avatar) - avatar).find("hidden"), std::string::npos) << chat;
    EXPECT_FALSE(has(chat, "Bubble")) << chat;
}

// The offline-message service slow: while the messages are on their way the list shows it is loading, never
// that there are none.
TEST_F(MessagingTabDriverTest, ASlowOfflineServiceShowsLoading) {
    auto& offline = m_sandbox->messagingOfflineService();
    zmtest::StepScript steps(screenshotFolder() + "/offline-slow");
    std::filesystem::create_directories(screenshotFolder() + "/offline-slow");
    offline.setDownloadsHeld(true);
    steps.step(std::string(kChatterLogsInOnTheTab) + "waitfor 正在加载...\nwait 1", "slow");
    steps.then(awaitRelease());
    steps.step("idle\nwaitfor tea_house\nwaitfor 客户端新版本已发布\nidle", "arrived");
    const HeldAnswers answered{"slow", [&] { offline.setDownloadsHeld(false); }};
    ASSERT_TRUE(runSteps(steps, nullptr, &answered));
    expectShows(steps, "slow", {"controller MessagingTabRootController", "\"正在加载...\"", "\"Sandbox Chatter\""});
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("slow"), "无最近联系人")) << steps.dump("slow");
    expectShows(steps, "arrived", {"\"tea_house\"", "\"客户端新版本已发布\""});
}

// The offline-message service failing: the list says so, and its reload brings the messages once the service
// answers again.
TEST_F(MessagingTabDriverTest, AFailingOfflineServiceSaysSoAndItsReloadBringsTheMessages) {
    auto& offline = m_sandbox->messagingOfflineService();
    zmtest::StepScript steps(screenshotFolder() + "/offline-failing");
    std::filesystem::create_directories(screenshotFolder() + "/offline-failing");
    offline.setAnswer(zm::sandbox::OfflineAnswer::Failure);
    steps.step(std::string(kChatterLogsInOnTheTab) + "waitfor 消息加载失败\nwait 1", "failed");
    steps.then(awaitRelease());
    steps.step("tap 重新加载\nidle\nwaitfor tea_house\nwaitfor 客户端新版本已发布\nidle", "reloaded");
    const HeldAnswers serviceBack{"failed", [&] { offline.setAnswer(zm::sandbox::OfflineAnswer::Messages); }};
    ASSERT_TRUE(runSteps(steps, nullptr, &serviceBack));
    expectShows(steps, "failed", {"\"消息加载失败\"", "\"请检查您的设备是否已联网, 点击重新加载\"", "\"重新加载\""});
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("failed"), "无最近联系人"));
    // The failure stands below the search bar, which stays in view.
    const auto bar = frameOf(steps.dump("failed"), "SearchBar");
    const auto failure = frameOf(steps.dump("failed"), "ZMErrorView");
    ASSERT_TRUE(bar && failure) << steps.dump("failed");
    EXPECT_EQ(failure->y(), bar->maxY()) << steps.dump("failed");
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("failed")), {20, 64 + 12, 280, 20}, 255, 255, 255), 4000u)
        << "the search bar's white field";
    expectShows(steps, "reloaded", {"\"tea_house\"", "\"客户端新版本已发布\""});
}

TEST_F(MessagingTabDriverTest, TheCheckCodeAccountTypesTheCodeAndFindsNoConversations) {
    std::vector<std::string> shots;
    const auto trees = walk("tap 消息\nidle\ntype guarded@sandbox.test\ntap 密码\ntype guarded-pass-1\ntap 登录\nidle\nwaitfor 安全验证\nidle\n",
                            {{"", "checkCode"}, {"type 4821\ntap 完成\nidle\nwaitfor Guarded\nidle\n", "empty"}}, shots);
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

// A wrong code meets the server's refusal, and the check-code screen comes back for another try: the right code
// then logs in.
TEST_F(MessagingTabDriverTest, AWrongCodeMeetsTheServersRefusalAndCanBeEnteredAgain) {
    std::vector<std::string> shots;
    const auto trees = walk("tap 消息\nidle\ntype guarded@sandbox.test\ntap 密码\ntype guarded-pass-1\ntap 登录\nwaitfor 安全验证\nidle\n",
                            {{"type 0000\ntap 完成\nwaitfor 验证失败\n", "wrongCode"},
                             {"tap 确定\nwaitfor 安全验证\nidle\n", "checkCodeAgain"},
                             {"type 4821\ntap 完成\nidle\nwaitfor Guarded\nidle\n", "loggedIn"}},
                            shots);
    EXPECT_TRUE(has(trees[0], "\"验证失败\"") && has(trees[0], "\"请重新登录!\"")) << trees[0];
    EXPECT_TRUE(has(trees[1], "controller ZMQuillixCheckCodeViewController") && !has(trees[1], "AlertView")) << trees[1];
    EXPECT_GT(pixelsNear(readScreenshot(shots[1]), {110, 140, 100, 36}, 138, 60, 18), 100u) << "the picture again";
    EXPECT_FALSE(has(trees[2], "ZMQuillixCheckCodeViewController")) << trees[2];
    EXPECT_TRUE(has(trees[2], "\"Guarded\"")) << "logged in with the code entered again";
}

}  // namespace
