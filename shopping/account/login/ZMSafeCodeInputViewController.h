#pragma once
// The modal screen of re-authorisation that asks for the safe code. A right code dismisses it and sends
// the success selector; a wrong one asks again, until the third wrong code in a row (counted by the stored
// login data over every safe-code screen and run) removes the safe code and asks for the account password
// instead; giving that up clears the stored login data and the session, then cancels.

#include "shopping/account/login/SafeCodeEntryController.h"

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMSafeCodeInputViewController : public SafeCodeEntryController {
public:
    friend struct ui::Access;
    static constexpr const char* kPrompt = "请输入安全密码";
    static constexpr const char* kWrongPrompt = "密码错误，请重新输入";

    static rt::Ref<ZMSafeCodeInputViewController> create();

    void setDelegate(rt::Weak<rt::Object> delegate) { m_delegate = std::move(delegate); }
    void setAuthSuccessSelector(std::string selector) { m_authSuccessSelector = std::move(selector); }
    void setAuthCancelSelector(std::string selector) { m_authCancelSelector = std::move(selector); }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    // Dismisses, then the cancel selector.
    void cancelAction() override;
    // Dismisses, then the success selector.
    void doAuthSuccess(const fnd::Value& object);
    // The password prompt gave up: the stored login data and the session cleared, then cancelAction.
    void doAuthFailed(const fnd::Value& object);

    static void describeClass(rt::ClassDescription<ZMSafeCodeInputViewController>& d);

protected:
    ZMSafeCodeInputViewController() = default;

    std::string initialPrompt() const override { return kPrompt; }
    std::string emptiedPrompt() const override { return kPrompt; }
    void entryStarted() override { setPrompt(kPrompt); }
    void codeEntered(const std::string& code) override;

private:
    rt::Weak<rt::Object> m_delegate;
    std::string m_authSuccessSelector;
    std::string m_authCancelSelector;
};

}  // namespace zm
