/*
 * Checks a request queue that holds operations back while suspended and lets the oldest go when
 * too many wait. The requests go to a local HTTP server, which lets a case compare what the queue
 * holds, what the server received and what the handlers reported. The cases run the fixture's loop
 * so that answers can arrive before they are compared.
 */
#include "shopping/search/DroppableNetworkQueue.h"

#include "platform/testing/LoopTest.h"
#include "platform/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zm::DroppableNetworkQueue;

class DroppableNetworkQueueTest : public zmtest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        server.route("/pic", {.body = "picture"});
    }

    // A request for /pic?n=<name> that records its answer (or failure) under its name.
    DroppableNetworkQueue::Operation operation(const std::string& name) {
        DroppableNetworkQueue::Operation made;
        made.request = net::HttpRequest(server.url("/pic?n=" + name));
        // Both handlers append to the fixture's list, so it shows the order of arrival, and the
        // suffix keeps a failure from passing for an answer.
        made.handlers.finished = [this, name](const net::HttpResponse&) { reported.push_back(name); };
        made.handlers.failed = [this, name](const fnd::Error&) { reported.push_back(name + " failed"); };
        made.userInfo = fnd::Value(name);
        return made;
    }
    // A query reads "n=r3"; cutting its first two characters leaves the name given to operation().
    std::vector<std::string> sentNames() const {
        std::vector<std::string> names;
        for (const auto& request : server.requests())
            names.push_back(request.query.substr(2));
        return names;
    }

    zmtest::TestHttpServer server;
    std::vector<std::string> reported;
};

TEST_F(DroppableNetworkQueueTest, SuspendedQueueHoldsTheNewestAndRunsThemInOrderOnResume) {
    // The 1 is not the number of operations that may be held: that limit reads 5 on the next line.
    DroppableNetworkQueue queue("DroppableNetworkQueueTest.hold", 1);
    EXPECT_EQ(queue.maxQueuedOperationCount(), 5);
    queue.setSuspended(true);
    // Seven adds against a limit of five: r6 pushes out r1 and r7 pushes out r2, and the others
    // keep their order.
    for (int i = 1; i <= 7; ++i)
        queue.addOperation(operation("r" + std::to_string(i)));

    std::vector<std::string> held;
    for (const auto& op : queue.queuedOperations())
        held.push_back(op.userInfo.stringValue());
    EXPECT_EQ(held, (std::vector<std::string>{"r3", "r4", "r5", "r6", "r7"}));
    // The loop runs while the queue is suspended, so the zero below shows that nothing was sent,
    // not that nothing had time to be.
    runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);

    // Resuming hands over the held operations at once; the list is empty before the loop runs
    // again.
    queue.setSuspended(false);
    EXPECT_TRUE(queue.queuedOperations().empty());
    ASSERT_TRUE(runUntil([&] { return reported.size() == 5; }));
    const std::vector<std::string> expected{"r3", "r4", "r5", "r6", "r7"};
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(sentNames(), expected) << "r1 and r2 are never sent";
}

TEST_F(DroppableNetworkQueueTest, AddingWhileRunningPassesStraightOn) {
    DroppableNetworkQueue queue("DroppableNetworkQueueTest.running");
    queue.setMaxQueuedOperationCount(0);
    EXPECT_EQ(queue.maxQueuedOperationCount(), 1) << "at least one is held";
    queue.addOperation(operation("now"));
    EXPECT_TRUE(queue.queuedOperations().empty());
    ASSERT_TRUE(runUntil([&] { return reported.size() == 1; }));
    EXPECT_EQ(reported, (std::vector<std::string>{"now"}));
}

TEST_F(DroppableNetworkQueueTest, CancellingDropsTheHeldAndNothingReports) {
    DroppableNetworkQueue queue("DroppableNetworkQueueTest.cancel");
    queue.setSuspended(true);
    queue.addOperation(operation("held"));
    queue.cancelAllOperations();
    queue.setSuspended(false);
    // The queue is open again by now, so a cancelled request that had survived would show up
    // during this second.
    advance(1);
    runUntilIdle();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
