/*
 * Checks HttpQueue under load: its limit and order, how workers come and go, reuse of connections,
 * time-outs, cancelling, superseding, owners, suspending and the registry of named queues.
 * Exchanges run on worker threads and their reports arrive through the main loop, so the tests
 * drive that loop with runUntil and record results in Reports. The server's held /slow route
 * freezes exchanges in progress, which lets a test look at a queue in a known state. Request
 * counts, queries and client ports then show what went out and over which connection.
 */
#include "platform/net/HttpQueue.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/HttpActivity.h"
#include "platform/net/Reachability.h"

#include "NetTest.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <set>
#include <thread>
#include <vector>
#include <string>
#include <mutex>

namespace {

using net::HttpCaller;
using net::HttpErrorKind;
using net::HttpRequest;
using nettest::Reports;

// Two routes serve most tests: /slow is held by the server until a test releases it, so an
// exchange can be kept running as long as needed, and /fast answers at once.
class HttpQueueTest : public nettest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        server.route("/slow", {.body = "slow answer", .hold = true});
        server.route("/fast", {.body = "fast answer"});
    }
};

TEST_F(HttpQueueTest, RunsAtMostItsLimitAtOnceFirstInFirstOut) {
    auto queue = makeQueue(4);
    // Sized before the loop and never resized, because each set of handlers writes into its own
    // element later on.
    std::vector<Reports> reports(5);
    for (int i = 0; i < 5; ++i)
        queue->send(HttpRequest(server.url("/slow?n=" + std::to_string(i))), recordInto(reports[i]));

    // The fifth exchange cannot reach the server, so four held requests together with one waiting
    // is the steady state, and the counts below do not depend on timing.
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 4; }));
    EXPECT_EQ(queue->runningCount(), 4u);
    EXPECT_EQ(queue->waitingCount(), 1u);
    EXPECT_EQ(server.requestCount(), 4u);

    server.release("/slow");
    // One release lets a single answer go. Its worker then takes the fifth exchange, which brings
    // the held count back to 4 and the total to 5.
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 4 && server.requestCount() == 5; }));
    EXPECT_EQ(server.requests()[4].query, "n=4"); // the one that waited goes next
    EXPECT_EQ(queue->waitingCount(), 0u);
    EXPECT_TRUE(runUntil([&] {
        return std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.done(); }) == 1;
    }));

    // Releases on each pass and not once, so that a request which reaches the server after one
    // release is freed by the next.
    ASSERT_TRUE(runUntil([&] {
        server.releaseAll();
        return std::all_of(reports.begin(), reports.end(), [](auto& r) { return r.done(); });
    }));
    for (const auto& r : reports) {
        EXPECT_EQ(r.started, 1);
        ASSERT_TRUE(r.response);
        EXPECT_EQ(nettest::text(*r.response), "slow answer");
        // Workers run the exchanges, but the handlers must be called on the main thread.
        EXPECT_TRUE(r.allOnMainThread);
    }
}

// The heaps (arenas) the allocator holds for the process's threads; it never gives one back.
std::size_t heapArenas() {
    // open_memstream allocates the buffer and may move it as it grows, so text and size are valid
    // only after the stream is closed. The copy has to be made before free().
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    // A count of 0 stands for failure; the test demands more than 0, so a failed measurement
    // cannot pass as two equal ones.
    if (!out)
        return 0;
    malloc_info(0, out);
    std::fclose(out);
    const std::string xml(text, size);
    std::free(text);
    std::size_t count = 0;
    // Counts the opening tags in the allocator's XML report. The search goes on one character past
    // the last hit, or it would find the same tag for ever.
    for (std::size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1))
        ++count;
    return count;
}

// Workers are made as exchanges wait, up to the limit, and all leave once idle (a queue a screen used once holds
// no threads for the rest of the run); the next burst makes them again, runs at the full width and takes over
// the heaps the last ones left, so bursts do not add up. Each burst is as wide as the loopback server's threads,
// so that all of those have made their own heaps in the first one.
TEST_F(HttpQueueTest, IdleWorkersLeaveAndTheNextBurstComesBackOnTheirHeaps) {
    constexpr int kWidth = 16;
    auto queue = makeQueue(kWidth);
    std::vector<std::size_t> arenas;
    for (int burst = 0; burst < 2; ++burst) {
        SCOPED_TRACE(burst);
        std::vector<Reports> reports(kWidth);
        for (int i = 0; i < kWidth; ++i)
            queue->send(HttpRequest(server.url("/slow?n=" + std::to_string(i))), recordInto(reports[i]));
        // With all 16 requests held at once no worker can serve two of them, so the queue is
        // forced to its full width.
        ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == kWidth; }));
        EXPECT_EQ(queue->workerCount(), static_cast<std::size_t>(kWidth));
        server.releaseAll();
        ASSERT_TRUE(runUntil([&] { return std::all_of(reports.begin(), reports.end(), [](auto& r) { return r.done(); }); }));
        for (const auto& r : reports)
            EXPECT_TRUE(r.response);
        // The heaps are counted only after the workers have left, because the question is whether
        // the next burst's threads take over heaps that are free.
        ASSERT_TRUE(runUntil([&] { return queue->workerCount() == 0; }));
        arenas.push_back(heapArenas());
    }
    EXPECT_GT(arenas[0], 0u);
    // Equal and not merely close: had the second burst's 16 workers needed new heaps, the count
    // would have grown.
    EXPECT_EQ(arenas[1], arenas[0]);
    // One more exchange shows that a queue whose workers have left twice still makes a new one.
    Reports last;
    queue->send(HttpRequest(server.url("/fast")), recordInto(last));
    ASSERT_TRUE(runUntil([&] { return last.done(); }));
    EXPECT_TRUE(last.response);
}

// A worker that leaves keeps nothing, but its connection stays open: the next exchange after a pause goes out on it,
// as a person's next tap after reading a screen would.
TEST_F(HttpQueueTest, TheExchangeAfterAnIdlePauseGoesOutOnTheLastConnection) {
    server.keepConnections(5);  // longer than a worker's idle life
    auto queue = makeQueue(2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Reports report;
        queue->send(HttpRequest(server.url("/fast")), recordInto(report));
        ASSERT_TRUE(runUntil([&] { return report.done(); }));
        ASSERT_TRUE(report.response);
        // Without this wait the second exchange could go to the worker that is still there, and
        // the test would show nothing about a connection outliving its worker.
        ASSERT_TRUE(runUntil([&] { return queue->workerCount() == 0; }));
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // A port of 0 would mean the server did not learn it, and two zeros would compare as equal.
    EXPECT_NE(requests[0].clientPort, 0);
    // The client's port belongs to one TCP connection, so the same port means that no new
    // connection was opened.
    EXPECT_EQ(requests[1].clientPort, requests[0].clientPort);
}

// A worker that left hands its transfer to the next worker of any queue: another queue's exchange, queued or
// synchronous, goes out on the connection the first one opened.
TEST_F(HttpQueueTest, AnotherQueuesExchangeGoesOutOnTheConnectionALeftWorkerOpened) {
    server.keepConnections(5);  // longer than a worker's idle life
    for (const bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "synchronous" : "queued");
        // New queues in each round, so the second one has no worker or history of its own to draw
        // on.
        auto first = makeQueue(2);
        Reports report;
        first->send(HttpRequest(server.url("/fast")), recordInto(report));
        ASSERT_TRUE(runUntil([&] { return report.done(); }));
        ASSERT_TRUE(report.response);
        // The transfer is handed on when the worker leaves, so the second queue must not start
        // before that.
        ASSERT_TRUE(runUntil([&] { return first->workerCount() == 0; }));
        auto second = makeQueue(2);
        if (synchronous) {
            EXPECT_TRUE(second->sendSynchronous(HttpRequest(server.url("/fast"))));
        } else {
            Reports next;
            second->send(HttpRequest(server.url("/fast")), recordInto(next));
            ASSERT_TRUE(runUntil([&] { return next.done(); }));
            ASSERT_TRUE(next.response);
        }
        const auto requests = server.requests();
        // The server's list grows over both rounds, two requests in each, so the checks compare
        // the last two entries and not fixed positions.
        ASSERT_GE(requests.size(), 2u);
        EXPECT_NE(requests.back().clientPort, 0);
        EXPECT_EQ(requests.back().clientPort, requests[requests.size() - 2].clientPort);
    }
}

// However many queues' workers opened them, the process keeps a bounded number of idle transfers, and so of open
// connections, once those workers have left: of a burst wider than that, the next burst finds at most that many.
TEST_F(HttpQueueTest, TheConnectionsKeptForLaterAreBoundedForTheProcess) {
    server.keepConnections(8);
    // Four more than the process keeps, so that at least four connections of the first burst have
    // to be closed.
    constexpr std::size_t kWidth = net::kKeptIdleTransfers + 4;
    std::vector<std::shared_ptr<net::HttpQueue>> queues;
    // Queues of width one make each exchange run on a different queue's worker, which shows that
    // the limit belongs to the process and not to a queue.
    for (std::size_t i = 0; i < kWidth; ++i)
        queues.push_back(makeQueue(1));
    std::vector<std::set<int>> ports;
    for (int burst = 0; burst < 2; ++burst) {
        SCOPED_TRACE(burst);
        // Marks where this burst begins in the server's growing list, so that the ports of the two
        // bursts are gathered separately.
        const std::size_t before = server.requestCount();
        std::vector<Reports> reports(kWidth);
        for (std::size_t i = 0; i < kWidth; ++i)
            queues[i]->send(HttpRequest(server.url("/slow")), recordInto(reports[i]));
        // Held together, the exchanges cannot share a connection one after the other; each has to
        // have its own, which is why the first burst must show kWidth different ports.
        ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == kWidth; }));
        const auto requests = server.requests();
        ports.emplace_back();
        for (std::size_t i = before; i < requests.size(); ++i)
            ports.back().insert(requests[i].clientPort);
        server.releaseAll();
        ASSERT_TRUE(runUntil([&] { return std::all_of(reports.begin(), reports.end(), [](auto& r) { return r.done(); }); }));
        for (const auto& r : reports)
            EXPECT_TRUE(r.response);
        // Connections are given back as workers leave, so the next burst waits until no queue has
        // a worker.
        ASSERT_TRUE(runUntil([&] {
            return std::all_of(queues.begin(), queues.end(), [](auto& q) { return q->workerCount() == 0; });
        }));
    }
    EXPECT_EQ(ports[0].size(), kWidth);
    const auto reused = std::count_if(ports[1].begin(), ports[1].end(), [&](int port) { return ports[0].contains(port); });
    // Both limits are needed: without a lower one, a process that kept no connection at all would
    // pass.
    EXPECT_GT(reused, 0);
    EXPECT_LE(static_cast<std::size_t>(reused), net::kKeptIdleTransfers);
}

TEST_F(HttpQueueTest, TimeOutIsItsOwnKindApartFromARefusedConnection) {
    auto queue = makeQueue(4, 0.3); // the queue's default time-out applies
    Reports timedOut, refused, perRequest;
    queue->send(HttpRequest(server.url("/slow")), recordInto(timedOut));
    // A port on which nothing listens refuses at once, so this failure is not a matter of time.
    queue->send(HttpRequest("http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + "/"),
                recordInto(refused));
    HttpRequest shortOne(server.url("/slow"));
    // The request's own 0.2 seconds must override the queue's 30, or the wait below would see no
    // report for half a minute.
    shortOne.setTimeout(0.2);
    // The handle to this queue is dropped at once, yet the exchange has to report. It depends on
    // makeQueue's queue being kept alive elsewhere, as a queue that goes away cancels its
    // exchanges.
    makeQueue(4, 30.0)->send(shortOne, recordInto(perRequest));

    ASSERT_TRUE(runUntil([&] { return timedOut.done() && refused.done() && perRequest.done(); }));
    ASSERT_TRUE(timedOut.error && refused.error && perRequest.error);
    EXPECT_EQ(net::httpErrorKind(*timedOut.error), HttpErrorKind::TimedOut);
    EXPECT_EQ(net::httpErrorKind(*perRequest.error), HttpErrorKind::TimedOut);
    EXPECT_EQ(net::httpErrorKind(*refused.error), HttpErrorKind::Transport);
    EXPECT_EQ(refused.error->domain, "net.http");
    EXPECT_FALSE(refused.error->message.empty());
    EXPECT_TRUE(timedOut.allOnMainThread && refused.allOnMainThread);
    // The timed-out exchanges are over for the client, but the server still holds their answers.
    server.releaseAll();
}

TEST_F(HttpQueueTest, ACutNetworkFailsNewAndRunningExchangesUntilItComesBack) {
    auto queue = makeQueue(4);
    Reports running, refused, after;
    queue->send(HttpRequest(server.url("/slow")), recordInto(running));
    // The exchange must be under way before the cut, or the test would have two new ones and no
    // running one.
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 1; }));
    net::Reachability::setNetworkCut(true);
    queue->send(HttpRequest(server.url("/fast")), recordInto(refused));
    ASSERT_TRUE(runUntil([&] { return running.done() && refused.done(); }));
    // Read while the network is cut but checked only afterwards. The cut is a static switch, so it
    // is lifted before the checks that could leave the test early and pass it on to the next one.
    const bool wasReachable = net::Reachability::reachabilityForInternetConnection()->isReachable();
    net::Reachability::setNetworkCut(false);
    server.releaseAll();
    EXPECT_FALSE(wasReachable);
    for (const Reports* r : {&running, &refused}) {
        ASSERT_TRUE(r->error);
        EXPECT_EQ(net::httpErrorKind(*r->error), HttpErrorKind::Transport);
        EXPECT_EQ(r->error->message, net::Reachability::kUnreachableMessage);
    }
    // The one request is /slow, sent before the cut.
    EXPECT_EQ(server.requestCount(), 1u) << "nothing went out while cut";

    queue->send(HttpRequest(server.url("/fast")), recordInto(after));
    ASSERT_TRUE(runUntil([&] { return after.done(); }));
    ASSERT_TRUE(after.response);
    EXPECT_EQ(nettest::text(*after.response), "fast answer");
}

TEST_F(HttpQueueTest, CancelledExchangesNeverReportWhetherWaitingOrRunning) {
    // With a width of one the second exchange has to wait, which gives one running and one waiting
    // for the two kinds of cancel.
    auto queue = makeQueue(1);
    Reports running, waiting, after;
    const auto runningToken = queue->send(HttpRequest(server.url("/slow")), recordInto(running));
    const auto waitingToken = queue->send(HttpRequest(server.url("/fast")), recordInto(waiting));
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 1; }));

    // The waiting one goes first. Cancelling the running one would free the worker, which could
    // then send the other before it was cancelled.
    queue->cancel(waitingToken);
    EXPECT_EQ(queue->waitingCount(), 0u);
    queue->cancel(runningToken);
    ASSERT_TRUE(runUntil([&] { return queue->runningCount() == 0; })); // stopped without the server's answer
    // The server is still holding its answer, so the worker was stopped from the client's side and
    // did not just come to its end.
    EXPECT_EQ(server.heldCount("/slow"), 1u);

    queue->send(HttpRequest(server.url("/fast")), recordInto(after));
    ASSERT_TRUE(runUntil([&] { return after.done(); }));
    server.releaseAll();
    // Gives any late report a chance to arrive before the test claims that there was none.
    runUntilIdle();
    EXPECT_FALSE(running.done());
    EXPECT_FALSE(waiting.done());
    EXPECT_EQ(server.requestCount("/fast"), 1u); // the cancelled waiting one was never sent
    ASSERT_TRUE(after.response);
    EXPECT_EQ(after.response->statusCode, 200);
}

TEST_F(HttpQueueTest, ExchangesInProgressCountEveryQueueUntilDeliveredCancelledOrGone) {
    // The count is process-wide and may include exchanges from elsewhere, so the checks compare
    // with this starting value.
    const std::size_t before = net::exchangesInProgress();
    auto first = net::HttpQueue::create("ExchangesInProgress", 1);  // outside the registry: it can go
    auto second = makeQueue(1);
    Reports slow, fast, dropped;
    const auto slowToken = first->send(HttpRequest(server.url("/slow")), recordInto(slow));
    second->send(HttpRequest(server.url("/fast")), recordInto(fast));
    EXPECT_EQ(net::exchangesInProgress(), before + 2);

    // Answered but not yet delivered on the main loop still counts.
    ASSERT_TRUE(server.waitForRequests(2));
    // Waits without running the main loop, so the worker can finish but its report cannot be
    // delivered. runUntil would deliver it and lose the very state to be checked.
    while (second->runningCount() != 0)
        std::this_thread::yield();
    EXPECT_EQ(net::exchangesInProgress(), before + 2);
    ASSERT_TRUE(runUntil([&] { return fast.done(); }));
    EXPECT_EQ(net::exchangesInProgress(), before + 1);

    first->cancel(slowToken);
    // Cancelling lowers the count at once and not when the worker has stopped.
    EXPECT_EQ(net::exchangesInProgress(), before);

    // A queue that goes away takes its waiting exchanges with it.
    first->send(HttpRequest(server.url("/slow")), recordInto(dropped));
    // The queue has a width of one, so one of these exchanges can run while the other waits, and
    // destroying the queue must account for both.
    first->send(HttpRequest(server.url("/fast")), recordInto(dropped));
    EXPECT_EQ(net::exchangesInProgress(), before + 2);
    first.reset();
    EXPECT_EQ(net::exchangesInProgress(), before);
    server.releaseAll();
    runUntilIdle();
    EXPECT_FALSE(dropped.done());
}

// A watcher hears each exchange asked of any queue, sent or synchronous, on the asking thread before it goes
// out, until its handle goes; a second watcher hears the same meanwhile, and its end leaves the first one hearing.
TEST_F(HttpQueueTest, AWatcherHearsEveryExchangeAskedBeforeItGoesOut) {
    // The watchers are called on whichever thread asks, and one exchange below is asked from
    // another thread, so the lists need a lock.
    std::mutex mutex;
    std::vector<std::string> heard;
    std::vector<std::size_t> sentBefore;
    auto watching = net::watchExchanges([&](const HttpRequest& request) {
        std::lock_guard lock(mutex);
        heard.push_back(request.url());
        // Records how many requests the server had seen at the moment of the call, as evidence of
        // the order.
        sentBefore.push_back(server.requestCount());
    });
    std::vector<std::string> heardBySecond;
    auto second = net::watchExchanges([&](const HttpRequest& request) {
        std::lock_guard lock(mutex);
        heardBySecond.push_back(request.url());
    });
    auto queue = makeQueue(2);
    Reports sent;
    queue->send(HttpRequest(server.url("/fast?method=a.b")), recordInto(sent));
    // Joined at once, so the order in which the two exchanges are asked, and so heard, is fixed.
    std::thread([&] { (void)queue->sendSynchronous(HttpRequest(server.url("/fast"))); }).join();
    ASSERT_TRUE(runUntil([&] { return sent.done(); }));
    // Dropping the handle ends this watcher alone; the next exchange must still reach the first
    // one.
    second.reset();
    Reports afterSecond;
    queue->send(HttpRequest(server.url("/fast?first")), recordInto(afterSecond));
    ASSERT_TRUE(runUntil([&] { return afterSecond.done(); }));
    watching.reset();
    Reports unheard;
    queue->send(HttpRequest(server.url("/fast?unheard")), recordInto(unheard));
    ASSERT_TRUE(runUntil([&] { return unheard.done(); }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(heard, (std::vector<std::string>{server.url("/fast?method=a.b"), server.url("/fast"),
                                                   server.url("/fast?first")}));
        EXPECT_EQ(heardBySecond, (std::vector<std::string>{server.url("/fast?method=a.b"), server.url("/fast")}));
        // Only the first entry has a certain value. By the later calls earlier exchanges may or
        // may not have reached the server.
        ASSERT_EQ(sentBefore.size(), 3u);
        EXPECT_EQ(sentBefore[0], 0u) << "heard before the server saw it";
    }
}

TEST_F(HttpQueueTest, CancelAfterTheAnswerCameButBeforeDeliveryReportsNothing) {
    auto queue = makeQueue(4);
    // The owner's value does not matter; it is there to give the two sends the same identity.
    auto owner = std::make_shared<int>(0);
    Reports cancelled, superseded, newer;
    const auto token = queue->send(HttpRequest(server.url("/fast")), recordInto(cancelled));
    queue->send(HttpRequest(server.url("/fast")), recordInto(superseded), HttpCaller{owner, true});
    // The workers are done and their reports wait in the loop, which has not run yet.
    ASSERT_TRUE(server.waitForRequests(2));
    // Spins without running the loop, for that would deliver the reports which the test wants to
    // find still waiting.
    while (queue->runningCount() != 0 || queue->waitingCount() != 0)
        std::this_thread::yield();
    // Two finished exchanges, each with a started and a finished report, make four tasks.
    EXPECT_GE(loop().pendingTaskCount(), 4u);

    // The reports are already in the loop, so cancelling has to be checked again when they are
    // delivered; stopping the worker would be too late.
    queue->cancel(token);
    queue->send(HttpRequest(server.url("/fast")), recordInto(newer), HttpCaller{owner, true});
    ASSERT_TRUE(runUntil([&] { return newer.done(); }));
    runUntilIdle();
    // Even the started reports are held back, although the exchanges did in fact run.
    EXPECT_EQ(cancelled.started + superseded.started, 0);
    EXPECT_FALSE(cancelled.done());
    EXPECT_FALSE(superseded.done());
}

TEST_F(HttpQueueTest, ASupersedingSendOfTheSameOwnerReportsOnlyTheNewerAnswer) {
    auto queue = makeQueue(4);
    auto owner = std::make_shared<int>(0);
    auto otherOwner = std::make_shared<int>(0);
    Reports older, newer, other;
    // The true in HttpCaller asks that this send replace an earlier one of the same owner. The
    // other owner sends with it too, to show that the replacing stops at the owner.
    queue->send(HttpRequest(server.url("/slow")), recordInto(older), HttpCaller{owner, true});
    queue->send(HttpRequest(server.url("/slow")), recordInto(other), HttpCaller{otherOwner, true});
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 2; }));

    queue->send(HttpRequest(server.url("/fast")), recordInto(newer), HttpCaller{owner, true});
    ASSERT_TRUE(runUntil([&] { return newer.done(); }));
    // Waits for the running count as well, so the superseded exchange has ended and could have
    // reported if it were going to.
    ASSERT_TRUE(runUntil([&] {
        server.releaseAll();
        return other.done() && queue->runningCount() == 0;
    }));
    runUntilIdle();
    EXPECT_FALSE(older.done());
    EXPECT_EQ(older.started, 1); // it had started before it was superseded
    ASSERT_TRUE(newer.response);
    EXPECT_EQ(nettest::text(*newer.response), "fast answer");
    EXPECT_TRUE(other.response); // another owner's exchange is not touched
}

TEST_F(HttpQueueTest, NothingReachesAnOwnerThatIsGone) {
    auto queue = makeQueue(4);
    auto owner = std::make_shared<int>(0);
    Reports reports;
    // Without the flag, HttpCaller just ties the exchange to its owner's life.
    queue->send(HttpRequest(server.url("/slow")), recordInto(reports), HttpCaller{owner});
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 1; }));
    // Must destroy the owner: the queue may hold just a weak reference, or the report would still
    // be delivered.
    owner.reset();
    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return queue->runningCount() == 0; }));
    runUntilIdle();
    EXPECT_FALSE(reports.done());
}

TEST_F(HttpQueueTest, OwnerIsKeptAliveWhileItsHandlerRuns) {
    auto queue = makeQueue(4);
    auto owner = std::make_shared<std::string>("owner");
    // Observes the owner without keeping it alive.
    std::weak_ptr<std::string> watch = owner;
    bool ownerAliveAfterDrop = false;
    Reports reports;
    auto handlers = recordInto(reports);
    // The recording handler is copied out before it is replaced, because the new one calls it at
    // the end.
    auto record = handlers.finished;
    handlers.finished = [&, record](const net::HttpResponse& response) {
        owner.reset(); // the handler drops the last outside reference
        // True only if the queue itself holds a reference during the call. Otherwise the line
        // before would have destroyed the owner in the middle of its own handler.
        ownerAliveAfterDrop = !watch.expired();
        record(response);
    };
    queue->send(HttpRequest(server.url("/fast")), handlers, HttpCaller{owner});
    ASSERT_TRUE(runUntil([&] { return reports.done(); }));
    EXPECT_TRUE(ownerAliveAfterDrop);
    // That reference must be given up after the call, or each exchange would leak its owner.
    EXPECT_TRUE(watch.expired());
}

TEST_F(HttpQueueTest, SynchronousExchangeFromAWorkerThreadWhileTheLoopRuns) {
    auto queue = makeQueue(4);
    Reports async;
    queue->send(HttpRequest(server.url("/fast")), recordInto(async));

    std::atomic<bool> done{false};
    std::optional<fnd::Result<net::HttpResponse>> outcome;
    std::thread worker([&] {
        // The result is stored before done is set, and the main thread reads it only after seeing
        // done and joining, so the two never touch it at the same time.
        outcome.emplace(queue->sendSynchronous(HttpRequest(server.url("/fast?sync=1"))));
        done = true;
    });
    // Waits by running the loop, so the queued exchange is delivered while the other thread is
    // blocked in its own.
    ASSERT_TRUE(runUntil([&] { return done.load() && async.done(); }));
    worker.join();
    ASSERT_TRUE(outcome && outcome->ok()) << outcome->error().describe();
    EXPECT_EQ(nettest::text(outcome->value()), "fast answer");
    EXPECT_TRUE(async.response);

    // From the main thread it answers before returning.
    auto direct = queue->sendSynchronous(HttpRequest(server.url("/fast")));
    ASSERT_TRUE(direct.ok());
    EXPECT_EQ(direct->statusCode, 200);
}

TEST_F(HttpQueueTest, SynchronousExchangeWithATokenCanBeCancelledFromTheMainThread) {
    auto queue = makeQueue(4);
    // The token is made beforehand because sendSynchronous returns only when the exchange is over,
    // too late to hand one out.
    const auto token = net::HttpQueue::makeToken();
    std::atomic<bool> done{false};
    std::optional<fnd::Result<net::HttpResponse>> outcome;
    std::thread worker([&] {
        outcome.emplace(queue->sendSynchronous(HttpRequest(server.url("/slow")), token));
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 1; }));
    queue->cancel(token);
    ASSERT_TRUE(runUntil([&] { return done.load(); }));
    worker.join();
    ASSERT_TRUE(outcome && !outcome->ok());
    // A cancelled queued exchange stays silent, but here a thread is waiting for the return value,
    // so it gets an error of its own kind.
    EXPECT_EQ(net::httpErrorKind(outcome->error()), HttpErrorKind::Cancelled);
    server.releaseAll();
}

TEST_F(HttpQueueTest, AnswerOverTheQueuesContentLengthFails) {
    server.route("/big", {.body = std::string(100, 'x')});
    auto limited = makeQueue(4);
    // The answer has 100 bytes, ten times this limit. The other queue fetches the same route
    // without it, so the failure comes from the setting and not from the route.
    limited->setMaxContentLength(10);
    Reports tooBig, unlimited;
    limited->send(HttpRequest(server.url("/big")), recordInto(tooBig));
    makeQueue(4)->send(HttpRequest(server.url("/big")), recordInto(unlimited));
    ASSERT_TRUE(runUntil([&] { return tooBig.done() && unlimited.done(); }));
    ASSERT_TRUE(tooBig.error);
    EXPECT_EQ(net::httpErrorKind(*tooBig.error), HttpErrorKind::Transport);
    ASSERT_TRUE(unlimited.response);
    EXPECT_EQ(unlimited.response->body.size(), 100u);
}

TEST_F(HttpQueueTest, NamedQueueIsSharedAndKeepsItsFirstSettings) {
    static int round = 0; // a name of its own in every run of the test within one process
    // A named queue outlives the test: a second round under the same name would find the time-out
    // of 20 set below in place of 7.
    const std::string name = "HttpQueueTest.shared." + std::to_string(round++);
    auto first = net::HttpQueue::named(name, 3, 7.0);
    auto again = net::HttpQueue::named(name, 9, 1.0);
    // The second call's 9 and 1.0 are ignored because the name already exists; they count only
    // when a queue is first made.
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->maxConcurrentExchanges(), 3);
    EXPECT_DOUBLE_EQ(again->defaultTimeout(), 7.0);
    again->setDefaultTimeout(20.0);
    again->setMaxContentLength(0);
    // Both handles point to one queue, so a setter used through either is seen through the other.
    EXPECT_DOUBLE_EQ(first->defaultTimeout(), 20.0);
}

TEST_F(HttpQueueTest, SuspendedQueueStartsNothingUntilResumedThenKeepsTheOrder) {
    // With a width of one the order at the server is the order of starting; wider queues could let
    // requests overtake each other.
    auto queue = makeQueue(1);
    queue->setSuspended(true);
    std::vector<Reports> reports(3);
    for (int i = 0; i < 3; ++i)
        queue->send(HttpRequest(server.url("/fast?n=" + std::to_string(i))), recordInto(reports[i]));
    // Gives a queue that ignored the suspension both clock time and loop turns in which to start
    // something.
    advance(1);
    runUntilIdle();
    EXPECT_TRUE(queue->isSuspended());
    EXPECT_EQ(queue->waitingCount(), 3u);
    EXPECT_EQ(server.requestCount(), 0u);

    queue->setSuspended(false);
    ASSERT_TRUE(runUntil([&] { return std::all_of(reports.begin(), reports.end(), [](auto& r) { return r.done(); }); }));
    ASSERT_EQ(server.requestCount(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(server.requests()[i].query, "n=" + std::to_string(i));
}

TEST_F(HttpQueueTest, SuspendingLetsARunningExchangeFinish) {
    auto queue = makeQueue(1);
    Reports running, waiting;
    queue->send(HttpRequest(server.url("/slow")), recordInto(running));
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 1; }));
    // Set while /slow is running and before /fast is sent, so one exchange falls on each side of
    // the suspension.
    queue->setSuspended(true);
    queue->send(HttpRequest(server.url("/fast")), recordInto(waiting));
    server.release("/slow");
    ASSERT_TRUE(runUntil([&] { return running.done(); }));
    EXPECT_TRUE(running.response);
    runUntilIdle();
    EXPECT_FALSE(waiting.done());
    // Still waiting and neither dropped nor failed: it would go out if the queue were resumed.
    EXPECT_EQ(queue->waitingCount(), 1u);
}

TEST_F(HttpQueueTest, AQueueOfItsOwnIsOutsideTheRegistryAndCancelsWhenItGoes) {
    auto own = net::HttpQueue::create("HttpQueueTest.own", 2, 5.0);
    // The registry knows nothing of a queue made by create(), so asking for the same name makes
    // another one.
    EXPECT_NE(own, net::HttpQueue::named("HttpQueueTest.own"));
    EXPECT_EQ(own->maxConcurrentExchanges(), 2);
    Reports held;
    own->send(HttpRequest(server.url("/slow")), recordInto(held));
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 1; }));
    own.reset();  // stops the exchange and joins the workers
    // The held answer is let go only after the queue is gone, so a late answer has nobody left to
    // report to.
    server.releaseAll();
    runUntilIdle();
    EXPECT_FALSE(held.done());
}

} // namespace
