// The sandbox as a person first meets it: from the home page every entry leads to content. The banner's
// pictures, the mall page's floor, the strip's new-products channel and category page (every top category and
// each of its leaves), its group-buy page, and each hot search of the search tab; no address the client asks is
// missing, and no page asks for a newer version of the program.

#include "DriverTestSupport.h"

#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using zmtest::StepScript;

// The catalogue's top categories and the leaves with items under each, as the home's category page lists them.
const std::vector<std::pair<std::string, std::vector<std::string>>> kCategories = {
    {"茶具 Tea sets", {"茶壶 Teapots", "杯子 Mugs"}},
    {"手机配件 Phone accessories", {"充电器 Chargers", "手机壳 Cases"}},
    {"服装鞋包 Clothing & shoes", {"连衣裙 Dresses", "帆布鞋 Canvas shoes"}},
    {"居家日用 Household", {"保温杯 Vacuum flasks"}},
};
const char* const kHotWords[] = {"茶壶", "连衣裙", "手机壳", "帆布鞋", "保温杯"};

class SandboxWorldDriverTest : public zmtest::DriverTest {
protected:
    // The configuration's notice ends a week after the sandbox's clock, the program's.
    bool sandboxOnRealClock() const override { return true; }
};

TEST_F(SandboxWorldDriverTest, EveryHomeEntryCategoryAndHotWordLeadsToContent) {
    StepScript steps(screenshotFolder());
    steps.step(std::string(kPastTheHomeHint) + "wait 1", "home");
    // Back to the first banner whatever the timer turned meanwhile, then n to the left, tapped at once.
    const auto banner = [](int turns) {
        std::string commands;
        for (int i = 0; i < 4; ++i)
            commands += "swipe 40 160 300 160\nwait 0.4\n";
        for (int i = 0; i < turns; ++i)
            commands += "swipe 300 160 40 160\nwait 0.4\n";
        return commands + "tap 160 160\nidle";
    };
    steps.step(banner(1), "banner-teapots");
    steps.then("back\nidle");
    steps.step(banner(2), "banner-category");
    steps.then("back\nidle");
    steps.step(banner(0), "mall");
    steps.step("tap 茶具馆\nidle", "mall-floor");
    steps.then("back\nidle");
    steps.step("swipe 300 300 20 300\nwait 2\nidle", "channel");
    steps.step("swipe 300 300 20 300\nidle", "category-page");
    for (const auto& [top, leaves] : kCategories) {
        steps.step("tap " + top + "\nidle", top);
        for (const std::string& leaf : leaves) {
            steps.step("tap " + leaf + "\nidle", leaf);
            steps.then("back\nidle");
        }
        steps.then("back\nidle");
    }
    // The group buy's cards turn sideways inside their page from here on.
    steps.step("swipe 300 300 20 300\nidle", "group-buy-page");
    steps.step("tap 搜索\nwait 2\ntap 热门搜索\nidle", "hot-words");
    for (const char* word : kHotWords) {
        steps.step(std::string("tap ") + word + "\nidle", std::string("hot-") + word);
        steps.then("back\nidle");
    }
    steps.then("quit");
    const bool ran = runSteps(steps);
    EXPECT_GT(requestsAnswered(200).size(), 50u) << "the sandbox's log is read";
    for (const auto& line : requestsAnswered(404))
        ADD_FAILURE() << "an address the client asked is missing: " << line;
    ASSERT_TRUE(ran);

    // A list of items: the search's screen, its rows and their pictures.
    const auto expectItems = [&](const std::string& step) {
        expectShows(steps, step, {"controller NewAuctionSearchController", "ZMItemListView", "\"最近售出: "});
        EXPECT_GT(picturePixels(readScreenshot(steps.shot(step)), {8, 110, 80, 80}), 3000u) << step;
    };
    expectShows(steps, "home", {"controller ZMHomeViewController", "ZMHomeBannerView", "ZMCRMShowCaseProductsView"});
    expectItems("banner-teapots");
    expectShows(steps, "banner-category", {"controller ZMCategoryViewController", "\"茶壶 Teapots\"", "\"杯子 Mugs\""});
    expectShows(steps, "mall", {"\"1F\"", "\"茶具馆\""});
    expectShows(steps, "mall-floor", {"controller LotteryHallController"});
    expectShows(steps, "channel", {"controller ZMNewProductsChannelController", "ZMGirlsNewProductsCell"});
    EXPECT_GT(picturePixels(readScreenshot(steps.shot("channel")), {0, 110, 320, 120}), 3000u) << "the channel's pictures";
    for (const auto& [top, leaves] : kCategories) {
        expectShows(steps, "category-page", {("\"" + top + "\"").c_str()});
        for (const std::string& leaf : leaves) {
            expectShows(steps, top, {("\"" + leaf + "\"").c_str(), "件宝贝\""});
            expectItems(leaf);
        }
        EXPECT_GT(picturePixels(readScreenshot(steps.shot(top)), {0, 64, 60, 60}), 10000u) << top << ": a leaf's picture";
    }
    // Every page of the strip is in each dump: the screenshots tell which one shows. Next to the category page,
    // the group buy's first card with its orange head; no page of the strip asks for a newer version.
    expectShows(steps, "group-buy-page", {"controller ZMMrfItemDetailViewController", "\"Teapot 玻璃 No.1\""});
    EXPECT_LT(pixelsNear(readScreenshot(steps.shot("category-page")), {40, 85, 240, 50}, 230, 90, 30), 100u);
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("group-buy-page")), {40, 85, 240, 50}, 230, 90, 30), 20000u);
    for (const std::string& name : steps.names())
        EXPECT_FALSE(StepScript::shows(steps.dump(name), "您的版本太低")) << name;
    expectShows(steps, "hot-words", {"controller SearchTabRootController", "\"茶壶\"", "\"保温杯\""});
    for (const char* word : kHotWords)
        expectItems(std::string("hot-") + word);
}

}  // namespace
