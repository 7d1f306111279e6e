/*
 * Registers the login area's classes, interface files and route, and supplies the authoriser that
 * the tab bar asks before gated tabs. UserAuthorizeUtility reports to a delegate through a
 * selector name, while the tab bar passes a function, so UserSessionAuthorizer puts a
 * SessionAuthCallback between the two. The callback carries the function and the tab's user info
 * until the authorisation succeeds.
 */
#include "shopping/account/login/LoginClasses.h"

#include "shopping/account/login/LoginViewController.h"
#include "shopping/account/login/LoginWindowController.h"
#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/login/ZMPrivacySetViewController.h"
#include "shopping/account/login/ZMRegisterViewController.h"
#include "shopping/account/login/ZMSafeCodeInputViewController.h"
#include "shopping/account/login/ZMSecuritySettingsViewController.h"

#include "core/CoreClasses.h"
#include "core/PlugInManager.h"
#include "platform/runtime/ClassDescription.h"
#include "shell/navigation/NavigationClasses.h"

namespace zm::accountlogin {

namespace {

// The delegate of one gated tab's authorisation: hands the success on with the tab's user info.
class SessionAuthCallback : public rt::Object {
public:
    std::function<void(const fnd::Value&)> onSuccess;
    fnd::Value userInfo;
    // Ignores the value it is called with and passes on the user info stored for the tab. An empty
    // function is skipped.
    void authorized(const fnd::Value&) {
        if (onSuccess)
            onSuccess(userInfo);
    }
    static void describeClass(rt::ClassDescription<SessionAuthCallback>& d) {
        // The name must match the one given to authUtilityWithDelegate(), or the success would
        // find no method to call.
        d.method("authorized:", &SessionAuthCallback::authorized);
    }
};

class UserSessionAuthorizer : public SessionAuthorizer {
public:
    bool isUserAuthorizedInSession() const override { return UserAuthorizeUtility::isUserAuthorizedInSession(); }
    void showSessionAuth(const fnd::Value& userInfo, const ui::Ref<ui::ViewController>& presenter,
                         std::function<void(const fnd::Value& userInfo)> onSuccess) override {
        auto callback = std::make_shared<SessionAuthCallback>();
        callback->onSuccess = std::move(onSuccess);
        callback->userInfo = userInfo;
        auto utility = UserAuthorizeUtility::authUtilityWithDelegate(callback, "authorized:");
        utility->setViewController(presenter);
        utility->setUserInfo(userInfo);
        m_pending = callback;  // the utility holds its delegate weakly
        utility->showSessionAuth();
    }

private:
    // Holds one callback at a time: a further showSessionAuth() replaces it, and the earlier tab's
    // success is then no longer handed on.
    std::shared_ptr<SessionAuthCallback> m_pending;
};

}  // namespace

void registerClasses() {
    // The shared classes come first, since the login classes build on them; LoginWindowController,
    // for one, names ZMNavigationController as its parent.
    core::registerClasses();
    navigation::registerClasses();
    rt::registerClass<LoginWindowController, ZMNavigationController>("LoginWindowController");
    rt::registerClass<LoginViewController, ui::ViewController>("LoginViewController");
    rt::registerClass<UserAuthorizeUtility>("UserAuthorizeUtility");
    // Registered ahead of the two classes below that name it as their parent.
    rt::registerClass<SafeCodeEntryController, ui::ViewController>("SafeCodeEntryController");
    rt::registerClass<ZMSafeCodeInputViewController, SafeCodeEntryController>("ZMSafeCodeInputViewController");
    rt::registerClass<ZMPrivacySetViewController, SafeCodeEntryController>("ZMPrivacySetViewController");
    rt::registerClass<ZMSecuritySettingsViewController, ui::ViewController>("ZMSecuritySettingsViewController");
    rt::registerClass<ZMRegisterViewController, ui::ViewController>("ZMRegisterViewController");
    rt::registerClass<SessionAuthCallback>("ZMSessionAuthCallback");
    LoginWindowController::registerInterfaceFile();
    LoginViewController::registerInterfaceFile();
    ZMRegisterViewController::registerInterfaceFile();
    // Ties the route to the class name registered above, so the two strings must stay the same.
    PlugInManager::registerPluginForScheme("LoginWindowController", SystemTabBarDelegate::kLoginScheme);
}

std::shared_ptr<SessionAuthorizer> makeSessionAuthorizer() { return std::make_shared<UserSessionAuthorizer>(); }

}  // namespace zm::accountlogin
