// The program started a second time on the same data folder, as a person starts it again: the chatting
// account logged in on the first start, left the home page and quit; the second start logs in to messaging
// by itself with the stored login, shows the messaging tab's unread badge and opens a seller's chat.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class SecondStartDriverTest : public zmtest::DriverTest {};

TEST_F(SecondStartDriverTest, TheSecondStartLogsInToMessagingAndShowsWhatTheFirstShowed) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    const std::string folder = kept ? kept : temporaryFolder();
    std::string output;
    ASSERT_EQ(runProgram("tap 消息\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nidle\n"
                         "waitfor 客户端新版本已发布\ntap 搜索\nidle\nquit\n",
                         output),
              0)
        << output << readFile(temporaryFolder() + "/err.txt");

    zmtest::StepScript steps(folder + "/second");
    std::filesystem::create_directories(folder + "/second");
    steps.step("idle\nwait 1\nidle", "started");
    steps.step("open talkTo://sandbox_seller\nwaitfor 2012-06-10 05:26", "chat");
    ASSERT_TRUE(runSteps(steps, &output));
    // Logged in to messaging without a word from the person: the unread badge on the messaging tab.
    expectShows(steps, "started", {"ZMTabBar", "badge 消息="});
    // The seller's chat connects with the stored login.
    expectShows(steps, "chat", {"controller ZMChatViewController", "\"sandbox_seller\""});
    EXPECT_EQ(output.find("登录失败"), std::string::npos) << output;
}

}  // namespace
