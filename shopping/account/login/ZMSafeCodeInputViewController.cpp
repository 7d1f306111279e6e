/*
 * Turns one safe-code entry into a single answer for a delegate, sent by selector name. A right
 * code or an accepted password leads to doAuthSuccess; a refused password passes through
 * doAuthFailed into cancelAction. Both ends close the screen and leave the call to the delegate to
 * the closing callback. The delegate is held weakly, so this screen does not keep it alive.
 */
#include "shopping/account/login/ZMSafeCodeInputViewController.h"

#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/login/ZMLoginDataStore.h"

#include "core/ZMSession.h"
#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<ZMSafeCodeInputViewController> ZMSafeCodeInputViewController::create() {
    return ui::makeRef<ZMSafeCodeInputViewController>();
}

void ZMSafeCodeInputViewController::viewDidLoad() {
    setTitle("输入安全码");
    SafeCodeEntryController::viewDidLoad();
}

void ZMSafeCodeInputViewController::viewDidDisappear(bool animated) {
    SafeCodeEntryController::viewDidDisappear(animated);
    // Drops the typed digits, so an instance that is shown again starts empty.
    clearEntry();
}

void ZMSafeCodeInputViewController::codeEntered(const std::string& code) {
    switch (ZMLoginDataStore::checkSafeCodeCounted(code)) {
    case ZMLoginDataStore::SafeCodeCheck::Right:
        doAuthSuccess({});
        return;
    case ZMLoginDataStore::SafeCodeCheck::RemovedAfterTooManyWrong:
        // No safe code any more: this asks for the account password.
        UserAuthorizeUtility::userAuthorize(self(), "doAuthSuccess:", "doAuthFailed:");
        return;
    case ZMLoginDataStore::SafeCodeCheck::Wrong:
        setPrompt(kWrongPrompt);
        clearEntry();
        return;
    }
}

void ZMSafeCodeInputViewController::doAuthSuccess(const fnd::Value&) {
    // The delegate is locked and the selector copied before closing, so the callback uses nothing
    // of this screen and the delegate lives until it is called.
    auto delegate = m_delegate.lock();
    closeAfter(0, [delegate, selector = m_authSuccessSelector] {
        UserAuthorizeUtility::performSelectorOnDelegate(selector, delegate);
    });
}

void ZMSafeCodeInputViewController::cancelAction() {
    auto delegate = m_delegate.lock();
    closeAfter(0, [delegate, selector = m_authCancelSelector] {
        UserAuthorizeUtility::performSelectorOnDelegate(selector, delegate);
    });
}

void ZMSafeCodeInputViewController::doAuthFailed(const fnd::Value&) {
    // Clearing comes before cancelAction, so a delegate that hears of the cancel finds the login
    // data and the session already gone.
    ZMLoginDataStore::clearStoredLoginData();
    ZMSession::sharedSession()->clearSession();
    cancelAction();
}

void ZMSafeCodeInputViewController::describeClass(rt::ClassDescription<ZMSafeCodeInputViewController>& d) {
    // The password prompt finds the two methods by these names, which must match those given in
    // codeEntered.
    d.method("doAuthSuccess:", &ZMSafeCodeInputViewController::doAuthSuccess)
        .method("doAuthFailed:", &ZMSafeCodeInputViewController::doAuthFailed);
}

}  // namespace zm
