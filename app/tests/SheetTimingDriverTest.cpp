// The login sheet that the gated tabs raise, answered before it has finished rising, as a quick person
// does: cancelled at 0.05, 0.1, 0.2 and 0.3 s from each tab that asks for it, and its 登录 tapped as early;
// each time the window keeps its tab bar and its screens and the next tap works, up to a real login.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class SheetTimingDriverTest : public zmtest::DriverTest {
protected:
    // Answered at set times of the real clock while the sheet rises: one of the walks that keep that path tested.
    bool programOnRealClock() const override { return true; }
};

TEST_F(SheetTimingDriverTest, ASheetAnsweredWhileRisingLeavesAWorkingWindow) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    zmtest::StepScript steps(kept ? kept : temporaryFolder());
    std::vector<std::string> answered;
    for (const char* tab : {"消息", "我的", "购物车"})
        for (const char* delay : {"0.05", "0.1", "0.2", "0.3"}) {
            const std::string name = std::string("cancel-") + tab + "-" + delay;
            steps.step(std::string("tap ") + tab + "\nwait " + delay + "\ntap 取消\nidle\ntap 首页\nidle", name);
            answered.push_back(name);
        }
    // 登录 on the empty form: the sheet asks for the nick; answered, it is cancelled.
    for (const char* delay : {"0.05", "0.1", "0.2", "0.3"}) {
        const std::string name = std::string("login-") + delay;
        steps.step(std::string("tap 我的\nwait ") + delay + "\ntap 登录\nwaitfor 请输入用户名\ntap 确定\nidle\ntap 取消\nidle\n"
                       "tap 首页\nidle",
                   name);
        answered.push_back(name);
    }
    steps.step(std::string("tap 购物车\nwait 1\n") + zmtest::kBuyerLogIn + "\nidle", "loggedIn");
    steps.step("tap 我的\nidle", "account");
    ASSERT_TRUE(runSteps(steps));
    for (const auto& name : answered) {
        SCOPED_TRACE(name);
        const std::string& tree = steps.dump(name);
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
