#pragma once
// The fixture of the account screens' tests: the toolkit's screen test (manual clock, own data folder and
// keychain) with the in-process sandbox on a free port (every address of the settings moved to it), the
// request state of a fresh process, and a window whose root is an opener that records the selectors the
// login window and re-authorisation send it.

#include "core/CoreClasses.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "core/ZMSession.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Keychain.h"
#include "platform/ui/testing/UiDriver.h"
#include "shopping/account/login/SafeCodeEntryController.h"
#include "shopping/testing/SandboxScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace accounttest {

// The screen that opens the login window or asks for authorisation; it records every callback.
class OpenerScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<OpenerScreen> create() { return ui::makeRef<OpenerScreen>(); }
    struct Call {
        std::string selector;
        fnd::Value argument;
    };
    std::vector<Call> calls;
    std::vector<std::string> selectors() const {
        std::vector<std::string> names;
        for (const Call& call : calls)
            names.push_back(call.selector);
        return names;
    }

    void loginSuccessWith(const fnd::Value& info) { calls.push_back({"loginSuccess:", info}); }
    void loginFailedWith(const fnd::Value& info) { calls.push_back({"loginFailed:", info}); }
    void loginSuccess() { calls.push_back({"loginSuccess", {}}); }
    void loginFailed() { calls.push_back({"loginFailed", {}}); }
    void authSucceeded(const fnd::Value& utility) { calls.push_back({"authSucceeded:", utility}); }
    void authFailed(const fnd::Value& utility) { calls.push_back({"authFailed:", utility}); }
    void logoutAction(const fnd::Value&) { calls.push_back({"logoutAction:", {}}); }

    static void describeClass(rt::ClassDescription<OpenerScreen>& d) {
        d.method("loginSuccess:", &OpenerScreen::loginSuccessWith)
            .method("loginFailed:", &OpenerScreen::loginFailedWith)
            .method("loginSuccess", &OpenerScreen::loginSuccess)
            .method("loginFailed", &OpenerScreen::loginFailed)
            .method("authSucceeded:", &OpenerScreen::authSucceeded)
            .method("authFailed:", &OpenerScreen::authFailed)
            .method("logoutAction:", &OpenerScreen::logoutAction);
    }

protected:
    OpenerScreen() = default;
};

class AccountScreenTest : public shoptest::SandboxScreenTest {
protected:
    // The sandbox's accounts: the first logs in with its password, the second first demands a check code.
    static constexpr const char* kUserName = "buyer@sandbox.test";
    static constexpr const char* kPassword = "zumaro密码1";
    static constexpr const char* kNick = "sandbox_buyer";
    static constexpr const char* kCheckCodeUserName = "newcomer@sandbox.test";
    static constexpr const char* kCheckCodePassword = "zumaro密码2";
    static constexpr const char* kCheckCode = "7352";

    void SetUp() override {
        SandboxScreenTest::SetUp();
        rt::registerClass<OpenerScreen, ui::ViewController>("AccountTestOpener");
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "keychain.key"));
        window = makeWindow();
        opener = OpenerScreen::create();
        window->setRootViewController(opener);
    }

    void TearDown() override {
        closeEverything();
        settle();
        window.reset();
        opener.reset();
        SandboxScreenTest::TearDown();
    }

    // Answers what is left open so that nothing waits for a callback: alerts with their cancel button,
    // safe-code screens with theirs, other modal screens dismissed.
    void closeEverything() {
        closeAlerts();
        auto root = window ? window->rootViewController() : nullptr;
        for (int i = 0; root && i < 5; ++i) {
            auto presented = root->presentedViewController();
            if (!presented)
                break;
            if (auto entry = std::dynamic_pointer_cast<zm::SafeCodeEntryController>(presented))
                entry->cancelAction();
            else
                root->dismissViewControllerAnimated(false);
            advance(1);
        }
    }

    ui::Ref<ui::Window> window;
    ui::Ref<OpenerScreen> opener;
};

}  // namespace accounttest
