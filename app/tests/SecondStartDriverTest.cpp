// The program started a second time on the same data folder, as a person starts it again: the chatting
// account logged in on the first start, left the home page and quit; the second start logs in to messaging
// by itself with the stored login, shows the messaging tab's unread badge and the home page that the first
// start fetched (its banner loaded), and opens a seller's chat.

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
    // The first start shows the server's home page (its shop window priced) before leaving it.
    ASSERT_EQ(runProgram("waitfor ￥57\ntap 消息\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nidle\n"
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
    // The home page is the server's, kept from the first start, with its banner's pictures: never the bundle's
    // stand-in with an empty banner box.
    expectShows(steps, "started", {"ZMGirlsEverydayNewView", "ZMHomeBannerView (0,0 320x100)\n                      ScrollView (0,0 320x100)\n"
                                                   "                        StyledButton (0,0 320x100)"});
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("started"), "\"生活服务\"")) << steps.dump("started");
    // The seller's chat connects with the stored login.
    expectShows(steps, "chat", {"controller ZMChatViewController", "\"sandbox_seller\""});
    EXPECT_EQ(output.find("登录失败"), std::string::npos) << output;
}

}  // namespace
