// The program started a second time on the same data folder, as a person starts it again: the chatting
// account logged in on the first start, left the home page and quit; the second start logs in to messaging
// by itself with the stored login, shows the messaging tab's unread badge and the home page that the first
// start fetched (its banner loaded), and opens a seller's chat. A refresh of the account page keeps messaging
// logged in, and a start after more than 300 s away logs in at launch just the same.

#include "DriverTestSupport.h"

#include "messaging/core/ImCommandIds.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "sandbox/MessagingServer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class SecondStartDriverTest : public zmtest::DriverTest {
protected:
    // The messaging logins the sandbox has received since it was last cleared.
    std::size_t messagingLogins() const {
        const auto received = m_sandbox->messaging().received();
        return static_cast<std::size_t>(std::count_if(received.begin(), received.end(), [](const auto& message) {
            return message.cmdid == zm::msg::kCmdLoginPw;
        }));
    }
};

TEST_F(SecondStartDriverTest, TheSecondStartLogsInToMessagingAndShowsWhatTheFirstShowed) {
    const std::string folder = screenshotFolder();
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

namespace {

// A start after the one that logged in, later than five minutes away as an earlier build would have judged it:
// it logs in to messaging at launch with the stored login, so the badge and the conversations are there
// without a tap. Its account page's refresh keeps messaging logged in (a refresh never logs out, which would
// forget the stored login, and this run has no password to log in with again), and the start after it logs
// in at launch too.
TEST_F(SecondStartDriverTest, LaterStartsLogInAtLaunchAndARefreshKeepsTheLogin) {
    const std::string folder = screenshotFolder();
    std::string output;
    ASSERT_EQ(runProgram("tap 消息\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nidle\n"
                         "waitfor 客户端新版本已发布\ntap 首页\nidle\nquit\n",
                         output),
              0)
        << output << readFile(temporaryFolder() + "/err.txt");
    ASSERT_GE(messagingLogins(), 1u) << "the first start logged in to messaging";
    // What an earlier build kept of the quit's time, five minutes and a second back: a start ignores it.
    fnd::UserDefaults::resetStandardUserDefaults();
    {
        auto& defaults = fnd::UserDefaults::standardUserDefaults();
        ASSERT_TRUE(defaults.setObjectForKey(fnd::Date(fnd::SystemClock().now() - 301), "messagingHibernatedAt"));
        ASSERT_TRUE(defaults.synchronize());
    }
    fnd::UserDefaults::resetStandardUserDefaults();
    fnd::UserDefaults::waitForPendingWrites();

    for (const char* run : {"second", "third"}) {
        SCOPED_TRACE(run);
        m_sandbox->messaging().clearReceived();
        zmtest::StepScript steps(folder + "/" + run);
        std::filesystem::create_directories(folder + "/" + run);
        // Settled after the start; the logins are counted once its screenshot is on disk, before any tap.
        steps.step("idle\nwait 1\nidle", "started");
        steps.then(awaitRelease());
        steps.step("tap 消息\nwait 1", "conversations");
        // The account page's refresh button (the navigation bar's right button), then the messaging tab again.
        steps.step("tap 我的\nidle\ntap 292 42\nidle\nwait 1\nidle\ntap 消息\nwait 1", "refreshed");
        std::size_t loginsAtStart = 0;
        const HeldAnswers counted{"started", [&] { loginsAtStart = messagingLogins(); }};
        ASSERT_TRUE(runSteps(steps, &output, &counted));
        EXPECT_EQ(loginsAtStart, 1u) << "one messaging login at launch, with no tap";
        expectShows(steps, "started", {"ZMTabBar", "badge 消息="});
        for (const char* step : {"conversations", "refreshed"}) {
            expectShows(steps, step, {"controller MessagingTabRootController", "\"Sandbox Chatter\"", "\"tea_house\""});
            EXPECT_FALSE(zmtest::StepScript::shows(steps.dump(step), "无最近联系人")) << step;
        }
        EXPECT_EQ(output.find("登录失败"), std::string::npos) << output;
    }
}

}  // namespace
