#pragma once
// The shopping screens' tests against the in-process sandbox: the toolkit's screen test with the core's
// classes, a reachable network, the sandbox on free ports with the shipped settings' addresses moved to it, and
// a logged-out gateway session set up from those settings.

#include "core/CoreClasses.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "core/ZMSession.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/testing/SandboxFixture.h"
#include "shopping/testing/SandboxAccounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace shoptest {

class SandboxScreenTest : public zm::sandboxtest::SandboxFixture<ui::testing::ScreenTest> {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        zm::core::registerClasses();
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        zm::RYX::clearSession();
        ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
        zm::ZMSession::resetForTesting();
    }
    // Subclasses close what they opened first (closeAlerts, settle, their windows).
    void TearDown() override {
        zm::RYX::clearSession();
        zm::ZMSession::resetForTesting();
        net::Reachability::setStatusForTesting(std::nullopt);
        SandboxFixture::TearDown();
    }

    // The session values of a sandbox account (settings "sandbox.accounts"), as after a login in an earlier run.
    static void logInAs(std::size_t index) {
        shoptest::logInAsSandboxAccount(index);
    }

    // Serves the main loop until no request is in flight; answers may ask for more (a table laid out asks for
    // its next page on the following turn).
    void settle() {
        // A request counts until its answer has been handled: the queue's own counts drop while the answer
        // is still on its way to the main loop.
        const auto busy = [] { return zm::RYXRequest::requestsInFlight() != 0; };
        for (int round = 0; round < 8; ++round) {
            runUntilIdle();
            ui::View::flushPendingUpdates();
            runUntilIdle();
            if (!busy())
                break;
            (void)runUntil([&] { return !busy(); });
        }
    }

    // Answers the alerts left open with their cancel button.
    void closeAlerts() {
        for (int i = 0; i < 10; ++i) {
            auto alert = ui::testing::currentAlert();
            if (!alert)
                break;
            alert->dismissWithClickedButtonIndex(std::max(alert->cancelButtonIndex(), 0), false);
            runUntilIdle();
        }
    }

    // The title of the alert on screen, or "" without one.
    static std::string alertTitle() {
        auto alert = ui::testing::currentAlert();
        return alert ? alert->title() : std::string();
    }
};

}  // namespace shoptest
