#pragma once
// Tests against the in-process sandbox: the sandbox on free ports, and the shipped settings
// (resources/settings.json) with every address of the sandbox moved to its port, so that the client's own
// addresses reach it.

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/testing/AppTest.h"
#include "sandbox/FaultModes.h"
#include "sandbox/ProcessSwitches.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zm::sandboxtest {

// The port of the sandbox's addresses in the shipped settings.
inline constexpr const char* kShippedSandboxPort = "18080";

// The text of the shipped settings with the sandbox's addresses on that port.
inline fnd::Result<std::string> shippedSettingsOnPort(int port) {
    auto shipped = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), "resources/settings.json"));
    if (!shipped.ok())
        return shipped.error();
    return fnd::stringByReplacingOccurrencesOfString(*shipped, kShippedSandboxPort, std::to_string(port));
}

// When a SandboxFixture starts the sandbox: before every test, or when a test calls startSandbox (fixtures
// whose other tests talk to servers of their own).
enum class SandboxStart { BeforeEachTest, OnDemand };

// A fixture over Base (a zmtest::AppTest): the sandbox started on free ports (before the test, or on demand),
// with the settings moved onto it, and stopped after the test; the switches every sandbox of the process shares
// are back at their start before and after.
template <class Base, SandboxStart start = SandboxStart::BeforeEachTest>
class SandboxFixture : public Base {
protected:
    void SetUp() override {
        zm::sandbox::resetProcessSwitches();
        Base::SetUp();
        if constexpr (start == SandboxStart::BeforeEachTest)
            startSandbox();
    }
    void TearDown() override {
        // Held answers let go first, so that stopping does not wait on them.
        zm::sandbox::resetProcessSwitches();
        if (sandbox)
            sandbox->stop();
        sandbox.reset();
        Base::TearDown();
    }

    // Starts the sandbox and moves the settings onto it (a test checks `sandbox` or wraps the call in
    // ASSERT_NO_FATAL_FAILURE).
    void startSandbox() {
        auto started = zm::sandbox::startOnFreePorts(fnd::Settings::shared());
        ASSERT_TRUE(started.ok()) << started.error().describe();
        sandbox = std::move(*started);
        followSandbox();
    }
    // The shipped settings moved onto the port of `sandbox` (after a test started another one).
    void followSandbox() {
        auto settings = shippedSettingsOnPort(sandbox->port());
        ASSERT_TRUE(settings.ok()) << settings.error().describe();
        useSandboxSettings(*settings);
    }
    // The endpoint's next answer waits (at most half a minute) until letHeldAnswerGo(), so that a test sees the
    // client while it waits, however fast the answer would be.
    void holdNextAnswer(const std::string& endpoint) {
        sandbox->faults().set(endpoint, {zm::sandbox::FaultMode::Slow, 1, 30});
    }
    // Once the held answer's request has arrived, lets it go.
    void letHeldAnswerGo() {
        ASSERT_TRUE(this->runUntil([&] { return sandbox->faults().held() > 0; }));
        sandbox->faults().letHeldGo();
    }
    // Where the settings go: the test's bundle, unless a fixture reads its settings from elsewhere.
    virtual void useSandboxSettings(const std::string& settings) { this->writeBundleFile("settings.json", settings); }

    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
};

}  // namespace zm::sandboxtest
