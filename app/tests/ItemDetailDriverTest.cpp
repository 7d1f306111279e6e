// The item page in the running program against the sandbox: from the search tab, opened from a list's first
// row, its picture opened in the browser and closed, then items opened by route (off the shelf, a SKU item,
// a group buy, a flash sale, one without pictures, one with three whose strip is swiped). Each state is
// dumped and photographed; each page also once scrolled down to its buy button. Then a mall item with
// delivery areas is bought (area, SKU, quantity, the check, the login), put into the cart from the
// add-to-cart page, and its reviews and description are read.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace {

class ItemDetailDriverTest : public zmtest::DriverTest {
protected:
    std::string sandboxHost() const { return "127.0.0.1:" + std::to_string(m_sandbox->port()); }
    // The dots of the dot row whose middle is at y points (on the 2x picture).
    static int dotsAt(const gfx::Image& image, double y) {
        int dots = 0;
        bool inDot = false;
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t c = image.pixelAt(x, static_cast<int>(y * 2)) >> 8;
            const bool dark = (c >> 16) < 235;
            dots += dark && !inDot;
            inDot = dark;
        }
        return dots;
    }
    // Pixels of the choice buttons' chosen orange within a band of the screen (points).
    static int orangeIn(const gfx::Image& image, double top, double bottom) {
        int count = 0;
        for (int y = static_cast<int>(top * 2); y < static_cast<int>(bottom * 2); y += 2)
            for (int x = 0; x < 640; x += 2) {
                const std::uint32_t c = image.pixelAt(x, y) >> 8;
                count += (c >> 16) > 200 && ((c >> 8) & 0xff) < 150 && (c & 0xff) < 90;
            }
        return count;
    }
};

TEST_F(ItemDetailDriverTest, ListTapPicturesBrowserAndItemsByRoute) {
    struct Shot {
        std::string name;
        std::string script;
    };
    const std::string down = "swipe 160 400 160 120\nwait 1\n";
    std::vector<Shot> shots = {
        // The search tab's results are walked by its own driver test: an item list opened by route stands in here.
        {"search-tab", "tap 搜索\nwait 1\n"},
        {"list-tap", "open itemlist://" + sandboxHost() + "/lists/mixed.json\nidle\ntap Teapot 玻璃 No.1\nidle\n"},
        {"browser", "tap 160 150\nwait 1\n"},
        {"back", "tap 返回\nidle\n"},
    };
    const std::vector<std::pair<std::string, int>> routed = {{"off-shelf", 2095}, {"sku", 2002},        {"group-buy", 2096},
                                                             {"flash-sale", 2097}, {"no-pictures", 2094}, {"three", 2093}};
    for (const auto& [name, id] : routed) {
        shots.push_back({name, "open itemDetail://XXX?itemId=" + std::to_string(id) + "\nwait 2\n"});
        shots.push_back({name + "-lower", down});
    }
    shots.push_back({"three-swiped", "open itemDetail://XXX?itemId=2093\nwait 2\nswipe 250 150 40 150\nwait 1\n"});
    shots.push_back({"three-browser", "tap 200 150\nwait 1\n"});
    std::string script;
    for (const Shot& shot : shots)
        script += shot.script + "dump\nscreenshot " + temporaryFolder() + "/" + shot.name + ".png\n";
    std::string output;
    const int status = runProgram(script + "quit\n", output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    // Each shot's commands and tree, up to its screenshot.
    std::map<std::string, std::string> trees;
    std::size_t from = 0;
    for (const Shot& shot : shots) {
        const std::size_t end = output.find("ok screenshot", from);
        ASSERT_NE(end, std::string::npos) << shot.name;
        trees[shot.name] = output.substr(from, end - from);
        from = end + 1;
        expectScreenshot(temporaryFolder() + "/" + shot.name + ".png");
    }

    EXPECT_NE(trees["search-tab"].find("controller SearchTabRootController"), std::string::npos) << trees["search-tab"];
    // The list's first row opened the page: its rows, no dots for one picture, the back button in the
    // program's words.
    const std::string& tapped = trees["list-tap"];
    EXPECT_NE(tapped.find("\"返回\""), std::string::npos);
    EXPECT_NE(tapped.find("controller ItemDetailViewController"), std::string::npos) << tapped;
    for (const char* view : {"ItemDetailPicCell", "FlatPhotoBrowseView", "SimplePhotoView", "ZMKgwItemSummaryCell",
                             "ZMKgwItemSummaryView", "hybridView"})
        EXPECT_NE(tapped.find(view), std::string::npos) << view;
    EXPECT_NE(tapped.find("\"Teapot 玻璃 No.1\""), std::string::npos);
    EXPECT_EQ(tapped.find("PageControl"), std::string::npos) << "one picture: no dot row";
    // A tap on the picture presents the browser at it; its back button returns to the page.
    EXPECT_NE(trees["browser"].find("\"1 of 1\""), std::string::npos) << trees["browser"];
    // The browser lies under the status bar, its bar right below it (no black band), and its action item shows
    // its picture: white strokes, no empty button face.
    EXPECT_NE(trees["browser"].find("NavigationBar (0,20 320x44)"), std::string::npos) << trees["browser"];
    const auto browser = readScreenshot(temporaryFolder() + "/browser.png");
    ASSERT_TRUE(browser);
    EXPECT_NE(rgbAt(browser, 160, 25), 0x000000u) << "the bar, not a black band";
    EXPECT_GT(pixelsNear(browser, {280, 443, 30, 30}, 255, 255, 255), 40u) << "the action item's picture";
    EXPECT_EQ(trees["back"].find("\"1 of 1\""), std::string::npos) << trees["back"];
    EXPECT_NE(trees["back"].find("controller ItemDetailViewController"), std::string::npos);

    // Scrolled down, each page shows its buy button's title and state.
    const std::map<std::string, std::string> buttons = {
        {"off-shelf", "\"此宝贝已下架\" disabled"}, {"sku", "\"立即购买\"\n"},   {"group-buy", "\"参团购买\"\n"},
        {"flash-sale", "\"立即秒杀\"\n"},          {"no-pictures", "\"立即购买\"\n"}, {"three", "\"立即购买\"\n"}};
    for (const auto& [name, line] : buttons) {
        const std::string& tree = trees[name + "-lower"];
        EXPECT_NE(tree.find("controller ItemDetailViewController"), std::string::npos) << name;
        EXPECT_NE(tree.find(line), std::string::npos) << name << "\n" << tree;
        EXPECT_NE(tree.find("\"查看宝贝详情\""), std::string::npos) << name;
    }
    EXPECT_NE(trees["group-buy"].find("\"米拉斐价: \""), std::string::npos) << "the group-buy price line";
    EXPECT_NE(trees["sku-lower"].find("ZMNameValuePairView (10,8 300x"), std::string::npos) << "the SKU rows";
    EXPECT_NE(trees["three-lower"].find("\"评价详情\""), std::string::npos);
    EXPECT_NE(trees["three-lower"].find("TableViewCellAccessoryMark"), std::string::npos) << "six attributes: the arrow";

    // Dots: none without pictures, three for three; the swipe moved one picture, so the tap at x 200
    // opened the third.
    EXPECT_EQ(trees["no-pictures"].find("PageControl"), std::string::npos);
    EXPECT_NE(trees["three"].find("PageControl (0,170 320x20)"), std::string::npos);
    auto three = readScreenshot(temporaryFolder() + "/three-swiped.png");
    ASSERT_TRUE(three);
    EXPECT_EQ(dotsAt(*three, 64 + 180), 3);
    EXPECT_NE(trees["three-browser"].find("\"3 of 3\""), std::string::npos) << trees["three-browser"];
    if (const char* keep = std::getenv("ZM_KEEP_SCREENSHOTS"))
        for (const Shot& shot : shots)
            (void)std::system(("cp '" + temporaryFolder() + "/" + shot.name + ".png' '" + keep + "'").c_str());
}

TEST_F(ItemDetailDriverTest, BuyPageCartReviewsAndDescriptionOfAMallItem) {
    struct Shot {
        std::string name;
        std::string script;
    };
    // The quantity field's keyboard: its delete key and its return key (screen points).
    const std::string clearAndTypeTwo = "tap 120 334\ntap 296 399\ntype 2\ntap 272 453\nwait 1\n";
    const std::string down = "swipe 160 400 160 120\nwait 1\n";
    const std::vector<Shot> shots = {
        {"buy", "open itemDetail://XXX?itemId=2010\nidle\n" + down + "tap 立即购买\nidle\n"},
        {"picker", "tap 请选择   \nwait 1\n"},
        {"check", "tap 完成\nwait 2\n" + down + "tap 下一步\nwait 1\n"},
        {"typed", "tap 确定\nwait 1\ntap 黑色\ntap 500ml\n" + down + clearAndTypeTwo},
        {"login", "tap 下一步\nwait 2\n"},
        {"logged-in", "type buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 4\nidle\n"},
        // Back from the order confirmation and from the buy page.
        {"add-to-cart", "back\nwait 1\nback\nwait 1\ntap 296 42\nwait 2\ntap 白色\ntap 500ml\n" + down},
        {"added", "tap 确定\nwait 3\n"},
        {"reviews", "swipe 160 400 160 100\nwait 1\nswipe 160 400 160 100\nwait 1\ntap 评价详情\nwait 2\n"},
        {"reviews-end", [] {
             std::string swipes;
             for (int i = 0; i < 8; ++i)
                 swipes += "swipe 160 400 160 60\nwait 1\n";
             return swipes;
         }()},
        {"description", "back\nwait 1\ntap 查看宝贝详情\nwait 3\n"},
    };
    std::string script;
    for (const Shot& shot : shots)
        script += shot.script + "dump\nscreenshot " + temporaryFolder() + "/" + shot.name + ".png\n";
    std::string output;
    const int status = runProgram(script + "quit\n", output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    std::map<std::string, std::string> trees;
    std::size_t from = 0;
    for (const Shot& shot : shots) {
        const std::size_t end = output.find("ok screenshot", from);
        ASSERT_NE(end, std::string::npos) << shot.name;
        trees[shot.name] = output.substr(from, end - from);
        from = end + 1;
        expectScreenshot(temporaryFolder() + "/" + shot.name + ".png");
    }
    const auto has = [&](const std::string& shot, const std::string& text) {
        return trees[shot].find(text) != std::string::npos;
    };

    // The buy page: no area chosen yet, the SKU rows; the picker's provinces and the first one's cities.
    EXPECT_TRUE(has("buy", "controller ZMKgwItemBuyController")) << trees["buy"];
    for (const char* text : {"\"配送区域\"", "SkuAreaSelectColtrol", "\"请选择   \"", "\"选择颜色:\"", "\"选择容量:\""})
        EXPECT_TRUE(has("buy", text)) << text;
    for (const char* row : {"\"浙江\"", "\"北京\"", "\"新疆\"", "\"台湾\"", "\"杭州\"", "\"宁波\""})
        EXPECT_TRUE(has("picker", row)) << row << trees["picker"];
    EXPECT_TRUE(has("picker", "ZMPalvoinfoView (0,0 320x411)\n"));
    // The area is chosen; without a SKU the check names both properties.
    EXPECT_TRUE(has("check", "\"至:浙江   杭州\"")) << trees["check"];
    EXPECT_TRUE(has("check", "\"请选择 颜色,容量\"")) << trees["check"];
    EXPECT_TRUE(has("typed", "TextField (90,10 60x31) \"2\"")) << trees["typed"];
    EXPECT_TRUE(has("typed", "\"(库存5件)\""));
    EXPECT_FALSE(has("typed", "请选择 颜色"));
    auto typed = readScreenshot(temporaryFolder() + "/typed.png");
    ASSERT_TRUE(typed);
    EXPECT_GT(orangeIn(*typed, 64, 250), 200) << "the chosen values are orange";
    // Logged out, the next button asks for the login; after it the order confirmation follows.
    EXPECT_TRUE(has("login", "controller LoginWindowController")) << trees["login"];
    EXPECT_FALSE(has("logged-in", "controller LoginWindowController")) << trees["logged-in"];
    EXPECT_TRUE(has("logged-in", "controller ZMBuildOrderViewController")) << trees["logged-in"];

    // The cart: the add-to-cart page, then back on the item page with one line more in the badge.
    EXPECT_TRUE(has("add-to-cart", "controller ZMKgwAddCartSkuSelectController")) << trees["add-to-cart"];
    EXPECT_TRUE(has("add-to-cart", "\"确定\""));
    const auto badge = [&](const std::string& shot) {
        const std::size_t at = trees[shot].find("badge 购物车=");
        return at == std::string::npos ? -1 : std::atoi(trees[shot].c_str() + at + std::string("badge 购物车=").size());
    };
    EXPECT_TRUE(has("added", "controller ItemDetailViewController")) << trees["added"];
    EXPECT_EQ(badge("added"), badge("add-to-cart") + 1) << trees["added"];

    // The reviews: the first page, then all 45 without a loading row.
    EXPECT_TRUE(has("reviews", "controller ItemRateListController")) << trees["reviews"];
    EXPECT_TRUE(has("reviews", "\"Teapot 青花 No.10的评价记录\""));
    EXPECT_TRUE(has("reviews", "\"第1条评价：茶壶很好用，出水顺畅。\""));
    EXPECT_TRUE(has("reviews-end", "\"第45条评价：茶壶很好用，出水顺畅。\"")) << trees["reviews-end"];
    EXPECT_FALSE(has("reviews-end", "LoadingPromptTableViewCell"));

    // The description: the seller's text, no script output, the refresh and the form not followed.
    EXPECT_TRUE(has("description", "controller ItemDetailDescViewController")) << trees["description"];
    EXPECT_TRUE(has("description", "手工拉坯，釉下青花。"));
    EXPECT_FALSE(has("description", "脚本输出"));
    EXPECT_TRUE(has("description", "NavigationBar (0,0 320x44) \"Teapot 青花 No.10\""));
    if (const char* keep = std::getenv("ZM_KEEP_SCREENSHOTS"))
        for (const Shot& shot : shots)
            (void)std::system(("cp '" + temporaryFolder() + "/" + shot.name + ".png' '" + keep + "'").c_str());
}

}  // namespace
