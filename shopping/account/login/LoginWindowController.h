#pragma once
// The login window: a modal navigation stack whose one screen is the LoginViewController. Whoever needs a
// logged-in user presents it, directly (create, then the delegate, selectors and user info) or through
// the route "login" (configureWithTarget). After a login or a cancel the screen performs the success or
// cancel selector on the delegate with the user info, when the delegate answers it.
//
// The window owns its delegate while it lives and clears the screen's delegate when it goes.

#include "core/PluginCategory.h"
#include "platform/foundation/Value.h"
#include "shell/navigation/ZMNavigationController.h"

#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class LoginViewController;

class LoginWindowController : public ZMNavigationController, public PluginCategory {
public:
    friend struct ui::Access;
    static constexpr const char* kInterfaceFile = "LoginWindowController";
    static constexpr const char* kRouteScheme = "login";
    static constexpr const char* kSuccessSelectorKey = "loginSuccessSelector";
    static constexpr const char* kCancelSelectorKey = "loginCancelSelector";
    // The tab bar's route carries the request as a JSON object under this key.
    static constexpr const char* kObjectPropertyKey = "_obj_property_";

    // The interface file's window (exactly this class) with a new login screen as its only screen; none
    // when the file holds no such window.
    static rt::Ref<LoginWindowController> createLoginWindowController();
    // A fresh window from createLoginWindowController.
    static rt::Ref<LoginWindowController> create();
    ~LoginWindowController() override;

    const rt::Ref<LoginViewController>& loginViewController() const { return m_loginViewController; }
    // The object to call back. A screen (the stack a route opens the window on, which holds the window) is
    // held weakly, so that neither outlives the other for the link; anything else (a pending step) the window
    // owns for its lifetime.
    rt::Ref<rt::Object> loginDelegate() const;
    void setLoginDelegate(const rt::Ref<rt::Object>& delegate);
    const std::string& loginSuccessSelector() const { return m_loginSuccessSelector; }
    void setLoginSuccessSelector(const std::string& selector);
    const std::string& loginCancelSelector() const { return m_loginCancelSelector; }
    void setLoginCancelSelector(const std::string& selector);
    const fnd::Value& userInfo() const { return m_userInfo; }
    void setUserInfo(const fnd::Value& userInfo);

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // --- route hooks ---
    // The target becomes the delegate; "loginSuccessSelector" and "loginCancelSelector" of the query (or of
    // the "_obj_property_" object, which may also carry "userInfo") are taken only when the target's class
    // declares them as methods.
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::string sampleURL() const override;

    // The interface file of the window.
    static void registerInterfaceFile();
    static void describeClass(rt::ClassDescription<LoginWindowController>& d);

protected:
    LoginWindowController() = default;

private:
    // The selector names that the target's class declares.
    static std::string declaredSelector(const rt::Ref<rt::Object>& target, const std::string& name);

    rt::Ref<LoginViewController> m_loginViewController;
    rt::Ref<rt::Object> m_loginDelegate;
    rt::Weak<rt::Object> m_screenDelegate;
    std::string m_loginSuccessSelector;
    std::string m_loginCancelSelector;
    fnd::Value m_userInfo;
};

}  // namespace zm
