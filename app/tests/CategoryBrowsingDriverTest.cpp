// Category browsing in the running program against the sandbox: the category browser opened by its route with
// its paged tile turning by itself, a category drilled down to a leaf's search; then back in the browser,
// stroll around opened from its row, paged by a swipe, switched to one item per page, and an item opened.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using zmtest::StepScript;

class CategoryBrowsingDriverTest : public zmtest::DriverTest {
protected:
    std::string contentHost() const { return "127.0.0.1:" + std::to_string(m_sandbox->port()); }
    static std::size_t count(const std::string& dump, const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = dump.find(text); at != std::string::npos; at = dump.find(text, at + text.size()))
            ++found;
        return found;
    }
};

TEST_F(CategoryBrowsingDriverTest, BrowseTilesDrillToALeafThenStrollAroundAndOpenAnItem) {
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;
    steps.step("open categorybrowser://" + contentHost() + "/root.json\nwait 2\nidle", "category-browser");
    steps.step("wait 4", "category-tile-turned");
    steps.step("tap 茶具 Tea sets\nidle", "category-drill-down");
    steps.step("tap 茶壶 Teapots\nidle", "category-leaf-search");
    steps.step("back\nwait 1\nback\nwait 1\ntap 随便逛逛\nidle", "stroll-four");
    steps.step("swipe 300 250 80 250\nwait 2", "stroll-swiped");
    steps.step("tap 300 42\nwait 2", "stroll-one");
    steps.step("tap 160 200\nidle", "stroll-item");
    steps.then("quit");

    ASSERT_TRUE(runSteps(steps));

    const std::string& browser = steps.dump("category-browser");
    for (const char* text : {"controller ZMCategoryBrowseController", "ZMCategoryTableViewCell", "ZMCategoryItemView",
                             "PageControl", "\"热门类目\"", "\"茶具 Tea sets\"", "\"茶壶专场\""})
        EXPECT_TRUE(shows(browser, text)) << text << "\n" << browser;
    EXPECT_TRUE(shows(steps.dump("category-tile-turned"), "\"杯子专场\"")) << "the strip turned to its second page\n"
                                                                           << steps.dump("category-tile-turned");

    const std::string& drill = steps.dump("category-drill-down");
    for (const char* text : {"controller ZMCategoryViewController", "\"茶壶 Teapots\"", "\"杯子 Mugs\""})
        EXPECT_TRUE(shows(drill, text)) << text << "\n" << drill;
    const std::string& leaf = steps.dump("category-leaf-search");
    EXPECT_TRUE(shows(leaf, "controller NewAuctionSearchController")) << leaf;
    EXPECT_TRUE(shows(leaf, "Teapot")) << "the category's items\n" << leaf;

    const std::string& four = steps.dump("stroll-four");
    EXPECT_TRUE(shows(four, "controller HomeStrollAroundController")) << four;
    EXPECT_TRUE(shows(four, "\"随便逛逛\"")) << "the row's title\n" << four;
    EXPECT_EQ(count(four, "HomeStrollListView"), 3u) << four;
    EXPECT_TRUE(shows(four, "ZMSegmentControl")) << four;
    EXPECT_TRUE(shows(four, "Teapot")) << four;
    EXPECT_NE(steps.dump("stroll-swiped"), four) << "the swipe showed another page";
    const std::string& one = steps.dump("stroll-one");
    EXPECT_EQ(count(one, "HomeStrollSingleView"), 3u) << one;
    EXPECT_EQ(count(one, "HomeStrollListView"), 0u) << one;
    EXPECT_TRUE(shows(steps.dump("stroll-item"), "controller ItemDetailViewController")) << steps.dump("stroll-item");

    // The first result row's postage ends clear of its arrow: a blank column between them, the arrow right of it.
    auto leafShot = readScreenshot(steps.shot("category-leaf-search"));
    ASSERT_TRUE(leafShot);
    const auto dark = [](int r, int g, int b) { return r < 200 && g < 200 && b < 200; };
    EXPECT_GT(pixelsWhere(leafShot, {280, 145, 15, 20}, dark), 10u) << "the postage's last digits";
    EXPECT_EQ(pixelsWhere(leafShot, {296, 140, 4, 30}, dark), 0u) << "a gap between the postage and the arrow";
    EXPECT_GT(pixelsWhere(leafShot, {300, 140, 12, 30}, dark), 20u) << "the arrow";

    // Pixels: the white pages of stroll around with the items' pictures in their frames, and the toolbar's
    // white arrows on black.
    auto strollShot = readScreenshot(steps.shot("stroll-four"));
    ASSERT_TRUE(strollShot);
    EXPECT_GT(pixelsNear(strollShot, {0, 70, 320, 300}, 250, 250, 250), 1000u);
    EXPECT_GT(picturePixels(strollShot, {22, 80, 270, 120}), 5000u) << "the item pictures";
    EXPECT_GT(pixelsNear(strollShot, {60, 435, 200, 40}, 255, 255, 255), 100u) << "the arrows";
    // The switcher's divider stays inside the navigation bar.
    EXPECT_EQ(pixelsNear(strollShot, {250, 66, 60, 10}, 190, 80, 0), 0u);
}

}  // namespace
