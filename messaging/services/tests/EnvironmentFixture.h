#pragma once
// A messaging environment of its own per test over its own store manager, with a fresh keychain and user
// defaults in the test's data folder.

#include "messaging/services/DataEnvironment.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/AppTest.h"

#include <memory>

namespace zm::msg::testing {

class EnvironmentTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        zmtest::AppTest::SetUp();
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
        manager = std::make_unique<QNManagedObjectContextManager>();
        start();
    }
    void TearDown() override {
        manager->resetManagedObjectContexts();
        runUntilIdle();
        environment.reset();
        manager.reset();
        fnd::UserDefaults::resetStandardUserDefaults();
        zmtest::AppTest::TearDown();
    }

    void start() {
        environment = std::make_shared<DataEnvironment>(*manager);
        environment->install();
    }
    // A new run of the process: the user defaults are read again from disk, the environment made anew.
    void restart() {
        manager->resetManagedObjectContexts();
        fnd::UserDefaults::resetStandardUserDefaults();
        start();
    }
    void login(const std::string& userId = "cnzumarotester", const std::string& token = "token-1") {
        environment->saveLoginedUserInfo("cnzumarotester-login", userId, "Tester", token,
                                         fnd::Array{"10.0.0.1:8000", "10.0.0.2:8000"});
    }

    std::unique_ptr<QNManagedObjectContextManager> manager;
    std::shared_ptr<DataEnvironment> environment;
};

}  // namespace zm::msg::testing
