// The transport's calls and dispatch as the sandbox's messaging server sees them: the send path,
// synchronous, asynchronous and one-way calls, cancelling, the offline call queue, notifies and forced
// disconnects.

#include "messaging/core/CMscHead.h"
#include "messaging/core/INetException.h"
#include "messaging/core/ImCommandIds.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/tests/TransportFixture.h"

#include <algorithm>
#include <future>

namespace zm::msg {
namespace {

using testing::Client;
using testing::Delivery;
using testing::kBuyer;
using testing::kBuyerPassword;
using testing::kSeller;

constexpr std::uint32_t kEchoCmd = kCmdGetContact;  // answered by the test's handler with its own body

// A decrypted body keeps the sender's zero fill up to a whole DES block; field-coded bodies never mind
// it, the raw test bodies here drop it.
std::string unpadded(std::string body) {
    // The emptiness test comes first because back() on an empty string is undefined. A body that
    // really ends in a zero byte would lose it too, so the raw bodies compared through this helper
    // must end in something else.
    while (!body.empty() && body.back() == '\0')
        body.pop_back();
    return body;
}

// Most tests here start from a client that is already logged in; the ones about offline calls,
// thread counts and the login itself build their own.
class CallsTest : public testing::TransportTest {
protected:
    // The echo handler is installed before the login, so the first call a test makes finds it.
    // Passing the server's address spares the allocation request. When this returns, the server
    // has received two messages, CheckVersion and LoginPw, and the tests that wait for a total
    // number of messages count from those two.
    Client& loggedInClient(const std::string& uuid = "uuid-1") {
        server().setAnswerHandler(kEchoCmd, [](const sandbox::ReceivedMessage& m) { return "echo:" + m.body; });
        Client& c = makeClient();
        c.net->initNet(1);
        startLogin(c, kBuyer, kBuyerPassword, {server().address()}, uuid);
        // ASSERT_TRUE needs a function returning void, so a failed login is only recorded here and
        // the test goes on with the client.
        EXPECT_TRUE(loggedIn(c));
        return c;
    }
};

// The limit is exclusive: 256 bytes go out as they are, 257 are compressed. The third body is also
// over the limit but is expected uncompressed, so length alone does not decide.
TEST_F(CallsTest, BodiesAboveTwoHundredFiftySixBytesAreCompressedBeforeTheChecksumAndEncryption) {
    Client& c = loggedInClient();
    const std::string exact(256, 'a');
    const std::string longer(257, 'a');
    std::string incompressible;
    // Each step adds 239 modulo 256, or 240 when i / 3 grows, so the bytes run 0, 239, 222, 206
    // and so on, with no repeated neighbours to compress. The last one, at i = 256, is 85 and not
    // zero, so unpadded() leaves this body whole.
    for (int i = 0; i < 257; ++i)
        incompressible += static_cast<char>((i * 7919 + i / 3) & 0xff);
    c.net->notifyCall(kEchoCmd, exact);
    c.net->notifyCall(kEchoCmd, longer);
    c.net->notifyCall(kEchoCmd, incompressible);
    // Five messages are the two of the login and the three notifies.
    ASSERT_TRUE(server().waitForReceived([](const auto& all) { return all.size() >= 5; }));
    const auto sent = receivedOf(kEchoCmd);
    ASSERT_EQ(sent.size(), 3u);
    const struct {
        const std::string& body;
        bool compressed;
    } expected[] = {{exact, false}, {longer, true}, {incompressible, false}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].compressed, expected[i].compressed);
        EXPECT_TRUE(sent[i].encrypted);
        EXPECT_TRUE(sent[i].checksumMatches);
        EXPECT_EQ(unpadded(sent[i].body), expected[i].body);
        // Encryption works on blocks of 8 bytes. The uncompressed body of 257 bytes therefore
        // takes at least 264 on the wire.
        EXPECT_EQ(sent[i].wireBody.size() % 8, 0u);
        EXPECT_EQ(sent[i].seqid, 3 + i);  // CheckVersion and LoginPw had 1 and 2
    }
    // The checksum is taken over the compressed bytes, not the original ones.
    EXPECT_NE(sent[1].checksum, CMscHead::CalcChecksum(longer));
    // The main loop is drained first, so a report that was merely late would still be counted.
    // One-way calls must give neither a success nor a failure.
    runUntilIdle();
    EXPECT_EQ(c.log.count(Delivery::Success) + c.log.count(Delivery::Fail), 0u);
}

// Covers the normal life of a call: asyncCall returns the seqid that goes out on the wire, the
// answer comes back through the callback, and afterwards neither the pending nor the delivering
// count still holds the call.
TEST_F(CallsTest, AsyncAndSyncCallsGetTheirAnswers) {
    Client& c = loggedInClient();
    const std::uint32_t seqid = c.net->asyncCall(kEchoCmd, "ping", c.callback(), 5);
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Success) == 1; }));
    const Delivery* answer = c.log.last(Delivery::Success);
    EXPECT_EQ(answer->cmdid, kEchoCmd);
    // The callback gets its own request body back next to the answer, which lets the other tests
    // tell by the text which call was reported.
    EXPECT_EQ(answer->request, "ping");
    EXPECT_EQ(unpadded(answer->body), "echo:ping");
    EXPECT_EQ(receivedOf(kEchoCmd).at(0).seqid, seqid);
    EXPECT_EQ(c.net->pendingCallCount(), 0u);
    EXPECT_EQ(c.net->deliveringCallCount(), 0u);

    const std::string large(4000, 'z');
    // The request is long enough for compression. The answer is compared without unpadded(), so
    // its 4005 bytes, not a multiple of 8, must come back at their exact length.
    EXPECT_EQ(c.net->syncCall(kEchoCmd, large, 5), "echo:" + large);
    EXPECT_EQ(c.net->pendingCallCount(), 0u);
}

TEST_F(CallsTest, ACancelledCallReportsNothingAndReleasesItsCallback) {
    Client& c = loggedInClient();
    server().setHoldingAnswers(true, kEchoCmd);
    auto callback = c.callback();
    // A weak pointer watches the callback without keeping it alive.
    std::weak_ptr<AsyncCallbackBase> watch = callback;
    // The move gives the transport the test's only strong reference. With a copy left here, the
    // watch below could not expire.
    const std::uint32_t cancelled = c.net->asyncCall(kEchoCmd, "first", std::move(callback), 5);
    c.net->asyncCall(kEchoCmd, "second", c.callback(), 5);
    // Two login messages and two calls: both requests are at the server, with their answers held,
    // before one is cancelled.
    ASSERT_TRUE(server().waitForReceived([](const auto& all) { return all.size() >= 4; }));
    c.net->cancelAsyncCall(cancelled);
    // Checked straight after the cancel, with no run of the main loop between, so the cancel
    // itself has to let go of the callback.
    EXPECT_TRUE(watch.expired());
    // Both answers may now come in. The one to the cancelled call must find nobody waiting, while
    // the second call's success shows that answers still get through.
    server().releaseHeldAnswers();
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Success) == 1; }));
    EXPECT_EQ(c.log.last(Delivery::Success)->request, "second");
    EXPECT_EQ(c.log.count(Delivery::Fail), 0u);
}

// An answered call passes through two stages: it is pending until the answer reaches the
// transport, then delivering until the main loop runs its callback. This test cancels in the
// second stage, where the result is already posted.
TEST_F(CallsTest, ACallCancelledAfterItsAnswerWasPostedReportsNothing) {
    Client& c = loggedInClient();
    const std::uint32_t seqid = c.net->asyncCall(kEchoCmd, "answered", c.callback(), 5);
    // The answer has reached the transport and waits on the main loop, which has not run yet.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Plain sleeps are used instead of waitFor, which lets the main loop run and would deliver the
    // answer before it can be cancelled. The deadline is in real time, so a missing answer ends
    // the loop and fails the assertion after it.
    while (c.net->pendingCallCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(c.net->pendingCallCount(), 0u);
    // Read right after the pending count dropped to zero, so a call has to be counted as
    // delivering no later than it stops being pending; otherwise this could briefly see 0.
    EXPECT_EQ(c.net->deliveringCallCount(), 1u);
    c.net->cancelAsyncCall(seqid);
    EXPECT_EQ(c.net->deliveringCallCount(), 0u);
    runUntilIdle();
    EXPECT_EQ(c.log.count(Delivery::Success), 0u);
    // A fresh call shows that the cancelled delivery did not disturb later ones, and its text
    // shows that the success belongs to it.
    c.net->asyncCall(kEchoCmd, "next", c.callback(), 5);
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Success) == 1; }));
    EXPECT_EQ(c.log.last(Delivery::Success)->request, "next");
}

TEST_F(CallsTest, CancellingAPendingSyncCallMakesItThrow) {
    Client& c = loggedInClient();
    server().setHoldingAnswers(true, kEchoCmd);
    // syncCall blocks its caller, so it gets a thread of its own. std::launch::async matters: a
    // deferred task would not start before get(), and the server would wait in vain for the
    // request.
    auto call = std::async(std::launch::async, [&] { return c.net->syncCall(kEchoCmd, "wait", 5); });
    ASSERT_TRUE(server().waitForReceived([](const auto& all) {
        return std::any_of(all.begin(), all.end(), [](const auto& m) { return m.cmdid == kEchoCmd; });
    }));
    // A blocked syncCall has not returned any id, so the test takes the seqid from what the server
    // received. Synchronous and asynchronous calls are cancelled through the same method.
    c.net->cancelAsyncCall(receivedOf(kEchoCmd).at(0).seqid);
    try {
        // get() rethrows on this thread what syncCall threw on the other.
        call.get();
        FAIL() << "no exception";
    } catch (const INetException& e) {
        // The text is compared character by character, including the space before the comma.
        EXPECT_STREQ(e.what(), "server has bug , seqid is wrong");
    }
}

// One lost link has to end both kinds of call: the asynchronous one reports -2 through its
// callback and the synchronous one throws.
TEST_F(CallsTest, ALostLinkFailsPendingCallsWithMinusTwo) {
    Client& c = loggedInClient();
    server().setHoldingAnswers(true, kEchoCmd);
    c.net->asyncCall(kEchoCmd, "lost", c.callback(), 5);
    auto sync = std::async(std::launch::async, [&] { return c.net->syncCall(kEchoCmd, "lost too", 5); });
    // Waits for the login's two messages and both calls, so that neither call is still on its way
    // when the link goes down.
    ASSERT_TRUE(server().waitForReceived([](const auto& all) { return all.size() >= 4; }));
    server().dropConnections();
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Fail) == 1; }));
    EXPECT_EQ(c.log.last(Delivery::Fail)->code, -2);
    EXPECT_THROW(sync.get(), INetException);
    EXPECT_TRUE(waitFor([&] { return !c.net->isOnline(); }));
    // After an unexpected loss the next login is to try the known servers again instead of asking
    // for a new list.
    EXPECT_TRUE(c.net->reusesServerList());
}

TEST_F(CallsTest, TheLateClosedEventOfAnEarlierConnectionLeavesTheCurrentOneAlone) {
    Client& c = loggedInClient();
    ASSERT_TRUE(waitFor([&] { return c.net->isOnline(); }));  // set just after the success is posted
    const int current = c.net->currentFd();
    ASSERT_GE(current, 0);
    // A logged-out connection's close is reported after the next login has connected. (Closed sockets are
    // kept open for a while, so the new connection never has the old number.)
    c.core.NotifyConnClosed(current + 1);
    // A full round trip after the foreign event shows that the link still carries calls, beyond
    // what isOnline() says.
    c.net->asyncCall(kEchoCmd, "after", c.callback(), 5);
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Success) == 1; }));
    EXPECT_TRUE(c.net->isOnline());
    EXPECT_EQ(c.net->currentFd(), current);

    // The same event with the connection's own number must take effect: the descriptor becomes -1
    // and the client goes offline, keeping its server list.
    c.core.NotifyConnClosed(current);
    ASSERT_TRUE(waitFor([&] { return c.net->currentFd() == -1; }));
    EXPECT_FALSE(c.net->isOnline());
    EXPECT_TRUE(c.net->reusesServerList());
}

// The queue takes 21 calls while logged out. The 22nd, "call 21" counting from 0, fails with -1
// and leaves the queued ones alone.
TEST_F(CallsTest, OfflineCallsQueueUpToTwentyOneAndCancelKeepsTheOrder) {
    Client& c = makeClient();
    c.net->initNet(1);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 22; ++i)
        ids.push_back(c.net->asyncCall(kEchoCmd, "call " + std::to_string(i), c.callback(), 60));
    EXPECT_EQ(ids.front(), 1u);
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Fail) == 1; }));
    EXPECT_EQ(c.log.last(Delivery::Fail)->code, -1);
    EXPECT_EQ(c.log.last(Delivery::Fail)->request, "call 21");
    EXPECT_EQ(c.net->offlineCallSeqIds().size(), 21u);

    // Cancelling from the middle is the case that could upset the order. ids[9] is the tenth call;
    // the nine before it and the eleven after it must stay, in sequence.
    c.net->cancelAsyncCall(ids[9]);
    // Stops at 21 entries to leave out the refused call's id.
    std::vector<std::uint32_t> left(ids.begin(), ids.begin() + 21);
    left.erase(left.begin() + 9);
    EXPECT_EQ(c.net->offlineCallSeqIds(), left);

    c.net->notifyCall(kEchoCmd, "dropped");  // logged out: nothing is sent or reported
    runUntilIdle();
    // The single item is the failure of "call 21"; neither the cancel nor the notify may add
    // another.
    EXPECT_EQ(c.log.items.size(), 1u);
}

// Calls still waiting in the offline queue are checked only when the time-out thread wakes, so the
// failure comes at a pass and not at the exact limit. A limit of 3 s is met at the pass at 4 s. A
// limit of 0 does not mean at once: the call survives the pass at 100 s and fails at 102 s.
TEST_F(CallsTest, AnOfflineCallFailsWithMinusFourSoonAfterItsTimeOut) {
    const struct {
        std::uint32_t timeout;
        double failsAt;  // the first pass of the time-out thread (every 2 s) after the time-out
    } cases[] = {{3, 4.0}, {0, 102.0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.timeout);
        // The time-out thread is recognised by its 2 s sleeps, so their number tells how many
        // passes have begun or ended.
        const auto isPass = [](double s) { return s == 2; };
        // The clock is shared by both cases, so the sleeps recorded for the earlier client are
        // subtracted.
        const std::size_t before = m_time->sleeps(isPass).size();
        Client& c = makeClient();
        c.net->initNet(1);
        const double start = m_time->now();
        // The thread must already be asleep before the clock moves; otherwise its first sleep
        // would start from a later time and shift every pass.
        ASSERT_TRUE(m_time->waitForSleepCount(isPass, before + 1));
        c.net->asyncCall(kEchoCmd, "late", c.callback(), test.timeout);
        // One pass of the time-out thread at a time.
        for (std::size_t pass = 2; !c.net->offlineCallSeqIds().empty() && pass < 100; ++pass) {
            m_time->advance(2);
            // The next sleep begins only when the pass is over, so the loop condition reads the
            // queue after the thread has dealt with it.
            ASSERT_TRUE(m_time->waitForSleepCount(isPass, before + pass));
        }
        EXPECT_EQ(m_time->now() - start, test.failsAt);
        ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Fail) == 1; }));
        EXPECT_EQ(c.log.last(Delivery::Fail)->code, -4);
        EXPECT_EQ(c.net->pendingCallCount(), 0u);
        c.net->stop();  // its time-out thread sleeps no more
    }
}

// Queued calls keep their order and their original deadlines across the login but are sent under
// new seqids.
TEST_F(CallsTest, OfflineCallsAreSentAfterTheLoginWithNewIdsAndTheTimeLeft) {
    server().setAnswerHandler(kEchoCmd, [](const sandbox::ReceivedMessage& m) { return "echo:" + m.body; });
    server().setHoldingAnswers(true, kEchoCmd);
    Client& c = makeClient();
    c.net->initNet(1);
    const std::uint32_t first = c.net->asyncCall(kEchoCmd, "queued 1", c.callback(), 12);
    c.net->asyncCall(kEchoCmd, "queued 2", c.callback(), 60);
    // Ten of the first call's 12 seconds pass in the queue, leaving 2; the second keeps 50 of its
    // 60.
    m_time->advance(10);
    startLogin(c, kBuyer, kBuyerPassword, {server().address()});
    ASSERT_TRUE(loggedIn(c));
    ASSERT_TRUE(server().waitForReceived([](const auto& all) { return all.size() >= 4; }));
    const auto replayed = receivedOf(kEchoCmd);
    ASSERT_EQ(replayed.size(), 2u);
    // "queued 1" is exactly 8 bytes, one DES block, so there is no zero fill to remove.
    EXPECT_EQ(replayed[0].body, "queued 1");
    EXPECT_EQ(replayed[1].body, "queued 2");
    // first and first + 1 were used while queueing and the login took ids of its own, so a
    // replayed call has to lie beyond them.
    EXPECT_GT(replayed[0].seqid, first + 1);
    EXPECT_GT(replayed[1].seqid, replayed[0].seqid);
    // The first had 2 s left: its answer is overdue once they pass; the second still waits.
    m_time->advance(2.5);
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Fail) == 1; }));
    EXPECT_EQ(c.log.last(Delivery::Fail)->request, "queued 1");
    // The code depends on where the call was when its time ran out: -2 for one already sent, -4
    // for one still in the offline queue.
    EXPECT_EQ(c.log.last(Delivery::Fail)->code, -2);
    server().releaseHeldAnswers();
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Success) == 1; }));
    EXPECT_EQ(c.log.last(Delivery::Success)->request, "queued 2");
}

// The requested number is limited to 1 to 8 and applies to each of three kinds of worker, with one
// time-out thread on top, so the total is 3 * n + 1: 0 and 1 give 4, 3 gives 10, and 20 is cut to
// 8 and gives 25.
TEST_F(CallsTest, InitNetStartsOneToEightWorkersOfEachKindAndOneTimeOutThread) {
    const std::pair<int, int> cases[] = {{0, 4}, {1, 4}, {3, 10}, {20, 25}};
    for (const auto& [workers, threads] : cases) {
        Client& c = makeClient();
        EXPECT_TRUE(c.net->initNet(static_cast<std::uint16_t>(workers)));
        EXPECT_EQ(c.net->workerThreadCount(), static_cast<std::size_t>(threads)) << workers;
    }
}

// The server has accepted the login but holds its answer, so it can already push to a client that
// does not know it is logged in. Those notifies have to wait and then arrive in the order they
// were sent.
TEST_F(CallsTest, NotifiesReceivedDuringTheLoginWaitForItInOrder) {
    server().setHoldingAnswers(true, kCmdLoginPw);
    Client& c = makeClient();
    c.net->initNet(1);
    startLogin(c, kBuyer, kBuyerPassword, {server().address()});
    ASSERT_TRUE(server().waitForReceived([](const auto& all) {
        return std::any_of(all.begin(), all.end(), [](const auto& m) { return m.cmdid == kCmdLoginPw; });
    }));
    ASSERT_EQ(server().pushNotify(kBuyer, kCmdNtfOperationTip, "first"), 1u);
    ASSERT_EQ(server().pushNotify(kBuyer, kCmdNtfStatus, "second"), 1u);
    // Gives the main loop a short time in which a notify delivered too early would show up.
    EXPECT_FALSE(runUntil([&] { return c.log.count(Delivery::Notify) > 0; }, 0.2));
    server().releaseHeldAnswers();
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Notify) == 2; }));
    std::vector<std::string> bodies;
    for (const auto& d : c.log.items) {
        if (d.kind != Delivery::Notify)
            continue;
        bodies.push_back(unpadded(d.body));
        // Records the state at the moment of delivery; asking the client now would say nothing
        // about that.
        EXPECT_TRUE(d.loggedInAtDelivery);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"first", "second"}));
    // The success is posted first, so whoever receives them knows the login by then.
    const auto& items = c.log.items;
    const auto success = std::find_if(items.begin(), items.end(), [](const Delivery& d) {
        return d.kind == Delivery::Notification && d.name == kUiLoginSuccess;
    });
    const auto firstNotify =
        std::find_if(items.begin(), items.end(), [](const Delivery& d) { return d.kind == Delivery::Notify; });
    // A missing success would leave the first iterator at end(), which is not less than the other,
    // so the test fails in that case too.
    EXPECT_LT(success, firstNotify);
}

std::string forcedDisconnect(const std::string& uuid) {
    CImNtfForcedisconnect notice;
    notice.uuid = uuid;
    std::string body;
    notice.PackData(body);
    return body;
}

// A notice carrying the client's own uuid must not reach the callback, nor make the client treat
// the following close as final.
TEST_F(CallsTest, AForcedDisconnectNamingTheOwnClientIsDroppedAndTheCloseLogsInAgain) {
    Client& c = loggedInClient("uuid-own");
    ASSERT_EQ(server().pushNotify(kBuyer, kCmdNtfForceDisconnect, forcedDisconnect("uuid-own")), 1u);
    // The marker follows the notice on the same connection. Once it has arrived as the only
    // notify, the notice is known to have been dropped and not just delayed.
    server().pushNotify(kBuyer, kCmdNtfOperationTip, "marker");
    ASSERT_TRUE(waitFor([&] { return c.log.count(Delivery::Notify) == 1; }));
    EXPECT_EQ(unpadded(c.log.last(Delivery::Notify)->body), "marker");
    // Counted before the link drops, so that followLogin can tell the new login's CheckVersion
    // from the earlier one.
    const std::size_t checks = versionChecks();
    server().dropConnections();
    ASSERT_TRUE(followLogin(checks, [&] { return c.log.count(Delivery::Notification, kUiReLoginSuccess) == 1; }));
    EXPECT_EQ(c.log.count(Delivery::Notify), 1u);
}

// The second login to the same account makes the server send the notice, naming the newcomer, and
// close the first link. If the first client logged in again, the two would keep pushing each other
// out.
TEST_F(CallsTest, AForcedDisconnectNamingAnotherClientIsDeliveredAndTheCloseIgnored) {
    Client& first = loggedInClient("uuid-first");
    Client& second = makeClient();
    second.net->initNet(1);
    startLogin(second, kBuyer, kBuyerPassword, {server().address()}, "uuid-second");
    ASSERT_TRUE(loggedIn(second));
    ASSERT_TRUE(waitFor([&] { return first.log.count(Delivery::Notify) == 1; }));
    const Delivery* notice = first.log.last(Delivery::Notify);
    EXPECT_EQ(notice->cmdid, kCmdNtfForceDisconnect);
    CImNtfForcedisconnect decoded;
    ASSERT_EQ(decoded.UnpackData(notice->body), 0);
    EXPECT_EQ(decoded.uuid, "uuid-second");
    // The server closed the first link; the first client stays as it is and does not log in again.
    pumpUntil([] { return false; }, 0.5, 20);
    EXPECT_TRUE(first.net->isOnline());
    EXPECT_EQ(first.log.count(Delivery::Notification, kUiReLoginSuccess), 0u);
    // One login per client; a third would be the first client coming back.
    EXPECT_EQ(receivedOf(kCmdLoginPw).size(), 2u);
    EXPECT_EQ(server().loggedInSessionCount(), 1u);
}

}  // namespace
}  // namespace zm::msg
