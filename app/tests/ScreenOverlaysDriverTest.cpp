// Screens that show a page over the tab bar controller's view (the promotion notices of the lottery hall and
// the flight home): the notice closes by its own button and opens again, and leaving the screen with the notice
// up takes it along, so the screens under it and the tabs take taps again.

#include "DriverTestSupport.h"

#include "sandbox/AppServicesEndpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zmtest::StepScript;

class ScreenOverlaysDriverTest : public zmtest::DriverTest {
protected:
    // The notices' end times are worked out on the day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
    void SetUp() override {
        zm::sandbox::setLotteryTipVariant(zm::sandbox::kLotteryTipDefault);
        zm::sandbox::setFlightTipVariant("detail");
        DriverTest::SetUp();
    }
    void TearDown() override {
        DriverTest::TearDown();
        zm::sandbox::setFlightTipVariant(zm::sandbox::kFlightTipDefault);
    }
};

TEST_F(ScreenOverlaysDriverTest, ANoticeClosesReopensAndLeavesWithItsScreen) {
    struct Case {
        const char* name;
        const char* route;
        const char* banner;
        const char* line;    // a line of the notice only
        const char* screen;  // a text of the screen under it
    };
    for (const Case& c : std::vector<Case>{
             {"hall", "lotteryHall://", "购彩送好礼，活动进行中", "活动期间每日首次购彩满10元，即送2元彩金。", "双色球"},
             {"flight", "tripSearch://home", "机票立减活动进行中", "活动期间预订国内机票，每单立减20元。", "出发城市"},
         }) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        StepScript steps(screenshotFolder());
        // A tap ends the home page's first-run hint, which lies over the window.
        steps.then(std::string("wait 2\nidle\ntap 160 300\nwait 1\nopen ") + c.route + "\nwait 2\nidle");
        steps.step(std::string("tap ") + c.banner + "\nwait 1", name + "-notice");
        // The close button in the notice's top right corner.
        steps.step("tap 301 78\nwait 1", name + "-closed");
        steps.step(std::string("tap ") + c.banner + "\nwait 1", name + "-again");
        // The navigation bar's back button is still uncovered above the notice.
        steps.step("tap 首页\nwait 1\nidle", name + "-left");
        steps.step("tap 搜索\nwait 1\nidle", name + "-search-tab");
        steps.step("tap 首页\nwait 1\nidle", name + "-home-tab");
        steps.then("quit");
        std::string output;
        ASSERT_TRUE(runSteps(steps, &output));
        EXPECT_EQ(output.find("error"), std::string::npos) << output;

        const auto shows = StepScript::shows;
        EXPECT_TRUE(shows(steps.dump(name + "-notice"), c.line)) << steps.dump(name + "-notice");
        EXPECT_FALSE(shows(steps.dump(name + "-closed"), c.line)) << steps.dump(name + "-closed");
        EXPECT_TRUE(shows(steps.dump(name + "-closed"), c.screen));
        EXPECT_TRUE(shows(steps.dump(name + "-again"), c.line)) << "the banner opens it again";
        for (const char* gone : {"-left", "-search-tab", "-home-tab"})
            EXPECT_FALSE(shows(steps.dump(name + gone), c.line)) << gone << "\n" << steps.dump(name + gone);
        EXPECT_FALSE(shows(steps.dump(name + "-left"), c.banner)) << "the screen has gone";
        EXPECT_TRUE(shows(steps.dump(name + "-search-tab"), "controller SearchTabRootController"))
            << steps.dump(name + "-search-tab");

        // Pixels: the notice's dark grey over the screen's middle, then the home page's light one there again.
        auto notice = readScreenshot(steps.shot(name + "-notice"));
        auto home = readScreenshot(steps.shot(name + "-home-tab"));
        ASSERT_TRUE(notice && home);
        const auto grey = [](int r, int g, int b) { return r < 110 && g < 110 && b < 110; };
        EXPECT_GT(pixelsWhere(notice, {40, 340, 240, 20}, grey), 18000u) << "the notice covers the screen";
        EXPECT_LT(pixelsWhere(home, {40, 340, 240, 20}, grey), 2000u) << "nothing of the notice is left";
    }
}

}  // namespace
