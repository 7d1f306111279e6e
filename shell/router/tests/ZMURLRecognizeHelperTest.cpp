#include "shell/router/QueryString.h"
#include "shell/router/RouterClasses.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"
#include "shell/router/tests/RouterTestScreens.h"

#include "core/PlugInManager.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using namespace routertest;

class RouterTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ui::registerClasses();
        router::registerClasses();
        registerRouterTestScreens();
        ZMURLRecognizeHelper::resetTablesForTesting();
        PlugInManager::registerPluginForScheme("ZMFlightOrderViewController", "tripOrder");

        // Home, search, cart, messaging, account as navigation stacks, and a "more" tab that is none.
        std::vector<ui::Ref<ui::ViewController>> controllers;
        for (int tag : {kTabHome, kTabSearch, kTabCart, kTabMessaging, kTabAccount}) {
            auto stack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
            stack->setTabBarItem(ui::TabBarItem::create("tab", nullptr, tag));
            controllers.push_back(stack);
        }
        auto more = ui::ViewController::create();
        more->setTabBarItem(ui::TabBarItem::create("more", nullptr, kTabMore));
        controllers.push_back(more);
        tabBar = ui::TabBarController::create();
        tabBar->setViewControllers(controllers);
        tabBar->setSelectedIndex(0);
        window = makeWindow();
        window->setRootViewController(tabBar);
        SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabBar);
    }
    void TearDown() override {
        SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
        PlugInManager::removeAllPluginsForTesting();
        ZMURLRecognizeHelper::resetTablesForTesting();
        ScreenTest::TearDown();
    }

    template <class T>
    ui::Ref<T> route(const std::string& url) {
        return std::dynamic_pointer_cast<T>(ZMURLRecognizeHelper::controllerForUrl(url));
    }
    ui::Ref<ui::NavigationController> stack(int tag) {
        return std::dynamic_pointer_cast<ui::NavigationController>(
            SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(tag));
    }
    static std::string escaped(const std::string& text) { return fnd::percentEscape(text); }

    ui::Ref<ui::TabBarController> tabBar;
    ui::Ref<ui::Window> window;
};

TEST_F(RouterTest, SchemesRouteInAnyCaseWithTheRouteAddressHandedOn) {
    for (const std::string url : {"tablepage://127.0.0.1:18080/home?x=1", "TablePage://127.0.0.1:18080/home?x=1"}) {
        auto page = route<PageTableScreen>(url);
        ASSERT_TRUE(page) << url;
        EXPECT_EQ(page->calls, (std::vector<std::string>{"initWithPageURL:" + url}));
    }
    auto list = ZMURLRecognizeHelper::auctionItemListController("itemlist://list.sandbox.test/a");
    EXPECT_FALSE(list) << "no list screen class is registered";
    EXPECT_EQ(ZMURLRecognizeHelper::selectorForScheme(std::nullopt), nullptr);
    EXPECT_EQ(ZMURLRecognizeHelper::selectorForScheme("ITEMLIST"), &ZMURLRecognizeHelper::auctionItemListController);
}

TEST_F(RouterTest, DataParamsSetOnlyTheNamesTheClassDeclares) {
    const std::string params = R"({"pageTitle":"春季","secret":"x","count":"7","a.b":"y"})";
    auto page = route<PageTableScreen>("tablepage://127.0.0.1:18080/p?_data_params_=" + escaped(params));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageTitle, "春季");
    EXPECT_EQ(page->count, 7);
    EXPECT_EQ(page->secret, "");

    // Not JSON, or not a dictionary: the screen still opens.
    for (const std::string bad : {"not json", "[1,2]"}) {
        auto plain = route<PageTableScreen>("tablepage://127.0.0.1:18080/p?_data_params_=" + escaped(bad));
        ASSERT_TRUE(plain) << bad;
        EXPECT_EQ(plain->pageTitle, "");
    }
    // A value holding "=" loses the whole parameter.
    auto withEquals = route<PageTableScreen>("tablepage://127.0.0.1:18080/p?_data_params_=%7B%22pageTitle%22%3A%22a=b%22%7D");
    ASSERT_TRUE(withEquals);
    EXPECT_EQ(withEquals->pageTitle, "");
}

TEST_F(RouterTest, ItemHostsOpenDecimalIdsWithTheQueryAsExtraProperties) {
    auto item = route<ItemScreen>("http://item.sandbox.test/item.htm?item_num_id=42&spm=a1");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->calls, (std::vector<std::string>{"initWithNumIid:42"}));
    EXPECT_EQ(item->model->extra["spm"].stringValue(), "a1");
    EXPECT_FALSE(route<ItemScreen>("http://item.sandbox.test/item.htm?id=12a"));
    EXPECT_FALSE(route<ItemScreen>("http://detail.sandbox.test/item.htm"));

    // The WAP item paths: the id between the last "-" and ".htm"; the mobile one between "i" and ".htm".
    auto wap = route<ItemScreen>("http://auction.m.sandbox.test/auction/item-detail-123.htm?from=x");
    ASSERT_TRUE(wap);
    EXPECT_EQ(wap->calls, (std::vector<std::string>{"initWithNumIid:123"}));
    EXPECT_FALSE(route<ItemScreen>("http://auction.m.sandbox.test/auction/item123.htm"));
    auto mobile = route<ItemScreen>("http://h5.m.sandbox.test/i77.htm");
    ASSERT_TRUE(mobile);
    EXPECT_EQ(mobile->calls, (std::vector<std::string>{"initWithNumIid:77"}));
}

TEST_F(RouterTest, ShopsNeedANickAndFallBackToTheRegistry) {
    auto shop = route<ShopScreen>("http://shop.m.sandbox.test/shop.htm?nick=%E5%BA%97&title=Best");
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"initWithSellerNick:店"}));
    EXPECT_EQ(shop->title(), "Best");
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl("http://shop.m.sandbox.test/shop.htm?title=x"));

    auto byId = std::dynamic_pointer_cast<ShopScreen>(
        ZMURLRecognizeHelper::shopControllerWithIdURL("http://shop12345.sandbox.test/"));
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->calls, (std::vector<std::string>{"initWithSellerNick:nil", "sellerId:12345"}));
    EXPECT_FALSE(ZMURLRecognizeHelper::shopControllerWithIdURL("http://shop.sandbox.test/"));
}

TEST_F(RouterTest, SearchTradeAndGroupBuyHosts) {
    auto search = route<SearchScreen>("http://s.m.sandbox.test/search?q=shoes");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->calls, (std::vector<std::string>{"setShowSearchButton:0",
                                                       "configureFromQueryUrl:http://s.m.sandbox.test/search?q=shoes"}));
    auto trade = route<TradeScreen>("http://wap.sandbox.test/trade/order/order_detail.htm?pay_order_id=88");
    ASSERT_TRUE(trade);
    EXPECT_EQ(trade->calls, (std::vector<std::string>{"initWithTradeNo:88"}));
    EXPECT_FALSE(route<TradeScreen>("http://trade.sandbox.test/trade/detail/trade_item_detail.htm?x=1"));

    // The group-buy tracker hands on whatever follows "url=", unescaped as it is.
    auto tracked = route<ItemScreen>("http://ju.sandbox.test/track?url=http://item.sandbox.test/x?id=5");
    ASSERT_TRUE(tracked);
    EXPECT_EQ(tracked->calls, (std::vector<std::string>{"initWithNumIid:5"}));
}

TEST_F(RouterTest, NestedTrackerLinksAreFollowedAFewLevelsAndOverlongUrlsRefused) {
    const std::string tracker = "http://ju.sandbox.test/track?url=";
    const std::string item = "http://item.sandbox.test/x?id=5";
    const auto nested = [&](int levels) {
        std::string url;
        for (int i = 0; i < levels; ++i)
            url += tracker;
        return url + item;
    };
    auto within = route<ItemScreen>(nested(ZMURLRecognizeHelper::kMaxTrackedURLDepth));
    ASSERT_TRUE(within);
    EXPECT_EQ(within->calls, (std::vector<std::string>{"initWithNumIid:5"}));
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl(nested(ZMURLRecognizeHelper::kMaxTrackedURLDepth + 1)));
    EXPECT_FALSE(ZMURLRecognizeHelper::vexpanelController(nested(ZMURLRecognizeHelper::kMaxTrackedURLDepth + 2)));

    // 20,000 levels: far longer than any link, refused before anything is read.
    const std::string deep = nested(20000);
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl(deep));
    EXPECT_FALSE(ZMURLRecognizeHelper::handleOpenURL(deep));
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl(item + "&pad=" + std::string(ZMURLRecognizeHelper::kMaxURLLength, 'a')));
}

TEST_F(RouterTest, StrollAroundTakesSearchHostsAsMoreItemsAndOthersAsRandomSource) {
    auto fromSearch = route<StrollScreen>("strollaround://s.m.sandbox.test/list?q=a");
    ASSERT_TRUE(fromSearch);
    ASSERT_EQ(fromSearch->calls.size(), 6u);
    EXPECT_EQ(fromSearch->calls[4], "setMoreItemsSourceURL:http://s.m.sandbox.test/list?q=a");
    EXPECT_EQ(fromSearch->calls[5], "setLoadMoreItemsFromWap:1");
    auto other = route<StrollScreen>("strollaround://random.sandbox.test/r");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->calls.back(), "setRandomItemsSource:strollaround://random.sandbox.test/r");
    auto bare = std::dynamic_pointer_cast<StrollScreen>(ZMURLRecognizeHelper::strollAroundController(""));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->calls.empty());
}

TEST_F(RouterTest, ControllerUrlsBuildOnlyRoutedOrFactoryClasses) {
    auto shop = route<ShopScreen>("controller://NewShopController?x=1");
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->calls.empty());
    EXPECT_TRUE(route<RoutedScreen>("controller://ZMFlightOrderViewController"));
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl("controller://StrayScreen"));
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl("controller://NoSuchClass"));
}

TEST_F(RouterTest, UnknownUrlsAskTheRouteRegistryWithTheHomeStackAsTarget) {
    auto routed = route<RoutedScreen>("tripOrder://orders?status=1");
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->target, stack(kTabHome));
    EXPECT_EQ(routed->route, "tripOrder://orders?status=1");
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl("unknown://x"));
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl("http://nobody.sandbox.test/"));
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl("not a url"));
}

TEST_F(RouterTest, OpenSafariHandsTheHttpAddressToTheSystem) {
    EXPECT_FALSE(ZMURLRecognizeHelper::controllerForUrl("opensafari://www.sandbox.test/a?b=1"));
    const auto& opened = ui::Application::sharedApplication().openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "http://www.sandbox.test/a?b=1");
}

TEST_F(RouterTest, OpeningPushesOnTheContainerOrOnTheTargetTab) {
    auto container = stack(kTabCart);
    EXPECT_TRUE(ZMURLRecognizeHelper::handleOpenURL("http://item.sandbox.test/x?id=1", container));
    EXPECT_EQ(container->viewControllers().size(), 2u);

    stack(kTabSearch)->setNavigationBarHidden(true);
    EXPECT_TRUE(ZMURLRecognizeHelper::handleOpenURL("http://item.sandbox.test/x?id=2&target_tab_tag=2"));
    EXPECT_EQ(tabBar->selectedIndex(), 1u);
    EXPECT_FALSE(stack(kTabSearch)->isNavigationBarHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<ItemScreen>(stack(kTabSearch)->topViewController()));

    // A tab that is no navigation stack: nothing is pushed, yet the URL counts as handled.
    EXPECT_TRUE(ZMURLRecognizeHelper::handleOpenURL("http://item.sandbox.test/x?id=3&target_tab_tag=5"));
    EXPECT_EQ(tabBar->selectedIndex(), 1u);
    EXPECT_FALSE(ZMURLRecognizeHelper::handleOpenURL("http://nobody.sandbox.test/"));
}

// A routed screen lives only as long as its stack shows it: after the back it is freed.
TEST_F(RouterTest, ARoutedScreenIsFreedAfterItIsPopped) {
    struct Case {
        const char* name;
        std::string url;
        bool onContainer;
    };
    const std::vector<Case> cases{
        {"on a given stack", "http://item.sandbox.test/x?id=11", true},
        {"on the target tab", "http://item.sandbox.test/x?id=12&target_tab_tag=2", false},
        {"on the home tab", "http://item.sandbox.test/x?id=13", false},
    };
    for (const auto& c : cases) {
        auto target = c.onContainer ? stack(kTabCart) : nullptr;
        ASSERT_TRUE(ZMURLRecognizeHelper::handleOpenURL(c.url, target)) << c.name;
        ui::testing::advance(1);
        auto shown = std::dynamic_pointer_cast<ui::NavigationController>(tabBar->selectedViewController());
        if (c.onContainer)
            shown = target;
        ASSERT_TRUE(shown) << c.name;
        std::weak_ptr<ui::ViewController> screen = shown->topViewController();
        ASSERT_TRUE(std::dynamic_pointer_cast<ItemScreen>(screen.lock())) << c.name;
        window->layoutIfNeeded();
        ASSERT_TRUE(ui::snapshotImage(*window).ok()) << c.name;
        shown->popViewControllerAnimated(true);
        ui::testing::advance(1);
        runUntilIdle();
        EXPECT_TRUE(screen.expired()) << c.name;
    }
}

// A link from a push or another program keeps its route, but a gated tab and an account's own screens open
// as a tap opens them: logged out, the login comes first and the screen only after it succeeded.
TEST_F(RouterTest, GatedTabsAndAccountScreensOpenFromOutsideOnlyAfterTheLogin) {
    PlugInManager::registerPluginForScheme("ZMFlightOrderViewController", "login");
    bool loggedIn = false;
    auto tabs = SystemTabBarDelegate::sharedDelegate();
    tabs->setLoggedInCheck([&loggedIn] { return loggedIn; });
    struct Case {
        const char* name;
        std::string url;
        int tab;
    };
    const std::vector<Case> cases{
        {"an item on the account tab", "http://item.sandbox.test/x?id=4&target_tab_tag=4", kTabAccount},
        {"an item on the cart tab", "http://item.sandbox.test/x?id=5&target_tab_tag=7", kTabCart},
        {"a trade's detail", "http://trade.sandbox.test/trade/detail/trade_item_detail.htm?biz_order_id=88", kTabHome},
        {"a trade's detail by class", "controller://TradeDetailController?biz_order_id=89", kTabHome},
        {"a trade's detail behind the tracker", "http://ju.sandbox.test/t?url=controller://TradeDetailController", kTabHome},
    };
    for (const auto& c : cases) {
        const auto depth = stack(c.tab)->viewControllers().size();
        ASSERT_TRUE(ZMURLRecognizeHelper::handleOpenURL(c.url)) << c.name;
        runUntilIdle();
        EXPECT_EQ(stack(c.tab)->viewControllers().size(), depth) << c.name << ": nothing before the login";
        auto login = std::dynamic_pointer_cast<RoutedScreen>(tabBar->presentedViewController());
        ASSERT_TRUE(login) << c.name;
        tabBar->dismissModalViewControllerAnimated(false);
        loggedIn = true;
        ASSERT_TRUE(login->target && login->target->respondsToSelector("loginSuccess:")) << c.name;
        (void)login->target->performSelector("loginSuccess:", fnd::Value::dictionary({}));
        runUntilIdle();
        EXPECT_EQ(stack(c.tab)->viewControllers().size(), depth + 1) << c.name;
        loggedIn = false;
    }
    // An open tab opens at once.
    const auto depth = stack(kTabSearch)->viewControllers().size();
    ASSERT_TRUE(ZMURLRecognizeHelper::handleOpenURL("http://item.sandbox.test/x?id=6&target_tab_tag=2"));
    EXPECT_EQ(stack(kTabSearch)->viewControllers().size(), depth + 1);
    EXPECT_FALSE(tabBar->presentedViewController());
    tabs->setLoggedInCheck({});
}

// Another program, a page outside the program or a push may name a screen that starts the camera by any
// route: it opens waiting for the person's tap. A link inside the program opens it as it is.
TEST_F(RouterTest, ACameraScreenOpenedFromOutsideWaitsForATap) {
    PlugInManager::registerPluginForScheme("CameraScreen", "camera");
    struct Case {
        const char* url;
        bool outside;
        bool held;
    };
    const Case cases[] = {
        {"camera://x", true, true},
        {"controller://CameraScreen", true, true},
        {"http://ju.sandbox.test/t?url=camera://x", true, true},
        {"camera://x", false, false},
        {"controller://CameraScreen", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + (c.outside ? " from outside" : " from inside"));
        ZMURLRecognizeHelper::Origin origin;
        origin.outside = c.outside;
        ASSERT_TRUE(ZMURLRecognizeHelper::handleOpenURL(c.url, stack(kTabHome), origin));
        auto screen = std::dynamic_pointer_cast<CameraScreen>(stack(kTabHome)->topViewController());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->held, c.held);
        stack(kTabHome)->popToRootViewControllerAnimated(false);
    }
}

// A link may point a screen at its data only on the deployment's data hosts ("router.dataHosts"), by the
// route's own address or by a "_data_params_" address; a browser a link planted elsewhere is not opened.
TEST_F(RouterTest, LinksLoadDataOnlyFromTheDataHosts) {
    struct Case {
        std::string url;
        bool opens;
    };
    const std::vector<Case> routes{
        {"categorybrowser://127.0.0.1:18080/cat.json", true},
        {"CategoryBrowser://0x7f.1:18080/cat.json", true},
        {"categorybrowser://evil.test/cat?n=20000000", false},
        {"categorybrowser://127.0.0.1:18081/cat.json", false},
        {"categorybrowser://127.0.0.1/cat.json", false},
        {"categorybrowser://127.0.0.1:18080@evil.test/cat.json", false},
        {"categorybrowser://127.0.0.1%3A18080.evil.test/cat.json", false},
        {"tablepage://evil.test/p", false},
        {"itemlist://evil.test/list.json", false},
        {"strollaroundcrm://evil.test/crm", false},
    };
    for (const auto& c : routes) {
        SCOPED_TRACE(c.url);
        auto browser = ZMURLRecognizeHelper::controllerForUrl(c.url);
        EXPECT_EQ(browser != nullptr, c.opens);
        if (auto recorded = std::dynamic_pointer_cast<BrowserScreen>(browser)) {
            EXPECT_EQ(recorded->sourceURL, ZMURLRecognizeHelper::httpURL(c.url));
        }
    }

    const std::vector<std::pair<std::string, std::string>> params{
        {"http://evil.test/cat?n=20000000", ""},
        {"file:///etc/passwd", ""},
        {"https://127.0.0.1/cat.json", ""},
        {"https://127.0.0.1:18080/cat.json", "https://127.0.0.1:18080/cat.json"},
        {"http://127.0.0.1:18080/cat.json", "http://127.0.0.1:18080/cat.json"},
        {"http://127.0.0.1:18080/list.htm?cid=%@&page=%d", "http://127.0.0.1:18080/list.htm?cid=%@&page=%d"},
    };
    for (const auto& [address, kept] : params) {
        SCOPED_TRACE(address);
        const std::string data = R"({"sourceURL":")" + address + R"(","retryCount":2})";
        auto browser = route<BrowserScreen>("controller://ZMCategoryBrowseController?_data_params_=" + escaped(data));
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->sourceURL, kept);
        EXPECT_EQ(browser->retryCount, 2);
    }
}

TEST_F(RouterTest, PaymentReturnsAreBelievedOnlyFromThePaymentClient) {
    stack(kTabAccount)->pushViewController(ui::ViewController::create(), false);
    const std::string paid = "zumaro://sorvan?" + escaped(R"({"memo":{"ResultStatus":"9000"}})");
    const ZMURLRecognizeHelper::Origin client{std::string("com.sorvan.wallet")};

    for (const auto& origin : {ZMURLRecognizeHelper::Origin{}, ZMURLRecognizeHelper::Origin{std::string("com.other")}}) {
        EXPECT_FALSE(ZMURLRecognizeHelper::handleOpenURL(paid, nullptr, origin));
        EXPECT_FALSE(ui::testing::currentAlert());
        EXPECT_EQ(tabBar->selectedIndex(), 0u);
    }

    ASSERT_TRUE(ZMURLRecognizeHelper::handleOpenURL(paid, nullptr, client));
    EXPECT_EQ(tabBar->selectedIndex(), 4u);
    EXPECT_EQ(stack(kTabAccount)->viewControllers().size(), 1u);
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "提示");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "支付成功!");
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));

    for (const std::string& query : {escaped(R"({"memo":{"ResultStatus":"6001"}})"), std::string("garbage")}) {
        ASSERT_TRUE(ZMURLRecognizeHelper::handleOpenURL("zumaro://sorvan?" + query, nullptr, client));
        ASSERT_TRUE(ui::testing::currentAlert());
        EXPECT_EQ(ui::testing::currentAlert()->message(), "支付未完成!");
        ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    }
}

TEST_F(RouterTest, PictureCdnHostsByDomainSuffix) {
    EXPECT_TRUE(ZMURLRecognizeHelper::isZumaroCdnURL("http://img01.pictures.sandbox.test/a.jpg"));
    EXPECT_TRUE(ZMURLRecognizeHelper::isZumaroCdnURL("http://X.WIMG.sandbox.test/a.jpg"));
    EXPECT_FALSE(ZMURLRecognizeHelper::isZumaroCdnURL("http://pictures.sandbox.test.evil.test/a.jpg"));
    EXPECT_FALSE(ZMURLRecognizeHelper::isZumaroCdnURL("no url"));
}

TEST(QueryString, ParsesPairsThatSplitInTwo) {
    struct Case {
        std::string url;
        std::optional<fnd::Dictionary> expected;
    };
    const std::vector<Case> cases{
        {"  http://a.test/p?q=%E9%9E%8B&n=1&n=2  ", fnd::Dictionary{{"q", "鞋"}, {"n", "2"}}},
        {"http://a.test/p?a=b=c&plus=1+1&bad=%C3%28&lone", fnd::Dictionary{{"plus", "1+1"}}},
        {"http://a.test/p?", std::nullopt},
        {"http://a.test/p", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(queryParamsFromString(c.url), c.expected) << c.url;
}

TEST(QueryString, WritesEscapedPairsInOrder) {
    EXPECT_EQ(queryStringFromParams(fnd::Dictionary{{"q", "a&b=c d"}, {"n", 3}, {"城", "京"}}),
              "q=a%26b%3Dc%20d&n=3&%E5%9F%8E=%E4%BA%AC");
    EXPECT_EQ(stringForHttpRequest("!*'();:@&=+$,/?%#[]"), "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
}

}  // namespace
}  // namespace zm
