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
                (void)std::system(("cp '" + steps.shot(name) + "' '" + keep + "/" + name + ".png'").c_str());
    }

    zmtest::StepScript steps{""};
};

TEST_F(HomeTabDriverTest, StripSearchReTapAndTablePagesByRoute) {
    steps.step("wait 5\nidle", "hometab-start");
    steps.step("tap 点击任意处开始\nwait 1", "hometab-hint-gone");
    steps.step("tap 160 300\nwait 1", "hometab-notice-gone");
    steps.step("swipe 300 300 20 300\nidle", "hometab-swiped");
    steps.step("swipe 20 300 300 300\nidle", "hometab-back-to-first");
    steps.step("swipe 300 300 20 300\nwait 2\nswipe 300 300 20 300\nwait 3\nidle", "hometab-new-products");
    steps.step("tap 茶壶\nwait 2\nidle", "hometab-new-products-teapots");
    steps.then("swipe 20 300 300 300\nwait 2\nswipe 20 300 300 300\nwait 2");
    steps.step("swipe 160 150 160 400\nidle", "hometab-pulled");
    steps.step("tap 请输入宝贝关键字\ntype Tea\nidle", "hometab-suggestions");
    steps.step("tap Teapot 青花\nidle", "hometab-search-tab");
    steps.step("tap 首页\nidle", "hometab-home-again");
    steps.step("swipe 300 300 20 300\nidle", "hometab-second-page");
    steps.step("tap 首页\nidle", "hometab-retapped");
    steps.step("open " + page("plain") + "\nidle", "hometab-plain");
    steps.then("back\nwait 1");
    steps.step("open " + page("slow"), "hometab-loading");
    steps.then("wait 3\nback\nwait 1");
    steps.step("open " + page("broken") + "\nidle", "hometab-failing");
    steps.then("back\nwait 1");
    steps.step("open " + page("newer") + "\nidle", "hometab-newer");
    steps.then("quit");
    const bool ran = runSteps(steps);
    keepScreenshots();
    ASSERT_TRUE(ran);
    const auto state = [&](const std::string& name) { return steps.dump(name); };
    const auto shows = zmtest::StepScript::shows;
    const auto shot = [&](const std::string& name) { return steps.shot(name); };

    // The sandbox's strip 3 s after the bundle's: its home page (its services below the fold, under the
    // daily new-products strip), the mall floor, the new-products channel, the category browser, the group-buy
    // channel and the top-up page (nothing in the sandbox asks for a newer program); the hint over the window.
    // The pages end above the dots' band, so the dots lie over no page.
    const std::string start = state("hometab-start");
    for (const char* text : {"controller HomeTabRootController", "controller ZMHomeViewController",
                             "controller ZMPageTableViewController", "PageControl (102,387 116x14)",
                             "ZMGirlsEverydayNewView", "View (0,0 320x382) controller ZMHomeViewController"})
        EXPECT_TRUE(shows(start, text)) << text << "\n" << start;
    EXPECT_FALSE(shows(start, "controller ZMPageNotSupoortedViewController")) << start;
    // The hint is the window's front-most view, over the dots, from the status bar down to the tab bar; the notice
    // waits for it: the first tap ends the hint and brings the notice, the second ends the notice.
    const std::string hintLine = "\n  Button (0,20 320x411) label \"点击任意处开始\"\n";
    EXPECT_TRUE(shows(start, hintLine)) << start;
    EXPECT_FALSE(shows(start, "部分服务暂停。")) << "no notice over the hint";
    EXPECT_FALSE(shows(state("hometab-hint-gone"), hintLine)) << "one tap ends the hint";
    EXPECT_TRUE(shows(state("hometab-hint-gone"), "\"沙盒公告：本周末系统维护，部分服务暂停。\"\n"))
        << state("hometab-hint-gone");
    EXPECT_TRUE(shows(state("hometab-notice-gone"), "部分服务暂停。\" hidden")) << "a tap anywhere dismisses the notice";
    auto hinted = readScreenshot(shot("hometab-start"));
    auto clear = readScreenshot(shot("hometab-notice-gone"));
    ASSERT_TRUE(hinted && clear);
    EXPECT_NE(hinted->pixelAt(40, 700), clear->pixelAt(40, 700)) << "the hint darkens the page until tapped";
    EXPECT_NE(rgbAt(hinted, 112, 394), rgbAt(clear, 112, 394)) << "the hint darkens the dots too";
    // The messaging tab's item is a grey speech bubble with dark dots, where an item without pictures has a
    // plain square; the gap between the strip and the tab bar is the tab bar's dark grey.
    EXPECT_EQ(pixelsNear(clear, {185.5, 448.5, 2, 2}, 77, 77, 77), 16u);
    EXPECT_EQ(pixelsNear(clear, {184, 442, 4, 2}, 153, 153, 153), 32u);
    EXPECT_EQ(pixelsNear(clear, {0, 20 + 406, 320, 5}, 55, 55, 55), 320u * 5 * 4);

    // Swiping turns the strip's page and back; the mall floor loads when it shows, with its launcher buttons.
    EXPECT_EQ(shownDot("hometab-notice-gone", 6), 0);
    EXPECT_EQ(shownDot("hometab-swiped", 6), 1);
    for (const char* text : {"\"1F\"", "\"茶具馆\"", "ZMLauncherButton", "\"游戏\""})
        EXPECT_TRUE(shows(state("hometab-swiped"), text)) << text << "\n" << state("hometab-swiped");
    EXPECT_EQ(shownDot("hometab-back-to-first", 6), 0);
    // The third page: the new-products channel with its categories and the newest items, three to a row; a
    // category's button loads that category's page.
    EXPECT_EQ(shownDot("hometab-new-products", 6), 2);
    expectShows(steps, "hometab-new-products", {"controller ZMNewProductsChannelController", "\"全部\"", "\"茶壶\"",
                                                "ZMGirlsNewProductsCell"});
    EXPECT_GT(picturePixels(readScreenshot(shot("hometab-new-products")), {0, 110, 320, 120}), 3000u)
        << "the first row's pictures";
    expectShows(steps, "hometab-new-products-teapots", {"controller ZMNewProductsChannelController", "ZMGirlsNewProductsCell"});
    EXPECT_TRUE(shows(state("hometab-pulled"), "ZMGirlsEverydayNewView")) << "the page again after pulling it to refresh";

    // The search box: typing shows the suggestions of the first letter; one of them opens the search tab.
    const std::string suggestions = state("hometab-suggestions");
    EXPECT_TRUE(shows(suggestions, "\"Teapot 青花\"")) << suggestions;
    EXPECT_TRUE(shows(suggestions, "个宝贝\"")) << suggestions;
    EXPECT_TRUE(shows(state("hometab-search-tab"), "NavigationBar")) << state("hometab-search-tab");
    EXPECT_TRUE(shows(state("hometab-search-tab"), "\"搜索\""));
    EXPECT_FALSE(shows(state("hometab-search-tab"), "controller HomeTabRootController"));
    EXPECT_TRUE(shows(state("hometab-home-again"), "controller HomeTabRootController"));
    EXPECT_EQ(shownDot("hometab-second-page", 6), 1);
    EXPECT_EQ(shownDot("hometab-retapped", 6), 0) << "tapping the shown home tab steps one page back";

    // Table pages by route: loaded, still loading, failing and asking for a newer version.
    EXPECT_TRUE(shows(state("hometab-plain"), "\"机票\"") && shows(state("hometab-plain"), "\"专题\"")) << state("hometab-plain");
    EXPECT_TRUE(shows(state("hometab-loading"), "\"正在载入...\"")) << state("hometab-loading");
    EXPECT_TRUE(shows(state("hometab-failing"), "\"数据加载失败\"")) << state("hometab-failing");
    EXPECT_TRUE(shows(state("hometab-newer"), "\"您的版本太低\"")) << state("hometab-newer");
}

}  // namespace

// The first frame of a start shows the home tab where it stays: its orange title right below the status bar,
// no band above it that a later frame closes, the tab bar where it stays. The later frame comes once the
// new-version hint lies over the page (half a second after it shows), which leaves the tab bar clear.
TEST_F(HomeTabDriverTest, TheFirstFrameShowsTheHomeTabWhereItStays) {
    const std::string first = temporaryFolder() + "/first.png", later = temporaryFolder() + "/later.png";
    std::string output;
    ASSERT_EQ(runProgram("snapshot " + first + "\nwait 1\nsnapshot " + later + "\nquit\n", output), 0) << output;
    const auto a = readScreenshot(first), b = readScreenshot(later);
    ASSERT_TRUE(a && b);
    EXPECT_GT(pixelsNear(a, {0, 20, 320, 20}, 250, 150, 40), 320u * 20 * 2) << "the title's orange at the top";
    const gfx::Rect tabBar{0, 431, 320, 49};
    EXPECT_GT(pixelsNear(b, tabBar, 250, 150, 40), 30u) << "the home tab's orange picture";
    EXPECT_EQ(pixelsNear(a, tabBar, 250, 150, 40), pixelsNear(b, tabBar, 250, 150, 40)) << "the tab bar did not move";
}

// After the sandbox's strip replaced the bundle's, swipes alone reach the home page's services below the
// fold: the first two go to the new-version hint over the window and the notice (a finger lifted on either is a
// touch on it, as on the phone), the next scroll the page; a tap on each service opens its screen, the tools'
// book-cover row the cover search's camera.
TEST_F(HomeTabDriverTest, SwipesReachTheServicesOfTheSandboxsHomePageAndEachOpens) {
    const std::string up = "swipe 160 400 160 100\nwait 1";
    steps.step("wait 5\nidle", "services-start");
    steps.step(up, "services-hint-gone");
    steps.step(up, "services-notice-gone");
    steps.step(up, "services-shown");
    steps.step("tap 彩票大厅\nidle", "services-lottery");
    steps.then("back\nwait 1");
    steps.step("tap 机票\nidle", "services-trip");
    steps.then("back\nwait 1");
    steps.step("tap 游戏\nidle", "services-game");
    steps.then("back\nwait 1");
    steps.step(up + "\n" + up, "services-tools");
    // A camera to show: any picture stands in for what it sees.
    steps.step("frames " + zmtest::sourceDir() + "/sandbox/fixtures/pictures/50011.png\ntap 拍封面找书\nwait 2",
               "services-book-cover");
    steps.then("quit");
    const bool ran = runSteps(steps);
    keepScreenshots();
    ASSERT_TRUE(ran);
    const auto shows = zmtest::StepScript::shows;

    expectShows(steps, "services-start", {"controller ZMHomeViewController"});
    expectShows(steps, "services-hint-gone", {"\"沙盒公告：本周末系统维护，部分服务暂停。\"\n"});
    EXPECT_TRUE(shows(steps.dump("services-notice-gone"), "部分服务暂停。\" hidden")) << steps.dump("services-notice-gone");
    EXPECT_FALSE(shows(steps.dump("services-start"), "\"彩票大厅\"")) << "the services start below the fold";
    // The services' rows are on screen: the table lists the rows it shows.
    expectShows(steps, "services-shown", {"\"彩票大厅\"", "\"机票\"", "\"游戏\""});
    auto shown = readScreenshot(steps.shot("services-shown"));
    ASSERT_TRUE(shown);
    // The first service's row, a white one, where the header's pictures stood before.
    EXPECT_EQ(rgbAt(shown, 160, 230), 0xF0F0F0u) << std::hex << rgbAt(shown, 160, 230);
    expectShows(steps, "services-lottery", {"controller LotteryHallController"});
    expectShows(steps, "services-trip", {"controller ZMFlightSearchViewController"});
    expectShows(steps, "services-game", {"controller ZMFluvaneViewController"});
    // The book-cover row opens the cover picture search's camera, as its own URL does anywhere on a page.
    expectShows(steps, "services-tools", {"\"拍封面找书\""});
    expectShows(steps, "services-book-cover", {"controller ZMCameraSeachImagePickerController"});
}

// The new-version hint leaves the tab bar free: leaving the home tab while it shows ends it, also when the
// sandbox's strip has replaced the page that first showed it.
TEST_F(HomeTabDriverTest, LeavingTheHomeTabEndsTheHint) {
    steps.step("wait 5\nidle", "leave-hinted");
    steps.step("tap 搜索\nidle", "leave-search");
    steps.step("tap 首页\nidle", "leave-home-again");
    ASSERT_TRUE(runSteps(steps));
    const std::string hintLine = "\n  Button (0,20 320x411) label \"点击任意处开始\"\n";
    EXPECT_TRUE(zmtest::StepScript::shows(steps.dump("leave-hinted"), hintLine)) << steps.dump("leave-hinted");
    for (const char* step : {"leave-search", "leave-home-again"})
        EXPECT_FALSE(zmtest::StepScript::shows(steps.dump(step), hintLine)) << step << "\n" << steps.dump(step);
    EXPECT_TRUE(zmtest::StepScript::shows(steps.dump("leave-search"), "controller SearchTabRootController"));
}
