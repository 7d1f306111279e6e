/*
 * Drives the program from launch to termination by turning application callbacks and notifications
 * into calls on LaunchServices, the AppHooks adapters and the tab bar. The launch builds the
 * window before it routes a URL or starts the first service calls, and the handlers it registers
 * later feed the cart and message badges. Activation starts the cache timer and the daily count,
 * and entering the background stops the timer again. Work that finishes later mostly holds a weak
 * pointer to the delegate, so the object has to be owned by a shared_ptr, as create() arranges.
 */
#include "app/AppDelegate.h"

#include "app/Shell.h"
#include "core/ZMSession.h"
#include "core/ZMPrefsHelper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "shell/common/DataHelpers.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"

#include <cmath>

namespace zm::app {

namespace {

constexpr const char* kLaunchLog = "app.launch";
// The page name under which opened URLs and the launch push are tracked.
constexpr const char* kTrackPageName = "zumaro4zezevoAppDelegate";

fnd::UserDefaults& defaults() { return fnd::UserDefaults::standardUserDefaults(); }

// Local midnight of today in the default zone, with the zone's offset at that midnight (a day that
// changes to or from summer time keeps its own midnight). Worked out from the offsets rather than by
// writing and reading back the date, which would set up a full date parser at every launch.
fnd::Date today() {
    // Example at UTC+8 with now = 100000: local time is 128800, floored to whole days 86400, less
    // the offset 28800 gives 57600. The second offset lookup matters when the clocks changed
    // between midnight and now, since the offset of now would then be an hour off.
    const fnd::TimeZone zone = fnd::TimeZone::defaultTimeZone();
    const fnd::Date now = fnd::Date::now();
    const int offsetNow = zone.secondsFromGMTForDate(now);
    const double localMidnight = std::floor((now.timeIntervalSince1970() + offsetNow) / 86400.0) * 86400.0;
    const fnd::Date guess(localMidnight - offsetNow);
    return fnd::Date(localMidnight - zone.secondsFromGMTForDate(guess));
}

// One watcher for the whole process: it outlives a delegate, and a later delegate finds it already
// running.
std::shared_ptr<net::Reachability>& mainHostWatcher() {
    static std::shared_ptr<net::Reachability> watcher;
    return watcher;
}

}  // namespace

// Null services give a default LaunchServices, so m_services is set for a delegate made here.
// Making it through a shared_ptr is what lets shared_from_this() and weak_from_this() work in the
// methods below.
rt::Ref<zumaro4zezevoAppDelegate> zumaro4zezevoAppDelegate::create(std::shared_ptr<LaunchServices> services) {
    return std::make_shared<zumaro4zezevoAppDelegate>(services ? std::move(services) : std::make_shared<LaunchServices>());
}

zumaro4zezevoAppDelegate::zumaro4zezevoAppDelegate(std::shared_ptr<LaunchServices> services)
    : m_services(std::move(services)) {}

zumaro4zezevoAppDelegate::~zumaro4zezevoAppDelegate() {
    // Counterpart of the create() call in initQuilloRelated; the hook is looked up again because
    // it may be empty.
    if (auto sounds = appHooks().soundEffects)
        sounds->destroy();
    if (m_emptyCacheTimer)
        m_emptyCacheTimer->invalidate();
    // Drops the posted initApp retry and the midnight statUserRunApp, which were both posted with
    // this object as their owner.
    fnd::MainLoop::main().cancelDelayed(this);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void zumaro4zezevoAppDelegate::describeClass(rt::ClassDescription<zumaro4zezevoAppDelegate>& d) {
    // These strings are the keys for lookup at run time, so they have to stay as they are even if
    // the C++ members are renamed.
    d.add("haveShowAlertWhenAddMaruvoItemToCart", &zumaro4zezevoAppDelegate::haveShowAlertWhenAddMaruvoItemToCart,
          &zumaro4zezevoAppDelegate::setHaveShowAlertWhenAddMaruvoItemToCart)
        .method("fetchDeviceToken", &zumaro4zezevoAppDelegate::fetchDeviceToken);
}

// The handlers passed in capture a plain this, so registration is tied to a weak reference and the
// destructor removes the observer. weak_from_this() is still empty during construction, which is
// why observers are added at launch and not in the constructor.
void zumaro4zezevoAppDelegate::observe(const char* name, std::function<void(const fnd::Notification&)> handler) {
    (void)fnd::NotificationCenter::defaultCenter().addObserver(weak_from_this(), name, nullptr, std::move(handler));
}

// --- launch ---

bool zumaro4zezevoAppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application&, const fnd::Value& options) {
    // The routes are registered by the screen modules themselves (app/program/Registrations.cpp).
    setupZMSDK();
    // Tracking is set up before the window, so the page map is registered by the time the first
    // screens are built.
    setupUserTrack();
    m_services->configureRequestQueue();
    m_services->installStyleSheet();
    setupWindowForzEzevo();
    // The city is dropped here as well as at termination, because a run that was killed never
    // reaches applicationWillTerminate.
    defaults().removeObjectForKey(kGPSCityKey);
    (void)defaults().synchronize();

    // Observers are in place before the launch options and the first service calls, so a
    // notification posted by either of them is not missed.
    observe(kUserLoggedOutNotification, [this](const fnd::Notification&) { userLogOut(); });
    observe(kUserLoggedInNotification, [this](const fnd::Notification&) { queryCartBagQuantity(); });
    observe(kNeedQueryCartBagNotification, [this](const fnd::Notification&) { queryCartBagQuantity(); });
    observe(kRegisterRemotePushNotification, [this](const fnd::Notification&) { m_services->registerPushNotification(); });

    // Needs the window and tab bar from setupWindowForzEzevo, since a URL may be routed to a
    // screen straight away.
    processLaunchingOptions(options);
    checkNetworkReachability();
    // The device registration of this run says whether it is the very first one, so the first-run state
    // is settled before the first service calls (the daily statistics come only with the activation).
    m_services->setNewDevice(!defaults().boolForKey(kFirstRunKey));
    initApp();
    initQuilloRelated();
    // Starts each launch as not yet shown; other screens read and set it by name through
    // describeClass.
    m_haveShowAlertWhenAddMaruvoItemToCart = false;
    return true;
}

void zumaro4zezevoAppDelegate::setupZMSDK() {
    const std::string channel = fnd::Settings::shared().stringValue("app.channelId");
    const std::string version = fnd::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").stringValue();
    // Channel and bundle version joined by an underscore: channel "100" and version "2.1" give
    // "100_2.1".
    m_services->setWapTTID(fnd::stringWithFormat("%@_%@", channel, version));
    m_services->setOstrinoClientSignature("tclient=iphone");
    // A failed set-up is logged and the launch carries on.
    if (auto status = m_services->zmsdkSetup(); !status)
        fnd::logText(fnd::LogLevel::Error, kLaunchLog, "the service keys are not set up: " + status.error().message);
}

void zumaro4zezevoAppDelegate::setupUserTrack() {
    m_services->setGlobalNavigationTrackEnabled(true);
    // Stays a null value when the plist is absent or cannot be read; the map is registered all the
    // same.
    fnd::Value map;
    if (auto path = fnd::Bundle::main().pathForResource("Class2PageMap", "plist"))
        if (auto data = fnd::readFile(*path))
            map = fnd::PropertyList::read(*data);
    m_services->registerClassNameToPageMap(map);
}

void zumaro4zezevoAppDelegate::setupWindowForzEzevo() {
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
    Shell shell = launchShell();
    m_window = std::move(shell.window);
    m_tabBarController = std::move(shell.tabBarController);
    // The shared tab bar delegate needs the controller before setCartBadge and userLogOut can find
    // the cart tab by its tag.
    SystemTabBarDelegate::sharedDelegate()->setTabBarController(m_tabBarController);
    (void)addCommonBackgroundView(*m_tabBarController->view());
}

void zumaro4zezevoAppDelegate::processLaunchingOptions(const fnd::Value& options) {
    // Older systems hand the opening URL only at launch; later ones through the open-URL callbacks.
    if (fnd::Device::compareVersions(fnd::Device::current().systemVersion(), "4") < 0)
        if (const std::string url = options[kLaunchOptionsURLKey].stringValue(); !url.empty())
            (void)m_services->routeURL(url, std::nullopt);
    // A null pointer here means that the program was not started by a push; options that are not a
    // dictionary count as that too.
    const fnd::Value* push = options.isDictionary() ? options.dictionaryValue().find(kLaunchOptionsRemoteNotificationKey) : nullptr;
    if (!push)
        return;
    const fnd::Value url = (*push)["url"];
    if (url.isString() && !url.stringValue().empty())
        (void)m_services->routeURL(url.stringValue(), std::nullopt);
    // The push is tracked even when it carries no URL, in which case the URL argument is left out.
    // Only a non-empty string is routed.
    m_services->trackEvent(kTrackPageName, kRemotePushEvent, "RemotePushNotification",
                           url.isString() ? std::optional<std::string>(url.stringValue()) : std::nullopt, std::nullopt);
}

void zumaro4zezevoAppDelegate::showOfflineAlert() {
    // The cast goes down to the delegate class first and then up to the alert interface, because
    // rt::Object and AlertViewDelegate are unrelated bases. No tag is set, unlike on the update
    // alert, which is how the click handler tells the two apart.
    ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网",
                          std::static_pointer_cast<ui::AlertViewDelegate>(
                              std::static_pointer_cast<zumaro4zezevoAppDelegate>(shared_from_this())),
                          std::string("确定"))
        ->show();
}

void zumaro4zezevoAppDelegate::checkNetworkReachability() {
    if (!m_services->isInternetReachable())
        showOfflineAlert();
}

// Offline, the attempts run at about 0, 5, 10, 15 and 20 s: the counter reaches 5 on the last one,
// which shows the alert instead of posting again. The counter is not reset, so a further offline
// call after that goes straight to the alert.
void zumaro4zezevoAppDelegate::initApp() {
    ++m_initAppAttempts;
    if (m_services->isInternetReachable()) {
        // Done at once, ahead of the requests below, which are put off until after the first
        // loads.
        m_services->autoResetSession();
        // The launch's requests are made once its first frame is out: they would wait for it to be sent in
        // any case, and making them hashes the device's hardware address (the crypto library).
        fnd::afterFirstLoads([services = m_services] {
            services->fetchServerTimeInterval();
            services->getDeviceID();
            services->registerPushNotification();
            services->updateAppConfigurations();
            // The hook is looked up when the block runs, not when it is queued. The block holds
            // the services themselves, so it does not depend on the delegate still being alive.
            if (auto slots = appHooks().slotMachine)
                slots->setup();
        });
        return;
    }
    if (m_initAppAttempts < kMaxInitAppAttempts) {
        std::weak_ptr<zumaro4zezevoAppDelegate> weak = std::static_pointer_cast<zumaro4zezevoAppDelegate>(shared_from_this());
        // The owner and the name let the destructor cancel the retry; the weak pointer covers a
        // block that runs after the delegate is gone.
        fnd::MainLoop::main().postAfter(kInitAppRetryInterval, [weak] {
            if (auto self = weak.lock())
                self->initApp();
        }, this, "initApp");
    } else {
        showOfflineAlert();
    }
}

void zumaro4zezevoAppDelegate::initQuilloRelated() {
    auto messaging = appHooks().messaging;
    // Without a messaging adapter the account set-up is skipped, but the observers and the host
    // watcher below are still set up.
    if (messaging) {
        messaging->setCurrentAppVersion(fnd::Settings::shared().stringValue("app.messagingVersionTag"));
        messaging->setMessengerAutoLogin(false);
        messaging->installScreensHelper();
    }
    observe(kQuilloLoginSucceededNotification, [this](const fnd::Notification&) { didQuilloLoginSuccessfully(); });
    observe(kQuilloRefreshUnreadNotification, [this](const fnd::Notification&) { receiveRefreshUnreadMessage(); });
    observe(kQuilloNeedAuthCodeNotification, [this](const fnd::Notification& note) {
        receiveQuillixLoginNeedCheckCodeNotification(note.userInfo);
    });
    if (!mainHostWatcher()) {
        mainHostWatcher() = net::Reachability::reachabilityWithHostName(
            fnd::Settings::shared().stringValue("appServices.mainWebHost"));
        // Started once, together with its creation; a second call of this method leaves the
        // running watcher alone.
        mainHostWatcher()->startNotifier();
    }
    // Someone already logged in at launch gets the messaging account right away. The messaging id
    // is the prefix plus the nick: "anna" becomes "cnzumaroanna".
    if (messaging && m_services->isLoggedIn()) {
        const std::string nick = m_services->userNick();
        messaging->setAccount(nick, "cnzumaro" + nick, m_services->storedPassword());
    }
    if (auto sounds = appHooks().soundEffects)
        sounds->create();
}

// --- life cycle ---

void zumaro4zezevoAppDelegate::applicationDidBecomeActive(ui::Application& app) {
    m_services->fetchServerTimeInterval();
    // Restarts the timer that applicationDidEnterBackground stopped. After a mere loss of focus
    // the old timer is still there and is kept.
    setupTimerToEmptyCache();
    // The day's start-up count works out the local midnight (ICU's zone data) and writes the defaults, which a
    // launch's first frame does not need: it comes after it.
    fnd::afterFirstLoads([weak = std::weak_ptr<zumaro4zezevoAppDelegate>(
                              std::static_pointer_cast<zumaro4zezevoAppDelegate>(shared_from_this()))] {
        if (auto self = weak.lock())
            self->statUserRunApp();
    });
    checkSessionActive();
    app.setApplicationIconBadgeNumber(0);
    // A later start logs in with the login an earlier run stored, like a return to the running program.
    if (auto messaging = appHooks().messaging;
        messaging && m_services->isLoggedIn() && (messaging->isLoginedOnce() || messaging->hasStoredLogin())) {
        // With the 300 s limit of isNeedAutoLogin, a return after 120 s logs in again, while one
        // after 400 s posts the give-up notification. The time away is measured from the date
        // stored in applicationWillResignActive.
        if (messaging->isNeedAutoLogin())
            messaging->autoLogin();
        else
            fnd::NotificationCenter::defaultCenter().postNotificationName(kQuilloGiveUpLoginNotification);
    }
    if (auto slots = appHooks().slotMachine)
        slots->loadConfig();
}

void zumaro4zezevoAppDelegate::applicationWillResignActive(ui::Application&) {
    if (auto messaging = appHooks().messaging; messaging && messaging->isLogined()) {
        // The time is stored before the log-out, and just for an account that is logged in, so
        // that the next activation can judge how long the program was away.
        messaging->setHibernatedDatetime(fnd::Date::now());
        messaging->autoLogout();
    }
}

void zumaro4zezevoAppDelegate::applicationDidEnterBackground(ui::Application&) {
    // Empties the cache now because no timer will do it while the program is in the background.
    emptyDownloadCache();
    if (m_emptyCacheTimer)
        m_emptyCacheTimer->invalidate();
    // The pointer has to be cleared as well: setupTimerToEmptyCache returns early while it is set,
    // and an invalidated timer would then block a new one.
    m_emptyCacheTimer.reset();
}

void zumaro4zezevoAppDelegate::applicationWillTerminate(ui::Application&) {
    // Clears the stored auto-login flag, and the city with it, so neither is carried over from a
    // normal termination; synchronize writes both changes out.
    defaults().setBoolForKey(false, kAutoLoginKey);
    defaults().removeObjectForKey(kGPSCityKey);
    (void)defaults().synchronize();
}

// Runs after each activation and again from its own post past midnight. The first-run key picks
// the branch: the very first run counts "startup1" and posts no rerun, and the next activation
// then takes the other branch and schedules it.
void zumaro4zezevoAppDelegate::statUserRunApp() {
    const fnd::Date day = today();
    bool firstRun = false;
    if (defaults().boolForKey(kFirstRunKey)) {
        const auto last = defaults().dateForKey(kLastRunDateKey);
        // Both sides are local midnights, so equal values mean the same day: starts at 09:00 and
        // 21:00 compare equal and the second is not counted.
        if (!last || *last != day.timeIntervalSince1970()) {
            m_services->statUserAction("startup");
            (void)defaults().setObjectForKey(day, kLastRunDateKey);
            (void)defaults().synchronize();
            checkNewVersion();
            // A new day needs a new rerun, so the flag is released here and the block below posts
            // the next one.
            m_haveSetStartUp = false;
        }
        if (!m_haveSetStartUp) {
            m_haveSetStartUp = true;
            auto& loop = fnd::MainLoop::main();
            // Removes a pending rerun by the name it was posted under, so no more than one is
            // waiting.
            loop.cancelDelayed(this, "statUserRunApp");
            // At 23:00 on a 24-hour day, now is midnight + 82800, so the delay is 86410 - 82800 =
            // 3610 s. The margin of 10 s matters: a rerun before midnight would find the old day
            // and the flag still set, and would post nothing further.
            const double delay = day.timeIntervalSince1970() + kStartUpRerunAfterMidnight - fnd::Date::now().timeIntervalSince1970();
            std::weak_ptr<zumaro4zezevoAppDelegate> weak =
                std::static_pointer_cast<zumaro4zezevoAppDelegate>(shared_from_this());
            loop.postAfter(delay, [weak] {
                if (auto self = weak.lock())
                    self->statUserRunApp();
            }, this, "statUserRunApp");
        }
    } else {
        firstRun = true;
        m_services->statUserAction("startup1");
        defaults().setBoolForKey(true, kFirstRunKey);
        (void)defaults().setObjectForKey(day, kLastRunDateKey);
        (void)defaults().synchronize();
    }
    // Agrees with the value set at launch on the very first run; a later call in the same run
    // finds the key stored and turns it to false.
    m_services->setNewDevice(firstRun);
}

void zumaro4zezevoAppDelegate::checkSessionActive() {
    const fnd::Date now = fnd::Date::now();
    if (!m_lastSessionCheck)
        m_lastSessionCheck = now;
    // The first call sets the mark to now, so the difference is 0. With a mark at 10:00, a check
    // at 10:50 does nothing and leaves the mark, and one at 11:05 reactivates the session and
    // moves the mark to 11:05.
    if (now.timeIntervalSinceDate(*m_lastSessionCheck) > kSessionCheckInterval) {
        m_services->reactivateSession();
        m_lastSessionCheck = now;
    }
}

// The age limit equals the timer's period, so a file stored 1 s after one sweep is 1799 s old at
// the next, stays, and goes at the one after, at 3599 s.
void zumaro4zezevoAppDelegate::emptyDownloadCache() { m_services->clearDownloadCacheOlderThan(kEmptyCacheInterval); }

void zumaro4zezevoAppDelegate::setupTimerToEmptyCache() {
    if (m_emptyCacheTimer)
        return;
    std::weak_ptr<zumaro4zezevoAppDelegate> weak = std::static_pointer_cast<zumaro4zezevoAppDelegate>(shared_from_this());
    // The timer repeats, so it holds the delegate weakly; a strong pointer would make the delegate
    // and its own timer keep each other alive.
    m_emptyCacheTimer = fnd::MainLoop::main().scheduleTimer(kEmptyCacheInterval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock())
            self->emptyDownloadCache();
    });
}

// --- version check ---

void zumaro4zezevoAppDelegate::checkNewVersion() {
    // An address that is not configured turns the version check off.
    const std::string address = m_services->appConfigForKey("check_version_url").value_or("");
    if (address.empty())
        return;
    // The user identifier is appended as a query: "check" becomes "check?id", while "check?a=1"
    // becomes "check?a=1&id".
    const std::string separator = address.find('?') == std::string::npos ? "?" : "&";
    std::weak_ptr<zumaro4zezevoAppDelegate> weak = std::static_pointer_cast<zumaro4zezevoAppDelegate>(shared_from_this());
    m_services->fetchText(fnd::stringWithFormat("%@%@", address + separator, m_services->userIdentifierString()),
                          [weak](const std::string& body) {
                              if (auto self = weak.lock())
                                  self->checkVersionRequestFinished(body);
                          });
}

void zumaro4zezevoAppDelegate::checkVersionRequestFinished(const std::string& body) {
    // An answer that is not a JSON dictionary is dropped and leaves the earlier update address and
    // stored answer in place.
    const fnd::Value answer = fnd::Json::read(body);
    if (!answer.isDictionary())
        return;
    // The raw answer is stored before the comparison, so it is kept even when it announces nothing
    // newer.
    m_services->setLastAppVersionJsonInfo(body);
    // Kept in a member because the alert's button is handled later, in
    // alertViewClickedButtonAtIndex, which opens this address.
    m_appUpdateUrl = answer["update_url"].stringValue();
    const std::string version = answer["version"].stringValue();
    const std::string bundleVersion = fnd::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").stringValue();
    // Versions compare by their numeric parts: "1.10" is newer than "1.9".
    if (m_appUpdateUrl.empty() || version.empty() || fnd::Device::compareVersions(version, bundleVersion) <= 0)
        return;
    auto alert = ui::AlertView::create(fnd::stringWithFormat("发现新版本 %@", version), answer["notes"].stringValue(),
                                       std::static_pointer_cast<ui::AlertViewDelegate>(
                                           std::static_pointer_cast<zumaro4zezevoAppDelegate>(shared_from_this())),
                                       std::string("稍后再说"), {"立即去更新"});
    alert->setTag(kUpdateAlertTag);
    alert->show();
}

// Receives the clicks of both alerts shown by this class. Just the update alert carries the tag,
// and its first other button is the one that opens the address; the cancel button does nothing.
void zumaro4zezevoAppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() == kUpdateAlertTag && index == alert.firstOtherButtonIndex() && !m_appUpdateUrl.empty())
        ui::Application::sharedApplication().openURL(m_appUpdateUrl);
}

// --- first-run intro pages ---

bool zumaro4zezevoAppDelegate::showFirstInAlert() {
    // Returns false without changing anything when the pages were already seen or the launch has
    // not built the window.
    if (!VKFirstInAlertViewController::isFirstShow() || !m_window)
        return false;
    std::vector<std::shared_ptr<VKFirstInAlertItem>> items;
    for (int i = 0; i < 5; ++i) {
        auto item = std::make_shared<VKFirstInAlertItem>();
        // The pictures are numbered from 0, so the names run from FirstInAlertImg_0.jpg to
        // FirstInAlertImg_4.jpg.
        item->imgName = fnd::stringWithFormat("FirstInAlertImg_%d.jpg", i);
        items.push_back(std::move(item));
    }
    m_firstInAlert = VKFirstInAlertViewController::create(std::move(items));
    m_firstInAlert->setFinishButtonFrame({});
    m_firstInAlert->setDelegate(std::static_pointer_cast<zumaro4zezevoAppDelegate>(shared_from_this()));
    // The window is given the view alone; m_firstInAlert is what keeps the controller alive while
    // the pages are up.
    m_window->addSubview(m_firstInAlert->view());
    m_window->makeKeyAndVisible();
    return true;
}

void zumaro4zezevoAppDelegate::finishedDispalyFirstInAlert() {
    if (!m_window || !m_tabBarController)
        return;
    // Iterates over a copy, since removeFromSuperview changes the window's own list during the
    // loop. m_firstInAlert stays set, so the controller calling this method is not destroyed in
    // the middle of the call.
    for (const auto& view : std::vector<ui::Ref<ui::View>>(m_window->subviews()))
        view->removeFromSuperview();
    m_window->addSubview(m_tabBarController->view());
    m_window->makeKeyAndVisible();
}

// --- URLs and pushes ---

std::optional<bool> zumaro4zezevoAppDelegate::applicationHandleOpenURL(ui::Application&, const std::string& url) {
    m_services->trackEvent(kTrackPageName, kOpenURLEvent, "OutApplication", url, std::nullopt);
    // The router's own answer goes back to the system, whether or not it found a screen for the
    // URL.
    return m_services->routeURL(url, std::nullopt);
}

std::optional<bool> zumaro4zezevoAppDelegate::applicationOpenURLSourceApplicationAnnotation(
    ui::Application&, const std::string& url, const std::string& sourceApplication, const fnd::Value&) {
    // Tracking wants both the URL and the calling program, but routing goes ahead without a
    // source, which is then passed on as nullopt.
    if (!url.empty() && !sourceApplication.empty())
        m_services->trackEvent(kTrackPageName, kOpenURLEvent, "OutApplication", url, sourceApplication);
    return m_services->routeURL(url, sourceApplication.empty() ? std::nullopt : std::optional(sourceApplication));
}

void zumaro4zezevoAppDelegate::applicationDidReceiveRemoteNotification(ui::Application&, const fnd::Value& payload) {
    // Takes the URL from the same key as the launch push, but without tracking an event; a payload
    // without a string URL is ignored.
    const fnd::Value url = payload["url"];
    if (url.isString() && !url.stringValue().empty())
        (void)m_services->routeURL(url.stringValue(), std::nullopt);
}

void zumaro4zezevoAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    ui::Application&, const std::vector<std::uint8_t>& token) {
    // The raw bytes are kept so that fetchDeviceToken can repeat the registration without asking
    // the system again; the service gets them as text.
    m_deviceToken = token;
    m_services->registerPushNotificationToken(hexval(token));
}

void zumaro4zezevoAppDelegate::fetchDeviceToken() {
    auto& app = ui::Application::sharedApplication();
    // Passes the stored token to the callback, which assigns it back to the same vector and so
    // leaves it unchanged. Without a stored token the system is asked, and the answer arrives
    // later through that callback.
    if (m_deviceToken)
        applicationDidRegisterForRemoteNotificationsWithDeviceToken(app, *m_deviceToken);
    else
        app.registerForRemoteNotificationTypes(ui::RemoteNotificationBadge | ui::RemoteNotificationSound |
                                               ui::RemoteNotificationAlert);
}

// --- badges and messaging ---

void zumaro4zezevoAppDelegate::queryCartBagQuantity() {
    // Without a cart adapter or a login nothing is asked and the badge stays as it is. It also
    // stays after a failed query, because the callback then never runs.
    auto cart = appHooks().cartCount;
    if (!cart || !m_services->isLoggedIn())
        return;
    std::weak_ptr<zumaro4zezevoAppDelegate> weak = std::static_pointer_cast<zumaro4zezevoAppDelegate>(shared_from_this());
    cart->queryCartCount([weak](std::uint32_t count) {
        if (auto self = weak.lock())
            self->setCartBadge(count);
    });
}

void zumaro4zezevoAppDelegate::setCartBadge(std::uint32_t count) {
    // An empty cart removes the badge instead of showing "0". The count is widened to 64 bits
    // before formatting, so the full unsigned range keeps its value.
    if (auto cart = SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kTabCart))
        cart->tabBarItem()->setBadgeValue(count == 0 ? std::nullopt
                                                     : std::optional(fnd::stringWithFormat("%d", std::int64_t{count})));
}

void zumaro4zezevoAppDelegate::userLogOut() {
    // Takes the badge off directly, as queryCartBagQuantity does nothing once the user is logged
    // out.
    if (auto cart = SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kTabCart))
        cart->tabBarItem()->setBadgeValue(std::nullopt);
}

void zumaro4zezevoAppDelegate::setMessageBadgeValue(const std::string& value) {
    // The tab is found by position, so a tab bar with too few controllers is left alone before the
    // index is used.
    if (!m_tabBarController || m_tabBarController->viewControllers().size() <= kMessagingTabIndex)
        return;
    auto item = m_tabBarController->viewControllers()[kMessagingTabIndex]->tabBarItem();
    // The text is shown as given, and its number just decides whether there is a badge: "12"
    // shows, "0" removes it.
    item->setBadgeValue(fnd::intValue(value) == 0 ? std::nullopt : std::optional(value));
}

void zumaro4zezevoAppDelegate::receiveRefreshUnreadMessage() {
    auto messaging = appHooks().messaging;
    if (!messaging)
        return;
    const std::string count = fnd::stringWithFormat("%d", messaging->unreadMessageCount());
    // The block may hold count by reference because the call returns after the block has run. The
    // calling thread blocks meanwhile, so it must not hold a lock that the main thread needs.
    fnd::MainLoop::main().performOnMainAndWait([this, &count] { setMessageBadgeValue(count); });
}

void zumaro4zezevoAppDelegate::didQuilloLoginSuccessfully() {
    m_services->statUserAction("qxlogin");
    // The sound preference is read at each login, so a change takes effect at the next one.
    if (auto messaging = appHooks().messaging)
        messaging->applyLoginSettings(ZMPrefsHelper::enableQuilloNewMessageSound());
}

void zumaro4zezevoAppDelegate::receiveQuillixLoginNeedCheckCodeNotification(const fnd::Value& userInfo) {
    const std::string url = userInfo[kAuthCodeUrlKey].stringValue();
    // Made by class name, so the result is null when no such screen is registered; nothing is
    // presented then.
    auto checkCode = makeNamedController("ZMQuillixCheckCodeViewController", "initWithCheckCodeURL:", {fnd::Value(url)});
    if (!checkCode || !m_tabBarController)
        return;
    // The shell's own navigation controller when one is registered, with the messaging skin.
    ui::Ref<ui::NavigationController> navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(makeNamedController("ZMNavigationController"));
    // The cast gives null both when the name is unknown and when it yields some other kind of
    // controller; a plain navigation controller then takes its place.
    if (navigation)
        navigation->setViewControllers({checkCode});
    else
        navigation = ui::NavigationController::createWithRootViewController(checkCode);
    // The view is asked for before the bar is read, so that the bar is there to be skinned; a null
    // bar or one without the selector is passed over.
    navigation->view();
    if (const auto& bar = navigation->navigationBar(); bar && bar->respondsToSelector("restoreToQuillixDefault"))
        (void)bar->performSelector("restoreToQuillixDefault");
    m_tabBarController->presentModalViewController(navigation, true);
}

}  // namespace zm::app
