#pragma once
// The application delegate: the launch sequence (route registrations, service set-up, tracking, toolkit
// defaults, the main window and tab bar, launch options, the network check, the first service calls and
// the messaging set-up), the life cycle (server time, the half-hourly download-cache timer, the daily
// start-up statistics with its version check, the hourly session check, messaging log-in and log-out),
// URLs and pushes handed to the router, and the cart and messaging badges. Main thread only, except
// receiveRefreshUnreadMessage, which the messaging threads may call.
//
// Services are reached through LaunchServices (tests record them) and later subsystems through AppHooks.

#include "app/AppHooks.h"
#include "app/LaunchServices.h"
#include "app/MotionWindow.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/Object.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "shell/common/FirstInAlert.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::app {

class zumaro4zezevoAppDelegate : public rt::Object,
                                 public ui::ApplicationDelegate,
                                 public ui::AlertViewDelegate,
                                 public VKFirstAlertDelegate {
public:
    // User defaults.
    static constexpr const char* kFirstRunKey = "user_has_first_run_preference";
    static constexpr const char* kLastRunDateKey = "user_last_run_date_preference";
    static constexpr const char* kGPSCityKey = "GPSCity";
    static constexpr const char* kAutoLoginKey = "kautoLogin";
    // Launch options: the URL that started the program and the push it was started for.
    static constexpr const char* kLaunchOptionsURLKey = "LaunchOptionsURL";
    static constexpr const char* kLaunchOptionsRemoteNotificationKey = "LaunchOptionsRemoteNotification";
    // Notifications.
    static constexpr const char* kNeedQueryCartBagNotification = "ZMNOTIFICATION_NEEDQUERY_CARTBAG_NUM";
    static constexpr const char* kRegisterRemotePushNotification = "kZMSDKNotificationRegisiterRemotePush";
    static constexpr const char* kQuilloLoginSucceededNotification = "NOTIFICATION_QUILLO_DID_LOGIN_SUCCESSFULLY";
    static constexpr const char* kQuilloRefreshUnreadNotification = "NOTIFICATION_QUILLO_NEED_REFRESH_UNREAD_MESSAGES";
    static constexpr const char* kQuilloNeedAuthCodeNotification = "NOTIFICATION_QUILLO_DID_RECEIVE_LOGIN_NEED_AUTH_CODE";
    static constexpr const char* kQuilloGiveUpLoginNotification = "NOTIFICATION_QUILLO_DID_GIVEUP_LOGIN";
    static constexpr const char* kAuthCodeUrlKey = "kQueryKeyAuthCodeUrl";
    // Timing.
    static constexpr double kInitAppRetryInterval = 5.0;
    static constexpr int kMaxInitAppAttempts = 5;
    static constexpr double kEmptyCacheInterval = 1800.0;
    static constexpr double kSessionCheckInterval = 3600.0;
    static constexpr double kStartUpRerunAfterMidnight = 86410.0;  // 10 s after the coming local midnight
    static constexpr int kUpdateAlertTag = 1000;
    static constexpr std::int64_t kOpenURLEvent = 6000;
    static constexpr std::int64_t kRemotePushEvent = 3001;

    static rt::Ref<zumaro4zezevoAppDelegate> create(std::shared_ptr<LaunchServices> services = nullptr);
    explicit zumaro4zezevoAppDelegate(std::shared_ptr<LaunchServices> services);
    ~zumaro4zezevoAppDelegate() override;

    // --- application delegate ---
    bool applicationDidFinishLaunchingWithOptions(ui::Application& app, const fnd::Value& options) override;
    void applicationDidBecomeActive(ui::Application& app) override;
    void applicationWillResignActive(ui::Application& app) override;
    void applicationDidEnterBackground(ui::Application& app) override;
    void applicationWillTerminate(ui::Application& app) override;
    std::optional<bool> applicationHandleOpenURL(ui::Application& app, const std::string& url) override;
    std::optional<bool> applicationOpenURLSourceApplicationAnnotation(ui::Application& app, const std::string& url,
                                                                     const std::string& sourceApplication,
                                                                     const fnd::Value& annotation) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application& app,
                                                                     const std::vector<std::uint8_t>& token) override;
    void applicationDidReceiveRemoteNotification(ui::Application& app, const fnd::Value& payload) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // --- launch steps ---
    void setupZMSDK();
    void setupUserTrack();
    void setupWindowForzEzevo();
    void processLaunchingOptions(const fnd::Value& options);
    void checkNetworkReachability();
    // The first service calls; offline, again every 5 s up to five attempts, then an alert.
    void initApp();
    void initQuilloRelated();

    // --- life cycle ---
    // The day's first start-up is counted once ("startup1" on the very first run), the version checked,
    // and the call scheduled again 10 s after the coming local midnight (once).
    void statUserRunApp();
    // Reactivates the session when the last check is more than an hour old (never on the first call).
    void checkSessionActive();
    void emptyDownloadCache();
    void setupTimerToEmptyCache();
    bool hasCacheTimer() const { return m_emptyCacheTimer != nullptr; }

    // --- version check ---
    void checkNewVersion();
    void checkVersionRequestFinished(const std::string& body);
    const std::string& appUpdateUrl() const { return m_appUpdateUrl; }

    // --- first-run intro pages (the launch does not show them) ---
    // Shows the five intro pictures over the window when they were not finished for this version.
    bool showFirstInAlert();
    // The pages are done: the tab bar takes the window again.
    void finishedDispalyFirstInAlert() override;
    const ui::Ref<VKFirstInAlertViewController>& firsrInAlertViewController() const { return m_firstInAlert; }

    // --- push ---
    // Hands a token received earlier to the registration again, else asks the system for one.
    void fetchDeviceToken();

    // --- badges and messaging ---
    void queryCartBagQuantity();
    void userLogOut();
    void setMessageBadgeValue(const std::string& value);
    // May be called on any thread: the badge is set on the main thread, waiting until done.
    void receiveRefreshUnreadMessage();
    void didQuilloLoginSuccessfully();
    void receiveQuillixLoginNeedCheckCodeNotification(const fnd::Value& userInfo);

    const ui::Ref<MotionWindow>& window() const { return m_window; }
    const ui::Ref<ui::TabBarController>& tabBarController() const { return m_tabBarController; }
    bool haveShowAlertWhenAddMaruvoItemToCart() const { return m_haveShowAlertWhenAddMaruvoItemToCart; }
    void setHaveShowAlertWhenAddMaruvoItemToCart(bool shown) { m_haveShowAlertWhenAddMaruvoItemToCart = shown; }
    int initAppAttempts() const { return m_initAppAttempts; }

    static void describeClass(rt::ClassDescription<zumaro4zezevoAppDelegate>& d);

private:
    void setCartBadge(std::uint32_t count);
    void showOfflineAlert();
    void observe(const char* name, std::function<void(const fnd::Notification&)> handler);

    std::shared_ptr<LaunchServices> m_services;
    ui::Ref<MotionWindow> m_window;
    ui::Ref<ui::TabBarController> m_tabBarController;
    std::string m_appUpdateUrl;
    std::shared_ptr<fnd::Timer> m_emptyCacheTimer;
    bool m_haveShowAlertWhenAddMaruvoItemToCart = false;
    bool m_haveSetStartUp = false;
    std::optional<std::vector<std::uint8_t>> m_deviceToken;
    int m_initAppAttempts = 0;
    std::optional<fnd::Date> m_lastSessionCheck;
    ui::Ref<VKFirstInAlertViewController> m_firstInAlert;
};

}  // namespace zm::app
