#pragma once
// Re-authorisation before a sensitive action: the login window when nobody is logged in; else the local
// safe code when one is set (ZMSafeCodeInputViewController), else the account password in an alert. The
// caller hears its success or failure selector with the utility as object (to read userInfo). One
// process-wide flag remembers an authorisation in this run, so that the session variants ask once.
//
// A utility is held from the moment it asks until its callback: by its password alerts while they are up,
// by itself while the safe code is asked; on the login path the login window owns it instead, so a
// cancelled login ends it without a callback. Main thread only.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class UserAuthorizeUtility : public rt::Object, public ui::AlertViewDelegate, public ui::TextFieldDelegate {
public:
    static constexpr int kPasswordWrongAlertTag = 100;
    static constexpr int kPasswordAlertTag = 101;
    static constexpr int kPasswordFieldTag = 200;
    static constexpr int kMaxPasswordFailures = 3;
    static constexpr double kPasswordFocusDelay = 0.4;
    static constexpr const char* kLoginSuccessSelector = "userLoginSuccess:";
    static constexpr const char* kSafeCodeSuccessSelector = "doSuccess:";
    static constexpr const char* kSafeCodeCancelSelector = "doFailed:";

    static rt::Ref<UserAuthorizeUtility> create();
    // A new utility; the caller may set userInfo and viewController, then show it.
    static rt::Ref<UserAuthorizeUtility> authUtilityWithDelegate(const rt::Ref<rt::Object>& delegate,
                                                                  std::string successSelector,
                                                                  std::string failedSelector = {});
    // A new utility, shown.
    static void userAuthorize(const rt::Ref<rt::Object>& delegate, std::string successSelector,
                              std::string failedSelector = {});
    static void userAuthorizeWithUserInfo(const rt::Ref<rt::Object>& delegate, std::string successSelector,
                                          const fnd::Value& userInfo);
    // Authorised in this run: the success selector at once with no object, no utility made; else
    // userAuthorize.
    static void userSessionAuthorize(const rt::Ref<rt::Object>& delegate, std::string successSelector,
                                     std::string failedSelector = {});
    // A new utility with the user info, showSessionAuth.
    static void userSessionAuthorizeWithUserInfo(const rt::Ref<rt::Object>& delegate, std::string successSelector,
                                                 const fnd::Value& userInfo);

    // Performs the selector on the delegate when both are given and the delegate answers it: a selector
    // ending in ":" with the argument, any other without.
    static void performSelectorOnDelegate(const std::string& selector, const rt::Ref<rt::Object>& delegate,
                                          const fnd::Value& argument = {});
    static void setSessionUserAuthorized(bool authorized);
    // Logged in, and either no safe code set or authorised in this run.
    static bool isUserAuthorizedInSession();
    static bool isSafeCodeSetted();

    // Logged out: login window; with a safe code: the safe-code screen; else the password prompt.
    void show();
    // Logged out: login window; with a safe code and not authorised in this run: the safe-code screen;
    // otherwise success at once.
    void showSessionAuth();
    void showPasswordAuthorize();

    // The controller set by the caller, else the delegate when it is a view controller.
    ui::Ref<ui::ViewController> viewController() const;
    void setViewController(const ui::Ref<ui::ViewController>& controller) { m_viewController = controller; }
    const fnd::Value& userInfo() const { return m_userInfo; }
    void setUserInfo(const fnd::Value& userInfo) { m_userInfo = userInfo; }
    int authPasswordFailedCount() const { return m_authPasswordFailedCount; }
    const ui::Ref<ui::TextField>& textField() const { return m_textField; }
    const ui::Ref<ui::AlertView>& passwordAlert() const { return m_passwordAlert; }

    // --- callbacks of the login window and the safe-code screen ---
    void userLoginSuccess(const fnd::Value& userInfo);
    void doSuccess(const fnd::Value& object);
    void doFailed(const fnd::Value& object);

    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

    static void describeClass(rt::ClassDescription<UserAuthorizeUtility>& d);

    UserAuthorizeUtility() = default;

private:
    rt::Ref<UserAuthorizeUtility> me() { return std::static_pointer_cast<UserAuthorizeUtility>(shared_from_this()); }
    void showLogin();
    void showSafeCode();
    void authWithUserPassword();
    void succeed();
    void fail();

    rt::Weak<rt::Object> m_delegate;
    std::string m_successSelector;
    std::string m_failedSelector;
    ui::Ref<ui::ViewController> m_viewController;
    fnd::Value m_userInfo;
    ui::Ref<ui::TextField> m_textField;
    ui::Ref<ui::AlertView> m_passwordAlert;
    int m_authPasswordFailedCount = 0;
    rt::Ref<UserAuthorizeUtility> m_selfHold;
};

}  // namespace zm
