// The login sheet that the gated tabs raise, answered before it has finished rising, as a quick person
// does: cancelled at 0.05, 0.1, 0.2 and 0.3 s from each tab that asks for it, and its 登录 tapped as early.
// As on the phone, the rising sheet holds touches off: such a tap is swallowed (or lands, when the machine
// was slow enough for the sheet to stand first), and the same tap once it stands answers it. Each time the
// window keeps its tab bar and its screens and the next tap works, up to a real login.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SheetTimingDriverTest : public zmtest::DriverTest {
protected:
    // Answered at set times of the real clock while the sheet rises: one of the walks that keep that path tested.
    bool programOnRealClock() const override { return true; }
};

// The driver's answers to the taps of a step's output ("ok tap", "error tap: ..."), in order.
std::vector<std::string> tapAnswers(const std::string& output) {
    std::vector<std::string> answers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line == "ok tap" || line.rfind("error tap: ", 0) == 0)
            answers.push_back(line);
    return answers;
}

TEST_F(SheetTimingDriverTest, ASheetAnsweredWhileRisingLeavesAWorkingWindow) {
    zmtest::StepScript steps(screenshotFolder());
    // Each answered step taps its tab, then its answer twice: at the moment given, and once the sheet stands.
    std::vector<std::string> answered;
    for (const char* tab : {"消息", "我的", "购物车"})
        for (const char* delay : {"0.05", "0.1", "0.2", "0.3"}) {
            const std::string name = std::string("cancel-") + tab + "-" + delay;
            steps.step(std::string("tap ") + tab + "\nwait " + delay + "\ntap 取消\nidle\ntap 取消\nidle\ntap 首页\nidle",
                       name);
            answered.push_back(name);
        }
    // 登录 on the empty form: the sheet asks for the nick; answered, it is cancelled.
    for (const char* delay : {"0.05", "0.1", "0.2", "0.3"}) {
        const std::string name = std::string("login-") + delay;
        steps.step(std::string("tap 我的\nwait ") + delay +
                       "\ntap 登录\nidle\ntap 登录\nwaitfor 请输入用户名\ntap 确定\nidle\ntap 取消\nidle\ntap 首页\nidle",
                   name);
        answered.push_back(name);
    }
    steps.step(std::string("tap 购物车\nwait 1\n") + zmtest::kBuyerLogIn + "\nidle", "loggedIn");
    steps.step("tap 我的\nidle", "account");

    std::string output;
    const int status = runProgram(steps.script(), output);
    ASSERT_TRUE(steps.readDumps(output)) << output;
    // One of each step's two taps is answered "no": nothing else fails.
    std::size_t failures = 0;
    for (std::size_t at = output.find("\nerror "); at != std::string::npos; at = output.find("\nerror ", at + 1))
        ++failures;
    EXPECT_EQ(failures, answered.size()) << output;
    EXPECT_EQ(status, 1) << output << readFile(temporaryFolder() + "/err.txt");

    for (const auto& name : answered) {
        SCOPED_TRACE(name);
        const std::string& tree = steps.dump(name);
        // Swallowed while rising and taken once it stands, or (on a slow machine) taken after the rise,
        // when there is nothing left for the second tap.
        const auto answers = tapAnswers(tree);
        ASSERT_GE(answers.size(), 3u) << tree;
        EXPECT_EQ(answers[0], "ok tap") << tree;
        if (answers[1] == "ok tap") {
            EXPECT_EQ(answers[2].rfind("error tap: ", 0), 0u) << tree;
        } else {
            EXPECT_EQ(answers[1].rfind("error tap: the tap was swallowed: ", 0), 0u) << tree;
            EXPECT_EQ(answers[2], "ok tap") << tree;
        }
        EXPECT_TRUE(has(tree, "ZMTabBar")) << tree;
        EXPECT_TRUE(has(tree, "controller HomeTabRootController")) << tree;
        EXPECT_FALSE(has(tree, "controller LoginWindowController")) << tree;
        expectScreenshot(steps.shot(name));
    }
    // Logged in from the sheet: the cart's own screen, then the account's.
    expectShows(steps, "loggedIn", {"ZMTabBar", "controller CartTabRootController"});
    EXPECT_FALSE(has(steps.dump("loggedIn"), "controller LoginWindowController")) << steps.dump("loggedIn");
    expectShows(steps, "account", {"ZMTabBar", "controller AccountTabRootController"});
}

}  // namespace
