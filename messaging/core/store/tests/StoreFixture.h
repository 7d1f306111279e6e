/*
 * Connects a new manager to a FakeEnvironment for each test and takes both down in a fixed order.
 * A test that changes userId must reset the manager's contexts for the change to take effect.
 * LogCapture works apart from the fixture and collects log lines for as long as it lives.
 */
#pragma once
// A message store manager of its own per test, in the test's data folder, with a settable user id.

#include "messaging/core/store/QNManagedObjectContextManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"

#include <mutex>
#include <string>
#include <vector>

namespace zm::msg::testing {

class FakeEnvironment : public MessageStoreEnvironment {
public:
    std::string userId = "cnzumarotester";
    std::vector<std::string> recorded;

    std::string getUserId() override { return userId; }
    // Only noted, in order of the calls; userId does not change.
    void setDatabaseUserId(const std::string& id) override { recorded.push_back(id); }
};

class LogCapture {
public:
    LogCapture()
        : m_scope([this](fnd::LogLevel, std::string_view, std::string_view text) {
              // Log lines may arrive from other threads while a test is counting.
              std::lock_guard lock(m_mutex);
              m_lines.emplace_back(text);
          }) {}

    std::size_t count(std::string_view prefix) const {
        std::lock_guard lock(m_mutex);
        std::size_t n = 0;
        for (const auto& line : m_lines)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    // Declared last so that it is destroyed first: the sink is gone before the mutex and lines it
    // uses.
    fnd::ScopedLogSink m_scope;
};

class MessageStoreTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        zmtest::AppTest::SetUp();
        environment = std::make_shared<FakeEnvironment>();
        manager = std::make_unique<QNManagedObjectContextManager>();
        manager->setEnvironment(environment);
    }
    void TearDown() override {
        // Pending work is run while the manager still exists, and only then is the manager
        // destroyed.
        manager->resetManagedObjectContexts();
        runUntilIdle();
        manager.reset();
        zmtest::AppTest::TearDown();
    }

    std::string storeFolder(const std::string& userId) const {
        return fnd::Paths::join(fnd::Paths::cachesFolder(), userId);
    }

    std::shared_ptr<FakeEnvironment> environment;
    std::unique_ptr<QNManagedObjectContextManager> manager;
};

}  // namespace zm::msg::testing
