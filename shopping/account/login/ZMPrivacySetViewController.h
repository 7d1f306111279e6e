#pragma once
// The modal digit-entry screen of the safe-code settings, in one of three modes (the row texts of the
// list): turn on (a code typed twice alike is stored), turn off (the stored code turns it off), change (the
// stored code, then a new one twice). Wrong codes count in the one count of the stored login data: the
// third in a row removes the safe code and asks for the account password; a right password then goes on
// (turn off is done; change asks for the new code), giving it up clears the stored login data and the
// session and closes the screen.

#include "shopping/account/login/SafeCodeEntryController.h"

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMPrivacySetViewController : public SafeCodeEntryController {
public:
    friend struct ui::Access;
    static constexpr const char* kTurnOnMode = "                    启用安全码";
    static constexpr const char* kTurnOffMode = "                    关闭安全码";
    static constexpr const char* kChangeMode = "                    更改安全码";

    static rt::Ref<ZMPrivacySetViewController> create();

    const std::string& authPwd() const { return m_authPwd; }
    void set_authPwd(std::string mode) { m_authPwd = std::move(mode); }
    int flag() const { return m_flag; }

    void viewDidLoad() override;
    // The password prompt after the third wrong code.
    void passwordAuthorized(const fnd::Value& utility);
    void passwordRefused(const fnd::Value& utility);

    static void describeClass(rt::ClassDescription<ZMPrivacySetViewController>& d);

protected:
    ZMPrivacySetViewController() = default;

    std::string initialPrompt() const override;
    std::string emptiedPrompt() const override { return "请输入安全码"; }
    void codeEntered(const std::string& code) override;

private:
    void enterNewCode();
    void checkStoredCode(const std::string& code);

    std::string m_authPwd;
    int m_flag = 0;
    std::string m_pwdStr;
};

}  // namespace zm
