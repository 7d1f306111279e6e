// The network core over real loopback TCP connections, with its poll thread running and deadlines on a
// manual clock.

#include "messaging/core/CMscHead.h"
#include "messaging/core/INetImpl.h"
#include "messaging/core/ImCommandIds.h"
#include "messaging/core/IosNet.h"
#include "messaging/core/tests/LoopbackPeer.h"
#include "messaging/core/tests/WireBytes.h"

#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace zm::msg {
namespace {

using testing::LoopbackPeer;
using testing::openDescriptorCount;
using testing::Wire;

// Builds a frame without an extension, so len is the size of the body alone; an empty body leaves
// just the 24 header bytes.
std::string answerFrame(std::uint32_t seqid, const std::string& body, std::uint8_t cmdtype = 1) {
    CMscHead head;
    head.cmdtype = cmdtype;
    head.cmdid = kCmdLoginPw;
    head.seqid = seqid;
    head.len = static_cast<std::uint32_t>(body.size());
    std::string out;
    head.PackData(out);
    return out + body;
}

// Members are destroyed in reverse order, so the core goes before the peer it talks to. Deadlines
// follow m_clock, while the waits in next() and m_peer run in real time: a 30-second request can
// expire in an instant, but a wait for silence costs real milliseconds.
class NetCoreTest : public ::testing::Test {
protected:
    // RegisterFd and PostMsg are fatal before Start, so it has to run ahead of the test body.
    void SetUp() override { m_core.Start(); }

    struct Link {
        int fd = -1;    // the client's descriptor, owned by the core once registered
        int conn = -1;  // the peer's side
    };
    // The kernel completes the connection from the listen backlog, which lets a single thread dial
    // first and accept afterwards.
    Link connect() {
        Link link;
        link.fd = IosNet::conntoServer("127.0.0.1", m_peer.port(), 5);
        EXPECT_GE(link.fd, 0);
        m_core.RegisterFd(link.fd);
        link.conn = m_peer.acceptOne();
        EXPECT_GE(link.conn, 0);
        return link;
    }
    SProtoMsgPtr next(int ms = 5000) { return m_core.GetRecvMsg(ms); }
    // Moving the clock just makes deadlines due; it takes a sweep, called by the test or made by
    // the poll thread, to report them.
    void advance(double seconds) { m_clock->set(m_clock->now() + seconds); }

    LoopbackPeer m_peer;
    std::shared_ptr<fnd::ManualClock> m_clock = std::make_shared<fnd::ManualClock>(1339372800);
    INetImpl m_core{[clock = m_clock] { return clock->now(); }};
};

// An extension takes four bytes more than its text and stands before the body, and len counts it
// too. Here "login-id" takes 12, so the health check is 24 + 12 = 36 bytes and the second message
// has its body at offset 36.
TEST_F(NetCoreTest, PostedMessagesGoOutWithTheirHeaderAndExtension) {
    const Link link = connect();
    m_core.PostMsg(0, kCmdHealthCheck, 3, "login-id", "", 0, 0, 10, 0);
    m_core.PostMsg(0, kCmdSendImMessage, 4, "login-id", "body", 1, 1, 10, 0x1a2);

    // Reading exactly one message leaves the following one in the socket for the second receive.
    const std::string health = m_peer.receive(link.conn, 24 + 4 + 8);
    CMscHead head;
    ASSERT_EQ(head.UnpackData(health), 0);
    EXPECT_EQ(head.magic, 0x88);
    EXPECT_EQ(head.version, 6);
    EXPECT_EQ(head.cmdtype, 0);
    EXPECT_EQ(head.cmdid, kCmdHealthCheck);
    EXPECT_EQ(head.seqid, 3u);
    EXPECT_EQ(head.len, 4u + 8);
    EXPECT_EQ(head.flags, 1);
    EXPECT_EQ(head.ext, "login-id");

    const std::string send = m_peer.receive(link.conn, 24 + 12 + 4);
    ASSERT_EQ(head.UnpackData(send), 0);
    EXPECT_EQ(head.encrypt, 1);
    EXPECT_EQ(head.compress, 1);
    EXPECT_EQ(head.checksum, 0x1a2);
    EXPECT_EQ(send.substr(36), "body");
}

TEST_F(NetCoreTest, SeveralMessagesInOneWriteArriveInOrder) {
    const Link link = connect();
    // One send carries three frames, so the core has to cut the stream by the len in the headers;
    // the last frame is complete with its header alone.
    m_peer.send(link.conn, answerFrame(1, "one") + answerFrame(2, "two", 2) + answerFrame(3, ""));
    for (const char* body : {"one", "two", ""}) {
        const auto message = next();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->body, body);
        EXPECT_EQ(message->error, 0);
    }
    EXPECT_EQ(next(100), nullptr);
}

// The whole message is 5024 bytes. The first cut, at 10, falls inside the 24-byte header and the
// second, at 2010, inside the body, so both a partial header and a partial body must be held back.
TEST_F(NetCoreTest, AMessageSplitAcrossWritesArrivesOnceAfterTheLastPart) {
    const Link link = connect();
    const std::string message = answerFrame(5, std::string(5000, 'z'));
    m_peer.send(link.conn, message.substr(0, 10));
    EXPECT_EQ(next(50), nullptr);
    m_peer.send(link.conn, message.substr(10, 2000));
    EXPECT_EQ(next(50), nullptr);
    m_peer.send(link.conn, message.substr(2010));
    const auto received = next();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->seqid, 5u);
    EXPECT_EQ(received->body, std::string(5000, 'z'));
    EXPECT_EQ(next(100), nullptr);
}

TEST_F(NetCoreTest, AClosingPeerAnswersPendingRequestsAndReportsOneClosedEvent) {
    const Link link = connect();
    m_core.PostMsg(0, kCmdGetContact, 7, "me", "x", 0, 0, 30, 0);
    // Waiting for the 31 bytes makes sure the request has left, so the close finds it sent and
    // unanswered rather than still queued.
    ASSERT_EQ(m_peer.receive(link.conn, 24 + 6 + 1).size(), 31u);
    m_peer.closeConn(link.conn);

    const auto lost = next();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->kind, SProtoMsg::kAnswer);
    EXPECT_EQ(lost->error, SProtoMsg::kErrConnLost);
    EXPECT_EQ(lost->seqid, 7u);
    const auto closed = next();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->kind, SProtoMsg::kConnClosed);
    EXPECT_EQ(closed->error, SProtoMsg::kErrConnLost);
    EXPECT_EQ(closed->fd, link.fd);
    EXPECT_EQ(next(300), nullptr);
    EXPECT_FALSE(m_core.isRegistered(link.fd));
    // Unregistered does not mean closed: the descriptor waits in the deferred list, and until it
    // is closed its number cannot be given to a new connection.
    EXPECT_EQ(m_core.deferredCloseCount(), 1u);
}

TEST_F(NetCoreTest, ACutNetworkBreaksTheOpenConnectionAndRefusesANewOne) {
    const Link link = connect();
    m_core.PostMsg(0, kCmdGetContact, 7, "me", "x", 0, 0, 30, 0);
    ASSERT_EQ(m_peer.receive(link.conn, 24 + 6 + 1).size(), 31u);
    net::Reachability::setNetworkCut(true);
    const auto lost = next();
    const auto closed = next();
    double restSlept = 0;
    // The callback records the remaining wait and returns at once, so the test does not sit
    // through it.
    const int refused = IosNet::conntoServer("127.0.0.1", m_peer.port(), 3, [&](double rest) { restSlept = rest; });
    // The cut is a static switch, so it is lifted before the assertions, which could leave the
    // test early and carry it into later ones.
    net::Reachability::setNetworkCut(false);

    ASSERT_TRUE(lost && closed);
    EXPECT_EQ(lost->error, SProtoMsg::kErrConnLost);
    EXPECT_EQ(lost->seqid, 7u);
    EXPECT_EQ(closed->kind, SProtoMsg::kConnClosed);
    EXPECT_EQ(closed->fd, link.fd);
    EXPECT_EQ(refused, -1);
    EXPECT_GT(restSlept, 2.0) << "a refused connection waits out its time-out as before";
    connect();  // the network is back
}

TEST_F(NetCoreTest, BrokenFramingClosesTheConnection) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string wrongLrc = answerFrame(1, "x");
    // An exclusive-or with a non-zero value is sure to change byte 7, where the LRC sits.
    wrongLrc[7] ^= 0x22;
    std::string oversize = Wire().u8(0x88).u8(6).u8(0).u8(1).u32(0).u32(1).u32(0xfffffff0u).u32(1).u32(0).bytes();
    // The LRC is worked out while byte 7 is still zero and then stored there, so this header is
    // consistent and its length is what gets it refused.
    oversize[7] = static_cast<char>(*CPackData::CalcLrc(oversize, 24));
    for (const Case& c : {Case{"wrong LRC", wrongLrc}, Case{"oversize len", oversize}}) {
        SCOPED_TRACE(c.name);
        const Link link = connect();
        m_peer.send(link.conn, c.bytes);
        const auto closed = next();
        ASSERT_TRUE(closed);
        EXPECT_EQ(closed->kind, SProtoMsg::kConnClosed);
        EXPECT_FALSE(m_core.isRegistered(link.fd));
    }
}

TEST_F(NetCoreTest, AnAnsweredRequestIsNotReportedLostLater) {
    const Link link = connect();
    m_core.PostMsg(0, kCmdLoginPw, 9, "me", "req", 0, 0, 5, 0);
    ASSERT_EQ(m_peer.receive(link.conn, 24 + 6 + 3).size(), 33u);
    m_peer.send(link.conn, answerFrame(9, "ok"));
    const auto answer = next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->seqid, 9u);
    EXPECT_EQ(answer->body, "ok");

    // This request is sent but gets no reply, and its 5 seconds are over after advancing 6.
    // Request 9 had the same limit, so if it were still pending it would be reported here as well.
    m_core.PostMsg(0, kCmdLoginPw, 10, "me", "req", 0, 0, 5, 0);
    advance(6);
    m_core.sweepExpired();
    const auto lost = next();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->seqid, 10u);
    EXPECT_EQ(lost->error, SProtoMsg::kErrConnLost);
    EXPECT_EQ(next(100), nullptr);
}

// A request that was not sent comes back whole with kErrNotSent, its kind, body, flag and checksum
// intact, whereas one lost after sending reports kErrConnLost. With a limit of 30 seconds it
// survives the sweep at 29 and goes at 31.
TEST_F(NetCoreTest, RequestsWithoutAConnectionWaitUntilTheirTimeOut) {
    m_core.PostMsg(0, kCmdGetContact, 11, "me", "body", 1, 1, 30, 0x1234);
    advance(29);
    m_core.sweepExpired();
    EXPECT_EQ(next(50), nullptr);
    advance(2);
    m_core.sweepExpired();
    const auto expired = next();
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->kind, SProtoMsg::kRequest);
    EXPECT_EQ(expired->error, SProtoMsg::kErrNotSent);
    EXPECT_EQ(expired->seqid, 11u);
    EXPECT_EQ(expired->body, "body");
    EXPECT_EQ(expired->desFlag, 1);
    EXPECT_EQ(expired->checksum, 0x1234);
}

// The flush restarts the 30 seconds: posted at 0 and flushed at 20, the requests last until 50, so
// the sweep at 45 finds nothing and the one at 55 reports both in posting order. The error is
// kErrConnLost because they have been sent by then.
TEST_F(NetCoreTest, FlushingAfterLoginSendsWaitingRequestsWithFreshDeadlines) {
    m_core.PostMsg(0, kCmdGetContact, 12, "me", "b1", 0, 0, 30, 0);
    m_core.PostMsg(0, kCmdGetContact, 13, "me", "b2", 0, 0, 30, 0);
    advance(20);
    const Link link = connect();
    m_core.FlushWaitingMsgs();
    const std::string sent = m_peer.receive(link.conn, 2 * (24 + 6 + 2));
    // A message here is 24 + 6 + 2 = 32 bytes, which puts the two bodies at 30 and 62.
    ASSERT_EQ(sent.size(), 64u);
    EXPECT_EQ(sent.substr(30, 2), "b1");
    EXPECT_EQ(sent.substr(62, 2), "b2");

    advance(25);  // 45 s after posting, 25 s after the flush
    m_core.sweepExpired();
    EXPECT_EQ(next(50), nullptr);
    advance(10);
    m_core.sweepExpired();
    const auto first = next();
    const auto second = next();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->seqid, 12u);
    EXPECT_EQ(second->seqid, 13u);
    EXPECT_EQ(first->error, SProtoMsg::kErrConnLost);
}

// Replacing a connection does not count as losing it: request 1 is still unanswered on the first
// one, yet neither a lost answer nor a closed event follows. The old descriptor just joins the
// deferred list.
TEST_F(NetCoreTest, ANewRegistrationDropsTheOldConnectionWithoutLostAnswers) {
    const Link first = connect();
    m_core.PostMsg(0, kCmdGetContact, 1, "me", "", 0, 0, 30, 0);
    ASSERT_EQ(m_peer.receive(first.conn, 30).size(), 30u);
    const Link second = connect();
    EXPECT_FALSE(m_core.isRegistered(first.fd));
    EXPECT_TRUE(m_core.isRegistered(second.fd));
    EXPECT_EQ(m_core.deferredCloseCount(), 1u);
    EXPECT_EQ(next(100), nullptr);

    m_core.PostMsg(0, kCmdGetContact, 2, "me", "", 0, 0, 30, 0);
    CMscHead head;
    ASSERT_EQ(head.UnpackData(m_peer.receive(second.conn, 30)), 0);
    EXPECT_EQ(head.seqid, 2u);
}

TEST_F(NetCoreTest, DescriptorsAreNotLeakedAcross100Reconnects) {
    const std::size_t before = openDescriptorCount();
    int last = -1;
    for (int i = 0; i < 100; ++i)
        last = connect().fd;
    // The later registrations have already retired 99 descriptors; this retires the last and makes
    // 100.
    m_core.UnRegisterFd(last);
    EXPECT_EQ(m_core.deferredCloseCount(), 100u);
    EXPECT_GE(openDescriptorCount(), before + 200);  // both ends of every connection

    advance(INetImpl::kDeferredCloseDelay);
    m_core.sweepExpired();
    EXPECT_EQ(m_core.deferredCloseCount(), 100u);  // closed only once more than 10 s old
    advance(0.5);
    m_core.sweepExpired();
    EXPECT_EQ(m_core.deferredCloseCount(), 0u);
    // The peer's 100 ends are not the core's to close, so they must go before the final count can
    // match the first.
    m_peer.closeAll();
    EXPECT_EQ(openDescriptorCount(), before);
}

// With no call to sweepExpired, the report can come from the poll thread alone.
TEST_F(NetCoreTest, ThePollThreadSweepsOnItsOwn) {
    m_core.PostMsg(0, kCmdGetContact, 21, "me", "", 0, 0, 1, 0);
    advance(2);
    const auto expired = next();  // the poll thread's sweep, within a few passes
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->error, SProtoMsg::kErrNotSent);
}

TEST_F(NetCoreTest, EventsCanBeSetOnlyOnRegisteredDescriptors) {
    const Link link = connect();
    EXPECT_TRUE(m_core.setEvent(link.fd, true, false));
    EXPECT_FALSE(m_core.setEvent(link.fd + 1000, true, true));
    m_core.clearEvent(link.fd);
    EXPECT_FALSE(m_core.isRegistered(link.fd));
    EXPECT_FALSE(m_core.setEvent(link.fd, true, true));
    // The count of one below shows that the cleared descriptor is queued for closing a single time
    // and that -1 adds nothing.
    m_core.UnRegisterFd(link.fd);  // still the core's to close
    m_core.UnRegisterFd(-1);
    EXPECT_EQ(m_core.deferredCloseCount(), 1u);
}

TEST(NetCoreInstanceTest, OneCorePerProcess) { EXPECT_EQ(&INetImpl::Instance(), &INetImpl::Instance()); }

// A death test runs its statement in a child process, so the core is built inside the block and
// dies there. The last argument is a pattern the child's error output must match, which ties the
// failure to the call named.
TEST(NetCoreDeathTest, RegisteringOrPostingBeforeStartIsFatal) {
    EXPECT_DEATH(
        {
            INetImpl core([] { return 0.0; });
            core.RegisterFd(0);
        },
        "RegisterFd");
    EXPECT_DEATH(
        {
            INetImpl core([] { return 0.0; });
            core.PostMsg(0, 1, 1, "", "", 0, 0, 1, 0);
        },
        "PostMsg");
}

}  // namespace
}  // namespace zm::msg
