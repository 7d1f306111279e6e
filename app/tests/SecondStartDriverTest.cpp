// The program started a second time on the same data folder, as a person starts it again: the chatting
// account logged in on the first start, left the home page and quit; the second start logs in to messaging
// by itself with the stored login, shows the messaging tab's unread badge and the home page that the first
// start fetched (its banner loaded), and opens a seller's chat. A start after more than 300 s away logs in to
// messaging only when the person asks for it: a chat entry logs in and connects.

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

// When the last run left messaging (a quit resigns), as the program keeps it in its preferences.
constexpr const char* kHibernatedAtKey = "messagingHibernatedAt";

TEST_F(SecondStartDriverTest, AStartAfterMoreThanFiveMinutesAwayLogsInOnlyFromAChatEntry) {
    const std::string folder = screenshotFolder();
    std::string output;
    ASSERT_EQ(runProgram("tap 消息\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nidle\n"
                         "tap 首页\nidle\nquit\n",
                         output),
              0)
        << output << readFile(temporaryFolder() + "/err.txt");
    ASSERT_GE(messagingLogins(), 1u) << "the first start logged in to messaging";

    // The quit's time, read from the program's preferences on the same data folder, moved 301 s back: as if
    // the person came back five minutes and a second later. The test clock's jumps put the program's time
    // ahead of the real time, where the next start's clock begins again: the earlier of the two counts.
    fnd::UserDefaults::resetStandardUserDefaults();
    {
        auto& defaults = fnd::UserDefaults::standardUserDefaults();
        const auto quitAt = defaults.dateForKey(kHibernatedAtKey);
        ASSERT_TRUE(quitAt) << "the quit kept when it left messaging";
        const double leftAt = std::min(*quitAt, fnd::SystemClock().now());
        ASSERT_TRUE(defaults.setObjectForKey(fnd::Date(leftAt - 301), kHibernatedAtKey));
        ASSERT_TRUE(defaults.synchronize());
    }
    fnd::UserDefaults::resetStandardUserDefaults();
    fnd::UserDefaults::waitForPendingWrites();
    m_sandbox->messaging().clearReceived();

    zmtest::StepScript steps(folder + "/third");
    std::filesystem::create_directories(folder + "/third");
    // Settled after the start (where the second start had logged in by itself); the logins are counted once
    // its screenshot is on disk, while the program waits for them before the chat entry.
    steps.step("idle\nwait 1\nidle", "started");
    steps.then(awaitRelease());
    steps.step("open talkTo://sandbox_seller\nwaitfor 2012-06-10 05:26", "chat");
    std::size_t loginsAtStart = 0;
    const HeldAnswers counted{"started", [&] { loginsAtStart = messagingLogins(); }};
    ASSERT_TRUE(runSteps(steps, &output, &counted));
    EXPECT_EQ(loginsAtStart, 0u) << "no messaging login without the person";
    expectShows(steps, "started", {"ZMTabBar", "controller HomeTabRootController"});
    // The chat entry logs in with the stored login and connects.
    expectShows(steps, "chat", {"controller ZMChatViewController", "\"sandbox_seller\""});
    EXPECT_EQ(output.find("登录失败"), std::string::npos) << output;
    EXPECT_GE(messagingLogins(), 1u) << "the chat entry logged in";
}

}  // namespace
