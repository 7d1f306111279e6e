#pragma once
// A main-loop test with a loopback HTTP server and queues of its own. Every queue a test makes is
// cancelled at the end, so no answer of one test reaches the next.

#include "platform/net/CookieStore.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpQueue.h"
#include "platform/testing/LoopTest.h"
#include "platform/testing/TestHttpServer.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// What one asynchronous exchange reported.
struct Reports {
    int started = 0;
    std::vector<int> heads;  // status codes of the answer heads reported
    std::optional<net::HttpResponse> response;
    std::optional<fnd::Error> error;
    bool allOnMainThread = true;
    bool done() const { return response || error; }
};

class NetTest : public zmtest::LoopTest {
  protected:
    void TearDown() override {
        for (auto& queue : m_queues)
            queue->cancelAll();
        net::CookieStore::shared()->removeAllCookies(); // the loopback's cookies never reach the next test
        zmtest::LoopTest::TearDown();
    }

    // A queue of a name unique to this test.
    std::shared_ptr<net::HttpQueue> makeQueue(int limit = 4, double timeout = 10.0) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        auto queue = net::HttpQueue::named(std::string(info->test_suite_name()) + "." + info->name() + "." +
                                               std::to_string(m_queues.size()),
                                           limit, timeout);
        m_queues.push_back(queue);
        return queue;
    }

    // Handlers that record into reports (which must outlive the exchange or the test's queues).
    net::HttpHandlers recordInto(Reports& reports) {
        const auto testThread = std::this_thread::get_id();
        return {
            .started =
                [&reports, testThread] {
                    reports.started += 1;
                    reports.allOnMainThread &=
                        loop().isMainThread() && std::this_thread::get_id() == testThread;
                },
            .responseHead = [&reports](int status) { reports.heads.push_back(status); },
            .finished =
                [&reports, testThread](const net::HttpResponse& response) {
                    reports.response = response;
                    reports.allOnMainThread &=
                        loop().isMainThread() && std::this_thread::get_id() == testThread;
                },
            .failed =
                [&reports, testThread](const fnd::Error& error) {
                    reports.error = error;
                    reports.allOnMainThread &=
                        loop().isMainThread() && std::this_thread::get_id() == testThread;
                },
        };
    }

    // Sends on a fresh queue and serves the loop until the exchange reports.
    Reports exchange(net::HttpRequest request) {
        Reports reports;
        makeQueue()->send(std::move(request), recordInto(reports));
        EXPECT_TRUE(runUntil([&] { return reports.done(); }));
        return reports;
    }

    net::HttpResponse answer(net::HttpRequest request) {
        auto reports = exchange(std::move(request));
        if (reports.error)
            ADD_FAILURE() << reports.error->describe();
        return reports.response.value_or(net::HttpResponse{});
    }

    static fnd::MainLoop& loop() { return fnd::MainLoop::main(); }

    zmtest::TestHttpServer server;

  private:
    std::vector<std::shared_ptr<net::HttpQueue>> m_queues;
};

inline std::string text(const net::HttpResponse& response) {
    return response.text().value_or("<undecodable>");
}

} // namespace nettest
