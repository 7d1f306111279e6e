// The order page (the installed template, with its bridge and its bar) and the orders page of the site,
// against the sandbox.
#include "lottery/screens/orders/tests/OrdersTestSupport.h"

#include "lottery/screens/orders/HtmlOrdersController.h"
#include "lottery/screens/orders/HtmlOrdersDetailController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/TestHttpServer.h"

#include <fstream>
#include <iterator>
#include "platform/ui/NavigationItem.h"

namespace {

using namespace orderstest;
using zm::lottery::HtmlOrdersController;
using zm::lottery::HtmlOrdersDetailController;

// Drives an order detail page, loaded from a template on disk, and an orders list page, loaded
// from a web host, and checks which page addresses and signals the controllers act on. A detail
// page opened from the list goes through listWithTemplate, openOrder and waitForBar in that order,
// since the template must be on disk before a page can load it and the bar moves only after the
// page has signalled. The template's script leaves a trace of its bridge calls in the page, which
// the tests read back as text. Requests are polled with runUntil, while page timers and the slide
// need the test clock to be advanced.
class OrderPagesTest : public OrdersTest {
protected:
    // Static, so that the lambda in listWithTemplate can call it without capturing the fixture.
    static std::string templatePage() { return zm::lottery::OrderTemplateUpdater::templatePagePath(); }
    // The list, logged in, once the updater has installed the template.
    Ref<MylotteryController> listWithTemplate() {
        logIn();
        auto list = openList();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A missing template is reported here and the test goes on.
        EXPECT_TRUE(runUntil([] { return fnd::fileExists(templatePage()); }, 20)) << "the template is installed";
        settle();
        return list;
    }
    Ref<HtmlOrdersDetailController> openOrder(MylotteryController& list, const zm::lottery::Ref<OrderInfo>& order) {
        list.enterDetailWith(order);
        settle();
        // The cast gives null when another kind of controller is on top, so callers check the
        // result before they dereference it.
        auto page = std::dynamic_pointer_cast<HtmlOrdersDetailController>(top());
        EXPECT_TRUE(page);
        return page;
    }
    // Waits until the page has reported that it finished (the bar in place).
    bool waitForBar(HtmlOrdersDetailController& page) {
        // The page's timers and the bar's slide run on the test's clock.
        const bool in = runUntil([&] {
            // The predicate has a side effect: each poll moves the clock by 0.05, so the slide
            // advances as long as the polling lasts.
            ui::testing::advance(0.05);
            const gfx::Rect r = page.webViewFrame();
            // With an area at y 0 and height 400, the bar must rest at 350 and the web view must
            // be 355 high. Both are checked, as the slide and the shrinking are separate changes.
            return page.bottomBar()->frame().y() == r.y() + r.height() - 50 &&
                   page.webView()->frame().height() == r.height() - 45;
        });
        settle();
        EXPECT_TRUE(in) << "calls: " << calls(page) << " text: " << page.webView()->pageText();
        return in;
    }
    // Entries appear in call order, each closed by a semicolon, so a comparison with the whole
    // text also catches an extra or repeated call.
    static std::string calls(HtmlOrdersDetailController& page) {
        return page.webView()->stringByEvaluatingJavaScriptFromString("document.getElementById('calls').textContent");
    }
    // orderId is the same for every order; the helper is what varies, because it is the value the
    // page's start call is expected to carry.
    static zm::lottery::Ref<OrderInfo> order(int lotteryType, int orderType, const std::string& helper) {
        auto o = std::make_shared<OrderInfo>();
        o->lotteryType = lotteryType;
        o->orderType = orderType;
        o->orderId = "12345";
        o->orderIdHelper = helper;
        o->issueIdHelper = "h2012067";
        return o;
    }
    std::string sandboxPage(const std::string& host, const std::string& path) const {
        return "http://" + host + ":" + std::to_string(sandbox->port()) + path;
    }
    void waitForLoad(ui::WebView& web) {
        // A web view that has not begun a load is not loading either, so the request must exist
        // too; otherwise the wait could end at once.
        EXPECT_TRUE(runUntil([&] { return !web.isLoading() && web.request(); }));
        settle();
    }
};

TEST_F(OrderPagesTest, TheTemplateGetsTheOrderAndTheBarSlidesInThenReopensTheBet) {
    auto list = listWithTemplate();
    auto page = openOrder(*list, order(1, 0, "o12345"));
    ASSERT_TRUE(page);
    // Taken before the bar arrives, because the web view's own frame shrinks afterwards while
    // webViewFrame must go on reporting the full area.
    const gfx::Rect before = page->webView()->frame();
    EXPECT_EQ(page->bottomBar()->frame().y(), before.y() + before.height()) << "out of sight until the page finished";
    ASSERT_TRUE(waitForBar(*page));
    EXPECT_EQ(page->webViewFrame(), before);
    // The environment has to be set before the order is started, and start receives the helper id,
    // not the plain 12345.
    EXPECT_EQ(calls(*page), "setEnv;start o12345;");
    EXPECT_NE(page->webView()->pageText().find("已登录"), std::string::npos) << "the session reached the page";
    EXPECT_FALSE(page->leadsToCoBuyHall());
    EXPECT_TRUE(page->bottomBar()->rightBtn()->isEnabled());
    EXPECT_EQ(page->bottomBar()->rightBtn()->currentTitle(), "继续购买");

    page->bottomBar()->rightBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    EXPECT_TRUE(top()->isKindOfClass(rt::classNamed("CPStakeListController"))) << "the stake list with the order's bet";
    EXPECT_EQ(zm::lottery::BettingInfo::sharedBettingInfo().getStakeCount(), 1u);
    // The betting info is shared by the whole process, so the reopened bet would otherwise still
    // be there for the next test.
    zm::lottery::BettingInfo::sharedBettingInfo().clearStakes();
}

TEST_F(OrderPagesTest, ACoBuyOrderLeadsToTheCoBuyHallAndASportsOrderDisablesTheButton) {
    rt::registerClass<halltest::NamedStandIn<3>, halltest::StandIn>("LotteryCooperateHallController");
    auto list = listWithTemplate();
    auto coBuy = openOrder(*list, order(1, 2, "o33001"));
    // The order of the operands matters: a null page stops the check before waitForBar
    // dereferences it.
    ASSERT_TRUE(coBuy && waitForBar(*coBuy));
    EXPECT_TRUE(coBuy->leadsToCoBuyHall());
    coBuy->bottomBar()->rightBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    EXPECT_TRUE(top()->isKindOfClass(rt::classNamed("LotteryCooperateHallController")));
    const auto stack = m_navigation->viewControllers();
    ASSERT_EQ(stack.size(), 2u) << "the hall went in below the list; list and page left";
    EXPECT_TRUE(stack[0]->isKindOfClass(rt::classNamed("ZMMyZumaroViewController")));

    // The co-buy step took the first list off the stack, so a new one is pushed and must have
    // loaded before an order is opened from it.
    auto again = MylotteryController::createWithBottomBar();
    m_navigation->pushViewController(again, false);
    settle();
    waitForList(*again);
    // The order type is 0 here, as in the first test, so the disabled button comes from lottery
    // type 21 alone.
    auto football = openOrder(*again, order(21, 0, "o21"));
    ASSERT_TRUE(football && waitForBar(*football));
    EXPECT_FALSE(football->bottomBar()->rightBtn()->isEnabled()) << "type 21 is a sports lottery";
}

TEST_F(OrderPagesTest, ThePagesSignalsAreReadFromTheTemplateOnly) {
    auto list = listWithTemplate();
    struct Case {
        std::string url;
        bool barIn;
        bool coBuy;
        bool enabled;
    };
    // The finish signal is case-sensitive: with a capital P the bar stays out. Its suffix 2 means
    // co-buy, while 0 or no suffix does not. The detail command is matched in either case and
    // looks only at typeid: 21 and 24 disable the button, 5 leaves it on, and a parameter called
    // type is ignored.
    const Case cases[] = {
        {"orderhtml5:pageLoadFinished:2", true, true, true},
        {"orderhtml5:pageLoadFinished:0", true, false, true},
        {"orderhtml5:pageLoadFinished", true, false, true},
        {"orderhtml5:PageLoadFinished:2", false, false, true},
        {"orderhtml5:PAGELOADFAILED", false, false, true},
        {"orderhtml5:HTML5-order-detail?typeid=21&x=1", false, false, false},
        {"orderhtml5:html5-order-detail?typeid=5&x=1", false, false, true},
        {"orderhtml5:html5-order-detail?typeid=24", false, false, false},
        {"orderhtml5:html5-order-detail?type=24", false, false, true},
    };
    for (const Case& c : cases) {
        // A page that never signals by itself: the template's script is off.
        auto page = HtmlOrdersDetailController::createWithRequestURL(net::HttpRequest("file://" + templatePage()), true,
                                                                     "订单详情");
        (void)page->view();
        // Scripts go off before the load starts; otherwise the template's own finish signal would
        // bring the bar in for the rows that expect it out.
        page->webView()->setPageScriptsEnabled(false);
        page->webView()->loadRequest(net::HttpRequest("file://" + templatePage()));
        m_navigation->pushViewController(page, false);
        waitForLoad(*page->webView());
        // Read before the signal is sent. Afterwards the web view may be 45 shorter, and the bar
        // position worked out from it would be wrong.
        const gfx::Rect r = page->webView()->frame();
        // The answer is false for every row: a signal is consumed and never becomes a navigation,
        // even when the bar does not react to it.
        EXPECT_EQ(page->webViewShouldStartLoadWithRequestNavigationType(*page->webView(), net::HttpRequest(c.url),
                                                                         ui::WebViewNavigationType::Other),
                  false)
            << c.url;
        // Long enough for the slide to end, and in the rows without a bar it gives a wrong slide
        // time to show.
        ui::testing::advance(1);
        settle();
        EXPECT_EQ(page->bottomBar()->frame().y() == r.y() + r.height() - 50, c.barIn) << c.url;
        EXPECT_EQ(page->leadsToCoBuyHall(), c.coBuy) << c.url;
        EXPECT_EQ(page->bottomBar()->rightBtn()->isEnabled(), c.enabled) << c.url;
        m_navigation->popViewControllerAnimated(false);
        settle();
    }

    // The same page outside the template folder gets no session and is not listened to.
    const std::string copy = fnd::Paths::join(temporaryFolder(), "copy");
    ASSERT_TRUE(fnd::createDirectory(copy).ok());
    // The page and its script are both copied, so the copy differs from the template in its folder
    // only.
    for (const char* file : {"orderDetail.html", "order.js"})
        ASSERT_TRUE(fnd::copyItem(fnd::Paths::join(zm::lottery::OrderTemplateUpdater::templateFolder(), file),
                                  fnd::Paths::join(copy, file))
                        .ok());
    auto stranger = HtmlOrdersDetailController::createWithRequestURL(
        net::HttpRequest("file://" + fnd::Paths::join(copy, "orderDetail.html")), true, "订单详情");
    // The order is supplied as usual, so an empty call list cannot be put down to missing data.
    stranger->setOrderInfo(order(1, 0, "o12345"));
    m_navigation->pushViewController(stranger, false);
    waitForLoad(*stranger->webView());
    ui::testing::advance(1);
    settle();
    EXPECT_EQ(calls(*stranger), "") << "no bridge call to a page that is not the template";
    EXPECT_EQ(stranger->bottomBar()->frame().y(), stranger->webView()->frame().maxY());
    EXPECT_FALSE(HtmlOrdersDetailController::isOrderPage(sandboxPage("127.0.0.1", zm::sandbox::kOrderDetailPagePath)))
        << "the orders host only over https";
}

TEST_F(OrderPagesTest, AnOrderFieldWithQuotesReachesThePageIntact) {
    auto list = listWithTemplate();
    // Spliced unescaped into a script, the quotes would end the argument and run a second call,
    // and the single backslash at the end would escape the closing quote.
    const std::string hostile = "o\"1');record('x');//\\";
    auto page = openOrder(*list, order(1, 0, hostile));
    ASSERT_TRUE(page && waitForBar(*page));
    EXPECT_EQ(calls(*page), "setEnv;start " + hostile + ";");
    // The arguments stand in double quotes, so a single quote passes through unchanged.
    EXPECT_EQ(HtmlOrdersDetailController::setEnvScript("a'b"), "setEnv(\"pro\",\"a'b\")");
}

TEST_F(OrderPagesTest, TheSnapshotCoversTheWholePageWithinThePictureLimits) {
    auto list = listWithTemplate();
    auto page = openOrder(*list, order(1, 0, "o12345"));
    ASSERT_TRUE(page && waitForBar(*page));
    const double height = page->webView()->scrollView().contentSize().height;
    auto picture = page->snapshotOfThisView();
    ASSERT_TRUE(picture);
    // The picture has two pixels per point and covers the content, not just the visible part: a
    // content height of 700 gives 1400 pixels.
    EXPECT_EQ(picture->pixelHeight(), static_cast<int>(height * 2));
    EXPECT_EQ(page->webView()->frame().height(), page->webViewFrame().height() - 45) << "the frame is given back";
    // At two pixels per point this height would need 200000 pixel rows. The result is then null,
    // not a cropped picture, so callers must check it.
    page->webView()->scrollView().setContentSize({320, 100000});
    EXPECT_FALSE(page->snapshotOfThisView()) << "too tall for one picture";
    // Called right after a picture was refused: the share sheet is expected to open all the same.
    page->shareAction();
    settle();
    ASSERT_TRUE(ui::testing::currentActionSheet());
    EXPECT_EQ(ui::testing::currentActionSheet()->title(), "立即分享至");
}

TEST_F(OrderPagesTest, TheOrdersPageAsksForLoginThenLoadsWithTheSession) {
    auto orders = HtmlOrdersController::createWithBottomBar();
    m_navigation->pushViewController(orders, false);
    settle();
    auto login = std::dynamic_pointer_cast<halltest::StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login) << "logged out: the login on appearing";
    EXPECT_FALSE(orders->webView()->request());
    // The session must exist before the login reports success, because the page address built
    // after that carries the session id.
    logIn();
    login->finish(true);
    waitForLoad(*orders->webView());
    const std::string address = orders->webView()->request()->url();
    EXPECT_NE(address.find(std::string(HtmlOrdersController::kOrdersPath) + "?sid=sandbox-sid-1&ttid="), std::string::npos)
        << address;
    EXPECT_NE(address.find("&client_version="), std::string::npos);
    EXPECT_TRUE(address.ends_with("&mode=zumaro"));
    EXPECT_TRUE(orders->isValidRequest());
    EXPECT_TRUE(orders->refreshEnabled());
    EXPECT_NE(orders->webView()->pageText().find("我的彩票订单"), std::string::npos);
    // Values are percent-encoded one by one. A raw & in "a&b c" would end the sid early and start
    // another parameter; encoded, it stays a%26b%20c.
    EXPECT_EQ(HtmlOrdersController::ordersPageAddress("a&b c", "t/1", 7, "3.2"),
              fnd::Settings::shared().string("lottery.ordersPageHost").value_or("") + HtmlOrdersController::kOrdersPath +
                  "?sid=a%26b%20c&ttid=t%2F1&env=pro&tt=7&client_version=3.2&mode=zumaro");
}

// The screen asks for the login as it appears; it appears again as that login leaves, and a cancelled login is
// not asked again: the person stays on the screen and can leave it.
TEST_F(OrderPagesTest, ACancelledLoginLeavesThePersonOnTheOrdersScreen) {
    auto orders = HtmlOrdersController::createWithBottomBar();
    m_navigation->pushViewController(orders, false);
    settle();
    auto login = std::dynamic_pointer_cast<halltest::StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login) << "logged out: the login on appearing";
    login->finish(false);
    settle();
    EXPECT_FALSE(m_navigation->presentedViewController()) << "no second login after the cancel";
    EXPECT_EQ(m_navigation->topViewController(), orders);
    // Being on top of the stack is not enough: the view must also be back in the window once the
    // login has gone.
    EXPECT_EQ(orders->view()->window(), m_navigation->view()->window());
    m_navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_NE(m_navigation->topViewController(), orders);
}

TEST_F(OrderPagesTest, ThePagesCommandsPayOpenDetailAndLogInFromTheOrdersHostOnly) {
    logIn();
    auto orders = HtmlOrdersController::createWithBottomBar();
    m_navigation->pushViewController(orders, false);
    settle();
    waitForLoad(*orders->webView());
    // The list of opened addresses belongs to the application and may already hold entries, so the
    // test looks for growth, not for a fixed count.
    const auto opened = ui::Application::sharedApplication().openedURLs().size();
    ASSERT_TRUE(orders->webView()->tapLinkWithText("付款12346")) << orders->webView()->pageText();
    EXPECT_TRUE(runUntil([&] { return ui::Application::sharedApplication().openedURLs().size() > opened; }))
        << "the command in capitals, its '+' read as spaces";
    EXPECT_NE(ui::Application::sharedApplication().openedURLs().back().find("12346"), std::string::npos);

    ASSERT_TRUE(orders->webView()->tapLinkWithText("双色球 代购 12345"));
    settle();
    auto detail = std::dynamic_pointer_cast<HtmlOrdersDetailController>(top());
    ASSERT_TRUE(detail) << "orderOpenDetail opens the detail page";
    const std::string address = detail->request()->url();
    EXPECT_NE(address.find("order_id=12345&typeid=1&client_version="), std::string::npos) << address;
    EXPECT_TRUE(address.ends_with("&mode=zumaro")) << address;
    m_navigation->popViewControllerAnimated(false);
    settle();

    ASSERT_TRUE(orders->webView()->tapLinkWithText("请登录"));
    settle();
    ASSERT_TRUE(m_navigation->presentedViewController()) << "userNoLogin asks for login";
    // Ended as cancelled, so that no login is still presented when the later check expects none.
    std::dynamic_pointer_cast<halltest::StandInLogin>(m_navigation->presentedViewController())->finish(false);
    settle();

    // The same page from another host: its commands do nothing.
    orders->webView()->loadRequest(net::HttpRequest(sandboxPage("localhost", HtmlOrdersController::kOrdersPath)));
    // The path is the same as before and only the host name differs, so the host alone makes the
    // request invalid.
    waitForLoad(*orders->webView());
    EXPECT_FALSE(orders->isValidRequest());
    // Cleared after the page has loaded, so that whatever is recorded from here on comes from the
    // three taps.
    zm::sandbox::clearLotteryRequests();
    const auto before = ui::Application::sharedApplication().openedURLs().size();
    ASSERT_TRUE(orders->webView()->tapLinkWithText("付款12346"));
    ASSERT_TRUE(orders->webView()->tapLinkWithText("双色球 代购 12345"));
    ASSERT_TRUE(orders->webView()->tapLinkWithText("请登录"));
    settle();
    EXPECT_EQ(top(), orders);
    EXPECT_FALSE(m_navigation->presentedViewController());
    EXPECT_TRUE(zm::sandbox::lotteryRequests().empty());
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().size(), before);
}

// A page of another host starts a load on the orders host, then asks to pay from a timer while that
// load is under way: the page asking is still its own, and nothing is paid.
TEST_F(OrderPagesTest, APageThatOnlyStartedALoadOnTheOrdersHostIsNotBelieved) {
    zmtest::TestHttpServer ordersHost;
    ordersHost.route(HtmlOrdersController::kOrdersPath, {.body = "<title>orders</title>", .contentType = "text/html"});
    // The held answer keeps the load on the orders host unfinished until releaseAll, which is the
    // state this test needs.
    ordersHost.route("/held", {.body = "<title>held</title>", .contentType = "text/html", .hold = true});
    auto settings = fnd::Json::read(*fnd::readFile(fnd::Paths::join(bundleFolder(), "settings.json")));
    fnd::Value lottery = settings["lottery"];
    lottery.set("ordersPageHost", ordersHost.url());
    settings.set("lottery", lottery);
    writeBundleFile("settings.json", fnd::Json::write(settings));
    // The reload comes before the controller is created, so that the orders page is loaded from
    // this server.
    ASSERT_TRUE(fnd::Settings::shared().reload().ok());
    logIn();
    auto orders = HtmlOrdersController::createWithBottomBar();
    m_navigation->pushViewController(orders, false);
    settle();
    // A real orders page is loaded first, so the controller has already accepted this host when
    // the other page takes over.
    waitForLoad(*orders->webView());

    // Percent-encoded JSON with order_id 12346 and pay_id p1: a complete command, so it cannot be
    // ignored merely for being malformed.
    const std::string pay = "orderhtml5:ORDERPAY:%7B%22order_id%22%3A%2212346%22%2C%22pay_id%22%3A%22p1%22%7D";
    orders->webView()->loadHTMLStringBaseURL(
        "<title>elsewhere</title><script>location.href = '" + ordersHost.url("/held") +
            "'; setTimeout(function () { location.href = '" + pay + "'; }, 100);</script>",
        sandboxPage("localhost", "/elsewhere"));
    // Once the server holds the request, the load is known to be under way. The script's timer
    // waits for the test clock, so the pay command cannot come earlier.
    ASSERT_TRUE(runUntil([&] { return ordersHost.heldCount("/held") == 1; }));
    zm::sandbox::clearLotteryRequests();
    const auto opened = ui::Application::sharedApplication().openedURLs().size();
    // Moves past the script's 100 ms timer, which sends the pay command while the other load is
    // still held.
    ui::testing::advance(0.2);
    EXPECT_FALSE(orders->currencyOperation()) << "no pay id is asked for";
    settle();
    EXPECT_TRUE(zm::sandbox::lotteryRequests().empty());
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().size(), opened);
    // Lets the pending load finish while the server still exists, before the test ends and
    // destroys it.
    ordersHost.releaseAll();
    settle();
}

TEST_F(OrderPagesTest, FailedLoadsShowTheErrorPageButACancelledOneNothing) {
    logIn();
    std::ifstream shipped(zmtest::sourceDir() + "/resources/lottery_load_error.html");
    // The error page is put into the test's bundle folder first, so that the failing load further
    // down has a file to show.
    writeBundleFile("lottery_load_error.html", std::string(std::istreambuf_iterator<char>(shipped), {}));
    auto orders = HtmlOrdersController::create();
    m_navigation->pushViewController(orders, false);
    settle();
    waitForLoad(*orders->webView());
    EXPECT_FALSE(orders->bottomBar()) << "no bar without the route";
    const std::string shown = orders->webView()->request()->url();
    // Code -999 reports a load that was cancelled, for instance because another replaced it. The
    // page on screen must stay, with no alert.
    orders->webViewDidFailLoadWithError(*orders->webView(), fnd::Error{"ui.web", -999, "cancelled"});
    settle();
    EXPECT_EQ(orders->webView()->request()->url(), shown);
    EXPECT_FALSE(ui::testing::currentAlert());

    // Code -1009 means no connection. Unlike a cancelled load, it both replaces the page and
    // raises an alert.
    orders->webViewDidFailLoadWithError(*orders->webView(), fnd::Error{"ui.web", -1009, "offline"});
    waitForLoad(*orders->webView());
    EXPECT_NE(orders->webView()->request()->url().find("lottery_load_error.html"), std::string::npos);
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->message(), "网络连接不可用，请检查网络设置");
    // Refresh has to stay available on the error page, so that the person can try again once the
    // connection is back.
    EXPECT_TRUE(orders->refreshEnabled());
}

}  // namespace
