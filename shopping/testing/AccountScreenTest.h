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
#include "sandbox/SandboxServer.h"
#include "shopping/account/login/SafeCodeEntryController.h"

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

class AccountScreenTest : public ui::testing::ScreenTest {
protected:
    // The sandbox's accounts: the first logs in with its password, the second first demands a check code.
    static constexpr const char* kUserName = "buyer@sandbox.test";
    static constexpr const char* kPassword = "zumaro密码1";
    static constexpr const char* kNick = "sandbox_buyer";
    static constexpr const char* kCheckCodeUserName = "newcomer@sandbox.test";
    static constexpr const char* kCheckCodePassword = "zumaro密码2";
    static constexpr const char* kCheckCode = "7352";

    void SetUp() override {
        ScreenTest::SetUp();
        zm::core::registerClasses();
        rt::registerClass<OpenerScreen, ui::ViewController>("AccountTestOpener");
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        startSandbox();
        zm::RYX::clearSession();
        ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
        zm::ZMSession::resetForTesting();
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
        zm::RYX::clearSession();
        zm::ZMSession::resetForTesting();
        if (sandbox)
            sandbox->stop();
        sandbox.reset();
        net::Reachability::setStatusForTesting(std::nullopt);
        ScreenTest::TearDown();
    }

    void startSandbox() {
        auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        config->port = 0;
        config->messagingPort = 0;
        auto started = zm::sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        sandbox = std::move(*started);
        const auto shipped = fnd::readFile(fnd::Paths::join(bundleFolder(), "settings.json"));
        ASSERT_TRUE(shipped.ok());
        writeBundleFile("settings.json",
                        fnd::stringByReplacingOccurrencesOfString(*shipped, "18080", std::to_string(sandbox->port())));
    }

    // Answers what is left open so that nothing waits for a callback: alerts with their cancel button,
    // safe-code screens with theirs, other modal screens dismissed.
    void closeEverything() {
        for (int i = 0; i < 10; ++i) {
            auto alert = ui::testing::currentAlert();
            if (!alert)
                break;
            alert->dismissWithClickedButtonIndex(std::max(alert->cancelButtonIndex(), 0), false);
            runUntilIdle();
        }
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

    // Serves the main loop until no request is in flight.
    void settle() {
        const auto queue = zm::RYXRequest::queue();
        const auto busy = [&] { return queue->runningCount() + queue->waitingCount() != 0; };
        for (int round = 0; round < 5 && busy(); ++round) {
            (void)runUntil([&] { return !busy(); });
            runUntilIdle();
        }
    }

    // The test account's session values, as after a login in an earlier run.
    static void logInAs(std::size_t index) {
        const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(index);
        zm::RYX::setSession(account["session"].stringValue());
        zm::RYX::setWapSID(account["sid"].stringValue());
        zm::RYX::setWapECode(account["ecode"].stringValue());
        zm::RYX::setUserNick(account["nick"].stringValue());
    }

    // The title of the alert on screen, or "" without one.
    static std::string alertTitle() {
        auto alert = ui::testing::currentAlert();
        return alert ? alert->title() : std::string();
    }

    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
    ui::Ref<ui::Window> window;
    ui::Ref<OpenerScreen> opener;
};

}  // namespace accounttest
