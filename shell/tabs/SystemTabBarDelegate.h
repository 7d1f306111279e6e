#pragma once
// The owner of the main tab bar's logic, one per process: finds tabs by tag, keeps login-gated tabs
// closed until the user is logged in and authorised in this run, styles some tabs' navigation bars once,
// pops gated stacks on logout, resets the cart tab when it is selected, steps the home container back
// when the selected home tab is tapped again, and records every tab tap.
//
// A gated tab opens the login route ("login" in the route registry) with this object as target. Its URL
// carries the login request in "_obj_property_": {"loginSuccessSelector":"loginSuccess:","userInfo":
// {"targetIndex":<index>,"LoginQuillo":<bool>}}; after a successful login the login screen performs that
// selector on its target with the user info, which selects the tab. Re-authorisation (a local safety code)
// comes from the login area through SessionAuthorizer; without one a logged-in user counts as authorised.
// Main thread only.

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"
#include "platform/ui/TabBarController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

// The login area's re-authorisation in the current run.
class SessionAuthorizer {
public:
    virtual ~SessionAuthorizer() = default;
    // Logged in, and either no local safety code is set or the user was authorised in this run.
    virtual bool isUserAuthorizedInSession() const = 0;
    // Shows the prompts from the presenter; calls onSuccess with the user info once authorised.
    virtual void showSessionAuth(const fnd::Value& userInfo, const ui::Ref<ui::ViewController>& presenter,
                                 std::function<void(const fnd::Value& userInfo)> onSuccess) = 0;
};

// The login screen's target for one step that needs a login: "loginSuccess:" runs the step once;
// "loginCancel:" drops it. Either way the step (and what it holds, the screen it would open) is let go.
class LoginContinuation : public rt::Object {
public:
    static constexpr const char* kClassName = "ZMLoginContinuation";
    static rt::Ref<LoginContinuation> create(std::function<void()> onSuccess);
    explicit LoginContinuation(std::function<void()> onSuccess) : m_onSuccess(std::move(onSuccess)) {}
    void loginSuccess(fnd::Value userInfo);
    void loginCancel(fnd::Value userInfo);
    static void describeClass(rt::ClassDescription<LoginContinuation>& d);

private:
    std::function<void()> m_onSuccess;
};

class SystemTabBarDelegate : public rt::Object, public ui::TabBarControllerDelegate {
public:
    static constexpr const char* kTrackPage = "TabBar";
    static constexpr const char* kTargetIndexKey = "targetIndex";
    static constexpr const char* kLoginQuilloKey = "LoginQuillo";
    static constexpr const char* kLoginScheme = "login";
    static constexpr const char* kLoginSuccessSelector = "loginSuccess:";
    static constexpr const char* kLoginCancelSelector = "loginCancel:";
    // Tabs whose navigation bar still awaits its one-time styling: 1, 2, 4 and 5.
    static constexpr std::uint32_t kInitialBarStyleMask = 54;

    static rt::Ref<SystemTabBarDelegate> sharedDelegate();
    // A delegate of its own (tests); the program uses the shared one.
    static rt::Ref<SystemTabBarDelegate> create();
    ~SystemTabBarDelegate() override;

    // Keeps the controller, becomes its delegate and follows its selection (the one-time styling, given
    // at once to the tab already selected).
    void setTabBarController(const ui::Ref<ui::TabBarController>& controller);
    const ui::Ref<ui::TabBarController>& tabBarController() const { return m_tabBarController; }

    // The controller of the first tab whose item has the tag; the first tab's when none has it.
    ui::Ref<ui::ViewController> controllerForTabWithTag(int tag) const;
    // Selects the first tab with the tag, without passing the login gate; nothing when none has it.
    void switchToTabWithTag(int tag);
    void switchToTradeListOfStatus(const std::string& status);
    // Selects the previous tab again; logged out, a gated previous tab gives the home tab instead.
    void switchToPreviousTab();
    std::uint32_t previousTabIndex() const { return m_previousTabIndex; }
    void setPreviousTabIndex(std::uint32_t index) { m_previousTabIndex = index; }

    // The login window's and the re-authorisation's success: selects "targetIndex".
    void loginSuccess(fnd::Value userInfo);
    // A cancelled login opens no tab later.
    void loginCancel(fnd::Value userInfo);
    void userSessionAuthSuccess(fnd::Value userInfo) { loginSuccess(std::move(userInfo)); }
    // Presents the login route modally from the tab bar controller (cover vertical, animated).
    void showLoginForzEzevoWithUserInfo(const fnd::Value& userInfo);
    // The same for any caller: after a successful login the login screen performs "loginSuccess:" on the
    // target with the user info, after a cancel "loginCancel:" (when the target answers it). False (nothing
    // shown) without a tab bar controller or a login route.
    bool presentLoginScreen(const fnd::Value& userInfo, const rt::Ref<rt::Object>& target);
    // Runs `step` once someone is logged in and authorised in this run: at once, after the re-authorisation
    // shown from the presenter, or after the login screen. The answer is the pending login continuation
    // (none when the step ran or waits on the re-authorisation): the login screen may hold its target
    // weakly, so the caller keeps it until the next step. A cancelled login runs nothing.
    rt::Ref<LoginContinuation> runWhenSessionAuthorized(const ui::Ref<ui::ViewController>& presenter,
                                                        std::function<void()> step);
    // Every gated tab that is a navigation stack goes back to its root, not animated.
    void userLoggedOut();

    // Black bar style and the orange tint, once per tab whose bit is still set (navigation stacks only).
    void setNavigationBarStyleForIndex(std::size_t index);
    std::uint32_t needsSetBarStyleMask() const { return m_needsSetBarStyleMask; }

    static std::string getTabTrackNameForTag(int tag);

    // Pushes, not animated, the item screen ("ItemDetailViewController" made with "initWithNumIid:") on
    // the search tab and selects it; with a delegate and selector for its left bar button when given.
    void showItemInSearchTab(const std::string& numIid, const rt::Ref<rt::Object>& delegate = nullptr,
                             const std::string& selector = {});

    // --- the tab bar controller's delegate ---
    std::optional<bool> tabBarControllerShouldSelectViewController(ui::TabBarController& controller,
                                                                  ui::ViewController& target) override;
    void tabBarControllerDidEndCustomizingViewControllersChanged(ui::TabBarController& controller,
                                                                const std::vector<ui::Ref<ui::ViewController>>& order,
                                                                bool changed) override;

    // --- hooks ---
    void setSessionAuthorizer(std::shared_ptr<SessionAuthorizer> authorizer) { m_authorizer = std::move(authorizer); }
    // How a tap is recorded (page, control); ZMUserTrack's control click by default.
    using TapTracker = std::function<void(const std::string& page, const std::string& control)>;
    void setTapTracker(TapTracker tracker) { m_tapTracker = std::move(tracker); }
    // Whether someone is logged in; RYX's answer by default.
    void setLoggedInCheck(std::function<bool()> check) { m_isLoggedIn = std::move(check); }

    static void describeClass(rt::ClassDescription<SystemTabBarDelegate>& d);

    SystemTabBarDelegate();

private:
    int tagAtIndex(std::size_t index) const;
    void selectIndex(std::size_t index);
    void stepHomeContainerBack();

    ui::Ref<ui::TabBarController> m_tabBarController;
    std::uint64_t m_selectionObserver = 0;
    std::uint32_t m_needsSetBarStyleMask = kInitialBarStyleMask;
    std::uint32_t m_previousTabIndex = 0;
    std::shared_ptr<SessionAuthorizer> m_authorizer;
    TapTracker m_tapTracker;
    std::function<bool()> m_isLoggedIn;
    fnd::ObserverHandle m_logoutObserver;
    fnd::ObserverHandle m_loginObserver;
    // The gated tab a shown login opens: selected as the login succeeds, so that the sheet slides away over it.
    std::optional<std::size_t> m_pendingTabIndex;
};

}  // namespace zm
