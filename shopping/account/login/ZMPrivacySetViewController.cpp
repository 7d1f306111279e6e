/*
 * Runs a small state machine over the mode in m_authPwd and the step in m_flag. codeEntered
 * handles the double entry of turn-on mode itself and hands the other two modes to
 * checkStoredCode. A change that passes its check becomes turn-on mode, so one path stores both
 * first and changed codes. The password prompt answers through the selectors bound in
 * describeClass.
 */
#include "shopping/account/login/ZMPrivacySetViewController.h"

#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/login/ZMLoginDataStore.h"

#include "core/ZMSession.h"
#include "platform/foundation/Log.h"
#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<ZMPrivacySetViewController> ZMPrivacySetViewController::create() {
    return ui::makeRef<ZMPrivacySetViewController>();
}

void ZMPrivacySetViewController::viewDidLoad() {
    setTitle("安全码设置");
    SafeCodeEntryController::viewDidLoad();
}

std::string ZMPrivacySetViewController::initialPrompt() const {
    return m_authPwd == kChangeMode ? "请输入旧安全码" : "请输入安全密码";
}

void ZMPrivacySetViewController::codeEntered(const std::string& code) {
    if (m_authPwd == kTurnOnMode) {
        // Step 0 takes the first entry, step 1 its repeat. 1234 and 1234 are stored; 1234 and 1243
        // set the step back to 0, so the next code is a new first entry and not another try at the
        // repeat.
        if (m_flag == 0) {
            m_pwdStr = code;
            setPrompt("请再次输入安全码");
            clearEntry();
            m_flag = 1;
            return;
        }
        if (code == m_pwdStr) {
            if (fnd::Status stored = ZMLoginDataStore::storeSafeCode(code); !stored.ok())
                fnd::logText(fnd::LogLevel::Warning, "account.safecode", "the safe code was not stored");
            closeAfter(kCloseDelay);
            return;
        }
        setPrompt("两次输入安全码不匹配,请重新输入");
        clearEntry();
        m_flag = 0;
        return;
    }
    checkStoredCode(code);
}

void ZMPrivacySetViewController::checkStoredCode(const std::string& code) {
    switch (ZMLoginDataStore::checkSafeCodeCounted(code)) {
    case ZMLoginDataStore::SafeCodeCheck::Right:
        if (m_authPwd == kChangeMode) {
            enterNewCode();
        } else {
            ZMLoginDataStore::turnSafeCodeOff();
            closeAfter(kCloseDelay);
        }
        return;
    case ZMLoginDataStore::SafeCodeCheck::RemovedAfterTooManyWrong:
        clearEntry();
        // m_authPwd keeps its mode while the password is asked for: passwordAuthorized reads it to
        // choose between closing and asking for a new code.
        UserAuthorizeUtility::userAuthorize(self(), "passwordAuthorized:", "passwordRefused:");
        return;
    case ZMLoginDataStore::SafeCodeCheck::Wrong:
        setPrompt("安全码不正确，请重新输入");
        clearEntry();
        return;
    }
}

void ZMPrivacySetViewController::enterNewCode() {
    // From here codeEntered no longer compares with the stored code. After a right old code, that
    // code stays in force until the new one has been typed twice alike.
    m_authPwd = kTurnOnMode;
    m_flag = 0;
    setPrompt("请输入新安全码");
    clearEntry();
}

void ZMPrivacySetViewController::passwordAuthorized(const fnd::Value&) {
    // The safe code is already removed: turning off is done; a change goes on with the new code.
    if (m_authPwd == kChangeMode)
        enterNewCode();
    else
        closeAfter(kCloseDelay);
}

void ZMPrivacySetViewController::passwordRefused(const fnd::Value&) {
    ZMLoginDataStore::clearStoredLoginData();
    ZMSession::sharedSession()->clearSession();
    closeAfter(0);
}

void ZMPrivacySetViewController::describeClass(rt::ClassDescription<ZMPrivacySetViewController>& d) {
    // These names have to equal the strings passed to userAuthorize, colon included.
    d.method("passwordAuthorized:", &ZMPrivacySetViewController::passwordAuthorized)
        .method("passwordRefused:", &ZMPrivacySetViewController::passwordRefused);
}

}  // namespace zm
