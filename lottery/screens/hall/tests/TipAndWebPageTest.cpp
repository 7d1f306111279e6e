// The hall's tip banner and overlay for each answer of the sandbox, and the lottery web page: its
// toolbar, its page commands by where the page comes from, the session-id refresh and closing.
#include "lottery/screens/hall/tests/HallTestSupport.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/screens/hall/WebViewController.h"

#include "platform/foundation/Paths.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/WebViewDriver.h"
#include "sandbox/ClientPages.h"

#include <fstream>
#include <iterator>

namespace {

using namespace halltest;
using zm::lottery::LotteryHallController;
using zm::lottery::WebViewController;

// The in-app browser's route: keeps the address it was opened with.
class StandInBrowser : public ui::ViewController, public zm::PluginCategory {
public:
    // Lets ui::makeRef reach the protected constructor, so create() is the way to get an instance.
    friend struct ui::Access;
    static Ref<StandInBrowser> create() { return ui::makeRef<StandInBrowser>(); }
    void configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) override { address = url.absoluteString(); }
    std::string address;

protected:
    StandInBrowser() = default;
};

class TipAndWebPageTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // The class is registered by name first, since the scheme below is bound to that name and
        // not to the C++ type.
        rt::registerClass<StandInBrowser, ui::ViewController>("LotteryTestBrowser");
        zm::PlugInManager::registerPluginForScheme("LotteryTestBrowser", "zmWebView");
    }
    // A pushed page on the address, loaded.
    Ref<WebViewController> openPage(const std::string& address, bool toolbar = true) {
        auto page = WebViewController::createWithRequestURL(net::HttpRequest(address), toolbar, "订单详情");
        // Pushed without animation, so the wait that follows is for the page's load and not for a
        // transition.
        m_navigation->pushViewController(page, false);
        waitForLoad(*page);
        return page;
    }
    void waitForLoad(WebViewController& page) {
        // A web view that has not started is not loading either, so the wait also asks for a
        // request. A failed load ends the wait too, as long as the view still has its request; the
        // refused-connection test depends on that.
        runUntil([&] { return !page.webView()->isLoading() && page.webView()->request(); });
        // Lets the work queued by the end of the load run before the test looks at the toolbar or
        // the alert.
        runUntilIdle();
    }
    // The host is a parameter so that one sandbox page can be opened under two host names. The
    // server and the content stay the same, and any difference in behaviour comes from the host
    // alone.
    std::string orderPage(const std::string& host, const std::string& query = {}) {
        return "http://" + host + ":" + std::to_string(sandbox->port()) + zm::sandbox::kLotteryOrderPagePath + query;
    }
    // Null when no view has the text or the view found is not a label. The pointer owns nothing:
    // it is good only while the view tree keeps the label.
    static ui::Label* labelWithText(ui::View& root, const std::string& text) {
        return dynamic_cast<ui::Label*>(ui::testing::findViewByText(root, text, true).get());
    }
};

// Covers a tip without an address: the tap opens the overlay, and hideTipView works in two stages,
// fading first and removing on a second call.
TEST_F(TipAndWebPageTest, BannerOpensTheOverlayWhichFadesAndIsKept) {
    auto hall = openHall();
    ASSERT_TRUE(waitForBanner(*hall));
    const auto& banner = hall->tipBarView();
    EXPECT_EQ(banner->tag(), LotteryHallController::kTipBannerTag);
    EXPECT_EQ(banner->frame().height(), 40);
    EXPECT_EQ(banner->frame().y(), hall->tableView()->frame().maxY()) << "directly below the shortened table";
    // The table gives up exactly the height that the banner takes: a view 416 points high would
    // leave it 376.
    EXPECT_EQ(hall->tableView()->frame().height(), hall->view()->bounds().height() - 40);
    // Having no address is what makes the tap open the overlay; the next test has one and gets the
    // browser.
    EXPECT_FALSE(hall->detailUrlStr());
    ASSERT_TRUE(ui::testing::findViewByText(*banner, "购彩送好礼，活动进行中"));

    // Drops the animations recorded while the hall opened, so that the last one recorded below
    // belongs to the tap.
    ui::Animation::clearRecorded();
    ui::testing::tap(*banner);
    // A copy of the reference, not a reference to the hall's member: the overlay is still examined
    // at the end, after the hall has dropped its own.
    const auto overlay = hall->tipView();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->superview());
    EXPECT_EQ(overlay->alpha(), 1);
    ASSERT_FALSE(ui::Animation::recorded().empty());
    EXPECT_EQ(ui::Animation::recorded().back().duration, 0.5);
    EXPECT_EQ(labelWithText(*overlay, "购彩送好礼，活动进行中")->textColor(), gfx::Color::whiteColor()) << "defaultColor";
    EXPECT_EQ(labelWithText(*overlay, "活动期间每日首次购彩满10元，即送2元彩金。")->textColor(), gfx::Color::red());
    auto* unknown = labelWithText(*overlay, "本活动最终解释权归祖玛罗所有。");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->textColor(), gfx::Color::whiteColor()) << "\"blue\" takes the default colour";
    auto* first = labelWithText(*overlay, "活动期间每日首次购彩满10元，即送2元彩金。");
    EXPECT_EQ(first->frame().origin, (gfx::Point{20, 45}));
    auto* second = labelWithText(*overlay, "彩金将于购彩成功后24小时内发放到您的账户，可直接用于购买任何彩种。");
    EXPECT_EQ(second->frame().y(), first->frame().maxY()) << "each line directly below the previous";
    // 280 is what a screen 320 points wide leaves with the first line's inset of 20 on both sides.
    EXPECT_LE(second->frame().width(), 280);

    hall->hideTipView();
    EXPECT_EQ(overlay->alpha(), 0);
    EXPECT_EQ(hall->tipView(), overlay) << "the faded overlay is kept";
    ui::testing::tap(*banner);
    EXPECT_EQ(hall->tipView(), overlay) << "the same overlay fades in again";
    EXPECT_EQ(overlay->alpha(), 1);
    // The overlay is visible again, so the first of these calls only fades it. The second finds it
    // at alpha 0 and takes it off the screen.
    hall->hideTipView();
    hall->hideTipView();
    EXPECT_FALSE(hall->tipView()) << "closed once more while faded: removed and dropped";
    EXPECT_FALSE(overlay->superview());
}

TEST_F(TipAndWebPageTest, BannerWithAnAddressOpensTheBrowser) {
    // Chosen before the hall opens, because the hall asks for its tip on opening.
    zm::sandbox::setLotteryTipVariant("url");
    auto hall = openHall();
    ASSERT_TRUE(waitForBanner(*hall));
    // The sandbox's own page, on the port it listens on.
    const std::string page = "127.0.0.1:" + std::to_string(sandbox->port()) + "/client/help.htm";
    // The hall must take the address out of the sandbox's answer unchanged; the tap then acts on
    // it.
    EXPECT_EQ(hall->detailUrlStr(), "http://" + page);
    ui::testing::tap(*hall->tipBarView());
    auto browser = std::dynamic_pointer_cast<StandInBrowser>(m_navigation->topViewController());
    ASSERT_TRUE(browser);
    // Only looks for the page inside the opened address, so the route may put its own scheme or
    // other text around it.
    EXPECT_NE(browser->address.find(page), std::string::npos) << browser->address;
}

TEST_F(TipAndWebPageTest, NoBannerForAnEndedADisabledOrAnUnreadableTip) {
    // Each variant gets a new hall and must end the same way, without a banner.
    for (const char* variant : {"ended", "disabled", "notJson"}) {
        zm::sandbox::setLotteryTipVariant(variant);
        // Without clearing, the wait below could be satisfied by a request from the previous
        // round.
        zm::sandbox::clearAppServiceRequests();
        auto hall = openHall();
        // A missing banner proves nothing until the hall has asked for its tip, so the request is
        // awaited first. Only then does the half second without a banner count.
        EXPECT_TRUE(runUntil([] { return !zm::sandbox::appServiceRequests().empty(); }));
        EXPECT_FALSE(waitForBanner(*hall, 0.5)) << variant;
        // Takes this round's hall off the stack, so the next one opens from the same starting
        // point.
        m_navigation->popViewControllerAnimated(false);
    }
}

// Follows the history from one page to a second and back, checking the buttons after each load.
TEST_F(TipAndWebPageTest, ToolbarFollowsTheHistory) {
    auto page = openPage(orderPage("127.0.0.1"));
    ASSERT_TRUE(page->toolbar());
    // The bar ends at 367 + 49 = 416, and its full width is 320.
    EXPECT_EQ(page->toolbar()->frame(), (gfx::Rect{0, 367, 320, 49}));
    auto back = page->getToolbarButtonWithTag(WebViewController::kBackTag);
    auto forward = page->getToolbarButtonWithTag(WebViewController::kForwardTag);
    auto reload = page->getToolbarButtonWithTag(WebViewController::kReloadTag);
    ASSERT_TRUE(back && forward && reload);
    // A tag that none of the buttons has gives null rather than some default button.
    EXPECT_FALSE(page->getToolbarButtonWithTag(400));
    EXPECT_FALSE(back->isEnabled()) << "no history yet";
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_TRUE(reload->isEnabled());

    // The tap reports whether the link was found, so a change in the page's text fails here and
    // not in the checks below.
    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "帮助中心"));
    waitForLoad(*page);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    // Going back turns the two arrows round: the first page has nothing before it and the help
    // page after it.
    page->webGoBack();
    waitForLoad(*page);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_TRUE(reload->isEnabled());
}

// Follows two bets from the same page: one the stake list accepts and one it refuses.
TEST_F(TipAndWebPageTest, ContinueBettingFromATrustedPage) {
    auto root = m_navigation->topViewController();
    auto page = openPage(orderPage("127.0.0.1"));
    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "继续投注本方案"));
    runUntilIdle();
    const auto& stack = m_navigation->viewControllers();
    // From [root, page] the command makes [hall, root, page, stake list]. The size is asserted
    // before the entries are indexed.
    ASSERT_EQ(stack.size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<LotteryHallController>(stack[0])) << "the hall goes below the screen below the page";
    EXPECT_EQ(stack[1], root);
    EXPECT_EQ(stack[2], page);
    EXPECT_TRUE(stack[3]->isKindOfClass(rt::classNamed("CPStakeListController")));
    EXPECT_TRUE(stack[0]->hidesBottomBarWhenPushed());
    // The stake came in with the link and is now in the shared betting info, which the stake list
    // works from.
    EXPECT_EQ(zm::lottery::BettingInfo::sharedBettingInfo().getStakeCount(), 1);

    // Stakes the bet refuses: back to the hall (already on the stack: no second one).
    m_navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "继续投注单场"));
    runUntilIdle();
    // Gives the animated return to the hall time to finish.
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<LotteryHallController>(m_navigation->topViewController()));
    // The pop left [hall, root, page]. The hall is at the bottom, so going back to it removes
    // everything above and leaves one screen.
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
}

TEST_F(TipAndWebPageTest, LoginCommandAndUnknownCommandsAndOtherHosts) {
    auto page = openPage(orderPage("127.0.0.1"));
    // Copied before the tap, so the address can be compared after the command has run.
    const std::string shown = page->webView()->request()->url();
    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "分享订单"));
    runUntilIdle();
    EXPECT_FALSE(m_navigation->presentedViewController());
    EXPECT_EQ(page->webView()->request()->url(), shown) << "an unknown command loads nothing";
    ASSERT_TRUE(ui::testing::tapWebLink(*page->webView(), "登录后查看"));
    runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<StandInLogin>(m_navigation->presentedViewController()));
    // The login screen has to go, or the later check that nothing is presented would find this
    // one.
    m_navigation->dismissViewControllerAnimated(false);

    // The same links on a page of another host do nothing.
    auto foreign = openPage(orderPage("localhost"));
    // Measured with the foreign page already pushed, so any growth must come from the links tapped
    // on it.
    const std::size_t depth = m_navigation->viewControllers().size();
    ASSERT_TRUE(ui::testing::tapWebLink(*foreign->webView(), "登录后查看"));
    ASSERT_TRUE(ui::testing::tapWebLink(*foreign->webView(), "继续投注本方案"));
    // Both taps are made before the queue runs, so a late reaction to either would show in the
    // checks below.
    runUntilIdle();
    EXPECT_FALSE(m_navigation->presentedViewController());
    EXPECT_EQ(m_navigation->viewControllers().size(), depth);
    EXPECT_FALSE(foreign->acceptsPageCommands());

    // A rule page of the bundle is trusted.
    std::ifstream shipped(zmtest::sourceDir() + "/resources/lottery_rule_ssq.html");
    // The rule page is copied from the sources into the test's bundle folder, where the route
    // looks for it. If the source file could not be opened, the text would be empty and the search
    // for the game's name below would fail.
    writeBundleFile("lottery_rule_ssq.html", std::string(std::istreambuf_iterator<char>(shipped), {}));
    // The part after the scheme names the page: lottery_rule_ssq leads to the file
    // lottery_rule_ssq.html.
    auto rule = zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("lotteryRule://lottery_rule_ssq"), nullptr);
    auto rulePage = std::dynamic_pointer_cast<WebViewController>(rule);
    ASSERT_TRUE(rulePage);
    EXPECT_EQ(rulePage->pageTitle(), "玩法规则");
    m_navigation->pushViewController(rulePage, false);
    waitForLoad(*rulePage);
    EXPECT_TRUE(rulePage->acceptsPageCommands());
    EXPECT_NE(rulePage->webView()->pageText().find("双色球"), std::string::npos);
    // A refused name still yields a web page controller, but one without a request, so there is
    // nothing for it to load.
    EXPECT_FALSE(std::dynamic_pointer_cast<WebViewController>(
                     zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString("lotteryRule://settings"), nullptr))
                     ->request())
        << "only rule and agreement pages open by route";
}

TEST_F(TipAndWebPageTest, SessionIdRefresh) {
    struct Case {
        std::string url;
        bool changed;
        std::string after;
    };
    // The value is replaced from after "sid=" up to the next "&" or the end, whatever it holds. An
    // empty value counts as present, and an escaped one is replaced whole. Without a sid the
    // address stays as it was and the result is false.
    const Case cases[] = {
        {"http://h/o.htm?a=1&sid=abc123&b=2", true, "http://h/o.htm?a=1&sid=NEW&b=2"},
        {"http://h/o.htm?sid=&b=2", true, "http://h/o.htm?sid=NEW&b=2"},
        {"http://h/o.htm?sid=%41%42", true, "http://h/o.htm?sid=NEW"},
        {"http://h/o.htm?b=2", false, "http://h/o.htm?b=2"},
    };
    for (const auto& c : cases) {
        // A copy, because the call rewrites its argument in place.
        std::string url = c.url;
        EXPECT_EQ(WebViewController::refreshRequestUrlStr(url, "NEW"), c.changed) << c.url;
        EXPECT_EQ(url, c.after);
    }

    // After a login the orders host's page is loaded with the new session id; the orders list is told.
    auto orders = makeStandIn("MylotteryController");
    m_navigation->pushViewController(orders, false);
    auto page = openPage(orderPage("127.0.0.1", "?sid=old1&lottery_type=1"));
    // The new session has to be in place before loginSuccess, which takes the session id for the
    // address from it.
    zm::RYX::setSession("sandbox-session");
    zm::RYX::setWapSID("sandbox-sid-1");
    zm::RYX::setUserNick("sandbox_buyer");
    page->loginSuccess();
    EXPECT_EQ(std::dynamic_pointer_cast<StandIn>(orders)->refreshes, 1);
    ASSERT_TRUE(page->request());
    // Only the value old1 has changed; the lottery type after it is kept.
    EXPECT_EQ(page->request()->url(), orderPage("127.0.0.1", "?sid=sandbox-sid-1&lottery_type=1"));
    EXPECT_FALSE(page->request()->handlesCookies());
    waitForLoad(*page);
    // The web view must have loaded the rewritten request, not merely be holding it in the
    // controller.
    EXPECT_EQ(page->webView()->request()->url(), page->request()->url());

    // Another host's page, and an address without a session id, are not reloaded.
    auto foreign = openPage(orderPage("localhost", "?sid=old1"));
    foreign->loginSuccess();
    EXPECT_EQ(foreign->request()->url(), orderPage("localhost", "?sid=old1"));
    auto plain = openPage(orderPage("127.0.0.1"));
    plain->loginSuccess();
    EXPECT_EQ(plain->request()->url(), orderPage("127.0.0.1"));
}

// Runs through the ways a page ends: a failed load, leaving a pushed page, leaving a modal one,
// and removing the cookies.
TEST_F(TipAndWebPageTest, FailedLoadsModalAndPushedPagesAndCookies) {
    // A host that refuses connections: the alert that closes itself after 5 s.
    auto page = openPage("http://127.0.0.1:1/none.htm");
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "网络连接不可用，请检查网络设置");
    // Just past the 5 seconds after which the alert takes itself away.
    advance(5.1);
    EXPECT_FALSE(alert->isVisible());

    page->navLeftButtonAction();
    advance(1);
    EXPECT_NE(m_navigation->topViewController(), page) << "a pushed page pops";

    auto agreement = WebViewController::createWithRequestURL(
        net::HttpRequest("file://" + fnd::Paths::bundleFolder() + "/lottery_license_tc.html"), false, "购彩协议");
    // This flag tells the left button to dismiss the page instead of popping it, so it is set
    // before the page is shown.
    agreement->setIsModalView(true);
    auto under = m_navigation->topViewController();
    under->presentViewController(agreement, false);
    EXPECT_FALSE(agreement->toolbar());
    agreement->navLeftButtonAction();
    advance(1);
    EXPECT_FALSE(m_navigation->presentedViewController()) << "a modal page closes";

    auto store = net::CookieStore::shared();
    net::Cookie mine, theirs;
    // The name carries an escaped space, to check further down that the description shows it
    // decoded.
    mine.name = "sessionId%20x";
    mine.value = "v";
    mine.domain = ".www.sandbox.test";
    theirs.name = "other";
    theirs.value = "v";
    theirs.domain = ".example.org";
    ASSERT_TRUE(store->setCookie(mine));
    ASSERT_TRUE(store->setCookie(theirs));
    WebViewController::deleteZumaroCookies();
    // Both cookies are looked for by name afterwards, so cookies that other tests left in the
    // store do not disturb the result.
    bool mineLeft = false, theirsLeft = false;
    for (const auto& cookie : store->cookies()) {
        mineLeft = mineLeft || cookie.name == mine.name;
        theirsLeft = theirsLeft || cookie.name == theirs.name;
    }
    EXPECT_FALSE(mineLeft);
    EXPECT_TRUE(theirsLeft);
    // The store is shared, so the cookie that was meant to survive is removed by hand.
    store->deleteCookie(theirs);

    const std::string text = WebViewController::cookieDescription(mine);
    EXPECT_TRUE(text.starts_with("---------[NSHTTPCookie]---------\n"));
    EXPECT_NE(text.find("  name            = sessionId x\n"), std::string::npos) << text;
    // No expiry was set on the cookie, so it is described as lasting for the session only.
    EXPECT_NE(text.find("  sessionOnly     = 1\n"), std::string::npos);
    EXPECT_EQ(text.find("= v\n"), std::string::npos) << "the value is not shown";
}

}  // namespace
