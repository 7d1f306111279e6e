/*
 * Drives the app delegate through launch, activation, background, push, URL and termination events
 * and checks the calls it makes. The fakes for services, messaging, slot machine and sounds write
 * to one shared log, so a test can check order across them, while fetches and cart queries are
 * held until the test answers them. SetUp puts the fakes into appHooks() before launch() creates
 * the delegate, and TearDown empties that process-wide state again. Tests set flags on the fakes
 * or user defaults first, call launch(), then move the test clock with advance(). The last test
 * swaps in a sandbox fixture and opens real screens to check that they are freed.
 */
#include "app/AppClasses.h"
#include "app/AppDelegate.h"
#include "app/AppHooks.h"
#include "app/HeadlessDriver.h"
#include "app/program/Registrations.h"
#include "sandbox/testing/SandboxFixture.h"
#include "app/LaunchServices.h"
#include "app/MainTabs.h"

#include "core/DateFormatting.h"
#include "core/PlugInManager.h"
#include "core/ZMPrefsHelper.h"
#include "core/ZMSession.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/testing/UiDriver.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace zm::app {
namespace {

// Every service call as one line, in order. Queries answer what the test sets.
class RecordingServices : public LaunchServices {
public:
    // RecordingMessaging appends here too through its reference, so the lines of both fakes form
    // one sequence.
    std::vector<std::string> log;
    // Read at each query, so a test may change it after launch, as the offline test does to bring
    // the network back.
    bool reachable = true;
    bool loggedIn = false;
    // While unset, check_version_url answers nullopt like any other key.
    std::optional<std::string> versionUrl;
    // Each URL with its unanswered callback. A test plays the server by calling second, and may do
    // so several times for one fetch.
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> fetches;

    void add(std::string line) { log.push_back(std::move(line)); }
    // Compares whole lines, not prefixes: "statUserAction startup" does not count "statUserAction
    // startup1", and the tests rely on that to tell a first run from an ordinary start.
    std::size_t count(const std::string& line) const { return static_cast<std::size_t>(std::count(log.begin(), log.end(), line)); }
    // Position of the first equal line, or -1 when there is none, which is why the result is
    // signed.
    std::ptrdiff_t indexOf(const std::string& line) const {
        auto found = std::find(log.begin(), log.end(), line);
        return found == log.end() ? -1 : found - log.begin();
    }

    void setWapTTID(const std::string& ttid) override { add("setWapTTID " + ttid); }
    void setOstrinoClientSignature(const std::string& signature) override { add("setOstrinoClientSignature " + signature); }
    fnd::Status zmsdkSetup() override {
        add("zmsdkSetup");
        return {};
    }
    void setGlobalNavigationTrackEnabled(bool enabled) override { add(enabled ? "trackNavigation 1" : "trackNavigation 0"); }
    void registerClassNameToPageMap(const fnd::Value&) override { add("registerClassNameToPageMap"); }
    void configureRequestQueue() override { add("configureRequestQueue"); }
    void installStyleSheet() override { add("installStyleSheet"); }
    bool isInternetReachable() override { return reachable; }
    bool isLoggedIn() override { return loggedIn; }
    std::string userNick() override { return "buyer"; }
    std::string storedPassword() override { return "pw"; }
    void setNewDevice(bool isNew) override { add(isNew ? "setNewDevice 1" : "setNewDevice 0"); }
    void autoResetSession() override { add("autoResetSession"); }
    void reactivateSession() override { add("reactivateSession"); }
    void fetchServerTimeInterval() override { add("fetchServerTimeInterval"); }
    void getDeviceID() override { add("getDeviceID"); }
    void registerPushNotification() override { add("registerPushNotification"); }
    void registerPushNotificationToken(const std::string& token) override { add("registerPushNotificationToken " + token); }
    void updateAppConfigurations() override { add("updateAppConfigurations"); }
    void statUserAction(const std::string& action) override { add("statUserAction " + action); }
    std::optional<std::string> appConfigForKey(const std::string& key) override {
        return key == "check_version_url" ? versionUrl : std::nullopt;
    }
    std::string userIdentifierString() override { return "client=abc"; }
    void setLastAppVersionJsonInfo(const std::string& json) override { add("setLastAppVersionJsonInfo " + json); }
    // Does not call done, so the code under test sees no answer until the test gives one from
    // fetches.
    void fetchText(const std::string& url, std::function<void(const std::string&)> done) override {
        add("fetchText " + url);
        fetches.emplace_back(url, std::move(done));
    }
    // The cast drops the fraction, so 1800.0 is logged as "clearDownloadCache 1800".
    void clearDownloadCacheOlderThan(double seconds) override {
        add(fnd::stringWithFormat("clearDownloadCache %d", static_cast<std::int64_t>(seconds)));
    }
    // A missing argument is written as nil and an empty one as nothing. An empty arg2 with a
    // missing arg3 therefore leaves two spaces before nil.
    void trackEvent(const std::string& page, std::int64_t eventId, const std::string& arg1,
                    const std::optional<std::string>& arg2, const std::optional<std::string>& arg3) override {
        add(fnd::stringWithFormat("track %@ %d %@ %@ %@", page, eventId, arg1, arg2.value_or("nil"), arg3.value_or("nil")));
    }
    // Accepts every URL, so a true result from opening a URL says nothing about whether a route
    // exists; the tests look at the logged line as well.
    bool routeURL(const std::string& url, const std::optional<std::string>& source) override {
        add("route " + url + " from " + source.value_or("nil"));
        return true;
    }
};

// One object stands in for three hooks, so a single pointer serves them all. It keeps a reference
// to the services fake, which has to outlive any call made on it.
class RecordingMessaging : public MessagingAccount, public SlotMachine, public SoundEffects {
public:
    explicit RecordingMessaging(RecordingServices& log) : m_log(log) {}
    void setCurrentAppVersion(const std::string& tag) override { m_log.add("messaging version " + tag); }
    void setMessengerAutoLogin(bool enabled) override { m_log.add(enabled ? "messenger autoLogin 1" : "messenger autoLogin 0"); }
    void installScreensHelper() override { m_log.add("messaging helper"); }
    void setAccount(const std::string& nick, const std::string& quilloId, const std::string& password) override {
        m_log.add("messaging account " + nick + " " + quilloId + " " + password);
    }
    bool isLogined() const override { return logined; }
    bool isLoginedOnce() const override { return loginedOnce; }
    bool hasStoredLogin() const override { return storedLogin; }
    bool isNeedAutoLogin() const override { return needAutoLogin; }
    void autoLogin() override { m_log.add("messaging autoLogin"); }
    void setHibernatedDatetime(fnd::Date) override { m_log.add("messaging hibernate"); }
    void autoLogout() override { m_log.add("messaging autoLogout"); }
    std::int64_t unreadMessageCount() const override { return unread; }
    void applyLoginSettings(bool sound) override { m_log.add(sound ? "messaging settings sound" : "messaging settings quiet"); }
    std::size_t callsUnderWay() const override { return 0; }
    void setup() override { m_log.add("slotMachine setup"); }
    void loadConfig() override { m_log.add("slotMachine loadConfig"); }
    void create() override { m_log.add("sounds create"); }
    void destroy() override { m_log.add("sounds destroy"); }

    // These flags are answers set by the test. The recorded calls do not change them: autoLogin()
    // leaves logined false until the test sets it.
    bool logined = false;
    bool loginedOnce = false;
    bool storedLogin = false;
    bool needAutoLogin = false;
    std::int64_t unread = 0;

private:
    RecordingServices& m_log;
};

class RecordingCartCount : public CartCountSource {
public:
    // Holds the query open. The stored callback can be called again with other counts, which lets
    // one query drive several badge changes.
    void queryCartCount(std::function<void(std::uint32_t)> done) override { pending.push_back(std::move(done)); }
    std::vector<std::function<void(std::uint32_t)>> pending;
};

class AppDelegateTest : public ui::testing::ScreenTest {
protected:
    // Messaging is built here and not in a member initialiser because it binds to the current
    // services object. A test that replaces services and calls SetUp() again gets a messaging fake
    // that writes to the new log.
    void SetUp() override {
        ScreenTest::SetUp();
        ui::registerClasses();
        registerClasses();
        messaging = std::make_shared<RecordingMessaging>(*services);
        // Emptied first, so a hook left by earlier code cannot stay beside the fakes.
        appHooks() = {};
        appHooks().cartCount = cart;
        appHooks().messaging = messaging;
        appHooks().slotMachine = messaging;
        appHooks().soundEffects = messaging;
    }
    void TearDown() override {
        // The application lets go of the delegate before the fixture drops its own reference, and
        // the hooks are emptied after both.
        ui::Application::sharedApplication().setDelegate({});
        delegate.reset();
        appHooks() = AppHooks{};
        SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
        // The routes and the cashier the program's registrations set for the process go again.
        PlugInManager::removeAllPluginsForTesting();
        ZMSorvanUtility::setCashierFactory({});
        // The launch started tracking: an upload of a resign still running would wait for ever on the loop the
        // tear-down resets.
        ZMUserTrack::shutdown();
        ScreenTest::TearDown();
    }
    // Plays a whole start, including the first activation, so counts taken afterwards cover both
    // phases. The delegate is set before finishLaunching(), or it would miss that event. Flags,
    // defaults and bundle files that the start reads must be in place before this call.
    void launch(const fnd::Value& options = {}) {
        delegate = zumaro4zezevoAppDelegate::create(services);
        auto& app = ui::Application::sharedApplication();
        app.setDelegate(delegate);
        app.finishLaunching(options);
        app.becomeActive();
    }
    // Call it before launch(). Without it the start takes the first-run path, which counts
    // startup1 and skips the version check and the nightly re-run.
    void setFirstRunDone() {
        fnd::UserDefaults::standardUserDefaults().setBoolForKey(true, zumaro4zezevoAppDelegate::kFirstRunKey);
    }
    std::size_t alertCount() { return ui::AlertView::visibleAlertViews().size(); }
    // Looks the controller up by tag at each call, in contrast to the messaging tab, which is
    // found by its position.
    ui::Ref<ui::TabBarItem> itemOfTab(int tag) {
        return SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(tag)->tabBarItem();
    }

    // Made with the fixture, so a test can set answers before SetUp's wiring is put to use by
    // launch().
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
    std::shared_ptr<RecordingMessaging> messaging;
    std::shared_ptr<RecordingCartCount> cart = std::make_shared<RecordingCartCount>();
    rt::Ref<zumaro4zezevoAppDelegate> delegate;
};

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrder) {
    launch();
    // The whole log is compared, so an added, dropped or moved call fails the test. With nobody
    // logged in there is no messaging account line, and without a version URL no fetch line.
    const std::vector<std::string> expected{
        "setWapTTID 700145@zumaro_phone_2.6.0",
        "setOstrinoClientSignature tclient=iphone",
        "zmsdkSetup",
        "trackNavigation 1",
        "registerClassNameToPageMap",
        "configureRequestQueue",
        "installStyleSheet",
        // First run: the device registration of the first service calls says so.
        "setNewDevice 1",
        "autoResetSession",
        "fetchServerTimeInterval",
        "getDeviceID",
        "registerPushNotification",
        "updateAppConfigurations",
        "slotMachine setup",
        "messaging version 2.3.0_ZEZEVO_ZM",
        "messenger autoLogin 0",
        "messaging helper",
        "sounds create",
        // Activation.
        "fetchServerTimeInterval",
        "statUserAction startup1",
        "setNewDevice 1",
        "slotMachine loadConfig",
    };
    EXPECT_EQ(services->log, expected);

    // The window shows the tab bar at once, owned by the tab-bar delegate.
    ASSERT_TRUE(delegate->window());
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    // Ownership is checked in both directions: the shared tab delegate knows the controller, and
    // the controller reports to it.
    EXPECT_EQ(SystemTabBarDelegate::sharedDelegate()->tabBarController(), delegate->tabBarController());
    EXPECT_EQ(delegate->tabBarController()->delegate(), SystemTabBarDelegate::sharedDelegate());
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::BlackOpaque);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AppDelegateTest, ALoggedInLaunchGivesTheMessagingAccountTheShoppingUser) {
    services->loggedIn = true;
    launch();
    // The nick "buyer" gives the id "cnzumaro" + "buyer", and "pw" is the stored password. One
    // match of the full line also shows the account is handed over once, although launch()
    // includes an activation.
    EXPECT_EQ(services->count("messaging account buyer cnzumarobuyer pw"), 1u);
}

TEST_F(AppDelegateTest, OfflineLaunchAlertsAtOnceRetriesFourTimesThenAlertsAgain) {
    services->reachable = false;
    launch();
    EXPECT_EQ(alertCount(), 1u);
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "数据加载失败");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "请检查您的设备是否已联网");
    // The first attempt is made within launch() itself, and its failure is what puts up the first
    // alert.
    EXPECT_EQ(delegate->initAppAttempts(), 1);
    // Attempts 2, 3 and 4 come 5, 10 and 15 s after the launch and fail silently. Checking at 4.9
    // s and again 0.1 s later pins the gap from both sides.
    for (int attempt = 2; attempt <= 4; ++attempt) {
        advance(4.9);
        EXPECT_EQ(delegate->initAppAttempts(), attempt - 1);
        advance(0.1);
        EXPECT_EQ(delegate->initAppAttempts(), attempt);
        EXPECT_EQ(alertCount(), 1u);
    }
    // The fifth attempt, 20 s after the launch, gives up with a second alert. The first was never
    // answered, so two are visible.
    advance(5);
    EXPECT_EQ(delegate->initAppAttempts(), 5);
    EXPECT_EQ(alertCount(), 2u);

    // No sixth attempt, even once the network is back.
    services->reachable = true;
    advance(60);
    EXPECT_EQ(delegate->initAppAttempts(), 5);
    // The device ID is fetched in a start that gets through, so its absence shows that the later
    // steps never ran.
    EXPECT_EQ(services->count("getDeviceID"), 0u);
}

TEST_F(AppDelegateTest, StartUpIsCountedOncePerDayAndRerunsTenSecondsAfterMidnight) {
    setFirstRunDone();
    launch();
    EXPECT_EQ(services->count("statUserAction startup"), 1u);
    EXPECT_EQ(services->indexOf("setNewDevice 1"), -1);
    // A second activation on the same day must leave the day's count alone.
    ui::Application::sharedApplication().becomeActive();
    EXPECT_EQ(services->count("statUserAction startup"), 1u);

    // The re-run comes 10 s after the coming local midnight.
    const auto midnight = dateFromStringWithFormat(dateStringWithFormat(fnd::Date::now(), "yyyy-MM-dd"), "yyyy-MM-dd");
    ASSERT_TRUE(midnight);
    // midnight is the start of the current day, so adding 86400 gives the coming one, and 9 more
    // seconds stop one second short of the re-run.
    advance(midnight->timeIntervalSince1970() + 86400 + 9 - fnd::Date::now().timeIntervalSince1970());
    EXPECT_EQ(services->count("statUserAction startup"), 1u);
    // No activation happens here, so the new count can come from the scheduled re-run alone.
    advance(1);
    EXPECT_EQ(services->count("statUserAction startup"), 2u);
    // Scheduled once per day: the next one the following night.
    advance(86400);
    EXPECT_EQ(services->count("statUserAction startup"), 3u);
}

TEST_F(AppDelegateTest, TheStartUpReRunFollowsTheMidnightOfTheDefaultZone) {
    // New York is four hours behind UTC in June: the test clock's day there began at 04:00 UTC.
    const fnd::TimeZone zone = *fnd::TimeZone::timeZoneWithName("America/New_York");
    // Set before launch(), so the re-run is scheduled with this zone in force.
    fnd::TimeZone::setDefaultTimeZone(zone);
    // The zone is named outright, so the expected midnight does not depend on the default zone
    // being tested.
    const fnd::DateFormatter day("yyyy-MM-dd", fnd::Locale("en_US_POSIX"), zone);
    const auto midnight = day.dateFromString(day.stringFromDate(fnd::Date::now()));
    ASSERT_TRUE(midnight);
    // Twenty hours after 04:00 UTC is 00:00 UTC. The next New York midnight is therefore 4 h away
    // and the next UTC one 24 h, far enough apart to tell which one is used.
    EXPECT_EQ(fnd::Date::now().timeIntervalSince1970() - midnight->timeIntervalSince1970(), 20 * 3600);

    setFirstRunDone();
    launch();
    EXPECT_EQ(services->count("statUserAction startup"), 1u);
    // Comes to 4 h and 9 s, or 14409 s, one second before the re-run is due.
    advance(midnight->timeIntervalSince1970() + 86400 + 9 - fnd::Date::now().timeIntervalSince1970());
    EXPECT_EQ(services->count("statUserAction startup"), 1u);
    advance(1);
    EXPECT_EQ(services->count("statUserAction startup"), 2u);
}

TEST_F(AppDelegateTest, TheFirstRunCountsStartUpOneWithoutVersionCheckOrTimer) {
    // Set so that the empty fetch list below shows a skipped check and not a missing address.
    services->versionUrl = "http://version.sandbox.test/check";
    launch();
    EXPECT_EQ(services->count("statUserAction startup1"), 1u);
    EXPECT_TRUE(services->fetches.empty());
    // Crosses three midnights without an activation. A scheduled re-run would have counted a
    // start-up on each.
    advance(3 * 86400);
    EXPECT_EQ(services->count("statUserAction startup"), 0u);

    // The next day's activation counts an ordinary start-up and checks the version.
    ui::Application::sharedApplication().becomeActive();
    EXPECT_EQ(services->count("statUserAction startup"), 1u);
    ASSERT_EQ(services->fetches.size(), 1u);
    // The address has no query yet, so the identifier is joined with "?"; one that already has a
    // query gets "&" instead.
    EXPECT_EQ(services->fetches[0].first, "http://version.sandbox.test/check?client=abc");
    EXPECT_EQ(services->log.back(), "slotMachine loadConfig");
    // The launch reported a new device, and this activation is the first to report a known one.
    EXPECT_EQ(services->count("setNewDevice 0"), 1u);
}

TEST_F(AppDelegateTest, ANewerVersionByNumericPartsOffersTheUpdate) {
    // Written before launch(), so 1.9 is the installed version the answers are compared with.
    writeBundleFile("Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.zumaro.client</string>
<key>CFBundleVersion</key><string>1.9</string></dict></plist>)");
    setFirstRunDone();
    services->versionUrl = "http://version.sandbox.test/check?from=app";
    launch();
    ASSERT_EQ(services->fetches.size(), 1u);
    EXPECT_EQ(services->fetches[0].first, "http://version.sandbox.test/check?from=app&client=abc");
    // Calls the same held callback each time, so one launch can be tried against many server
    // answers.
    const auto answer = [&](const std::string& body) { services->fetches[0].second(body); };

    // None of these may alert: the same version, a lower one (8 is below 9 in the second part), a
    // higher one without an update address, and a body that does not parse.
    for (const std::string older : {R"({"version":"1.9","update_url":"http://dl.sandbox.test/app"})",
                                    R"({"version":"1.8.12","update_url":"http://dl.sandbox.test/app"})",
                                    R"({"version":"1.10"})", "not json"}) {
        answer(older);
        EXPECT_EQ(alertCount(), 0u) << older;
    }
    // A body that does not parse must not be stored as the last version information either.
    EXPECT_EQ(services->count("setLastAppVersionJsonInfo not json"), 0u);

    // Part by part 10 is greater than 9, so 1.10 is newer than 1.9. Compared as text, "1.10" would
    // sort before "1.9" and no update would be offered.
    answer(R"({"version":"1.10","update_url":"http://dl.sandbox.test/app","notes":"更快"})");
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "发现新版本 1.10");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "更快");
    EXPECT_EQ(ui::testing::currentAlert()->tag(), zumaro4zezevoAppDelegate::kUpdateAlertTag);
    ASSERT_TRUE(ui::testing::tapAlertButton("立即去更新"));
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), "http://dl.sandbox.test/app");
}

TEST_F(AppDelegateTest, SessionIsReactivatedOnlyAfterAnHour) {
    setFirstRunDone();
    launch();
    auto& app = ui::Application::sharedApplication();
    EXPECT_EQ(services->count("reactivateSession"), 0u);
    // Exactly 3600 s is still too early: the limit has to be passed, not just reached.
    advance(3600);
    app.becomeActive();
    EXPECT_EQ(services->count("reactivateSession"), 0u);
    // One more second is enough, so the activation at 3600 s did not start the hour again.
    advance(1);
    app.becomeActive();
    EXPECT_EQ(services->count("reactivateSession"), 1u);
    // Reactivating does start the hour again, so an activation 100 s later adds nothing.
    advance(100);
    app.becomeActive();
    EXPECT_EQ(services->count("reactivateSession"), 1u);
}

TEST_F(AppDelegateTest, TheCacheTimerRunsOnlyWhileActive) {
    setFirstRunDone();
    launch();
    auto& app = ui::Application::sharedApplication();
    EXPECT_TRUE(delegate->hasCacheTimer());
    advance(1800);
    EXPECT_EQ(services->count("clearDownloadCache 1800"), 1u);
    app.becomeActive();  // no second timer
    // A doubled timer would bring the count to 3 here.
    advance(1800);
    EXPECT_EQ(services->count("clearDownloadCache 1800"), 2u);

    // Leaving clears the cache once at once and drops the timer, which is why the count rises
    // without the clock moving.
    app.resignActive();
    app.enterBackground();
    EXPECT_EQ(services->count("clearDownloadCache 1800"), 3u);
    EXPECT_FALSE(delegate->hasCacheTimer());
    // Long enough for four firings if a timer had survived in the background.
    advance(7200);
    EXPECT_EQ(services->count("clearDownloadCache 1800"), 3u);
    app.enterForeground();
    app.becomeActive();
    // The timer made on return runs a full interval of its own before it clears.
    advance(1800);
    EXPECT_EQ(services->count("clearDownloadCache 1800"), 4u);
}

TEST_F(AppDelegateTest, CartBadgeShowsTheCountAndLeavesWithTheUser) {
    launch();
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The notification alone is not enough: the login state is asked as well, and it still says
    // no.
    center.postNotificationName(kUserLoggedInNotification);
    EXPECT_TRUE(cart->pending.empty()) << "nobody is logged in";

    services->loggedIn = true;
    center.postNotificationName(zumaro4zezevoAppDelegate::kNeedQueryCartBagNotification);
    ASSERT_EQ(cart->pending.size(), 1u);
    cart->pending[0](3);
    EXPECT_EQ(itemOfTab(kTabCart)->badgeValue(), std::optional<std::string>("3"));
    // A count of zero takes the badge away instead of showing "0".
    cart->pending[0](0);
    EXPECT_EQ(itemOfTab(kTabCart)->badgeValue(), std::nullopt);
    // Puts a badge back, so the logout has something to remove.
    cart->pending[0](12);
    center.postNotificationName(kUserLoggedOutNotification);
    EXPECT_EQ(itemOfTab(kTabCart)->badgeValue(), std::nullopt);
}

TEST_F(AppDelegateTest, MessagingBadgeIsSetOnTheFourthItem) {
    launch();
    auto& center = fnd::NotificationCenter::defaultCenter();
    messaging->unread = 5;
    center.postNotificationName(zumaro4zezevoAppDelegate::kQuilloRefreshUnreadNotification);
    // Taken once and kept, so both checks look at the same item while its badge changes.
    const auto item = delegate->tabBarController()->viewControllers()[kMessagingTabIndex]->tabBarItem();
    EXPECT_EQ(item->badgeValue(), std::optional<std::string>("5"));
    messaging->unread = 0;
    center.postNotificationName(zumaro4zezevoAppDelegate::kQuilloRefreshUnreadNotification);
    EXPECT_EQ(item->badgeValue(), std::nullopt);

    // Set before the login notification, whose handling reads the preference and passes it on as
    // the last log line.
    ZMPrefsHelper::setEnableQuilloNewMessageSound(true);
    center.postNotificationName(zumaro4zezevoAppDelegate::kQuilloLoginSucceededNotification);
    EXPECT_EQ(services->count("statUserAction qxlogin"), 1u);
    EXPECT_EQ(services->log.back(), "messaging settings sound");
}

TEST_F(AppDelegateTest, MessagingLogsInAgainOnlyAfterAShortBackgroundSpell) {
    // All three answers are needed before launch(), as the activation in it already decides on the
    // automatic login.
    services->loggedIn = true;
    messaging->loginedOnce = true;
    messaging->needAutoLogin = true;
    launch();
    EXPECT_EQ(services->count("messaging autoLogin"), 1u);

    int giveUps = 0;
    auto handle = fnd::NotificationCenter::defaultCenter().addObserverForName(
        zumaro4zezevoAppDelegate::kQuilloGiveUpLoginNotification, nullptr, [&](const fnd::Notification&) { ++giveUps; });
    auto& app = ui::Application::sharedApplication();
    // Set by hand because the fake's autoLogin() only logs. With a live login, resigning records
    // the time and logs out.
    messaging->logined = true;
    app.resignActive();
    EXPECT_EQ(services->count("messaging hibernate"), 1u);
    EXPECT_EQ(services->count("messaging autoLogout"), 1u);
    // Plays an absence that was too long: the return posts the give-up notification and makes no
    // second login attempt.
    messaging->needAutoLogin = false;
    app.becomeActive();
    EXPECT_EQ(giveUps, 1);
    EXPECT_EQ(services->count("messaging autoLogin"), 1u);
    // The observer holds a reference to the local giveUps, so it has to go before the test
    // returns.
    fnd::NotificationCenter::defaultCenter().removeObserver(handle);
}

// A new start of the program has no messaging login yet: it logs in with the login an earlier run stored,
// unless that run went away too long ago; without a stored login it leaves messaging alone.
TEST_F(AppDelegateTest, ALaterStartLogsInToMessagingWithTheStoredLogin) {
    // One row per kind of start: the two stored answers and the calls expected from them. With
    // nothing stored neither a login nor a give-up follows, even though needAutoLogin is true.
    struct Case {
        const char* name;
        bool storedLogin;
        bool needAutoLogin;
        std::size_t autoLogins;
        int giveUps;
    };
    for (const Case& c : {Case{"stored, short absence", true, true, 1, 0}, Case{"stored, long absence", true, false, 0, 1},
                          Case{"nothing stored", false, true, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // Ends the fixture gtest has already set up, or the one of the previous row. The last
        // row's fixture is left for gtest's own TearDown.
        TearDown();
        // Replaced between TearDown() and SetUp(), so each row starts with an empty log and a
        // messaging fake bound to it.
        services = std::make_shared<RecordingServices>();
        SetUp();
        services->loggedIn = true;
        // Set after SetUp(), which makes a new messaging object and would lose earlier values.
        messaging->storedLogin = c.storedLogin;
        messaging->needAutoLogin = c.needAutoLogin;
        int giveUps = 0;
        // Registered before launch(), because the give-up is posted while the launch runs.
        auto handle = fnd::NotificationCenter::defaultCenter().addObserverForName(
            zumaro4zezevoAppDelegate::kQuilloGiveUpLoginNotification, nullptr, [&](const fnd::Notification&) { ++giveUps; });
        launch();
        EXPECT_EQ(services->count("messaging autoLogin"), c.autoLogins);
        EXPECT_EQ(giveUps, c.giveUps);
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    }
}

TEST_F(AppDelegateTest, OpenedUrlsAndPushesAreTrackedAndRouted) {
    // A start from a push whose url is empty: it is tracked, but there is nothing to route.
    const fnd::Value options = fnd::Value::dictionary(
        {{zumaro4zezevoAppDelegate::kLaunchOptionsRemoteNotificationKey, fnd::Value::dictionary({{"url", ""}})}});
    launch(options);
    EXPECT_EQ(services->count("track zumaro4zezevoAppDelegate 3001 RemotePushNotification  nil"), 1u);
    // This is the line an empty URL would have left, with two spaces where the URL is missing.
    EXPECT_EQ(services->indexOf("route  from nil"), -1);

    auto& app = ui::Application::sharedApplication();
    EXPECT_TRUE(app.handleOpenURL("zumaro://open?x=1", "com.sorvan.wallet"));
    EXPECT_EQ(services->count("track zumaro4zezevoAppDelegate 6000 OutApplication zumaro://open?x=1 com.sorvan.wallet"), 1u);
    EXPECT_EQ(services->count("route zumaro://open?x=1 from com.sorvan.wallet"), 1u);

    // The form of the callback without a source application, called on the delegate directly.
    // Tracking and routing both get nil as the source.
    EXPECT_TRUE(*delegate->applicationHandleOpenURL(app, "zumaro://plain"));
    EXPECT_EQ(services->count("track zumaro4zezevoAppDelegate 6000 OutApplication zumaro://plain nil"), 1u);
    EXPECT_EQ(services->count("route zumaro://plain from nil"), 1u);

    app.receiveRemoteNotification(fnd::Value::dictionary({{"url", "http://item.sandbox.test/x?id=1"}}));
    // Moves the clock by nothing but gives waiting work a turn before the route is looked for.
    advance(0);
    EXPECT_EQ(services->count("route http://item.sandbox.test/x?id=1 from nil"), 1u);
}

TEST_F(AppDelegateTest, ThePushTokenIsAskedForOnceThenHandedOnAgain) {
    launch();
    auto& app = ui::Application::sharedApplication();
    // Reached by name here, so the method has to be known to the class registration as well as
    // declared.
    EXPECT_TRUE(delegate->respondsToSelector("fetchDeviceToken"));
    (void)delegate->performSelector("fetchDeviceToken");
    EXPECT_EQ(app.enabledRemoteNotificationTypes(), 7u);
    // Each byte becomes two lower-case hex digits with its leading zero kept, so 0a ff 10 reads
    // "0aff10".
    delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(app, {0x0a, 0xff, 0x10});
    EXPECT_EQ(services->count("registerPushNotificationToken 0aff10"), 1u);
    // No new callback from the system comes in between, so the second hand-over uses the token
    // already received.
    delegate->fetchDeviceToken();
    EXPECT_EQ(services->count("registerPushNotificationToken 0aff10"), 2u);
}

TEST_F(AppDelegateTest, TerminationForgetsTheCityAndTheAutomaticLogin) {
    launch();
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // Written after the launch, so it is not the start-up that has to clear them but the
    // termination.
    defaults.setObjectForKey("杭州", zumaro4zezevoAppDelegate::kGPSCityKey);
    defaults.setBoolForKey(true, zumaro4zezevoAppDelegate::kAutoLoginKey);
    ui::Application::sharedApplication().terminate();
    EXPECT_TRUE(defaults.objectForKey(zumaro4zezevoAppDelegate::kGPSCityKey).isNull());
    EXPECT_FALSE(defaults.boolForKey(zumaro4zezevoAppDelegate::kAutoLoginKey));
}

TEST_F(AppDelegateTest, IntroPagesCoverTheWindowOncePerVersion) {
    launch();
    ASSERT_TRUE(delegate->showFirstInAlert());
    auto intro = delegate->firsrInAlertViewController();
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->itemsPageArray().size(), 5u);
    // The page images are numbered from 0, so the fifth and last page has number 4.
    EXPECT_EQ(intro->itemsPageArray()[4]->imgName, "FirstInAlertImg_4.jpg");
    // The last subview is drawn on top, so the intro covers the tab bar.
    EXPECT_EQ(delegate->window()->subviews().back(), intro->view());

    // Finishing takes the intro's view out and leaves the tab bar's view alone in the window. The
    // version is unchanged, so asking again shows nothing.
    intro->showFinished();
    ASSERT_EQ(delegate->window()->subviews().size(), 1u);
    EXPECT_EQ(delegate->window()->subviews().front(), delegate->tabBarController()->view());
    EXPECT_FALSE(delegate->showFirstInAlert());
}

// A route's screen opened in the launched program against the sandbox and left again is freed with its
// views: nothing the program set up at launch keeps a visit. A screen that puts an alert up (the item screen
// without an item, the activity page's location) is left once the alert is answered, as a finger does.
using RouteVisitTest = zm::sandboxtest::SandboxFixture<AppDelegateTest>;

TEST_F(RouteVisitTest, ARouteLeftAgainIsFreed) {
    registerModules();
    setFirstRunDone();
    launch();
    // Collects the driver's output, which the failure messages print to show what the walk did.
    std::ostringstream out;
    HeadlessDriver driver(delegate->window(), out);
    for (const std::string scheme : {"loveTags", "itemSearch", "itemDetail", "shop", "tablePage", "lotteryHall",
                                     "lotteryOrder", "tripactivity", "fluvane"}) {
        SCOPED_TRACE(scheme);
        auto home = std::dynamic_pointer_cast<ui::NavigationController>(
            SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kTabHome));
        ASSERT_TRUE(home);
        // Taken anew for each route and used as the mark to return to: one more after opening, the
        // same again after leaving.
        const auto depth = home->viewControllers().size();
        // A page loads only from the deployment's data hosts: the main web host is one.
        const std::string host = scheme == "tablePage" ? fnd::Settings::shared().stringValue("appServices.mainWebHost") : "walk";
        ASSERT_TRUE(driver.execute("open " + scheme + "://" + host));
        advance(1);
        ASSERT_EQ(home->viewControllers().size(), depth + 1) << out.str();
        // Weak on purpose: a strong pointer here would itself keep the screen alive and spoil the
        // check below.
        std::weak_ptr<ui::ViewController> screen = home->topViewController();
        std::weak_ptr<ui::View> view = home->topViewController()->view();
        // Drawn once, so that whatever drawing sets up for the views is covered by the check too.
        ASSERT_TRUE(driver.execute("draw"));
        // Logged out, a screen may put the login over itself (a back takes it away) or an alert (answered).
        for (int backs = 0; backs < 3 && home->viewControllers().size() > depth; ++backs) {
            // An alert is answered before any back is tried. The answer uses up one of the three
            // rounds, since continue still counts backs up.
            if (!ui::AlertView::visibleAlertViews().empty()) {
                // Tries the known answers in this order and stops at the first button the alert
                // has.
                for (const char* answer : {"退出", "取消", "确定", "我知道了"})
                    if (ui::testing::tapAlertButton(answer))
                        break;
                advance(1);
                continue;
            }
            ASSERT_TRUE(driver.execute("back"));
            advance(1);
        }
        // Lets pending work finish and drop its references; otherwise a screen still held by it
        // would look kept.
        runUntilIdle();
        // Checked before the weak pointers, so a screen that was never left fails here and is not
        // reported as one kept after leaving.
        ASSERT_EQ(home->viewControllers().size(), depth) << out.str();
        EXPECT_TRUE(screen.expired()) << screen.use_count() << " holders";
        EXPECT_TRUE(view.expired());
    }
}

}  // namespace
}  // namespace zm::app
