// The home page's own views in the running program against the sandbox: the banner on 首页 turning its
// pictures, swiped by hand, and its "pageto" banner switching the home strip to the mall page; the seller
// showcase below it opening an item; a seller's products opened by their route, paged forward to the loading
// page, and a product opened. Then the daily new-products strip opening an item, the new-products browser
// by its "controller" route changing category and reaching its loading row, and the tag channel switching
// group and tag and keeping an item as a favourite after the login.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using zmtest::StepScript;

class HomeChannelsDriverTest : public zmtest::DriverTest {
protected:
    // The configuration's notice ends a week after the sandbox's clock, the program's.
    bool sandboxOnRealClock() const override { return true; }
    std::string host() const { return "127.0.0.1:" + std::to_string(m_sandbox->port()); }
    static std::size_t count(const std::string& dump, const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = dump.find(text); at != std::string::npos; at = dump.find(text, at + text.size()))
            ++found;
        return found;
    }
};

TEST_F(HomeChannelsDriverTest, BannerTurnsAndSwitchesPagesShowcaseAndSellerProductsOpenItems) {
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;
    // The notice and the new-version hint go with a tap each.
    steps.step(std::string(kPastTheHomeHint) + "wait 1", "banner");
    steps.step("wait 8", "banner-turned");
    steps.step("swipe 300 160 40 160\nwait 1", "banner-swiped");
    // Back to the first banner (whatever the timer turned meanwhile), tapped at once.
    const std::string toFirst = "swipe 40 160 300 160\n";
    steps.step(toFirst + toFirst + toFirst + toFirst + toFirst + "tap 160 160\nwait 3", "banner-pageto");
    steps.step("swipe 20 300 300 300\nwait 2\ntap 53 270\nwait 4", "showcase-item");
    steps.then("back\nwait 1");
    // "data" = {"list":"thirty"}, escaped.
    const std::string list = "%7B%22list%22%3A%22thirty%22%7D";
    steps.step("open strollaroundcrm://" + host() + "/go/crm/seller_items.htm?data=" + list + "\nidle", "crm-products");
    steps.step("tap 217 455\nwait 1\ntap 217 455\nwait 1\ntap 217 455\nwait 3", "crm-loading-page");
    steps.step("tap 82 150\nwait 4", "crm-item");
    steps.then("quit");

    std::string output;
    const int status = runProgram(steps.script(), output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    ASSERT_TRUE(steps.readDumps(output)) << output;
    for (const auto& name : steps.names())
        expectScreenshot(steps.shot(name));

    const std::string& banner = steps.dump("banner");
    for (const char* text : {"ZMHomeBannerView (0,0 320x100)", "ZMCRMShowCaseProductsView", "ZMCRMShowCaseProductPriceLabel"})
        EXPECT_TRUE(shows(banner, text)) << text << "\n" << banner;
    EXPECT_GE(count(banner, "StyledButton"), 5u + 3u) << "five banners and three showcase slots\n" << banner;
    EXPECT_NE(steps.dump("banner-turned"), banner) << "the banner turned by itself";
    EXPECT_NE(steps.dump("banner-swiped"), steps.dump("banner-turned"));
    for (const char* text : {"\"1F\"", "\"茶具馆\""})
        EXPECT_TRUE(shows(steps.dump("banner-pageto"), text)) << "the mall page\n" << steps.dump("banner-pageto");
    EXPECT_TRUE(shows(steps.dump("showcase-item"), "controller ItemDetailViewController")) << steps.dump("showcase-item");

    const std::string& products = steps.dump("crm-products");
    for (const char* text : {"controller ZMCRMProductsViewController", "PagingScrollView", "HomeStrollListView",
                             "\"Teapot 玻璃 No.1\"", "Toolbar"})
        EXPECT_TRUE(shows(products, text)) << text << "\n" << products;
    EXPECT_TRUE(shows(steps.dump("crm-loading-page"), "\"Teapot 玻璃 No.13\"")) << "the next twelve arrived\n"
                                                                              << steps.dump("crm-loading-page");
    EXPECT_TRUE(shows(steps.dump("crm-item"), "controller ItemDetailViewController")) << steps.dump("crm-item");

    // Pixels: the first banner's orange and the products' pictures.
    auto bannerShot = readScreenshot(steps.shot("banner"));
    ASSERT_TRUE(bannerShot);
    EXPECT_GT(pixelsNear(bannerShot, {0, 110, 200, 90}, 245, 120, 25), 2000u);
    auto productsShot = readScreenshot(steps.shot("crm-products"));
    ASSERT_TRUE(productsShot);
    EXPECT_GT(picturePixels(productsShot, {22, 70, 270, 300}), 20000u);
}

TEST_F(HomeChannelsDriverTest, NewProductsStripAndBrowserAndTheTagChannel) {
    StepScript steps(screenshotFolder());
    steps.step(std::string(kPastTheHomeHint) + "wait 2\nidle", "strip");
    steps.step("tap 170 400\nwait 3\nidle", "strip-item");
    steps.then("back\nwait 1");
    steps.step("swipe 160 400 160 250\nwait 1\nidle", "strip-badges");
    // {"categoryURL": ".../cats.htm", "categoryProductURL": ".../list.htm?v=1&cid=%@&page=%d"}, escaped.
    const std::string base = "http%3A%2F%2F" + host();
    const std::string params = "%7B%22categoryURL%22%3A%22" + base + "%2Fgo%2Fnewproducts%2Fcats.htm%22%2C%22categoryProductURL%22%3A%22" +
                               base + "%2Fgo%2Fnewproducts%2Flist.htm%3Fv%3D1%26cid%3D%25%40%26page%3D%25d%22%7D";
    steps.step("open controller://ZMGirlsNewProductsViewController?_data_params_=" + params + "\nwait 3\nidle", "new-products");
    steps.step("tap 杯子\nwait 3\nidle", "new-products-mugs");
    steps.step("swipe 160 400 160 60\nwait 1\nswipe 160 400 160 60\nwait 3\nidle", "new-products-more");
    steps.then("back\nwait 1");
    steps.step("push ZMLoveViewController\nwait 3\nidle", "love");
    steps.step("tap 茶艺\nwait 3\nidle", "love-tag");
    steps.step("tap 255 42\nwait 3\nidle", "love-men");
    steps.step("tap 收藏\nwait 2", "love-login");
    steps.step(std::string(zmtest::kBuyerLogIn) + "\nwait 4\nidle", "love-favourite");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    expectShows(steps, "strip", {"ZMGirlsEverydayNewView", "ZMGirlsProductPriceLabel", "\"128\""});
    expectShows(steps, "strip-item", {"controller ItemDetailViewController"});
    // The badges' sign as wide as it is, the price in its column.
    expectShows(steps, "strip-badges", {"Label (0,0 11x34) \"￥\"", "Label (8,0 26x34) \"128\""});
    expectShows(steps, "new-products", {"controller ZMGirlsNewProductsViewController", "\"全部\"", "\"茶壶\"",
                                        "ZMGirlsNewProductsCell"});
    expectShows(steps, "new-products-mugs", {"\"杯子\"", "ZMGirlsNewProductsCell"});
    expectShows(steps, "love", {"controller ZMLoveViewController", "ZMLoveTagSegmentControl", "\"杯子控\"", "ZMLoveView",
                                "\"买家 买家1 \"", "\"收藏\""});
    expectShows(steps, "love-men", {"\"数码控\"", "\"茶友\""});
    expectShows(steps, "love-login", {"controller LoginWindowController"});
    expectShows(steps, "love-favourite", {"controller ZMLoveViewController"});

    auto strip = readScreenshot(steps.shot("strip"));
    ASSERT_TRUE(strip);
    auto browser = readScreenshot(steps.shot("new-products"));
    ASSERT_TRUE(browser);
    auto love = readScreenshot(steps.shot("love"));
    ASSERT_TRUE(love);
    auto favourite = readScreenshot(steps.shot("love-favourite"));
    ASSERT_TRUE(favourite);
    // The strip's pink title, the browser's selected "全部" in dark grey, the kept item's orange star.
    EXPECT_GT(pixelsNear(strip, {15, 330, 290, 26}, 235, 95, 130), 2000u);
    EXPECT_GT(pixelsNear(browser, {10, 72, 36, 22}, 100, 100, 100), 150u);
    EXPECT_GT(pixelsNear(favourite, {132, 438, 24, 22}, 245, 138, 0), 40u);
    EXPECT_LT(pixelsNear(love, {132, 438, 24, 22}, 245, 138, 0), 10u) << "not kept before the login";
}

// The strip's new-products channel (its third page) after the daily strip above it on the home page asked for the
// same product pictures: every product shown has its picture drawn once the pictures have landed.
TEST_F(HomeChannelsDriverTest, TheNewProductsChannelDrawsEveryProductsPicture) {
    StepScript steps(screenshotFolder());
    steps.step(std::string(kPastTheHomeHint) + "wait 2\nidle", "home-strip");
    steps.step("swipe 300 300 20 300\nwait 2\nidle\nswipe 300 300 20 300\nwait 3\nidle", "new-products-channel");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));
    expectShows(steps, "new-products-channel", {"ZMGirlsNewProductsCell"});
    // Three rows of three 85-point pictures on screen; each one's middle is the sandbox's drawn picture.
    const auto channel = readScreenshot(steps.shot("new-products-channel"));
    ASSERT_TRUE(channel);
    for (const double top : {70.0, 190.0, 310.0})
        for (const double left : {16.0, 117.0, 218.0})
            EXPECT_GT(picturePixels(channel, {left + 15, top + 15, 55, 55}), 6000u)
                << "the product picture at " << left << "," << top;
}

// Under the sandbox's notice, the first swipe on the home strip turns it (to the mall floor) and ends the notice
// (a tap ends it too: the walk above). On a fresh start, the new-version hint tapped away first.
TEST_F(HomeChannelsDriverTest, OneSwipeTurnsTheStripUnderTheNotice) {
    StepScript steps(screenshotFolder());
    steps.step("wait 5\nidle\ntap 160 300\nwait 1", "notice-before");
    steps.step("swipe 300 300 20 300\nwait 2\nidle", "notice-swiped");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    const std::string notice = "\"沙盒公告：本周末系统维护，部分服务暂停。\"";
    EXPECT_TRUE(StepScript::shows(steps.dump("notice-before"), notice + "\n")) << steps.dump("notice-before");
    EXPECT_TRUE(StepScript::shows(steps.dump("notice-swiped"), notice + " hidden")) << steps.dump("notice-swiped");
    // Pixels: the home's orange title bar, then the mall floor's white title band there; the notice's teal box
    // is gone.
    const auto before = readScreenshot(steps.shot("notice-before"));
    const auto after = readScreenshot(steps.shot("notice-swiped"));
    ASSERT_TRUE(before && after);
    EXPECT_GT(pixelsNear(before, {60, 390, 200, 30}, 0, 107, 134), 5000u) << "the notice";
    EXPECT_NE(rgbAt(before, 300, 40), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(after, 300, 40), 0xFFFFFFu) << std::hex << rgbAt(after, 300, 40) << ": the strip turned";
    EXPECT_EQ(pixelsNear(after, {60, 390, 200, 30}, 0, 107, 134), 0u);
    // The floor's banner lines up with its title: the same white margin either side, none wider at the right.
    EXPECT_EQ(pixelsNear(after, {0, 90, 10, 60}, 255, 255, 255), 10u * 60 * 4);
    EXPECT_EQ(pixelsNear(after, {310, 90, 10, 60}, 255, 255, 255), 10u * 60 * 4);
    EXPECT_EQ(pixelsNear(after, {160, 90, 150, 60}, 255, 255, 255), 0u) << "the banner up to the right margin";
}

}  // namespace
