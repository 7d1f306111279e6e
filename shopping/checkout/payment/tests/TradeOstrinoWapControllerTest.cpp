// The web cashier against the sandbox's cashier pages: loads by address and by trade, which loads it
// admits and which links open a new page, the 30-second timer with one alert and none after leaving, the
// refresh after a time-out, the empty cookie store on every appearance, the receipt-address fallback and
// the hand-off's cashier on the account tab.

#include "shopping/checkout/payment/PaymentClasses.h"
#include "shopping/checkout/payment/TradeOstrinoWapController.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"
#include "shopping/testing/AccountScreenTest.h"

#include "core/RYX.h"
#include "core/ZMModel.h"
#include "models/ModelClasses.h"
#include "models/ZMTrade.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/Cookie.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "shell/common/ActivityHUD.h"

namespace {

using zm::TradeOstrinoWapController;

// Shows cashier pages on a navigation stack of its own inside the base fixture's window. Time is
// moved by advance() and conditions are awaited with runUntil(), so a test must let a load begin
// or end before it checks the page.
class TradeOstrinoWapControllerTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        zm::models::registerClasses();
        zm::payment::registerClasses();
        // The page script is copied from the source tree into the test's bundle folder; the file
        // must exist there, as the read result is used directly.
        writeBundleFile("ostrino_fix_prepaid.js",
                        *fnd::readFile(fnd::Paths::join(fnd::Paths::join(zmtest::sourceDir(), "resources"), "ostrino_fix_prepaid.js")));
        logInAs(0);
        navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        advance(1);
    }
    void TearDown() override {
        // Screens are closed while the window still shows them. Then the window gets the base
        // fixture's root back, which lets go of the navigation stack before the base tears down.
        closeEverything();
        window->setRootViewController(opener);
        navigation.reset();
        // The factory is one static for the whole process and would otherwise outlive this
        // fixture.
        zm::ZMSorvanUtility::setCashierFactory({});
        AccountScreenTest::TearDown();
    }

    ui::Ref<TradeOstrinoWapController> show(const ui::Ref<TradeOstrinoWapController>& page) {
        // The page appears without animation and a second passes, so a load started by the
        // appearance may already have used up to one second of its timer when show() returns. The
        // time-out test counts on this.
        navigation->pushViewController(page, false);
        advance(1);
        return page;
    }
    // Waits for the page to end its load, either way.
    bool loaded(TradeOstrinoWapController& page) {
        // A web view that has not begun to load is also "not loading", and a failed load ends too.
        // True therefore does not mean that the page arrived; the tests check the load count,
        // title, text or alert afterwards.
        const bool ended = runUntil([&] { return page.webView() && !page.webView()->isLoading(); });
        runUntilIdle();
        advance(0.5);
        return ended;
    }
    // Gives an empty text when the top screen is no cashier or has no request yet, so a search in
    // it fails as an ordinary expectation.
    std::string top() {
        auto page = std::dynamic_pointer_cast<TradeOstrinoWapController>(navigation->topViewController());
        return page && page->webView() && page->webView()->request() ? page->webView()->request()->url() : "";
    }
    static bool showsRefresh(TradeOstrinoWapController& page) {
        // Compares the button objects themselves: the page's own refresh button has to be the one
        // in the bar.
        return page.navigationItem()->rightBarButtonItem() == page.refreshButton();
    }
    // Changes the one host and writes the other settings back as they were read.
    void useLotteryHost(const std::string& host) {
        auto settings = fnd::Json::read(*fnd::readFile(fnd::Paths::join(bundleFolder(), "settings.json")));
        fnd::Value lottery = settings["lottery"];
        lottery.set("shopWebHost", host);
        settings.set("lottery", lottery);
        writeBundleFile("settings.json", fnd::Json::write(settings));
        // The shared settings take up the rewritten file only on a reload. A failed ASSERT leaves
        // just this helper: the test is marked failed, but its body goes on.
        ASSERT_TRUE(fnd::Settings::shared().reload().ok());
    }

    // The stack show() pushes on. It is the window's root, except in the hand-off test, where it
    // is the first of two tabs.
    ui::Ref<ui::NavigationController> navigation;
};

TEST_F(TradeOstrinoWapControllerTest, APageByAddressLoadsRunsTheScriptAndTakesTheTitle) {
    auto page = show(TradeOstrinoWapController::initWithWapURL(zm::RYX::tradePayURL("T100")));
    // The overlay and the timer belong to the running load: both are there before loaded() and
    // gone after it. The pointer is asserted first because the next line uses it.
    ASSERT_TRUE(page->loadingView());
    EXPECT_TRUE(page->loadingView()->superview());
    EXPECT_TRUE(page->isLoadTimerRunning());
    ASSERT_TRUE(loaded(*page));
    EXPECT_EQ(page->title(), "收银台");
    EXPECT_EQ(page->loadCount(), 1);
    EXPECT_FALSE(page->isLoadTimerRunning());
    EXPECT_FALSE(page->loadingView()->superview());
    EXPECT_NE(page->webView()->pageText().find("交易号 T100"), std::string::npos);
    // The page set its cookie.
    EXPECT_FALSE(net::CookieStore::shared()->cookies().empty());
}

// Follows one page through a link that differs in its query, a form and a link to another path.
// The first two raise its load count from 1 to 3; the third must leave the count alone and open a
// second controller.
TEST_F(TradeOstrinoWapControllerTest, LinksToAnotherPageOpenANewCashierOthersStay) {
    auto page = show(TradeOstrinoWapController::initWithWapURL(zm::RYX::tradePayURL("T100")));
    ASSERT_TRUE(loaded(*page));
    // The same host and path with another query stays in the page.
    ASSERT_TRUE(page->webView()->tapLinkWithText("确认付款"));
    ASSERT_TRUE(loaded(*page));
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(page->loadCount(), 2);
    EXPECT_NE(top().find("step=confirm"), std::string::npos);
    // A form submission stays too.
    ASSERT_TRUE(page->webView()->submitForm("pay"));
    ASSERT_TRUE(loaded(*page));
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_NE(page->webView()->pageText().find("已付款"), std::string::npos);
    // Another path: a new cashier page, and this one stays where it was.
    ASSERT_FALSE(net::CookieStore::shared()->cookies().empty());
    // A cookie no page sets: the new page's own answer may land before the store is looked at.
    net::Cookie marker;
    marker.name = "earlier_payment";
    marker.value = "1";
    marker.domain = "127.0.0.1";
    ASSERT_TRUE(net::CookieStore::shared()->setCookie(marker));
    // Taken after the marker was stored, so the marker is among the cookies that must be gone once
    // the new page has appeared.
    const auto earlier = net::CookieStore::shared()->cookies();
    ASSERT_TRUE(page->webView()->tapLinkWithText("账单详情"));
    advance(1);
    auto bill = std::dynamic_pointer_cast<TradeOstrinoWapController>(navigation->topViewController());
    ASSERT_TRUE(bill);
    // The cast alone would also succeed for the old page, so the test makes sure that the top one
    // is a different controller.
    ASSERT_NE(bill, page);
    // Every appearance starts with an empty cookie store: nothing of before it is left.
    for (const net::Cookie& left : net::CookieStore::shared()->cookies())
        for (const net::Cookie& before : earlier)
            EXPECT_FALSE(left.sameIdentity(before) && left.value == before.value) << left.name << "=" << left.value;
    ASSERT_TRUE(loaded(*bill));
    EXPECT_EQ(bill->title(), "账单");
    EXPECT_EQ(bill->loadCount(), 1);
    // The bill page has set cookies by now. Without them the empty store after going back would
    // prove nothing.
    EXPECT_FALSE(net::CookieStore::shared()->cookies().empty());
    navigation->popViewControllerAnimated(false);
    advance(1);
    EXPECT_TRUE(net::CookieStore::shared()->cookies().empty());
    // Still the three loads from before: neither the tap on the bill link nor the return to this
    // page loaded it again.
    EXPECT_EQ(page->loadCount(), 3);
}

TEST_F(TradeOstrinoWapControllerTest, PagesOfTheLotteryShopAreNeverLoaded) {
    useLotteryHost("localhost");
    auto page = show(TradeOstrinoWapController::initWithWapURL(
        fnd::stringByReplacingOccurrencesOfString(zm::RYX::tradePayURL("T1"), "127.0.0.1", "localhost")));
    advance(1);
    EXPECT_EQ(page->loadCount(), 0);
    // The web view exists but was given no request, and with no load there is no timer to run.
    EXPECT_FALSE(page->webView()->request());
    EXPECT_FALSE(page->isLoadTimerRunning());
}

TEST_F(TradeOstrinoWapControllerTest, ALoadOutlastingItsTimerStopsWithOneAlertAndRefreshesFromScratch) {
    auto page = show(TradeOstrinoWapController::initWithWapURL(zm::RYX::ostrinoHost() + "/w/slow.do"));
    ASSERT_TRUE(runUntil([&] { return page->isLoadTimerRunning(); }));
    // The load started within the second that showing the page took.
    advance(28);
    // The load is between 28 and 29 seconds old here, just short of its 30. An empty title stands
    // for no alert yet.
    EXPECT_EQ(alertTitle(), "");
    // Brings the load's age to between 30.5 and 31.5 seconds, past the limit wherever in the first
    // second it began.
    advance(2.5);
    EXPECT_EQ(alertTitle(), TradeOstrinoWapController::kTimedOutTitle);
    EXPECT_TRUE(showsRefresh(*page));
    EXPECT_FALSE(page->webView()->isLoading());
    EXPECT_FALSE(page->loadingView()->superview());
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    // The stopped load's failure shows no second alert.
    runUntilIdle();
    advance(1);
    EXPECT_EQ(alertTitle(), "");
    // Refresh after a first load loads the address again from scratch.
    EXPECT_EQ(page->loadCount(), 1);
    // The count is 1 both before and after this, not 2, because the address is started over and
    // not added to the earlier load.
    page->refreshButton()->sendAction();
    EXPECT_TRUE(runUntil([&] { return page->isLoadTimerRunning(); }));
    EXPECT_EQ(page->loadCount(), 1);
    EXPECT_FALSE(showsRefresh(*page));
    // The slow page would not answer soon, so its load is ended here and its last callbacks run
    // before the test is torn down.
    page->webView()->stopLoading();
    runUntilIdle();
}

TEST_F(TradeOstrinoWapControllerTest, AFailedLoadAlertsOnScreenOnlyAndALoadLeftBehindNeverTimesOut) {
    auto page = show(TradeOstrinoWapController::initWithWapURL(zm::RYX::ostrinoHost() + "/w/failing.do"));
    ASSERT_TRUE(loaded(*page));
    // alertTitle() is empty both without an alert and for an alert without a title. The next line
    // tells the two apart: this alert has a message only, while the time-out alert has a title.
    EXPECT_EQ(alertTitle(), "");
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->message(), TradeOstrinoWapController::kFailedMessage);
    EXPECT_TRUE(showsRefresh(*page));
    // The alert has to be closed, because the second half expects that none is showing.
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));

    auto slow = show(TradeOstrinoWapController::initWithWapURL(zm::RYX::ostrinoHost() + "/w/slow.do"));
    ASSERT_TRUE(runUntil([&] { return slow->isLoadTimerRunning(); }));
    navigation->popViewControllerAnimated(false);
    advance(1);
    EXPECT_FALSE(slow->isLoadTimerRunning());
    // Ten seconds more than the timer allows, so a timer that survived the pop would have raised
    // its alert by now.
    advance(40);
    EXPECT_FALSE(ui::testing::currentAlert());
    // Ends the load while its page is off screen; that failure must stay silent too.
    slow->webView()->stopLoading();
    runUntilIdle();
    EXPECT_FALSE(ui::testing::currentAlert());
}

TEST_F(TradeOstrinoWapControllerTest, ConfirmingReceiptFallsBackToTheCashiersOwnPage) {
    struct Case {
        // Trade ids such as 6200000000001 do not fit in 32 bits.
        std::int64_t tid;
        std::string ostrinoNo;
        std::string expected;
    };
    const std::string host = zm::RYX::ostrinoHost();
    // The first trade's address carries its trade id as pay_order_id, the second's its payment
    // number as ostrino_trade_no. The parameter in the address shows which way it was found.
    for (const Case& c : {Case{6200000000001, "2026110100001", "/w/confirmGoods.do?refer=zmc&pay_order_id=6200000000001"},
                          Case{6200000000009, "2026110100009", "/w/confirmGoods.do?refer=zmc&ostrino_trade_no=2026110100009"}}) {
        auto trade = zm::ZMModel::modelWithJSON<zm::ZMTrade>(fnd::Value::dictionary({{"tid", c.tid}, {"ostrino_no", c.ostrinoNo}}));
        auto page = show(TradeOstrinoWapController::initWithTrade(trade, TradeOstrinoWapController::kConfirmAction));
        // The address is not known when the page appears, so the test waits for it before reading
        // the optional.
        ASSERT_TRUE(runUntil([&] { return page->url().has_value(); })) << c.tid;
        EXPECT_NE(page->url()->find(c.expected), std::string::npos) << *page->url();
        ASSERT_TRUE(loaded(*page));
        EXPECT_EQ(page->title(), "确认收货");
        // Each case starts again from the root, so the page of the first is not left under the
        // second.
        navigation->popToRootViewControllerAnimated(false);
        advance(1);
    }
}

TEST_F(TradeOstrinoWapControllerTest, PayingATradeWithoutNumberAsksForItOnce) {
    // The sandbox's trade knows its number.
    auto page = show(TradeOstrinoWapController::initWithTradeId(6100000000002, TradeOstrinoWapController::kPayAction));
    EXPECT_EQ(page->tradeId(), 6100000000002);
    // The page was given only the trade id. It has to learn the payment number before it can build
    // an address, which is why the address and ostrinoNo() are checked together.
    ASSERT_TRUE(runUntil([&] { return page->url().has_value(); }));
    EXPECT_NE(page->url()->find("/w/trade_pay.do"), std::string::npos);
    EXPECT_NE(page->url()->find("ostrino_trade_no=" + page->ostrinoNo()), std::string::npos);
    EXPECT_EQ(page->ostrinoNo(), "2026120211000002");
    // An unknown trade: nothing is loaded, the overlay stays.
    auto unknown = show(TradeOstrinoWapController::initWithTradeId(1, TradeOstrinoWapController::kPayAction));
    // Lets the question about the trade end, so that the missing address is a final result and not
    // one still awaited.
    settle();
    advance(1);
    EXPECT_FALSE(unknown->url());
    EXPECT_TRUE(unknown->loadingView()->superview());
    // Without a trade action nothing at all.
    auto none = show(TradeOstrinoWapController::initWithTradeId(1, TradeOstrinoWapController::kNoAction));
    settle();
    EXPECT_FALSE(none->url());
}

TEST_F(TradeOstrinoWapControllerTest, TheHandOffShowsTheCashierOnTheAccountTab) {
    auto account = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    // The hand-off looks for this tag. The account tab stands second, so the selection has to move
    // away from the first tab.
    account->setTabBarItem(ui::TabBarItem::create("我的", nullptr, zm::ZMSorvanUtility::kAccountTabTag));
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({navigation, account});
    window->setRootViewController(tabs);
    advance(1);
    // No address is given, so the single id leads to the trade pay page, whose text names T7.
    ASSERT_TRUE(zm::ZMSorvanUtility::gotoOstrinoForOrderIds({"T7"}, navigation->topViewController()));
    advance(1);
    EXPECT_EQ(tabs->selectedViewController(), account);
    auto page = std::dynamic_pointer_cast<TradeOstrinoWapController>(account->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded(*page));
    EXPECT_NE(page->webView()->pageText().find("交易号 T7"), std::string::npos);
    // Left to the actions no code triggers: back one page and leaving the modal cashier.
    ASSERT_TRUE(page->webView()->tapLinkWithText("确认付款"));
    ASSERT_TRUE(loaded(*page));
    EXPECT_TRUE(page->webView()->canGoBack());
    page->goBack();
    ASSERT_TRUE(loaded(*page));
    EXPECT_EQ(page->webView()->request()->url().find("step=confirm"), std::string::npos);
    int reloads = 0;
    auto owner = std::make_shared<int>(0);
    // Added only now, so the reload posted by the hand-off itself is not counted and the 1 below
    // comes from cancelOstrinoWap() alone.
    fnd::NotificationCenter::defaultCenter().addObserver(owner, TradeOstrinoWapController::kTradesNeedReloadNotification,
                                                         nullptr, [&](const fnd::Notification&) { ++reloads; });
    page->cancelOstrinoWap();
    EXPECT_EQ(reloads, 1);
    // The window gets the fixture's stack back before the local tabs go, as TearDown expects to
    // find it.
    window->setRootViewController(navigation);
}

}  // namespace
