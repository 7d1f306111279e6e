/*
 * Asks the user to prove who they are and reports the result to a delegate by selector name. The
 * static entry points build a utility, and show or showSessionAuth picks one of three ways: login
 * window, safe-code screen or password alert. The ways meet again in succeed or fail, which
 * perform the selector and let the utility go. Since callers may keep no reference, each way has
 * its own owner for the utility while the user answers. Only succeed sets the run-wide flag in the
 * code here, through setSessionUserAuthorized.
 */
#include "shopping/account/login/UserAuthorizeUtility.h"

#include "shopping/account/login/LoginWindowController.h"
#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/account/login/ZMSafeCodeInputViewController.h"

#include "core/RYX.h"
#include "core/ZMSession.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/runtime/ClassDescription.h"

namespace zm {

namespace {

// One flag for the whole process, false at start and shared by all utilities. It says nothing
// about being logged in, so isUserAuthorizedInSession tests that as well.
bool& authorizedInSession() {
    static bool authorized = false;
    return authorized;
}

}  // namespace

rt::Ref<UserAuthorizeUtility> UserAuthorizeUtility::create() { return std::make_shared<UserAuthorizeUtility>(); }

rt::Ref<UserAuthorizeUtility> UserAuthorizeUtility::authUtilityWithDelegate(const rt::Ref<rt::Object>& delegate,
                                                                           std::string successSelector,
                                                                           std::string failedSelector) {
    auto utility = create();
    // Held weakly, so a pending question does not keep the caller alive. If the caller is gone
    // when the answer comes, performSelectorOnDelegate gets null and does nothing.
    utility->m_delegate = delegate;
    utility->m_successSelector = std::move(successSelector);
    utility->m_failedSelector = std::move(failedSelector);
    return utility;
}

void UserAuthorizeUtility::userAuthorize(const rt::Ref<rt::Object>& delegate, std::string successSelector,
                                         std::string failedSelector) {
    // The reference returned here ends with this statement. From then on the utility lives only
    // through the owner that show has arranged.
    authUtilityWithDelegate(delegate, std::move(successSelector), std::move(failedSelector))->show();
}

void UserAuthorizeUtility::userAuthorizeWithUserInfo(const rt::Ref<rt::Object>& delegate, std::string successSelector,
                                                     const fnd::Value& userInfo) {
    auto utility = authUtilityWithDelegate(delegate, std::move(successSelector));
    utility->setUserInfo(userInfo);
    utility->show();
}

void UserAuthorizeUtility::userSessionAuthorize(const rt::Ref<rt::Object>& delegate, std::string successSelector,
                                                std::string failedSelector) {
    if (isUserAuthorizedInSession()) {
        performSelectorOnDelegate(successSelector, delegate);
        return;
    }
    userAuthorize(delegate, std::move(successSelector), std::move(failedSelector));
}

void UserAuthorizeUtility::userSessionAuthorizeWithUserInfo(const rt::Ref<rt::Object>& delegate,
                                                            std::string successSelector, const fnd::Value& userInfo) {
    auto utility = authUtilityWithDelegate(delegate, std::move(successSelector));
    // User info must be set before asking, because showSessionAuth can succeed within the call and
    // the callback reads it from the utility. Unlike userSessionAuthorize, this variant passes the
    // utility even when nothing is asked.
    utility->setUserInfo(userInfo);
    utility->showSessionAuth();
}

void UserAuthorizeUtility::performSelectorOnDelegate(const std::string& selector, const rt::Ref<rt::Object>& delegate,
                                                     const fnd::Value& argument) {
    // The empty test has to come before selector.back(), which is undefined for an empty string.
    // After it, "done:" is performed with the argument and "done" without.
    if (!delegate || selector.empty() || !delegate->respondsToSelector(selector))
        return;
    if (selector.back() == ':')
        (void)delegate->performSelector(selector, argument);
    else
        (void)delegate->performSelector(selector);
}

void UserAuthorizeUtility::setSessionUserAuthorized(bool authorized) { authorizedInSession() = authorized; }

// With a safe code set, a logged-in user needs the flag; without one, being logged in is enough. A
// flag still set after a logout does not count, since the login test comes first.
bool UserAuthorizeUtility::isUserAuthorizedInSession() {
    return RYX::isLoggedIn() && (!isSafeCodeSetted() || authorizedInSession());
}

bool UserAuthorizeUtility::isSafeCodeSetted() { return ZMLoginDataStore::isSafeCodeSet(); }

ui::Ref<ui::ViewController> UserAuthorizeUtility::viewController() const {
    if (m_viewController)
        return m_viewController;
    return std::dynamic_pointer_cast<ui::ViewController>(m_delegate.lock());
}

void UserAuthorizeUtility::show() {
    if (!RYX::isLoggedIn())
        showLogin();
    else if (isSafeCodeSetted())
        showSafeCode();
    else
        authWithUserPassword();
}

// Differs from show for a logged-in user without a safe code: show asks for the password, this
// succeeds at once. The callback may then run before this method returns.
void UserAuthorizeUtility::showSessionAuth() {
    if (!RYX::isLoggedIn())
        showLogin();
    else if (isSafeCodeSetted() && !authorizedInSession())
        showSafeCode();
    else
        succeed();
}

void UserAuthorizeUtility::showPasswordAuthorize() { authWithUserPassword(); }

void UserAuthorizeUtility::showLogin() {
    // The window owns this utility as its delegate: a cancelled login ends it without a callback.
    m_selfHold.reset();
    auto presenter = viewController();
    auto window = LoginWindowController::createLoginWindowController();
    // Without a presenter or a window nothing is shown and neither selector is performed.
    if (!presenter || !window)
        return;
    // The utility is no view controller, so the window stores it as a strong reference. No cancel
    // selector is set, so fail is not reached from a cancelled login.
    window->setLoginDelegate(me());
    window->setLoginSuccessSelector(kLoginSuccessSelector);
    presenter->presentModalViewController(window, true);
}

void UserAuthorizeUtility::showSafeCode() {
    auto presenter = viewController();
    if (!presenter) {
        m_selfHold.reset();
        return;
    }
    // A deliberate reference to itself that keeps the utility alive while the screen is up.
    // succeed and fail release it, so each answer of the screen has to end in one of them.
    m_selfHold = me();
    auto screen = ZMSafeCodeInputViewController::create();
    screen->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    screen->setDelegate(me());
    screen->setAuthSuccessSelector(kSafeCodeSuccessSelector);
    screen->setAuthCancelSelector(kSafeCodeCancelSelector);
    presenter->presentModalViewController(screen, true);
}

void UserAuthorizeUtility::authWithUserPassword() {
    // The password alerts hold this utility while they are up (not the utility itself), so that an alert
    // dropped unanswered at the program's end lets it go.
    m_passwordAlert = ui::AlertView::create("请输入您的密码\n", fnd::stringWithFormat("%@\n\n", RYX::userNick()), me(),
                                            std::string("取消"), {"确定"});
    m_passwordAlert->setTag(kPasswordAlertTag);
    m_passwordAlert->setAlertViewStyle(ui::AlertViewStyle::SecureTextInput);
    m_textField = m_passwordAlert->textFieldAtIndex(0);
    if (m_textField) {
        m_textField->setBorderStyle(ui::TextBorderStyle::Bezel);
        m_textField->setTextColor(gfx::Color::black());
        m_textField->setFont(gfx::Font::systemFont(17));
        m_textField->setPlaceholder("密码");
        m_textField->setBackgroundColor(gfx::Color::whiteColor());
        m_textField->setSecureTextEntry(true);
        m_textField->setReturnKeyType(ui::ReturnKeyType::Done);
        m_textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        m_textField->setTag(kPasswordFieldTag);
        m_textField->setDelegate(me());
        m_textField->setText("");
    }
    m_passwordAlert->show();
    m_passwordAlert->holdDelegateUntilDismissed();
    // The timer must not prolong the utility's life, hence the weak reference. Within the 0.4 s
    // the alert may also have been answered, and then the field must not take the keyboard any
    // more.
    rt::Weak<UserAuthorizeUtility> weak = me();
    fnd::MainLoop::main().postAfter(kPasswordFocusDelay, [weak] {
        if (auto self = weak.lock(); self && self->m_textField && self->m_passwordAlert &&
                                     self->m_passwordAlert->isVisible())
            self->m_textField->becomeFirstResponder();
    });
}

std::optional<bool> UserAuthorizeUtility::textFieldShouldReturn(ui::TextField& field) {
    if (field.tag() != kPasswordFieldTag || !m_passwordAlert)
        return true;
    field.resignFirstResponder();
    // The keyboard's Done key counts as a press of "确定": the dismissal arrives in
    // alertViewDidDismissWithButtonIndex with a non-cancel index, and the password is checked
    // there.
    m_passwordAlert->dismissWithClickedButtonIndex(m_passwordAlert->firstOtherButtonIndex(), true);
    return true;
}

// Handles both alerts, told apart by tag, and chains them: a wrong password opens the notice, and
// closing the notice opens the next prompt or the login window. The local reference keeps the
// utility alive to the end, as the dismissed alert may have been its last owner.
void UserAuthorizeUtility::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) {
    auto protector = me();
    if (alert.tag() == kPasswordAlertTag) {
        if (index == alert.cancelButtonIndex()) {
            fail();
            return;
        }
        const std::string typed = m_textField ? m_textField->text() : std::string();
        if (ZMLoginDataStore::checkPassword(typed)) {
            if (m_textField)
                m_textField->resignFirstResponder();
            m_authPasswordFailedCount = 0;
            succeed();
            return;
        }
        // The count belongs to the utility and carries over from prompt to prompt. With a limit of
        // 3, failures 1 and 2 show "密码错误" and ask again; the third shows "3次密码错误，请重新登录".
        ++m_authPasswordFailedCount;
        const std::string title = m_authPasswordFailedCount >= kMaxPasswordFailures
                                      ? fnd::stringWithFormat("%d次密码错误，请重新登录", kMaxPasswordFailures)
                                      : std::string("密码错误");
        // The notice has a single button and no cancel button, so its branch below does not look
        // at the index.
        auto wrong = ui::AlertView::create(title, "", me(), std::nullopt, {"确定"});
        wrong->setTag(kPasswordWrongAlertTag);
        wrong->show();
        wrong->holdDelegateUntilDismissed();
        return;
    }
    if (alert.tag() == kPasswordWrongAlertTag) {
        // The same limit that chose the title now chooses the next step, so text and action agree.
        // At the limit the stored login data and the session are cleared before the login window
        // opens.
        if (m_authPasswordFailedCount >= kMaxPasswordFailures) {
            ZMLoginDataStore::clearStoredLoginData();
            ZMSession::sharedSession()->clearSession();
            showLogin();
        } else {
            authWithUserPassword();
        }
    }
}

// This and the two callbacks below are reached by selector name and ignore their argument. The
// delegate receives the utility instead, from succeed or fail.
void UserAuthorizeUtility::userLoginSuccess(const fnd::Value&) { succeed(); }

void UserAuthorizeUtility::doSuccess(const fnd::Value&) { succeed(); }

void UserAuthorizeUtility::doFailed(const fnd::Value&) { fail(); }

// The flag is set before the callback, so a session request made inside it by a logged-in user
// passes without a new question. The local reference keeps this object valid while the delegate
// runs and while m_selfHold, possibly the last owner, is released.
void UserAuthorizeUtility::succeed() {
    auto protector = me();
    setSessionUserAuthorized(true);
    performSelectorOnDelegate(m_successSelector, m_delegate.lock(), fnd::Value(protector));
    m_selfHold.reset();
}

// Leaves the run-wide flag as it was: cancelling a later question does not withdraw an
// authorisation given earlier in the run.
void UserAuthorizeUtility::fail() {
    auto protector = me();
    performSelectorOnDelegate(m_failedSelector, m_delegate.lock(), fnd::Value(protector));
    m_selfHold.reset();
}

// The names registered here are the same constants that showLogin and showSafeCode pass on. They
// end in ":", so each method takes one argument.
void UserAuthorizeUtility::describeClass(rt::ClassDescription<UserAuthorizeUtility>& d) {
    d.method(kLoginSuccessSelector, &UserAuthorizeUtility::userLoginSuccess)
        .method(kSafeCodeSuccessSelector, &UserAuthorizeUtility::doSuccess)
        .method(kSafeCodeCancelSelector, &UserAuthorizeUtility::doFailed);
}

}  // namespace zm
