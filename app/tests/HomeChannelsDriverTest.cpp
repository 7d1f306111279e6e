// The home page's own views in the running program against the sandbox: the banner on 首页 turning its
// pictures, swiped by hand, and its "pageto" banner switching the home strip to the mall page; the seller
// showcase below it opening an item; a seller's products opened by their route, paged forward to the loading
// page, and a product opened.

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
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    StepScript steps(kept ? kept : temporaryFolder());
    const auto shows = StepScript::shows;
    // The notice and the new-version hint go with a tap each.
    steps.step("wait 5\ntap 160 300\nwait 1\ntap 160 300\nwait 1", "banner");
    steps.step("wait 8", "banner-turned");
    steps.step("swipe 300 160 40 160\nwait 1", "banner-swiped");
    // Back to the first banner (whatever the timer turned meanwhile), tapped at once.
    const std::string toFirst = "swipe 40 160 300 160\n";
    steps.step(toFirst + toFirst + toFirst + toFirst + toFirst + "tap 160 160\nwait 3", "banner-pageto");
    steps.step("swipe 20 300 300 300\nwait 2\ntap 53 270\nwait 4", "showcase-item");
    steps.then("back\nwait 1");
    // "data" = {"list":"thirty"}, escaped.
    const std::string list = "%7B%22list%22%3A%22thirty%22%7D";
    steps.step("open strollaroundcrm://" + host() + "/go/crm/seller_items.htm?data=" + list + "\nwait 3", "crm-products");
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

    // Pixels: the first banner's orange and the products' brown pictures.
    auto bannerShot = readScreenshot(steps.shot("banner"));
    ASSERT_TRUE(bannerShot);
    EXPECT_GT(pixelsNear(bannerShot, {0, 110, 200, 90}, 245, 120, 25), 2000u);
    auto productsShot = readScreenshot(steps.shot("crm-products"));
    ASSERT_TRUE(productsShot);
    EXPECT_GT(pixelsNear(productsShot, {22, 70, 270, 300}, 139, 69, 19), 20000u);
}

}  // namespace
