/*
 * Drives the in-app browser through pages of a test web server and checks where an address ends
 * up: in the web view, in a native screen on the navigation stack, with the system, or nowhere.
 * The fixture installs a native router that notes the addresses it is asked about and answers some
 * with a test screen. A typical test shows a browser above a root screen, taps a link or runs a
 * script, lets the loop settle, then reads the stack, the server's request counts and the
 * application's opened addresses. The router, the session and the channel id are process-wide, so
 * the fixture sets them up and clears them around a test.
 */
#include "shell/navigation/tests/NavigationTestSupport.h"

#include "shell/navigation/NativeRouting.h"
#include "shell/navigation/SimpleWebBrowserController.h"
#include "shell/navigation/ZMNavigationController.h"
#include "shell/navigation/ZMSafeLinkUtility.h"

#include "core/DeviceIdentifier.h"
#include "core/PlugInManager.h"
#include "core/RYX.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Url.h"
#include "platform/runtime/Class.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace zm {
namespace {

// The links cover the different outcomes: "/b" loads as a page, "/item/2" is answered by the
// native router, the store and "opensafari" links go to the system, and the lottery link is
// refused. Tests find a link by its visible text, so a changed text must be changed in the tests
// as well.
constexpr const char* kPageA = R"(<html><head><title>页面A</title></head><body><p>Welcome to A</p>
<p><a href="/b">Next page</a></p>
<p><a href="/item/2">Item two</a></p>
<p><a href="http://apps.store.test/app/42">Get the app</a></p>
<p><a href="opensafari://m.sandbox.test/help.htm?from=app">Help outside</a></p>
<p><a href="http://caipiao.lottery.test/buy.htm">Lottery</a></p>
</body></html>)";

// Keeps the address it was opened for, so a test can check that the router was given the right one
// and not merely that some screen appeared.
class ItemScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<ItemScreen> create() { return ui::makeRef<ItemScreen>(); }
    std::string url;

protected:
    ItemScreen() = default;
};

// Stands for the scanner and the AR game: screens that start the camera.
class CameraScreen : public ItemScreen, public PluginCategory {
public:
    // Friendship is not inherited in C++, so the grant in ItemScreen does not cover this class's
    // protected constructor and has to be repeated.
    friend struct ui::Access;
    static rt::Ref<CameraScreen> create() { return ui::makeRef<CameraScreen>(); }
    // This answer is what sets the screen apart from a plain ItemScreen: an own page's script may
    // open an item, but it is expected not to open a screen that returns true here.
    bool startsCamera() const override { return true; }

protected:
    CameraScreen() = default;
};

class BrowserTest : public navtest::NavigationScreenTest {
protected:
    // The session and the channel id are static state that outlives a test, so they are cleared
    // before any browser is built; a leftover channel would add "ttid" to addresses that tests
    // compare exactly.
    void SetUp() override {
        NavigationScreenTest::SetUp();
        RYX::clearSession();
        RYX::setWapTTID(std::nullopt);
        // Item pages are native screens.
        setNativeRouter([this](const std::string& url) -> rt::Ref<ui::ViewController> {
            // Noted before any decision, so the list also holds addresses that get no native
            // screen. A test can therefore tell "asked and declined" from "not asked at all".
            routed.push_back(url);
            if (url.starts_with("fennix:") || url.starts_with("fluvane:")) {
                auto camera = CameraScreen::create();
                camera->url = url;
                return camera;
            }
            // Null means there is no native screen and the browser goes on with the page: "/a"
            // loads in the web view, while "/item/7" becomes an ItemScreen.
            if (url.find("/item/") == std::string::npos)
                return nullptr;
            auto screen = ItemScreen::create();
            screen->url = url;
            return screen;
        });
        server().route("/a", {.body = kPageA, .contentType = "text/html; charset=utf-8"});
        server().route("/b", {.body = "<title>页面B</title><p>Second page</p>", .contentType = "text/html; charset=utf-8"});
        // The item address exists as a web page too, so a test can see what happens when the
        // router is switched off; its request count also shows whether the web page was fetched
        // although a native screen opened.
        server().route("/item/2", {.body = "<title>Item web page</title><p>web item</p>", .contentType = "text/html"});
        server().route("/untitled", {.body = "<p>no title here</p>", .contentType = "text/html"});
    }
    void TearDown() override {
        // The router's closure captures this fixture, so it has to be removed before the fixture
        // is destroyed. The base class is torn down last, in the reverse of the order in SetUp.
        setNativeRouter({});
        RYX::clearSession();
        RYX::setWapTTID(std::nullopt);
        ZMUserTrack::shutdown();
        NavigationScreenTest::TearDown();
    }

    // Sets the open session and the gateway session to different values, so the address cases
    // prove which of the two is sent: "gateway-sid-1" is expected there.
    static void logIn() {
        RYX::setSession("open-session");
        RYX::setWapSID("gateway-sid-1");
        RYX::setUserNick("buyer");
    }

    // A browser at the root of a stack in the window, shown: its first load has finished (or failed).
    rt::Ref<SimpleWebBrowserController> showBrowser(const rt::Ref<SimpleWebBrowserController>& browser) {
        // A fresh stack and window are made on each call, so a test that shows several browsers
        // starts from a depth of two each time: this root and the browser.
        stack = ZMNavigationController::createWithRootViewController(ui::ViewController::create());
        stack->viewControllers().front()->setTitle("首页");
        window = makeWindow();
        window->setRootViewController(stack);
        // The root is shown before the browser is pushed, so the push happens on a stack that is
        // already on screen.
        runUntilIdle();
        stack->pushViewController(browser, false);
        settle(*browser);
        return browser;
    }
    // Drains the loop so that a queued load can start, waits until the web view stops loading,
    // then drains again for callbacks that follow the load. Without the first drain, isLoading
    // could be false merely because nothing had begun. A timeout fails the test but returns only
    // from this helper, so the caller still runs on.
    void settle(SimpleWebBrowserController& browser) {
        runUntilIdle();
        if (const auto& web = browser.webView()) {
            ASSERT_TRUE(runUntil([&] { return !web->isLoading(); }));
        }
        runUntilIdle();
    }

    std::vector<std::string> routed;
    rt::Ref<ZMNavigationController> stack;
    rt::Ref<ui::Window> window;
};

// The table separates own hosts from others. An own host gets udid, then sid if logged in, then
// ttid; any other host gets ttid alone. "sandbox.test.evil.test" merely contains the own domain
// and counts as foreign, while the upper-case host still counts as own. An address without a query
// starts one with "?", and "/a?x=1" is continued with "&".
TEST_F(BrowserTest, OwnSitesGetTheDeviceAndSessionIdsEveryAddressTheChannelAndTrackingSeesNeither) {
    const std::string device = uniqueGlobalDeviceIdentifier().value_or("");
    // A missing device id becomes an empty string above; stopping here keeps the cases from being
    // compared with an expected "udid=" that has no value.
    ASSERT_EQ(device.size(), 40u);
    RYX::setWapTTID("700100@zumaro_phone");
    const struct {
        bool loggedIn;
        std::string given;
        std::string expected;
    } cases[] = {
        {true, "http://my.m.sandbox.test/my.htm", "http://my.m.sandbox.test/my.htm?udid=" + device + "&sid=gateway-sid-1&ttid=700100@zumaro_phone"},
        {true, "http://WWW.MALL.SANDBOX.TEST/a?x=1", "http://WWW.MALL.SANDBOX.TEST/a?x=1&udid=" + device + "&sid=gateway-sid-1&ttid=700100@zumaro_phone"},
        {true, "http://127.0.0.1:18080/wap", "http://127.0.0.1:18080/wap?ttid=700100@zumaro_phone"},
        {true, "http://sandbox.test.evil.test/x", "http://sandbox.test.evil.test/x?ttid=700100@zumaro_phone"},
        {false, "http://my.m.sandbox.test/my.htm?a=b", "http://my.m.sandbox.test/my.htm?a=b&udid=" + device + "&ttid=700100@zumaro_phone"},
    };
    for (const auto& c : cases) {
        // The session is static and the earlier cases leave it logged in, so the logged-out case
        // has to clear it explicitly or it would still carry a sid.
        if (c.loggedIn)
            logIn();
        else
            RYX::clearSession();
        auto browser = SimpleWebBrowserController::createWithURL(c.given);
        EXPECT_EQ(browser->initialURL(), c.expected);
        // Tracking is given the address as the caller passed it, so the device, session and
        // channel ids added for loading do not reach the tracking data.
        EXPECT_EQ(browser->dataForUserTrack(), fnd::Value::dictionary({{"url", fnd::Value(c.given)}}));
        EXPECT_TRUE(browser->hidesBottomBarWhenPushed());
    }
    // With no channel and a foreign host there is nothing to add, so the address must come back
    // unchanged, without a dangling "?".
    RYX::setWapTTID(std::nullopt);
    EXPECT_EQ(SimpleWebBrowserController::createWithURL("http://127.0.0.1/p")->initialURL(), "http://127.0.0.1/p");
    EXPECT_EQ(SimpleWebBrowserController::createWithHTML("<p>x</p>")->dataForUserTrack(),
              fnd::Value::dictionary({{"url", fnd::Value("")}}));
}

TEST_F(BrowserTest, TheRouteRegistryOpensTheBrowserByItsScheme) {
    // The test server's host is not an own domain and no channel is set, so the browser's address
    // can be compared with this one exactly.
    const std::string page = server().url("/a");
    auto opened = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("zmWebView://" + page), nullptr);
    auto browser = std::dynamic_pointer_cast<SimpleWebBrowserController>(opened);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->initialURL(), page);
    EXPECT_EQ(browser->sampleURL(), "zmWebView://http://127.0.0.1:18080/wap");
    EXPECT_EQ(browser->plugInScheme(), "zmWebView");

    auto empty = std::dynamic_pointer_cast<SimpleWebBrowserController>(
        PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("zmWebView://"), nullptr));
    ASSERT_TRUE(empty);
    // An empty target still opens a browser, but its address is absent and not an empty string.
    EXPECT_FALSE(empty->initialURL());
    // The browser can also be made from its class name alone, which needs the class to be
    // registered with the runtime under exactly this name.
    EXPECT_TRUE(std::dynamic_pointer_cast<SimpleWebBrowserController>(rt::createInstance("SimpleWebBrowserController")));

    // Web pages and the bundle's own files only: nothing else of the device, no other scheme.
    const auto routed = [](const std::string& address) -> std::optional<std::string> {
        auto opened = std::dynamic_pointer_cast<SimpleWebBrowserController>(
            PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("zmWebView://" + address), nullptr));
        // The result is empty both when no browser was opened and when one was opened without an
        // address; for the refused addresses below either outcome is accepted.
        return opened ? opened->initialURL() : std::nullopt;
    };
    const std::string bundle = fnd::Bundle::main().bundlePath();
    const std::string own = "file://" + fnd::Paths::join(bundle, "home_container.json");
    EXPECT_EQ(routed(own), own);
    // The second address starts with the bundle's path and leaves it through "..", so comparing
    // prefixes without resolving the path would wrongly accept it. The cookie file belongs to the
    // application, yet lies in its data folder and not in the bundle.
    for (const std::string& refused : {std::string("file:///etc/passwd"), "file://" + bundle + "/../CMakeLists.txt",
                                      "file://" + fnd::Paths::join(dataFolder(), "Library/Cookies/Cookies.json"),
                                      std::string("javascript:alert(1)"), std::string("bridge://pay?id=1")})
        EXPECT_FALSE(routed(refused)) << refused;
}

TEST_F(BrowserTest, ToolbarFollowsTheHistoryAndThePageTitleBecomesTheScreenTitle) {
    auto browser = showBrowser(SimpleWebBrowserController::createWithURL(server().url("/a")));
    ASSERT_TRUE(browser->haveLoadURLFinished());
    EXPECT_EQ(browser->title(), "页面A");
    ASSERT_TRUE(browser->backButton() && browser->forwardButton() && browser->refreshButton());
    EXPECT_FALSE(browser->backButton()->isEnabled());
    EXPECT_FALSE(browser->forwardButton()->isEnabled());
    EXPECT_EQ(browser->toolbar()->frame().maxY(), browser->view()->bounds().height());
    // The page must end where the toolbar begins; without the subtraction the toolbar would cover
    // the last strip of the page.
    EXPECT_EQ(browser->webView()->frame().height(), browser->view()->bounds().height() - kBrowserToolbarHeight);
    EXPECT_EQ(browser->toolbar()->items().size(), 7u);
    EXPECT_EQ(routed, std::vector<std::string>{server().url("/a")});  // the first load asked the router too

    // The bar's back button is titled after the screen below; the toolbar sits at the bottom.
    auto picture = snapshot("browser_toolbar");
    ASSERT_TRUE(picture);
    const auto toolbarPixel = picture->pixelAt(5, picture->size().height - 5);
    EXPECT_LT(red(toolbarPixel), 90);  // the black toolbar

    ASSERT_TRUE(browser->webView()->tapLinkWithText("Next page"));
    settle(*browser);
    EXPECT_EQ(browser->title(), "页面B");
    EXPECT_TRUE(browser->backButton()->isEnabled());
    EXPECT_FALSE(browser->forwardButton()->isEnabled());
    // A tap on the toolbar's back arrow.
    const gfx::Rect backFrame = browser->toolbar()->frameForItemAtIndex(1);
    // This goes through a touch at the middle of the item's frame, so layout and hit testing are
    // covered too, whereas the forward and refresh buttons below are fired directly. It relies on
    // the back arrow being the item at index 1.
    ui::testing::tapAtPoint(*browser->toolbar(), {backFrame.midX(), backFrame.midY()});
    settle(*browser);
    EXPECT_EQ(browser->title(), "页面A");
    EXPECT_FALSE(browser->backButton()->isEnabled());
    EXPECT_TRUE(browser->forwardButton()->isEnabled());
    browser->forwardButton()->sendAction();
    settle(*browser);
    EXPECT_EQ(browser->title(), "页面B");
    // "/b" has been served before, so the absolute count says little; the difference across the
    // refresh shows that the button fetched the page again exactly once.
    const auto loadsBefore = server().requestCount("/b");
    browser->refreshButton()->sendAction();
    settle(*browser);
    EXPECT_EQ(server().requestCount("/b"), loadsBefore + 1);

    browser->webView()->loadRequest(net::HttpRequest(server().url("/untitled")));
    settle(*browser);
    EXPECT_EQ(browser->title(), "页面B");  // a page without a title keeps the last one
}

// Covers both cases in one stack. A browser that has shown no page yet is replaced, which leaves
// root and item; one that has shown a page stays below the new screen, so the user can go back to
// it.
TEST_F(BrowserTest, ANativeAddressReplacesTheBrowserBeforeAnyPageAndIsPushedAfterOne) {
    auto first = SimpleWebBrowserController::createWithURL(server().url("/item/7"));
    showBrowser(first);
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto item = std::dynamic_pointer_cast<ItemScreen>(stack->topViewController());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->url, server().url("/item/7"));
    // Zero requests prove that the router is consulted before the web view fetches anything.
    EXPECT_EQ(server().requestCount("/item/7"), 0u);

    auto browser = SimpleWebBrowserController::createWithURL(server().url("/a"));
    stack->pushViewController(browser, false);
    settle(*browser);
    ASSERT_TRUE(browser->webView()->tapLinkWithText("Item two"));
    settle(*browser);
    EXPECT_TRUE(std::dynamic_pointer_cast<ItemScreen>(stack->topViewController()));
    // The four are the root, the item from the first half, the browser and the new item, which is
    // why the browser is expected at index 2.
    EXPECT_EQ(stack->viewControllers().size(), 4u);
    EXPECT_EQ(stack->viewControllers()[2], browser);
    EXPECT_EQ(server().requestCount("/item/2"), 0u);
}

// Native screens open on the user's tap, or when a page of the deployment's own domains asks; never from a
// redirect, a meta refresh or the scripts of another site; the camera screens and "opensafari" only on a tap.
TEST_F(BrowserTest, APageOpensNativeScreensOnlyOnATapOrFromAnOwnDomain) {
    server().route("/hop-scan", {.status = 302, .headers = {{"Location", "fennix://scan"}}});
    // The redirect's own path, "/hop-item", does not contain "/item/", so the router declines it
    // at first; an item address appears only with the redirect's target. That is the step at which
    // no native screen may open.
    server().route("/hop-item", {.status = 302, .headers = {{"Location", "http://m.sandbox.test/item/4"}}});
    server().route("/refresh", {.body = "<meta http-equiv=\"refresh\" content=\"0; url=fluvane://game\">",
                                .contentType = "text/html"});
    // The test server counts as another site, while m.sandbox.test is one of the deployment's own.
    // The base address given to the loaded HTML decides which of the two the page belongs to.
    const std::string foreign = server().url("/elsewhere");
    const std::string own = "http://m.sandbox.test/page";
    struct Case {
        const char* name;
        std::string pageBase;
        std::string script;  // run on the page; empty: the link "go" is tapped
        std::string link;
        std::string opened;  // the screen's address, empty when nothing opens
    };
    const std::vector<Case> cases{
        {"a redirect to the scanner", foreign, "location.href = '/hop-scan'", "", ""},
        {"a redirect to an item", own, "location.href = '" + server().url("/hop-item") + "'", "", ""},
        {"a meta refresh to the game", foreign, "location.href = '/refresh'", "", ""},
        {"another site's script to the scanner", foreign, "location.href = 'fennix://scan'", "", ""},
        {"another site's script to the game", foreign, "location.href = 'fluvane://game'", "", ""},
        {"another site's script to an item", foreign, "location.href = 'http://m.sandbox.test/item/5'", "", ""},
        {"another site's script clicking", foreign, "document.getElementById('go').click()", "fluvane://game", ""},
        {"another site's script to the outside", foreign, "location.href = 'opensafari://m.sandbox.test/x.htm'", "", ""},
        {"an own page's script to an item", own, "location.href = '/item/5'", "", "http://m.sandbox.test/item/5"},
        {"an own page's script to the scanner", own, "location.href = 'fennix://scan'", "", ""},
        {"a tapped own-domain link", foreign, "", "http://m.sandbox.test/item/3", "http://m.sandbox.test/item/3"},
        {"a tapped link to the game", foreign, "", "fluvane://game", "fluvane://game"},
    };
    auto& app = ui::Application::sharedApplication();
    for (const auto& c : cases) {
        auto browser = showBrowser(SimpleWebBrowserController::createWithURL(server().url("/a")));
        const auto depth = stack->viewControllers().size();
        // The application's list of opened addresses is shared and not reset between cases, so a
        // case compares the count before and after.
        const auto handedOut = app.openedURLs().size();
        // The HTML is handed over directly, so a page can pose as one of m.sandbox.test without
        // that host being served. The link falls back to "/b" so that "go" exists in every case.
        browser->webView()->loadHTMLStringBaseURL(
            "<title>page</title><a id=\"go\" href=\"" + (c.link.empty() ? std::string("/b") : c.link) + "\">go</a>",
            c.pageBase);
        settle(*browser);
        // The presence of a script picks the path. The "script clicking" case has both a script
        // and a link, because a click made by script must not pass for the user's tap.
        if (c.script.empty())
            ASSERT_TRUE(browser->webView()->tapLinkWithText("go")) << c.name;
        else
            browser->webView()->stringByEvaluatingJavaScriptFromString(c.script);
        settle(*browser);
        // Moving time on lets a delayed navigation such as the meta refresh happen before the
        // checks; otherwise "nothing opened" could be true simply because it was too early.
        advance(0.1);
        settle(*browser);
        // CameraScreen derives from ItemScreen, so this one cast finds either kind and the address
        // tells them apart.
        auto screen = std::dynamic_pointer_cast<ItemScreen>(stack->topViewController());
        if (c.opened.empty()) {
            EXPECT_EQ(stack->topViewController(), browser) << c.name;
            EXPECT_EQ(stack->viewControllers().size(), depth) << c.name;
        } else {
            ASSERT_TRUE(screen) << c.name;
            EXPECT_EQ(screen->url, c.opened) << c.name;
        }
        // No case in the table hands an address to the system, and that includes the script that
        // asks for "opensafari".
        EXPECT_EQ(app.openedURLs().size(), handedOut) << c.name;
    }
}

TEST_F(BrowserTest, WithInnerRedirectsOffAnItemLinkStaysInThePage) {
    auto browser = SimpleWebBrowserController::createWithURL(server().url("/a"));
    // Set before the browser is shown, because its first load would already ask the router; the
    // empty list at the end checks that load as well as the tap.
    browser->setDisableInnerRedirect(true);
    showBrowser(browser);
    ASSERT_TRUE(browser->webView()->tapLinkWithText("Item two"));
    settle(*browser);
    EXPECT_EQ(stack->topViewController(), browser);
    EXPECT_EQ(browser->title(), "Item web page");
    EXPECT_TRUE(routed.empty());
}

TEST_F(BrowserTest, StoreAndOpenSafariLinksGoToTheSystemOnceAndLotteryPagesAreRefused) {
    auto browser = showBrowser(SimpleWebBrowserController::createWithURL(server().url("/a")));
    auto& app = ui::Application::sharedApplication();
    // The three taps follow each other without settling. This works because none of them leaves
    // the page, so the next link is still there to be tapped.
    ASSERT_TRUE(browser->webView()->tapLinkWithText("Get the app"));
    ASSERT_TRUE(browser->webView()->tapLinkWithText("Help outside"));
    ASSERT_TRUE(browser->webView()->tapLinkWithText("Lottery"));
    settle(*browser);
    // The whole list is compared, so a link handed over twice, or a lottery address handed over at
    // all, fails here. The "opensafari" address arrives with "http" in place of its scheme and its
    // query intact.
    EXPECT_EQ(app.openedURLs(),
              (std::vector<std::string>{"http://apps.store.test/app/42", "http://m.sandbox.test/help.htm?from=app"}));
    EXPECT_EQ(browser->webView()->request()->url(), server().url("/a"));
    EXPECT_EQ(browser->title(), "页面A");
    // Stopping a navigation on purpose must not look like a failed load to the user.
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
}

TEST_F(BrowserTest, OnlyInnerRedirectsRefusesEveryOtherPage) {
    auto browser = SimpleWebBrowserController::createWithURL(server().url("/item/9"));
    browser->setOnlyAllowInnerRedirect(true);
    showBrowser(browser);
    EXPECT_TRUE(std::dynamic_pointer_cast<ItemScreen>(stack->topViewController()));

    auto plain = SimpleWebBrowserController::createWithURL(server().url("/a"));
    // The flag has to be set before showing, since the first load is the one it stops: the router
    // declines "/a", and the page is then not fetched either.
    plain->setOnlyAllowInnerRedirect(true);
    showBrowser(plain);
    EXPECT_EQ(server().requestCount("/a"), 0u);
    EXPECT_FALSE(plain->haveLoadURLFinished());
}

TEST_F(BrowserTest, OnlyRealFailuresOfAShowingBrowserRaiseTheAlert) {
    // Nothing listens on this port, so the connection is really refused and the failure travels
    // the whole way through the web view.
    const std::string refused = "http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + "/x";
    auto browser = showBrowser(SimpleWebBrowserController::createWithURL(refused));
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), kLoadFailedTitle);
    EXPECT_EQ(alert->message(), kLoadFailedMessage);
    // The alert has to be gone before the next steps, which check that no alert is up.
    EXPECT_TRUE(ui::testing::tapAlertButton(kLoadFailedButton));
    runUntilIdle();

    // Both errors are what a web view reports when a load is stopped deliberately, by a refused
    // navigation or by a newer one, so they must stay silent although the browser is showing.
    browser->webViewDidFailLoadWithError(*browser->webView(),
                                         {ui::kWebKitErrorDomain, ui::kWebKitErrorFrameLoadInterrupted, "interrupted"});
    browser->webViewDidFailLoadWithError(*browser->webView(), {ui::kURLErrorDomain, ui::kURLErrorCancelled, "cancelled"});
    EXPECT_FALSE(ui::testing::currentAlert());
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    // A timeout is a real failure, so the missing alert is owed solely to the browser having been
    // popped. The test's own reference keeps the browser alive for this late callback.
    browser->webViewDidFailLoadWithError(*browser->webView(), {ui::kURLErrorDomain, ui::kURLErrorTimedOut, "late"});
    EXPECT_FALSE(ui::testing::currentAlert());
}

TEST_F(BrowserTest, WithoutToolbarThePageTakesTheWholeHeightAndHtmlShowsWithoutAnAddress) {
    auto browser = SimpleWebBrowserController::createWithHTML("<title>说明</title><p>text only</p>");
    // Set before the view is built, so no toolbar or buttons come into being and the page gets the
    // full height.
    browser->setHidesToolbar(true);
    showBrowser(browser);
    EXPECT_FALSE(browser->toolbar());
    EXPECT_FALSE(browser->backButton() || browser->forwardButton() || browser->refreshButton());
    EXPECT_EQ(browser->webView()->frame().height(), browser->view()->bounds().height());
    EXPECT_EQ(browser->title(), "说明");
}

TEST_F(BrowserTest, SafeLinksArePlainHttpToAListedDomain) {
    EXPECT_FALSE(ZMSafeLinkUtility::isSafeLink("http://chat.zumaro.test/a"));  // no list installed
    // ".zumaro.test" and "zmall.test" both admit a subdomain, with or without the leading dot, and
    // case does not matter in scheme or host. The listed name must be the end of the host, so
    // "zumaro.test.evil.test" is refused, as is https for a listed host.
    ZMSafeLinkUtility::setSafeLinksSource([] { return std::vector<std::string>{".zumaro.test", "zmall.test"}; });
    const struct {
        const char* url;
        bool safe;
    } cases[] = {{"http://chat.zumaro.test/a", true}, {"HTTP://Shop.ZMall.Test/", true},
                 {"https://chat.zumaro.test/a", false}, {"http://zumaro.test.evil.test/", false},
                 {"ftp://chat.zumaro.test/", false}, {"not a url", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ZMSafeLinkUtility::isSafeLink(c.url), c.safe) << c.url;
    // The source is static and would stay installed for later tests. The checks above do not end
    // the test when they fail, so this line is still reached.
    ZMSafeLinkUtility::setSafeLinksSource({});
}

}  // namespace
}  // namespace zm
