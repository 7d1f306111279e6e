#pragma once
// The application object: its delegate and life cycle, windows, URL opening (recorded), icon badge,
// status bar, remote and local notifications, background tasks and the application state.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {

class Application;
class View;
class Window;

inline constexpr const char* kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

inline constexpr const char* kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

enum class ApplicationState { Active, Inactive, Background };
// How the device is held (the phone's numbers).
enum class DeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                               FaceUp = 5, FaceDown = 6 };
enum class StatusBarStyle { Default, BlackTranslucent, BlackOpaque };
enum RemoteNotificationType : unsigned { RemoteNotificationBadge = 1, RemoteNotificationSound = 2, RemoteNotificationAlert = 4 };

struct LocalNotification {
    double fireDate = 0;  // seconds since 1970
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    int applicationIconBadgeNumber = 0;
    fnd::Value userInfo;
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(Application&, const fnd::Value&) { return true; }
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    virtual std::optional<bool> applicationHandleOpenURL(Application&, const std::string&) { return std::nullopt; }
    virtual std::optional<bool> applicationOpenURLSourceApplicationAnnotation(Application&, const std::string&,
                                                                             const std::string&, const fnd::Value&) {
        return std::nullopt;
    }
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&,
                                                                             const std::vector<std::uint8_t>&) {}
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const fnd::Error&) {}
    virtual void applicationDidReceiveRemoteNotification(Application&, const fnd::Value&) {}
    virtual void applicationDidReceiveLocalNotification(Application&, const LocalNotification&) {}
};

class Application : public Responder {
public:
    using BackgroundTaskIdentifier = std::uint64_t;
    static constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;

    // The process-wide application object.
    static Application& sharedApplication();
    // Back to the state at process start (tests).
    void resetForTesting();

    void setDelegate(Weak<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<ApplicationDelegate> delegate() const { return m_delegate.lock(); }

    // --- life cycle, driven by the program's entry (or a test) ---
    bool finishLaunching(const fnd::Value& options = {});
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    void receiveMemoryWarning();
    ApplicationState applicationState() const { return m_state; }

    // --- windows ---
    // Every window of the process in the order they were made: the application's, the keyboard's and the
    // one alerts and action sheets show in, once each exists.
    std::vector<Ref<Window>> windows() const;
    // The shown windows, the frontmost first (higher level first; among equal levels the later one).
    std::vector<Ref<Window>> visibleWindowsFrontToBack() const;
    // The frontmost shown window whose frame holds the point (screen coordinates): the one a touch there
    // goes to. None when no window is there.
    Ref<Window> windowAtPoint(gfx::Point screenPoint) const;
    // The first responder of the frontmost shown window that has one (typed text goes there: an
    // alert's field before the page behind it).
    Ref<View> frontmostFirstResponder() const;
    Ref<Window> keyWindow() const { return m_keyWindow.lock(); }
    void setKeyWindow(const Ref<Window>& window);
    // Lists the window (once).
    void addWindow(const Ref<Window>& window);

    // --- URLs: openURL records every URL it opens and hands it to the other program of its scheme, if one
    // is installed (on the next turn of the main loop, as the system switches programs) ---
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    // Schemes that open ("http", "https", "tel", "sms", "mailto" by default).
    void setCanOpenScheme(const std::string& scheme, bool can);
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }
    // Another program's stand-in that takes the URLs of a scheme (which then opens); none removes it.
    using OtherProgram = std::function<void(const std::string& url)>;
    void installOtherProgram(const std::string& scheme, OtherProgram program);
    // Hands a URL from outside to the delegate, as the system does when another program opens us.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {});

    // --- badge and status bar ---
    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number) { m_badge = number; }
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    // The windows' root views follow the application frame the status bar leaves them.
    void setStatusBarHidden(bool hidden, bool animated = false);
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible) { m_networkActivity = visible; }
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }

    // --- the device's orientation: the hardware (a test, the driver) tells a turn; observers hear
    // kDeviceOrientationDidChangeNotification while anyone has begun generating (calls are counted) ---
    DeviceOrientation deviceOrientation() const { return m_deviceOrientation; }
    void setDeviceOrientation(DeviceOrientation orientation);
    void beginGeneratingDeviceOrientationNotifications() { ++m_orientationGenerators; }
    void endGeneratingDeviceOrientationNotifications() {
        if (m_orientationGenerators > 0)
            --m_orientationGenerators;
    }
    bool isGeneratingDeviceOrientationNotifications() const { return m_orientationGenerators > 0; }

    // --- remote notifications: the outcome is settable; it reaches the delegate on the main loop ---
    void registerForRemoteNotificationTypes(unsigned types);
    // No more remote notifications until the next registration.
    void unregisterForRemoteNotifications() { m_remoteTypes = 0; }
    unsigned enabledRemoteNotificationTypes() const { return m_remoteTypes; }
    void setRemoteNotificationOutcome(fnd::Result<std::vector<std::uint8_t>> outcome);
    void receiveRemoteNotification(const fnd::Value& userInfo);

    // --- local notifications ---
    void scheduleLocalNotification(const LocalNotification& notification);
    void presentLocalNotificationNow(const LocalNotification& notification);
    void cancelAllLocalNotifications() { m_scheduledLocal.clear(); }
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return m_scheduledLocal; }

    // --- background tasks ---
    BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    std::size_t activeBackgroundTaskCount() const { return m_backgroundTasks.size(); }
    // Runs the expiration handlers of the tasks still running (the system's time is up).
    void expireBackgroundTasks();

private:
    Application();

    Weak<ApplicationDelegate> m_delegate;
    ApplicationState m_state = ApplicationState::Inactive;
    std::vector<Weak<Window>> m_windows;
    Weak<Window> m_keyWindow;
    std::vector<std::string> m_openedURLs;
    std::map<std::string, bool> m_openableSchemes;
    std::map<std::string, OtherProgram> m_otherPrograms;
    int m_badge = 0;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    bool m_statusBarHidden = false;
    bool m_networkActivity = false;
    bool m_idleTimerDisabled = false;
    DeviceOrientation m_deviceOrientation = DeviceOrientation::Portrait;
    int m_orientationGenerators = 0;
    unsigned m_remoteTypes = 0;
    fnd::Result<std::vector<std::uint8_t>> m_remoteOutcome;
    std::vector<LocalNotification> m_scheduledLocal;
    std::map<BackgroundTaskIdentifier, std::function<void()>> m_backgroundTasks;
    BackgroundTaskIdentifier m_nextTask = 1;
};

}  // namespace ui
