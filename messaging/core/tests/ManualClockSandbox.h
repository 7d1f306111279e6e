#pragma once
// The sandbox on the loopback for messaging tests, its services reading the manual transport clock that the
// clients under test run on; the fixtures of the transport, the contact logic and Messenger all start it so.

#include "messaging/core/ImCommandIds.h"
#include "messaging/core/tests/ManualNetTime.h"

#include "platform/foundation/MainLoop.h"
#include "platform/testing/LoopTest.h"
#include "sandbox/MessagingServer.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace zm::msg::testing {

class ManualClockSandbox {
protected:
    // Starts the sandbox with the stored fixtures; a fatal failure when it cannot start.
    void startSandbox() {
        sandbox::SandboxConfig config;
        config.services.fixturesFolder = sandbox::defaultFixturesFolder();
        config.services.clock = [time = m_time] { return time->now(); };
        auto started = sandbox::SandboxServer::start(config);
        ASSERT_TRUE(started.ok());
        m_sandbox = std::move(*started);
    }

    sandbox::MessagingServer& server() { return m_sandbox->messaging(); }

    // What the messaging server received under the command id, in order.
    std::vector<sandbox::ReceivedMessage> receivedOf(std::uint32_t cmdid) {
        std::vector<sandbox::ReceivedMessage> out;
        for (const auto& m : server().received())
            if (m.cmdid == cmdid)
                out.push_back(m);
        return out;
    }

    // Moves the transport clock in steps, running the main loop, until `done`: only for what needs transport
    // time to pass, since the transport's time-outs run on that clock too.
    bool pumpUntil(const std::function<bool()>& done, double step = 0.25, int maxSteps = 4000) {
        fnd::MainLoop& loop = fnd::MainLoop::main();
        for (int i = 0; i < maxSteps; ++i) {
            loop.runUntilIdle();
            if (done())
                return true;
            m_time->advance(step);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        loop.runUntilIdle();
        return done();
    }

    std::size_t versionChecks() { return receivedOf(kCmdCheckVersion).size(); }

    // Follows a login whose start waits on the transport clock (a back-off, a refused connect's wait, the health
    // pass that notices a lost link), `checksBefore` version checks having reached the server before it: the
    // clock moves in small steps until the login's own check arrives, and the login then runs in real time with
    // the clock standing still, so that its call time-outs cannot overtake the sandbox on a loaded machine.
    bool followLogin(std::size_t checksBefore, const std::function<bool()>& done, double realSeconds = 30) {
        if (!pumpUntil([&] { return done() || versionChecks() > checksBefore; }, 0.05))
            return false;
        return fnd::MainLoop::main().runUntil(done, realSeconds);
    }

    std::shared_ptr<ManualNetTime> m_time = std::make_shared<ManualNetTime>(zmtest::kTestEpoch);
    std::unique_ptr<sandbox::SandboxServer> m_sandbox;
};

}  // namespace zm::msg::testing
