// The home tab in the running program against the sandbox: the strip of configured pages (the bundle's first,
// the sandbox's 3 s later), the notice and the new-version hint, swiping, pull to refresh, the search box with
// its suggestions and the hand-off to the search tab, the re-tap stepping back, and table pages by route (loaded,
// loading, failing and asking for a newer version).

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

class HomeTabDriverTest : public zmtest::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        steps = zmtest::StepScript(temporaryFolder());
    }
    // The configuration's notice ends a week after the sandbox's clock, the program's.
    bool sandboxOnRealClock() const override { return true; }
    std::string page(const std::string& name) {
        return "tablePage://" + m_sandbox->baseUrl().substr(std::string("http://").size()) + "/go/rgn/zumaro4zezevo/page/" +
               name + ".php";
    }
    // The page the strip's dots show as current (the white one) in a screenshot.
    int shownDot(const std::string& name, int dots) {
        auto picture = readScreenshot(steps.shot(name));
        if (!picture)
            return -1;
        // The dots sit centred 5 points above the strip's bottom: 16 points apiece, 10 in from the left.
        const double left = std::floor((320 - (16.0 * dots + 20)) / 2) + 10;
        for (int dot = 0; dot < dots; ++dot) {
            const std::uint32_t rgb = picture->pixelAt(static_cast<int>((left + 8 + 16 * dot) * 2), (20 + 387 + 7) * 2) >> 8;
            if ((rgb >> 16) > 230 && ((rgb >> 8) & 0xFF) > 230 && (rgb & 0xFF) > 230)
                return dot;
        }
        return -1;
    }
    void keepScreenshots() {
        if (const char* keep = std::getenv("ZM_KEEP_SCREENSHOTS"))
            for (const auto& name : steps.names())
                (void)std::system(("cp '" + steps.shot(name) + "' '" + keep + "/home-" + name + ".png'").c_str());
    }

    zmtest::StepScript steps{""};
};

TEST_F(HomeTabDriverTest, StripSearchReTapAndTablePagesByRoute) {
    steps.step("wait 5", "start");
    steps.step("tap 160 300\nwait 1", "notice-gone");
    steps.step("tap 160 300\nwait 1", "hint-gone");
    steps.step("swipe 300 300 20 300\nwait 2", "swiped");
    steps.step("swipe 20 300 300 300\nwait 2", "back-to-first");
    steps.step("swipe 160 150 160 400\nwait 3", "pulled");
    steps.step("tap 请输入宝贝关键字\ntype Tea\nwait 2", "suggestions");
    steps.step("tap Teapot 青花\nwait 2", "search-tab");
    steps.step("tap 首页\nwait 1", "home-again");
    steps.step("swipe 300 300 20 300\nwait 2", "second-page");
    steps.step("tap 首页\nwait 2", "retapped");
    steps.step("open " + page("plain") + "\nwait 2", "plain");
    steps.then("back\nwait 1");
    steps.step("open " + page("slow"), "loading");
    steps.then("wait 3\nback\nwait 1");
    steps.step("open " + page("broken") + "\nwait 2", "failing");
    steps.then("back\nwait 1");
    steps.step("open " + page("newer") + "\nwait 2", "newer");
    steps.then("quit");
    const bool ran = runSteps(steps);
    keepScreenshots();
    ASSERT_TRUE(ran);
    const auto state = [&](const std::string& name) { return steps.dump(name); };
    const auto shows = zmtest::StepScript::shows;
    const auto shot = [&](const std::string& name) { return steps.shot(name); };

    // The sandbox's strip 3 s after the bundle's: its home page (its services below the fold, under the
    // daily new-products strip), the mall floor, the category
    // browser, a page for a newer version, the group-buy channel and the top-up page; the notice over it and the
    // hint over the home page.
    const std::string start = state("start");
    for (const char* text : {"controller HomeTabRootController", "controller ZMHomeViewController",
                             "controller ZMPageTableViewController", "controller ZMPageNotSupoortedViewController",
                             "PageControl (102,387 116x14)", "ZMGirlsEverydayNewView",
                             "\"沙盒公告：本周末系统维护，部分服务暂停。\"\n"})
        EXPECT_TRUE(shows(start, text)) << text << "\n" << start;
    EXPECT_TRUE(shows(state("notice-gone"), "部分服务暂停。\" hidden")) << "a tap anywhere dismisses the notice";
    auto hinted = readScreenshot(shot("notice-gone"));
    auto clear = readScreenshot(shot("hint-gone"));
    ASSERT_TRUE(hinted && clear);
    EXPECT_NE(hinted->pixelAt(40, 700), clear->pixelAt(40, 700)) << "the hint darkens the page until tapped";

    // Swiping turns the strip's page and back; the mall floor loads when it shows, with its launcher buttons.
    EXPECT_EQ(shownDot("hint-gone", 6), 0);
    EXPECT_EQ(shownDot("swiped", 6), 1);
    for (const char* text : {"\"1F\"", "\"茶具馆\"", "ZMLauncherButton", "\"游戏\""})
        EXPECT_TRUE(shows(state("swiped"), text)) << text << "\n" << state("swiped");
    EXPECT_EQ(shownDot("back-to-first", 6), 0);
    EXPECT_TRUE(shows(state("pulled"), "ZMGirlsEverydayNewView")) << "the page again after pulling it to refresh";

    // The search box: typing shows the suggestions of the first letter; one of them opens the search tab.
    const std::string suggestions = state("suggestions");
    EXPECT_TRUE(shows(suggestions, "\"Teapot 青花\"")) << suggestions;
    EXPECT_TRUE(shows(suggestions, "个宝贝\"")) << suggestions;
    EXPECT_TRUE(shows(state("search-tab"), "NavigationBar")) << state("search-tab");
    EXPECT_TRUE(shows(state("search-tab"), "\"搜索\""));
    EXPECT_FALSE(shows(state("search-tab"), "controller HomeTabRootController"));
    EXPECT_TRUE(shows(state("home-again"), "controller HomeTabRootController"));
    EXPECT_EQ(shownDot("second-page", 6), 1);
    EXPECT_EQ(shownDot("retapped", 6), 0) << "tapping the shown home tab steps one page back";

    // Table pages by route: loaded, still loading, failing and asking for a newer version.
    EXPECT_TRUE(shows(state("plain"), "\"机票\"") && shows(state("plain"), "\"专题\"")) << state("plain");
    EXPECT_TRUE(shows(state("loading"), "\"正在载入...\"")) << state("loading");
    EXPECT_TRUE(shows(state("failing"), "\"数据加载失败\"")) << state("failing");
    EXPECT_TRUE(shows(state("newer"), "\"您的版本太低\"")) << state("newer");
}

}  // namespace
