/*
 * Checks each way a payment can be handed off, with an application object that records opened URLs
 * and answers by scheme whether it can open them. The fixture records the other two effects: the
 * requests given to the cashier factory and the number of reload posts. Preferences and openable
 * schemes decide the path, so a test sets them before handing off. The counters run on through a
 * test, and later expectations include the earlier calls.
 */
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/RYX.h"
#include "core/ZMPrefsHelper.h"
#include "core/tests/ApiTestSupport.h"
#include "models/ModelClasses.h"
#include "models/ZMTrade.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace {

using zm::ZMPrefsHelper;
using zm::ZMSorvanUtility;

class ZMSorvanUtilityTest : public coretest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        zm::models::registerClasses();
        // The application object is shared by the whole process, so it is reset before and after
        // each test; otherwise schemes and opened URLs could carry over.
        app().resetForTesting();
        // A fixed session id lets the test compare the whole order text.
        zm::RYX::setWapSID("sid-of-the-buyer");
        // The callback writes to this fixture. The handle is kept so that TearDown can remove the
        // observer before the fixture is gone.
        m_observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
            ZMSorvanUtility::kTradesNeedReloadNotification, nullptr, [this](const fnd::Notification&) { ++reloads; });
        // Also holds the fixture's address and is cleared in TearDown for the same reason. It
        // keeps each request and returns a plain screen, so no web page is loaded.
        ZMSorvanUtility::setCashierFactory([this](const ZMSorvanUtility::CashierRequest& request) {
            cashierRequests.push_back(request);
            return ui::ViewController::create();
        });
        buildTabs();
    }
    void TearDown() override {
        ZMSorvanUtility::setCashierFactory({});
        fnd::NotificationCenter::defaultCenter().removeObserver(m_observer);
        window.reset();
        app().resetForTesting();
        ApiTest::TearDown();
    }

    static ui::Application& app() { return ui::Application::sharedApplication(); }

    // The shopper's choice to pay in the app, the server's switch, and which of the app's schemes open.
    static void payingSetUp(bool useApp, bool sorvan, bool ostrino) {
        // One argument sets both the server's switch and the shopper's choice. A test that needs
        // them to differ sets them itself.
        ZMPrefsHelper::setOstrinoSecurityEnabled(useApp);
        ZMPrefsHelper::setEnableSorvan(useApp);
        app().setCanOpenScheme("sorvan", sorvan);
        app().setCanOpenScheme("ostrino", ostrino);
    }

    // Home (tag 1) and account (tag 4) tabs; the account tab two screens deep.
    void buildTabs() {
        window = ui::Window::create();
        // The hand-off looks for the tabs in the key window, so this window must become it.
        window->makeKeyAndVisible();
        tabs = ui::TabBarController::create();
        auto home = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        // Any tag but 4 would do; the search must pass over this tab.
        home->tabBarItem()->setTag(1);
        accountRoot = ui::ViewController::create();
        account = ui::NavigationController::createWithRootViewController(accountRoot);
        account->tabBarItem()->setTag(ZMSorvanUtility::kAccountTabTag);
        tabs->setViewControllers({home, account});
        // Starts on the home tab, so a later index of 1 shows that the hand-off switched tabs and
        // 0 that it left them alone.
        tabs->setSelectedIndex(0);
        window->setRootViewController(tabs);
        // The extra screen makes the pop visible: two screens that stay two, but with the cashier
        // in place of this one, show that it was removed.
        account->pushViewController(ui::ViewController::create(), false);
        advance(1);
    }

    // The JSON request of the last URL opened with the prefix.
    fnd::Value openedRequest(const std::string& prefix) const {
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the early return keeps back() off an empty list.
        EXPECT_FALSE(app().openedURLs().empty());
        if (app().openedURLs().empty())
            return {};
        const std::string& url = app().openedURLs().back();
        EXPECT_TRUE(url.starts_with(prefix)) << url;
        // Undoes appRequest() in reverse order: first the percent escapes, then the JSON.
        return fnd::Json::read(fnd::percentUnescape(url.substr(prefix.size())).value_or(""));
    }

    rt::Ref<ui::Window> window;
    rt::Ref<ui::TabBarController> tabs;
    rt::Ref<ui::NavigationController> account;
    rt::Ref<ui::ViewController> accountRoot;
    // Grows with each cashier the utility makes, also when the app is then used.
    std::vector<ZMSorvanUtility::CashierRequest> cashierRequests;
    // Counts reload posts, including those of failed hand-offs.
    int reloads = 0;

private:
    // Needed only to remove the observer in TearDown.
    fnd::ObserverHandle m_observer{};
};

TEST_F(ZMSorvanUtilityTest, TheAppGetsTheOrderTextAsJsonWithItsFirstOpenableScheme) {
    // Both schemes can be opened here, so the prefix checked below shows that the first is
    // preferred.
    payingSetUp(true, true, true);
    auto payingScreen = ui::ViewController::create();
    // Two ids, to see them joined by ";" in a single trade_no field.
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForOrderIds({"2012001", "2012002"}, payingScreen));
    EXPECT_EQ(reloads, 1);
    // The cashier is made for the address all the same, but the account tab is left as it was.
    EXPECT_EQ(cashierRequests.size(), 1u);
    EXPECT_EQ(account->viewControllers().size(), 2u);
    const std::string& url = app().openedURLs().back();
    // Quotes, braces and backslashes are escaped; the URL punctuation stays.
    EXPECT_EQ(url.find_first_of("\"{}\\ "), std::string::npos) << url;
    EXPECT_NE(url.find("&trade_no="), std::string::npos) << url;
    EXPECT_EQ(openedRequest(ZMSorvanUtility::kAppRequestPrefix),
              fnd::Value::dictionary(
                  {{"dataString",
                    R"(partner="JRIWCYM_RGGDMV_YDQMF"&trade_no="2012001;2012002"&extern_token="sid-of-the-buyer"&app_name="zm")"},
                   {"fromAppUrlScheme", "zumaro"},
                   {"requestType", "sorvan"}}));

    // Only the second scheme opens: the same request goes there.
    payingSetUp(true, false, true);
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForOrderId("2012003", payingScreen));
    // find() gives the place where the quoted id begins. Equal to the length of the text before
    // it, it shows that the id directly follows "trade_no=" and is the first in the list.
    EXPECT_EQ(openedRequest(ZMSorvanUtility::kFallbackAppRequestPrefix)["dataString"].stringValue().find("\"2012003\""),
              std::string("partner=\"JRIWCYM_RGGDMV_YDQMF\"&trade_no=").size());
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(tabs->selectedIndex(), 0u);  // the tabs are left alone
}

TEST_F(ZMSorvanUtilityTest, TheReturnSchemeIsTheFirstOfTheInformationList) {
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.zumaro.test</string>
<key>CFBundleURLTypes</key><array><dict><key>CFBundleURLSchemes</key><array><string>zmreturn</string>
<string>other</string></array></dict></array></dict></plist>)";
    // The first type lists two schemes, so the result also shows that "other" is passed over.
    writeBundleFile("Info.plist", plist);
    EXPECT_EQ(ZMSorvanUtility::fromAppUrlScheme(), "zmreturn");
    // Here the key is present but its list is empty, which has to lead to the default scheme.
    writeBundleFile("Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleURLTypes</key><array/></dict></plist>)");
    EXPECT_EQ(ZMSorvanUtility::fromAppUrlScheme(), "zumaro");
}

// In each case exactly one of the three conditions for the app is false, so each is shown to be
// enough by itself to lead to the cashier.
TEST_F(ZMSorvanUtilityTest, WithoutTheAppTheCashierIsPushedInTheAccountTab) {
    struct Case {
        const char* name;
        bool serverSwitch, choice, installed;
    };
    for (const Case& c : {Case{"choice off", true, false, true}, Case{"server switch off", false, true, true},
                          Case{"app missing", true, true, false}}) {
        ZMPrefsHelper::setOstrinoSecurityEnabled(c.serverSwitch);
        ZMPrefsHelper::setEnableSorvan(c.choice);
        app().setCanOpenScheme("sorvan", c.installed);
        // Keeps the second scheme closed in all cases; otherwise the app would still count as
        // installed in the third.
        app().setCanOpenScheme("ostrino", false);
        cashierRequests.clear();
        EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForOrderId("2012001", nullptr)) << c.name;
        ASSERT_EQ(cashierRequests.size(), 1u) << c.name;
        EXPECT_EQ(cashierRequests[0].url, zm::RYX::tradePayURL("2012001")) << c.name;
    }
    EXPECT_TRUE(app().openedURLs().empty());
    // One post for each of the three cases.
    EXPECT_EQ(reloads, 3);

    cashierRequests.clear();
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForOrderIds({"1", "2"}, nullptr));
    EXPECT_EQ(cashierRequests.at(0).url, zm::RYX::batchPayURL({"1", "2"}));
    // The same two ids as before, but the given address takes the place of the batch page's.
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForOrderIds({"1", "2"}, nullptr, std::string("http://127.0.0.1/help-pay")));
    EXPECT_EQ(cashierRequests.at(1).url, "http://127.0.0.1/help-pay");

    // No ids and no address: nothing at all.
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForOrderIds({}, nullptr));
    EXPECT_EQ(cashierRequests.size(), 2u);
    // Three cases and two batch payments make five; the call without ids adds neither a post nor a
    // cashier.
    EXPECT_EQ(reloads, 5);
}

TEST_F(ZMSorvanUtilityTest, TheCashierStartsTheAccountTabAgainAfterDismissingModalsTopmostFirst) {
    payingSetUp(false, false, false);
    auto first = ui::ViewController::create();
    auto second = ui::ViewController::create();
    // Builds a chain of two modals, so that dismissing only the first level found would not be
    // enough.
    account->presentViewController(first, false);
    first->presentViewController(second, false);
    advance(1);
    // The root of the containers presents: the tab bar controller.
    ASSERT_EQ(tabs->presentedViewController(), first);
    ASSERT_EQ(first->presentedViewController(), second);

    auto cashier = ui::ViewController::create();
    // The controller as third argument selects the overload that takes a ready cashier, so the
    // factory plays no part.
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForOrderId({"9"}, nullptr, cashier));
    advance(1);
    EXPECT_FALSE(tabs->presentedViewController());
    // The test still holds both modals and can ask them after their dismissal whether the links
    // between them are gone.
    EXPECT_FALSE(first->presentedViewController());
    EXPECT_FALSE(second->presentingViewController());
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // The stack was the root and one more screen. That screen is popped and the cashier takes its
    // place above the root.
    EXPECT_EQ(account->viewControllers(), (std::vector<rt::Ref<ui::ViewController>>{accountRoot, cashier}));
    EXPECT_EQ(reloads, 1);

    // Without an account tab there is nowhere to show the cashier: no, though the reload is still asked.
    window->setRootViewController(ui::ViewController::create());
    EXPECT_FALSE(ZMSorvanUtility::gotoOstrinoForOrderId({"9"}, nullptr, ui::ViewController::create()));
    EXPECT_EQ(reloads, 2);
}

// Runs one trade through paying, confirming in the web cashier and confirming in the app, then
// takes away first its insurance and then its number.
TEST_F(ZMSorvanUtilityTest, ATradeWithFreightInsuranceHandsOnBothPaymentIds) {
    auto trade = zm::ZMModel::modelWithJSON<zm::ZMTrade>(
        fnd::Json::read(R"({"tid": 8001, "ostrino_no": "P2012", "has_yfx": true, "yfx_id": "Y2012"})"));
    payingSetUp(false, false, false);
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForTrade(trade, nullptr, ZMSorvanUtility::kPayAction));
    ASSERT_EQ(cashierRequests.size(), 1u);
    // Paying goes by address, and two ids make it the batch page's.
    EXPECT_EQ(cashierRequests[0].url, zm::RYX::batchPayURL({"P2012", "Y2012"}));

    // Confirming receipt: the cashier screen is made for the trade and the action.
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForTrade(trade, nullptr, ZMSorvanUtility::kConfirmAction));
    ASSERT_EQ(cashierRequests.size(), 2u);
    EXPECT_EQ(cashierRequests[1].trade, trade);
    EXPECT_EQ(cashierRequests[1].action, ZMSorvanUtility::kConfirmAction);
    // The request holds either an address or a trade; for a confirmation it is the trade.
    EXPECT_TRUE(cashierRequests[1].url.empty());

    // With the app, confirming goes to the app with the same ids.
    payingSetUp(true, true, false);
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForTrade(trade, nullptr, ZMSorvanUtility::kConfirmAction));
    EXPECT_NE(openedRequest(ZMSorvanUtility::kAppRequestPrefix)["dataString"].stringValue().find(R"(trade_no="P2012;Y2012")"),
              std::string::npos);
    EXPECT_EQ(reloads, 3);

    // Without insurance one id; without a payment number nothing at all.
    trade->setHas_yfx(false);
    // yfx_id still holds "Y2012" here. The cleared flag alone leaves it out, and the single id
    // brings the trade pay page.
    payingSetUp(false, false, false);
    EXPECT_TRUE(ZMSorvanUtility::gotoOstrinoForTrade(trade, nullptr, ZMSorvanUtility::kPayAction));
    EXPECT_EQ(cashierRequests.back().url, zm::RYX::tradePayURL("P2012"));
    for (const char* none : {"", "无"}) {
        trade->setOstrino_no(none);
        EXPECT_FALSE(ZMSorvanUtility::gotoOstrinoForTrade(trade, nullptr, ZMSorvanUtility::kPayAction)) << none;
    }
    // Three posts from above and one from the payment without insurance. The two refused trades
    // return before the post.
    EXPECT_EQ(reloads, 4);
}

TEST_F(ZMSorvanUtilityTest, StatusAndSettingFollowTheInstalledApp) {
    ZMPrefsHelper::setOstrinoSecurityEnabled(true);
    ZMPrefsHelper::setEnableSorvan(true);
    app().setCanOpenScheme("sorvan", false);
    // The second scheme alone is enough for the app to count as installed.
    app().setCanOpenScheme("ostrino", true);
    EXPECT_TRUE(ZMSorvanUtility::isOstrinoInstalled());
    EXPECT_TRUE(ZMSorvanUtility::showOstrinoSetting());
    EXPECT_TRUE(ZMSorvanUtility::getOstrinoStatus());
    // Still true after the status was read with the app installed, so the change to false further
    // down can be put down to the missing app.
    EXPECT_TRUE(ZMPrefsHelper::isHasCheckedSorvan());

    app().setCanOpenScheme("ostrino", false);
    EXPECT_FALSE(ZMSorvanUtility::showOstrinoSetting());
    // This call itself clears the flag, so it has to come before the flag is checked.
    EXPECT_FALSE(ZMSorvanUtility::getOstrinoStatus());
    EXPECT_FALSE(ZMPrefsHelper::isHasCheckedSorvan());
    EXPECT_TRUE(ZMPrefsHelper::enableSorvan());  // the choice itself stays
}

}  // namespace
