// The shop screens in the running program against the sandbox: the shop search opened by its host,
// a shop opened from its row, the sort bar by price both ways, the categories down to a leaf, the in-shop
// search, the shop information with its star bands, leaving the shop, and a long shop search paged down.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using zmtest::StepScript;

// Plays one long script in a single run of the program, then checks what that run left behind.
// Each step pairs driver commands with a name, and after the run that name fetches the step's
// screen dump or its picture. The steps share one running program, so each starts on the screen
// the step before it left, and moving or dropping one changes what the later taps find. The class
// adds nothing to its base and serves to name the suite.
class ShopDriverTest : public zmtest::DriverTest {};

TEST_F(ShopDriverTest, SearchAShopSortBrowseCategoriesSearchInsideReadItsInformationAndLeave) {
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;
    steps.step("open http://shopsearch.m.sandbox.test/?q=Sandbox\nidle", "shop-search");
    steps.step("tap Sandbox Tea House 紫砂茶坊\nidle", "shop-home");
    // The same label is tapped in two steps: the first sorts by price, the second turns the order.
    // Each has its own name so that the two dumps can be compared.
    steps.step("tap 价格\nidle", "shop-price-up");
    steps.step("tap 价格\nidle", "shop-price-down");
    steps.step("tap 店铺分类\nwait 3", "shop-categories");
    steps.step("tap 茶壶 Teapots\nwait 2", "shop-category-level");
    steps.step("tap 紫砂 Clay\nwait 3", "shop-category-items");
    steps.step("tap 店铺搜索\nwait 1", "shop-search-overlay");
    steps.step("type 紫砂\nreturn\nwait 3", "shop-searched");
    steps.step("tap 店铺信息\nwait 4", "shop-info");
    steps.step("tap 离开店铺\nwait 2", "shop-left");
    steps.step("open http://shopsearch.m.sandbox.test/?q=Stall\nidle", "stalls");
    // Each swipe drags from y 400 up to y 60, 340 points, to bring the list's end into reach; the
    // last wait leaves time for more rows to arrive.
    steps.step("swipe 160 400 160 60\nwait 1\nswipe 160 400 160 60\nwait 3", "stalls-paged");
    steps.then("quit");

    // An assertion and not an expectation, since every check below reads dumps and pictures that
    // exist only after the run.
    ASSERT_TRUE(runSteps(steps));

    const std::string& search = steps.dump("shop-search");
    // The escaped quotes belong to the text looked for, so a label has to begin and end where the
    // quotes stand.
    for (const char* text : {"controller ZMShopSearchController", "\"“Sandbox”\"", "\"共3个店铺\"", "\"所有店铺\"",
                             "\"掌柜: tea_house_seller\"", "\"主营宝贝: 紫砂壶 茶具 茶叶\""})
        EXPECT_TRUE(shows(search, text)) << text << "\n" << search;

    const std::string& home = steps.dump("shop-home");
    for (const char* text : {"controller NewShopController", "\"Sandbox Tea House 紫砂茶坊\"", "\"共50件宝贝\"", "\"离开店铺\"",
                             "\"筛选\"", "\"店铺首页\"", "\"店铺搜索\"", "\"店铺分类\"", "\"店铺信息\"", "ZMTabBar"})
        EXPECT_TRUE(shows(home, text)) << text << "\n" << home;
    EXPECT_NE(steps.dump("shop-price-up"), steps.dump("shop-price-down")) << "the order turned";
    // Sorting reorders the items without dropping any, so the count stays at 50.
    EXPECT_TRUE(shows(steps.dump("shop-price-down"), "\"共50件宝贝\""));

    const std::string& categories = steps.dump("shop-categories");
    for (const char* text : {"\"查看所有宝贝\"", "\"茶壶 Teapots\"", "\"特价 Sale\"", "\"所有分类,共50件宝贝\""})
        EXPECT_TRUE(shows(categories, text)) << text << "\n" << categories;
    const std::string& level = steps.dump("shop-category-level");
    EXPECT_TRUE(shows(level, "\"紫砂 Clay\"") && shows(level, "\"玻璃 Glass\"")) << level;
    EXPECT_TRUE(shows(level, "\"茶壶 Teapots,共50件宝贝\"")) << level;
    EXPECT_TRUE(shows(level, "\"返回\"")) << "a level in: the left button steps back\n" << level;
    const std::string& items = steps.dump("shop-category-items");
    // The count follows the chosen category: 50 for the parent level above, 25 for this leaf.
    EXPECT_TRUE(shows(items, "\"紫砂 Clay,共25件宝贝\"")) << items;
    EXPECT_FALSE(shows(items, "\"查看所有宝贝\"")) << "the list gave way to the items";

    EXPECT_TRUE(shows(steps.dump("shop-search-overlay"), "SearchBar")) << steps.dump("shop-search-overlay");
    EXPECT_TRUE(shows(steps.dump("shop-search-overlay"), "\"取消\"")) << "the left button cancels the search";
    const std::string& searched = steps.dump("shop-searched");
    EXPECT_TRUE(shows(searched, "\"搜索“紫砂”,共12件宝贝\"")) << searched;

    const std::string& info = steps.dump("shop-info");
    for (const char* text : {"controller NewShopController", "ZMRateStarView", "\"tea_house_seller\"", "\"99.51%\"",
                             "\"开店时间: 2009-03-01\"", "\"所在地区: 浙江杭州\"", "\"4.9\"", "\"4.8\"", "\"4.7\"",
                             "\"收藏店铺\"", "\"联系卖家\""})
        EXPECT_TRUE(shows(info, text)) << text << "\n" << info;
    EXPECT_FALSE(shows(info, "HUDActivityView")) << "the loading overlay went";

    EXPECT_TRUE(shows(steps.dump("shop-left"), "controller ZMShopSearchController")) << steps.dump("shop-left");
    EXPECT_FALSE(shows(steps.dump("shop-left"), "ZMTabBar\"")) << "the shop's tab bar went with the shop";

    const std::string& stalls = steps.dump("stalls");
    EXPECT_TRUE(shows(stalls, "\"共25个店铺\"")) << stalls;
    EXPECT_TRUE(shows(stalls, "\"茶摊 Stall 1\"")) << stalls;
    EXPECT_TRUE(shows(steps.dump("stalls-paged"), "\"茶摊 Stall 11\"")) << "the second page came\n" << steps.dump("stalls-paged");

    // Pixels: the shop's home tab picture in orange at the bottom left, the yellow stars on the info tab.
    auto homeShot = readScreenshot(steps.shot("shop-home"));
    // The area is x, y, width and height in points: 431 + 49 = 480 reaches the bottom edge, and 80
    // is a quarter of the 320 width, the first of four tabs.
    EXPECT_GT(pixelsNear(homeShot, {0, 431, 80, 49}, 245, 138, 0), 20u) << "the selected home tab";
    auto infoShot = readScreenshot(steps.shot("shop-info"));
    // Covers x 120 to 220 and y 230 to 330; a moved star row needs a new area here.
    EXPECT_GT(pixelsNear(infoShot, {120, 230, 100, 100}, 255, 196, 0), 40u) << "the yellow star bands";
}

}  // namespace
