/*
 * Answers tab taps and keeps gated tabs behind a login and, when an authorizer is set, a session
 * check. A refused tap sends its index along in userInfo, and the login's success answer selects
 * that tab. m_pendingTabIndex holds the same index for the logged-in notification, which comes
 * before that answer. An observer of the selected index gives navigation bars their look.
 * setTabBarController has to come first: without a tab bar, switching tabs and presenting the
 * login do nothing.
 */
#include "shell/tabs/SystemTabBarDelegate.h"

#include "core/PlugInManager.h"
#include "core/RYX.h"
#include "core/ZMSession.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Url.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/TabTags.h"

#include <utility>

namespace zm {

namespace {

constexpr const char* kTabsLog = "shell.tabs";

ui::Ref<ui::NavigationController> asNavigation(const ui::Ref<ui::ViewController>& controller) {
    return std::dynamic_pointer_cast<ui::NavigationController>(controller);
}

}  // namespace

rt::Ref<SystemTabBarDelegate> SystemTabBarDelegate::sharedDelegate() {
    // Created on the first call and kept until the program ends; create() makes separate delegates
    // beside it.
    static const rt::Ref<SystemTabBarDelegate> shared = create();
    return shared;
}

rt::Ref<SystemTabBarDelegate> SystemTabBarDelegate::create() { return std::make_shared<SystemTabBarDelegate>(); }

SystemTabBarDelegate::SystemTabBarDelegate() {
    m_logoutObserver = fnd::NotificationCenter::defaultCenter().addObserverForName(
        kUserLoggedOutNotification, nullptr, [this](const fnd::Notification&) { userLoggedOut(); });
    // The login's own answer comes once the sheet is gone: the tab is there when it starts to go.
    m_loginObserver = fnd::NotificationCenter::defaultCenter().addObserverForName(
        kUserLoggedInNotification, nullptr, [this](const fnd::Notification&) {
            // The exchange empties the pending index before the tab is selected, so a second
            // notification cannot switch tabs again.
            if (const auto index = std::exchange(m_pendingTabIndex, std::nullopt))
                selectIndex(*index);
        });
}

// The notification blocks hold a bare this, so they must be removed before the object goes.
SystemTabBarDelegate::~SystemTabBarDelegate() {
    fnd::NotificationCenter::defaultCenter().removeObserver(m_logoutObserver);
    fnd::NotificationCenter::defaultCenter().removeObserver(m_loginObserver);
    if (m_tabBarController)
        m_tabBarController->removeSelectedIndexObserver(m_selectionObserver);
}

// Selectors reach this object as text, for instance from the login request, so a method can be
// performed by name only if it is registered here.
void SystemTabBarDelegate::describeClass(rt::ClassDescription<SystemTabBarDelegate>& d) {
    d.method("loginSuccess:", &SystemTabBarDelegate::loginSuccess)
        .method(kLoginCancelSelector, &SystemTabBarDelegate::loginCancel)
        .method("userSessionAuthSuccess:", &SystemTabBarDelegate::userSessionAuthSuccess)
        .method("switchToTabWithTag:", &SystemTabBarDelegate::switchToTabWithTag);
}

// Moves the delegate to another tab bar, or detaches it when given null. The old observer has to
// go while m_tabBarController still names the controller that issued its number.
void SystemTabBarDelegate::setTabBarController(const ui::Ref<ui::TabBarController>& controller) {
    if (m_tabBarController)
        m_tabBarController->removeSelectedIndexObserver(m_selectionObserver);
    m_tabBarController = controller;
    m_selectionObserver = 0;
    if (!controller)
        return;
    // shared_from_this needs an owning shared pointer, which create() provides; it would fail in
    // the constructor.
    controller->setDelegate(std::static_pointer_cast<ui::TabBarControllerDelegate>(
        std::static_pointer_cast<SystemTabBarDelegate>(shared_from_this())));
    // The delegate owns the controller, so a strong capture in the controller's observer would
    // form a cycle and keep both alive.
    std::weak_ptr<SystemTabBarDelegate> weak = std::static_pointer_cast<SystemTabBarDelegate>(shared_from_this());
    m_selectionObserver = controller->addSelectedIndexObserver([weak](std::size_t, std::size_t newIndex) {
        if (auto self = weak.lock())
            self->setNavigationBarStyleForIndex(newIndex);
    });
    // The tab selected already gets its look now, so the bar looks the same from launch on.
    if (controller->selectedIndex() != ui::TabBarController::kNoSelection)
        setNavigationBarStyleForIndex(controller->selectedIndex());
}

// Answers -1 when there is no tab bar or the index is past the last tab.
int SystemTabBarDelegate::tagAtIndex(std::size_t index) const {
    if (!m_tabBarController || index >= m_tabBarController->viewControllers().size())
        return -1;
    return m_tabBarController->viewControllers()[index]->tabBarItem()->tag();
}

// Falls back to the first tab when no tag matches, whereas switchToTabWithTag leaves the selection
// alone; null means there are no tabs.
ui::Ref<ui::ViewController> SystemTabBarDelegate::controllerForTabWithTag(int tag) const {
    if (!m_tabBarController || m_tabBarController->viewControllers().empty())
        return nullptr;
    const auto& controllers = m_tabBarController->viewControllers();
    for (const auto& controller : controllers)
        if (controller->tabBarItem()->tag() == tag)
            return controller;
    return controllers.front();
}

void SystemTabBarDelegate::switchToTabWithTag(int tag) {
    if (!m_tabBarController)
        return;
    const auto& controllers = m_tabBarController->viewControllers();
    for (std::size_t i = 0; i < controllers.size(); ++i)
        if (controllers[i]->tabBarItem()->tag() == tag) {
            m_tabBarController->setSelectedIndex(i);
            return;
        }
}

void SystemTabBarDelegate::switchToTradeListOfStatus(const std::string&) { switchToTabWithTag(kTabAccount); }

void SystemTabBarDelegate::switchToPreviousTab() {
    // m_isLoggedIn, when set, takes the place of the RYX answer; the other login checks here do
    // the same.
    const bool loggedIn = m_isLoggedIn ? m_isLoggedIn() : RYX::isLoggedIn();
    // The user may have logged out since the previous tab was left, and a gated tab must not be
    // selected then, so home takes its place.
    if (!loggedIn && isLoginGatedTag(tagAtIndex(m_previousTabIndex)))
        switchToTabWithTag(kTabHome);
    else
        selectIndex(m_previousTabIndex);
}

void SystemTabBarDelegate::selectIndex(std::size_t index) {
    if (m_tabBarController && index < m_tabBarController->viewControllers().size())
        m_tabBarController->setSelectedIndex(index);
}

// The answer carries its own target, so the pending index is dropped first. A missing or negative
// index selects nothing, and selectIndex ignores one past the last tab.
void SystemTabBarDelegate::loginSuccess(fnd::Value userInfo) {
    m_pendingTabIndex.reset();
    const auto index = userInfo[kTargetIndexKey].asInt();
    if (index && *index >= 0)
        selectIndex(static_cast<std::size_t>(*index));
}

// If the index stayed, a later login made for another reason would jump to the tab of the
// abandoned tap.
void SystemTabBarDelegate::loginCancel(fnd::Value) { m_pendingTabIndex.reset(); }

// Notes the target before presenting, so it is in place when the logged-in notification arrives. A
// new request replaces an older target, and the target is dropped again if no login screen could
// be shown.
void SystemTabBarDelegate::showLoginForzEzevoWithUserInfo(const fnd::Value& userInfo) {
    m_pendingTabIndex.reset();
    if (const auto index = userInfo[kTargetIndexKey].asInt(); index && *index >= 0)
        m_pendingTabIndex = static_cast<std::size_t>(*index);
    if (!presentLoginScreen(userInfo, shared_from_this()))
        m_pendingTabIndex.reset();
}

// The target receives the two answer selectors: the delegate itself after a tab tap, a
// LoginContinuation for runWhenSessionAuthorized. False means nothing was presented.
bool SystemTabBarDelegate::presentLoginScreen(const fnd::Value& userInfo, const rt::Ref<rt::Object>& target) {
    if (!m_tabBarController)
        return false;
    const fnd::Value request = fnd::Value::dictionary({{"loginSuccessSelector", kLoginSuccessSelector},
                                                       {"loginCancelSelector", kLoginCancelSelector},
                                                       {"userInfo", userInfo}});
    // The whole request, with the nested userInfo, travels as JSON in a single query parameter.
    const auto url = fnd::Url::urlWithString(std::string(kLoginScheme) + "://tabbar?" +
                                             fnd::Url::queryString({{"_obj_property_", fnd::Json::write(request)}}));
    auto login = PlugInManager::getPluginFromURLTarget(url, target);
    if (!login) {
        fnd::logText(fnd::LogLevel::Warning, kTabsLog, "no login screen is registered; nothing is shown");
        return false;
    }
    login->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    m_tabBarController->presentModalViewController(login, true);
    return true;
}

rt::Ref<LoginContinuation> LoginContinuation::create(std::function<void()> onSuccess) {
    return std::make_shared<LoginContinuation>(std::move(onSuccess));
}

void LoginContinuation::loginSuccess(fnd::Value) {
    // Taking the step out before running it means it runs at most once, even if a second success
    // arrives while it is running.
    if (auto run = std::exchange(m_onSuccess, {}))
        run();
}

// A cancelled login opens nothing: the step goes now, not when the holder takes the next one.
void LoginContinuation::loginCancel(fnd::Value) {
    m_onSuccess = {};
}

void LoginContinuation::describeClass(rt::ClassDescription<LoginContinuation>& d) {
    // Registered under the delegate's own selector names, so presentLoginScreen can send the same
    // request for either kind of target.
    d.method(SystemTabBarDelegate::kLoginSuccessSelector, &LoginContinuation::loginSuccess)
        .method(SystemTabBarDelegate::kLoginCancelSelector, &LoginContinuation::loginCancel);
}

// Runs the step now, after a login or after the session check. A non-null result is the pending
// step of a login that was presented. Null means the step has run, was handed to the authorizer,
// or was dropped because no login screen could be shown.
rt::Ref<LoginContinuation> SystemTabBarDelegate::runWhenSessionAuthorized(const ui::Ref<ui::ViewController>& presenter,
                                                                          std::function<void()> step) {
    const bool loggedIn = m_isLoggedIn ? m_isLoggedIn() : RYX::isLoggedIn();
    if (!loggedIn) {
        auto pending = LoginContinuation::create(std::move(step));
        // The empty userInfo names no tab and m_pendingTabIndex is left alone, because this login
        // is for the step and not for a tab.
        return presentLoginScreen(fnd::Value::dictionary({}), pending) ? pending : nullptr;
    }
    if (m_authorizer && !m_authorizer->isUserAuthorizedInSession()) {
        m_authorizer->showSessionAuth(fnd::Value::dictionary({}), presenter,
                                      [step = std::move(step)](const fnd::Value&) { step(); });
        return nullptr;
    }
    step();
    return nullptr;
}

// Only gated tabs are taken back to their root screens; the other tabs keep what was pushed on
// them, and the selection does not change.
void SystemTabBarDelegate::userLoggedOut() {
    if (!m_tabBarController)
        return;
    for (const auto& controller : m_tabBarController->viewControllers())
        if (isLoginGatedTag(controller->tabBarItem()->tag()))
            if (auto navigation = asNavigation(controller))
                navigation->popToRootViewControllerAnimated(false);
}

// Gives a tab's navigation bar its look once. A bit in m_needsSetBarStyleMask means the tab with
// that tag is still waiting; a tab that is no navigation controller returns early and keeps its
// bit.
void SystemTabBarDelegate::setNavigationBarStyleForIndex(std::size_t index) {
    const int tag = tagAtIndex(index);
    // The controllers are indexed unchecked below, so the -1 that tagAtIndex gives for a bad index
    // must not pass this test.
    if (!isTagInMask(tag, m_needsSetBarStyleMask))
        return;
    auto navigation = asNavigation(m_tabBarController->viewControllers()[index]);
    if (!navigation)
        return;
    navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
    navigation->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
    // For tag 3 the shifted bit is 8, and the mask loses only that one.
    m_needsSetBarStyleMask &= ~(std::uint32_t{1} << tag);
}

std::string SystemTabBarDelegate::getTabTrackNameForTag(int tag) { return tabTrackNameForTag(tag); }

void SystemTabBarDelegate::showItemInSearchTab(const std::string& numIid, const rt::Ref<rt::Object>& delegate,
                                               const std::string& selector) {
    // Both the tab and the item are obtained before anything changes, so a missing item class
    // leaves the tabs as they are.
    auto search = asNavigation(controllerForTabWithTag(kTabSearch));
    auto item = makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(numIid)});
    if (!search || !item)
        return;
    // The delegate is passed on only if the item's class answers this selector; otherwise the item
    // is still shown, without it.
    if (delegate && item->respondsToSelector("setLeftBarButtonDelegate:selector:"))
        (void)item->performSelector("setLeftBarButtonDelegate:selector:", fnd::Value(delegate), fnd::Value(selector));
    // Pushed without animation and before the switch, so the tab appears with the item already on
    // top.
    search->pushViewController(item, false);
    switchToTabWithTag(kTabSearch);
}

// Decides whether a tap may select its tab. The previous index and the click are recorded first,
// so they also count for taps that are then refused. False means the login or the session check
// was started instead; true comes after the bar's look and the special steps for cart and home.
std::optional<bool> SystemTabBarDelegate::tabBarControllerShouldSelectViewController(ui::TabBarController& controller,
                                                                                    ui::ViewController& target) {
    const auto& controllers = controller.viewControllers();
    std::size_t index = 0;
    while (index < controllers.size() && controllers[index].get() != &target)
        ++index;
    const int tag = target.tabBarItem()->tag();
    const std::size_t selected = controller.selectedIndex();
    // The selection is still the old one here, which makes this the moment to remember it; no
    // selection counts as tab 0.
    m_previousTabIndex = selected == ui::TabBarController::kNoSelection ? 0 : static_cast<std::uint32_t>(selected);

    const std::string control = tabTrackNameForTag(tag);
    if (m_tapTracker)
        m_tapTracker(kTrackPage, control);
    else
        (void)ZMUserTrack::trackPageControlClicked(kTrackPage, control);

    if (isLoginGatedTag(tag)) {
        // The index goes along because this tap is answered with false: loginSuccess reads it back
        // to select the tab later.
        const fnd::Value userInfo = fnd::Value::dictionary(
            {{kTargetIndexKey, static_cast<std::int64_t>(index)}, {kLoginQuilloKey, tag == kTabMessaging}});
        const bool loggedIn = m_isLoggedIn ? m_isLoggedIn() : RYX::isLoggedIn();
        if (!loggedIn) {
            showLoginForzEzevoWithUserInfo(userInfo);
            return false;
        }
        if (m_authorizer && !m_authorizer->isUserAuthorizedInSession()) {
            // The session check can end after the delegate is gone, and the weak reference then
            // turns its answer into nothing.
            std::weak_ptr<SystemTabBarDelegate> weak =
                std::static_pointer_cast<SystemTabBarDelegate>(shared_from_this());
            m_authorizer->showSessionAuth(userInfo, m_tabBarController, [weak](const fnd::Value& info) {
                if (auto self = weak.lock())
                    self->userSessionAuthSuccess(info);
            });
            return false;
        }
    }

    setNavigationBarStyleForIndex(index);
    // Tapping the cart leads to its root screen, whatever was pushed there before.
    if (tag == kTabCart)
        if (auto navigation = asNavigation(controllers[index]))
            navigation->popToRootViewControllerAnimated(true);
    // An index equal to the previous one means home was already selected, so this is a repeated
    // tap.
    if (tag == kTabHome && index == m_previousTabIndex)
        stepHomeContainerBack();
    return true;
}

// Moves the visible scroll container back by one page: page 2 becomes 1 and page 0 stays. The
// class is found by name and the page goes through key-value access, so the shell needs no link to
// that module.
void SystemTabBarDelegate::stepHomeContainerBack() {
    auto home = asNavigation(controllerForTabWithTag(kTabHome));
    auto visible = home ? home->visibleViewController() : nullptr;
    const rt::Class* container = rt::classNamed("ZMScrollContainerController");
    if (!visible || !container || !visible->isKindOfClass(container))
        return;
    const std::int64_t page = visible->valueForKey("currentPage").intValue();
    if (page > 0)
        visible->setValueForKey(page - 1, "currentPage");
}

void SystemTabBarDelegate::tabBarControllerDidEndCustomizingViewControllersChanged(
    ui::TabBarController& controller, const std::vector<ui::Ref<ui::ViewController>>& order, bool) {
    // The new order goes in before the selection, because index 1 is meant to count in that order.
    controller.setViewControllers(order);
    controller.setCustomizableViewControllers(order);
    controller.setSelectedIndex(1);
}

}  // namespace zm
