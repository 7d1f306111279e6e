/*
 * Holds the state of the one application object and passes system events on to its delegate and
 * observers. Life-cycle calls tell the delegate first and post the matching notification after it.
 * Windows are listed weakly in the order they were added, and the front-to-back order worked out
 * from that list decides where touches and typed text go. Push registration results and URLs for
 * other programs travel through the main loop, so they arrive after the call that caused them has
 * returned.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// A fixed token, so registration succeeds with the same bytes until setRemoteNotificationOutcome
// says otherwise.
std::vector<std::uint8_t> defaultDeviceToken() { return std::vector<std::uint8_t>(32, 0xAB); }

void post(const char* name) { fnd::NotificationCenter::defaultCenter().postNotificationName(name, &Application::sharedApplication()); }

}  // namespace

gfx::Rect Screen::applicationFrame() {
    // The height shrinks by as much as the top moves down, so the frame still ends at the bottom
    // of the screen.
    const double top = Application::sharedApplication().isStatusBarHidden() ? 0 : kStatusBarHeight;
    return {0, top, bounds().width(), bounds().height() - top};
}

// resetForTesting sets the starting state here too, so it must not call sharedApplication: the
// shared object is still being made at that point.
Application::Application() : m_remoteOutcome(defaultDeviceToken()) { resetForTesting(); }

Application& Application::sharedApplication() {
    static Application* instance = new Application();  // lives for the whole process
    return *instance;
}

// m_nextTask is left alone: task ids go on counting, so an id from before the reset cannot end a
// task begun after it. Windows that are still alive drop out of the list until they are added
// again.
void Application::resetForTesting() {
    m_delegate.reset();
    m_state = ApplicationState::Inactive;
    m_windows.clear();
    m_keyWindow.reset();
    m_openedURLs.clear();
    m_otherPrograms.clear();
    m_openableSchemes = {{"http", true}, {"https", true}, {"tel", true}, {"sms", true}, {"mailto", true}};
    m_badge = 0;
    m_statusBarStyle = StatusBarStyle::Default;
    m_statusBarHidden = false;
    m_networkActivity = false;
    m_idleTimerDisabled = false;
    m_deviceOrientation = DeviceOrientation::Portrait;
    m_orientationGenerators = 0;
    m_remoteTypes = 0;
    m_remoteOutcome = defaultDeviceToken();
    m_scheduledLocal.clear();
    m_backgroundTasks.clear();
}

void Application::setDeviceOrientation(DeviceOrientation orientation) {
    if (orientation == m_deviceOrientation)
        return;
    // The new orientation is kept even when nobody is generating notifications, so it can be read
    // later.
    m_deviceOrientation = orientation;
    if (isGeneratingDeviceOrientationNotifications())
        fnd::NotificationCenter::defaultCenter().postNotificationName(kDeviceOrientationDidChangeNotification, this);
}

// Without a delegate the launch counts as successful. The notification goes out even when the
// delegate answers false.
bool Application::finishLaunching(const fnd::Value& options) {
    bool ok = true;
    if (auto d = delegate())
        ok = d->applicationDidFinishLaunchingWithOptions(*this, options);
    post(kApplicationDidFinishLaunchingNotification);
    return ok;
}

void Application::becomeActive() {
    // In this and the next three calls the state changes before the delegate is told, so a
    // delegate that asks for it sees the new one, even in the "will" methods.
    m_state = ApplicationState::Active;
    if (auto d = delegate())
        d->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
    m_state = ApplicationState::Inactive;
    if (auto d = delegate())
        d->applicationWillResignActive(*this);
    post(kApplicationWillResignActiveNotification);
}

void Application::enterBackground() {
    m_state = ApplicationState::Background;
    if (auto d = delegate())
        d->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    // Coming to the foreground only reaches Inactive; becomeActive has to follow before the state
    // is Active.
    m_state = ApplicationState::Inactive;
    if (auto d = delegate())
        d->applicationWillEnterForeground(*this);
    post(kApplicationWillEnterForegroundNotification);
}

void Application::terminate() {
    if (auto d = delegate())
        d->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
}

void Application::receiveMemoryWarning() {
    if (auto d = delegate())
        d->applicationDidReceiveMemoryWarning(*this);
    post(kApplicationDidReceiveMemoryWarningNotification);
    // windows() returns a fresh list of strong references, so a controller that closes a window in
    // response does not disturb this loop.
    for (const auto& window : windows())
        if (auto root = window->rootViewController())
            root->didReceiveMemoryWarningRecursively();
}

std::vector<Ref<Window>> Application::windows() const {
    std::vector<Ref<Window>> out;
    for (const auto& w : m_windows)
        if (auto window = w.lock())
            out.push_back(window);
    return out;
}

void Application::setKeyWindow(const Ref<Window>& window) { m_keyWindow = window; }

std::vector<Ref<Window>> Application::visibleWindowsFrontToBack() const {
    std::vector<Ref<Window>> shown;
    for (auto& window : windows())
        if (!window->isHidden())
            shown.push_back(window);
    // Reversing puts later windows first, and the stable sort keeps that order among equal levels.
    // Three windows added with levels 1, 0, 0 come out as first, third, second.
    std::reverse(shown.begin(), shown.end());
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Ref<Window>& a, const Ref<Window>& b) { return a->windowLevel() > b->windowLevel(); });
    return shown;
}

Ref<Window> Application::windowAtPoint(gfx::Point screenPoint) const {
    for (auto& window : visibleWindowsFrontToBack())
        if (window->frame().contains(screenPoint))
            return window;
    return nullptr;
}

Ref<View> Application::frontmostFirstResponder() const {
    for (auto& window : visibleWindowsFrontToBack())
        if (auto first = window->firstResponderView())
            return first;
    return nullptr;
}

void Application::addWindow(const Ref<Window>& window) {
    // Dead entries are cleared out here because windows() is const and can only skip them.
    std::erase_if(m_windows, [](const Weak<Window>& w) { return w.expired(); });
    if (!window || std::any_of(m_windows.begin(), m_windows.end(), [&](const Weak<Window>& w) { return w.lock() == window; }))
        return;
    m_windows.push_back(window);
}

static std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    // Taking unsigned char keeps bytes above 127 within the range tolower accepts.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

bool Application::openURL(const std::string& url) {
    // A refused URL is neither recorded nor handed on.
    if (!canOpenURL(url))
        return false;
    m_openedURLs.push_back(url);
    auto program = m_otherPrograms.find(schemeOf(url));
    // The job holds its own copy of the program, so removing the program before the loop turns
    // does not stop this URL from reaching it.
    if (program != m_otherPrograms.end())
        fnd::MainLoop::main().post([run = program->second, url] { run(url); });
    return true;
}

bool Application::canOpenURL(const std::string& url) const {
    auto it = m_openableSchemes.find(schemeOf(url));
    return it != m_openableSchemes.end() && it->second;
}

// The scheme is stored as given while schemeOf looks up lower case, so pass it in lower case; the
// same goes for installOtherProgram.
void Application::setCanOpenScheme(const std::string& scheme, bool can) { m_openableSchemes[scheme] = can; }

void Application::installOtherProgram(const std::string& scheme, OtherProgram program) {
    if (program) {
        m_otherPrograms[scheme] = std::move(program);
        m_openableSchemes[scheme] = true;
    } else {
        m_otherPrograms.erase(scheme);
        m_openableSchemes.erase(scheme);
    }
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication) {
    auto d = delegate();
    if (!d)
        return false;
    // A false from this method is a final answer. Only a delegate that gives none is asked through
    // the older method, and no answer from either counts as false.
    if (auto answer = d->applicationOpenURLSourceApplicationAnnotation(*this, url, sourceApplication, {}))
        return *answer;
    return d->applicationHandleOpenURL(*this, url).value_or(false);
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) { m_statusBarStyle = style; }
void Application::setStatusBarHidden(bool hidden, bool) {
    if (m_statusBarHidden == hidden)
        return;
    // Has to be set before the layout below, since applicationFrame reads it.
    m_statusBarHidden = hidden;
    // The root views take the room the status bar left, or give it back.
    for (const auto& window : windows())
        window->layoutRootViewController();
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
    m_remoteTypes = types;
    // The delegate and the outcome are looked up when the job runs, so an outcome set after
    // registering but before the loop turns is the one delivered.
    fnd::MainLoop::main().post([this] {
        auto d = delegate();
        if (!d)
            return;
        if (m_remoteOutcome)
            d->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, m_remoteOutcome.value());
        else
            d->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, m_remoteOutcome.error());
    });
}

void Application::setRemoteNotificationOutcome(fnd::Result<std::vector<std::uint8_t>> outcome) {
    m_remoteOutcome = std::move(outcome);
}

void Application::receiveRemoteNotification(const fnd::Value& userInfo) {
    if (auto d = delegate())
        d->applicationDidReceiveRemoteNotification(*this, userInfo);
}

void Application::scheduleLocalNotification(const LocalNotification& notification) {
    // Scheduling only lists the notification; presentLocalNotificationNow is what reaches the
    // delegate, and it leaves this list unchanged.
    m_scheduledLocal.push_back(notification);
}

void Application::presentLocalNotificationNow(const LocalNotification& notification) {
    if (auto d = delegate())
        d->applicationDidReceiveLocalNotification(*this, notification);
}

Application::BackgroundTaskIdentifier Application::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
    // Ids start at 1, so kInvalidBackgroundTask (0) is never handed out. A task with an empty
    // handler still counts as active.
    const BackgroundTaskIdentifier id = m_nextTask++;
    m_backgroundTasks[id] = std::move(handler);
    return id;
}

// Ending an unknown or already ended task does nothing.
void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) { m_backgroundTasks.erase(identifier); }

void Application::expireBackgroundTasks() {
    // Loops over a copy, because a handler may call endBackgroundTask and erase from the map. The
    // count check skips tasks that an earlier handler has ended; a task whose handler does not end
    // it stays active.
    auto tasks = m_backgroundTasks;
    for (auto& [id, handler] : tasks)
        if (handler && m_backgroundTasks.count(id))
            handler();
}

}  // namespace ui
