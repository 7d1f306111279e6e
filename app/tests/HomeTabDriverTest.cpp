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
    // The configuration's notice ends a week after the sandbox's clock, the program's.
    bool sandboxOnRealClock() const override { return true; }
    // The dumps of the output in order (each from the command before up to its "ok dump").
    static std::vector<std::string> dumps(const std::string& output) {
        std::vector<std::string> found;
        std::size_t from = 0;
        for (std::size_t at = output.find("ok dump"); at != std::string::npos; at = output.find("ok dump", at + 1)) {
            found.push_back(output.substr(from, at - from));
            from = at;
        }
        return found;
    }
    static bool shows(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }
    std::string shot(const std::string& name) { return temporaryFolder() + "/" + name + ".png"; }
    std::string step(const std::string& commands, const std::string& name) {
        names.push_back(name);
        return commands + "\ndump\nscreenshot " + shot(name) + "\n";
    }
    std::string page(const std::string& name) {
        return "tablePage://" + m_sandbox->baseUrl().substr(std::string("http://").size()) + "/go/rgn/zumaro4zezevo/page/" +
               name + ".php";
    }
    // The page the strip's dots show as current (the white one) in a screenshot.
    int shownDot(const std::string& name, int dots) {
        auto picture = readScreenshot(shot(name));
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
            for (const auto& name : names)
                (void)std::system(("cp '" + shot(name) + "' '" + keep + "/home-" + name + ".png'").c_str());
    }

    std::vector<std::string> names;
};

TEST_F(HomeTabDriverTest, StripSearchReTapAndTablePagesByRoute) {
    // Appended one step at a time: the steps name their screenshots in order.
    std::string script;
    script += step("wait 5", "start");
    script += step("tap 160 300\nwait 1", "notice-gone");
    script += step("tap 160 300\nwait 1", "hint-gone");
    script += step("swipe 300 300 20 300\nwait 2", "swiped");
    script += step("swipe 20 300 300 300\nwait 2", "back-to-first");
    script += step("swipe 160 150 160 400\nwait 3", "pulled");
    script += step("tap 请输入宝贝关键字\ntype Tea\nwait 2", "suggestions");
    script += step("tap Teapot 青花\nwait 2", "search-tab");
    script += step("tap 首页\nwait 1", "home-again");
    script += step("swipe 300 300 20 300\nwait 2", "second-page");
    script += step("tap 首页\nwait 2", "retapped");
    script += step("open " + page("plain") + "\nwait 2", "plain") + "back\nwait 1\n";
    script += step("open " + page("slow"), "loading") + "wait 3\nback\nwait 1\n";
    script += step("open " + page("broken") + "\nwait 2", "failing") + "back\nwait 1\n";
    script += step("open " + page("newer") + "\nwait 2", "newer") + "quit\n";
    std::string output;
    const int status = runProgram(script, output);
    keepScreenshots();
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto states = dumps(output);
    ASSERT_EQ(states.size(), names.size()) << output;
    const auto state = [&](const std::string& name) {
        return states[static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin())];
    };
    for (const auto& name : names)
        expectScreenshot(shot(name));

    // The sandbox's strip 3 s after the bundle's: its home page with its data, the mall floor, and a page for a
    // newer version; the notice over it and the hint over the home page.
    const std::string start = state("start");
    for (const char* text : {"controller HomeTabRootController", "controller ZMHomeViewController",
                             "controller ZMPageTableViewController", "controller ZMPageNotSupoortedViewController",
                             "PageControl (126,387 68x14)", "\"今日服务\"", "\"彩票大厅\"",
                             "\"沙盒公告：本周末系统维护，部分服务暂停。\"\n"})
        EXPECT_TRUE(shows(start, text)) << text << "\n" << start;
    EXPECT_TRUE(shows(state("notice-gone"), "部分服务暂停。\" hidden")) << "a tap anywhere dismisses the notice";
    auto hinted = readScreenshot(shot("notice-gone"));
    auto clear = readScreenshot(shot("hint-gone"));
    ASSERT_TRUE(hinted && clear);
    EXPECT_NE(hinted->pixelAt(40, 700), clear->pixelAt(40, 700)) << "the hint darkens the page until tapped";

    // Swiping turns the strip's page and back; the mall floor loads when it shows.
    EXPECT_EQ(shownDot("hint-gone", 3), 0);
    EXPECT_EQ(shownDot("swiped", 3), 1);
    EXPECT_TRUE(shows(state("swiped"), "\"1F 茶具馆\""));
    EXPECT_EQ(shownDot("back-to-first", 3), 0);
    EXPECT_TRUE(shows(state("pulled"), "\"彩票大厅\"")) << "the page again after pulling it to refresh";

    // The search box: typing shows the suggestions of the first letter; one of them opens the search tab.
    const std::string suggestions = state("suggestions");
    EXPECT_TRUE(shows(suggestions, "\"Teapot 青花\"")) << suggestions;
    EXPECT_TRUE(shows(suggestions, "个宝贝\"")) << suggestions;
    EXPECT_TRUE(shows(state("search-tab"), "NavigationBar")) << state("search-tab");
    EXPECT_TRUE(shows(state("search-tab"), "\"搜索\""));
    EXPECT_FALSE(shows(state("search-tab"), "controller HomeTabRootController"));
    EXPECT_TRUE(shows(state("home-again"), "controller HomeTabRootController"));
    EXPECT_EQ(shownDot("second-page", 3), 1);
    EXPECT_EQ(shownDot("retapped", 3), 0) << "tapping the shown home tab steps one page back";

    // Table pages by route: loaded, still loading, failing and asking for a newer version.
    EXPECT_TRUE(shows(state("plain"), "\"机票\"") && shows(state("plain"), "\"专题\"")) << state("plain");
    EXPECT_TRUE(shows(state("loading"), "\"正在载入...\"")) << state("loading");
    EXPECT_TRUE(shows(state("failing"), "\"数据加载失败\"")) << state("failing");
    EXPECT_TRUE(shows(state("newer"), "\"您的版本太低\"")) << state("newer");
}

}  // namespace
