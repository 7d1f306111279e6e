// Framing of the incoming stream and the request deadlines of a connection, driven through its buffers
// without a socket.

#include "messaging/core/CMscHead.h"
#include "messaging/core/INetImpl.h"
#include "messaging/core/MemFile.h"
#include "messaging/core/ProtoTcpConnect.h"
#include "messaging/core/WireLimits.h"
#include "messaging/core/tests/WireBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zm::msg {
namespace {

using testing::Wire;

std::string frame(std::uint8_t cmdtype, std::uint32_t cmdid, std::uint32_t seqid, const std::string& body,
                  const std::string* ext = nullptr) {
    // A null ext leaves the extension out, whereas a pointer to an empty string sends an extension
    // part of length zero with its flag set.
    CMscHead head;
    head.cmdtype = cmdtype;
    head.cmdid = cmdid;
    head.seqid = seqid;
    head.encrypt = 1;
    head.checksum = CMscHead::CalcChecksum(body);
    if (ext) {
        head.flags = CMscHead::kFlagExtension;
        head.ext = *ext;
    }
    // len counts the extension part and the body but not the 24 header bytes. It is computed after
    // ext has been set, since the size of that part depends on it.
    head.len = static_cast<std::uint32_t>(head.extensionPartSize() + body.size());
    std::string out;
    head.PackData(out);
    return out + body;
}

// A header whose fields are given as they are, LRC made valid.
std::string rawHeader(std::uint32_t len, std::uint16_t flags) {
    // Eight single bytes, three u32 and two u16 make up the 24 header bytes. Byte 7 is the LRC and
    // starts as 0.
    std::string bytes = Wire().u8(0x88).u8(6).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0).u32(1).u32(len).u32(0x01020010)
                            .u16(0).u16(flags)
                            .bytes();
    // Because byte 7 is still 0 it does not affect the XOR, so the result is the LRC of the other
    // 23 bytes. The XOR over the finished header is then 0.
    bytes[7] = static_cast<char>(*CPackData::CalcLrc(bytes, 24));
    return bytes;
}

// The members are built in the order they are declared, which matters here: the core's clock
// function copies m_clock, and the connection is constructed with m_core. The -1 takes the place
// of a socket.
class FramingTest : public ::testing::Test {
protected:
    std::shared_ptr<fnd::ManualClock> m_clock = std::make_shared<fnd::ManualClock>(1000);
    INetImpl m_core{[clock = m_clock] { return clock->now(); }};
    std::unique_ptr<ProtoTcpConnect> m_conn = std::make_unique<ProtoTcpConnect>(m_core, -1);

    // Empties the core's queue until it returns a null pointer, so a second call yields only what
    // arrived in between.
    std::vector<SProtoMsgPtr> received() {
        std::vector<SProtoMsgPtr> out;
        while (auto message = m_core.GetRecvMsg(0))
            out.push_back(message);
        return out;
    }
    // Moving the clock ends nothing by itself; a deadline that has passed takes effect at the next
    // clearTimeoutSeq.
    void advance(double seconds) { m_clock->set(m_clock->now() + seconds); }
};

TEST_F(FramingTest, MessagesAreReassembledWhateverTheReadBoundaries) {
    const std::string loginId = "login-id";
    const std::string empty;
    // Three shapes in a row: an extension with a body, a bare header with neither, and an empty
    // extension with a long body. A mistake about the end of one message would spoil the next.
    const std::string stream = frame(1, 0x01000003, 1, "hello", &loginId) + frame(2, 0x01020010, 0, "") +
                               frame(1, 0x0d000004, 3, std::string(300, 'b'), &empty);
    auto check = [&](const std::vector<SProtoMsgPtr>& messages) {
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[0]->kind, 1);
        EXPECT_EQ(messages[0]->cmdid, 0x01000003u);
        EXPECT_EQ(messages[0]->body, "hello");
        EXPECT_EQ(messages[0]->ext, "login-id");
        EXPECT_EQ(messages[0]->desFlag, 1);
        EXPECT_EQ(messages[0]->zlibFlag, 0);
        EXPECT_EQ(messages[0]->checksum, CMscHead::CalcChecksum("hello"));
        EXPECT_EQ(messages[1]->kind, 2);
        EXPECT_EQ(messages[1]->body, "");
        EXPECT_EQ(messages[2]->seqid, 3u);
        EXPECT_EQ(messages[2]->body, std::string(300, 'b'));
        EXPECT_EQ(messages[2]->ext, "");
    };

    // 23, 24 and 25 lie around the end of the first header, 1 makes each byte a read of its own,
    // and 4096 hands over the whole stream at once.
    for (const std::size_t chunk : {1, 2, 3, 7, 23, 24, 25, 29, 64, 4096}) {
        SCOPED_TRACE(chunk);
        m_conn = std::make_unique<ProtoTcpConnect>(m_core, -1);
        for (std::size_t at = 0; at < stream.size(); at += chunk)
            ASSERT_TRUE(m_conn->receiveBytes(std::string_view(stream).substr(at, chunk)));
        check(received());
    }
    // Tries every position for a single cut, including both ends, where one of the two reads is
    // empty and must be accepted as well.
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE(split);
        m_conn = std::make_unique<ProtoTcpConnect>(m_core, -1);
        ASSERT_TRUE(m_conn->receiveBytes(std::string_view(stream).substr(0, split)));
        ASSERT_TRUE(m_conn->receiveBytes(std::string_view(stream).substr(split)));
        check(received());
    }
}

TEST_F(FramingTest, NothingIsDeliveredBeforeTheWholeMessageArrived) {
    const std::string message = frame(1, 0x01000002, 9, "body-bytes");
    // 23 bytes are one short of a header. With the next five the header is complete and four of
    // the ten body bytes are there; the last six finish the message.
    ASSERT_TRUE(m_conn->receiveBytes(message.substr(0, 23)));
    EXPECT_TRUE(received().empty());
    ASSERT_TRUE(m_conn->receiveBytes(message.substr(23, 5)));
    EXPECT_TRUE(received().empty());
    ASSERT_TRUE(m_conn->receiveBytes(message.substr(28)));
    EXPECT_EQ(received().size(), 1u);
    EXPECT_EQ(m_conn->ProcessMsgData(), 0);
}

TEST_F(FramingTest, BrokenStreamsAreRefusedBeforeAnythingIsHeld) {
    std::string wrongLrc = frame(1, 1, 1, "x");
    wrongLrc[7] ^= 1;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The headers made by rawHeader have a valid LRC, so those cases reach the length checks. With
    // len 4, the extension "abcdef" needs 4 + 6 bytes; with len 8, it claims 0x7fffffff.
    const Case cases[] = {
        {"wrong LRC", wrongLrc},
        {"len of nearly 4 GiB", rawHeader(0xfffffff0u, 0)},
        {"len one above the maximum", rawHeader(static_cast<std::uint32_t>(kMaxMessageSize + 1), 0)},
        {"extension part longer than len", rawHeader(4, 1) + Wire().str("abcdef").bytes()},
        {"extension announced beyond the whole message", rawHeader(8, 1) + Wire().u32(0x7fffffff).u32(0).bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_conn = std::make_unique<ProtoTcpConnect>(m_core, -1);
        EXPECT_FALSE(m_conn->receiveBytes(c.bytes));
        EXPECT_TRUE(received().empty());
    }

    // A message of the largest accepted size is waited for, not refused.
    m_conn = std::make_unique<ProtoTcpConnect>(m_core, -1);
    EXPECT_TRUE(m_conn->receiveBytes(rawHeader(static_cast<std::uint32_t>(kMaxMessageSize), 0)));
}

TEST_F(FramingTest, MessagesBeforeABrokenOneAreStillDelivered) {
    std::string stream = frame(1, 1, 1, "good") + frame(1, 1, 2, "bad");
    // Counted from the end: the body "bad" has 3 bytes and its header 24, which leads to the start
    // of that header, and the LRC is its byte 7.
    stream[stream.size() - 3 - 24 + 7] ^= 0x40;  // the second header's LRC
    // The result is false although a message was delivered, so the queue still has to be read
    // after a failure.
    EXPECT_FALSE(m_conn->receiveBytes(stream));
    const auto messages = received();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->body, "good");
}

TEST_F(FramingTest, RequestDeadlinesAreClampedToOneTo100Seconds) {
    // A timeout of 0 becomes 1 second and 300 becomes 100. The checks run at 0.5, 1.1, 99.1 and
    // 101.1 seconds, just before and after those two deadlines.
    m_conn->enqueue(0, 1, "a", 0);
    m_conn->enqueue(0, 2, "b", 300);
    m_conn->enqueue(2, 3, "c", 0);  // not a request: no deadline
    advance(0.5);
    m_conn->clearTimeoutSeq();
    EXPECT_TRUE(received().empty());
    advance(0.6);
    m_conn->clearTimeoutSeq();
    auto messages = received();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->seqid, 1u);
    // A deadline that passes reaches the receiver as an answer with the request's sequence id and
    // an error, so a waiting caller needs no separate path for it.
    EXPECT_EQ(messages[0]->kind, SProtoMsg::kAnswer);
    EXPECT_EQ(messages[0]->error, SProtoMsg::kErrConnLost);
    advance(98);
    m_conn->clearTimeoutSeq();
    EXPECT_TRUE(received().empty());
    advance(2);
    m_conn->clearTimeoutSeq();
    messages = received();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->seqid, 2u);
    // Ending a request does not take its bytes out of the output, which is still waiting to be
    // written.
    EXPECT_TRUE(m_conn->hasPendingWrite());
}

TEST_F(FramingTest, AnAnswerEndsItsRequestsDeadline) {
    m_conn->enqueue(0, 9, "req", 10);
    // The answer is matched by its sequence id 9. Had the deadline of 10 seconds remained, the
    // jump to 50 or the closing below would have added an error message.
    ASSERT_TRUE(m_conn->receiveBytes(frame(1, 5, 9, "answer")));
    advance(50);
    m_conn->clearTimeoutSeq();
    m_conn->handleConnClosed();
    const auto messages = received();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->body, "answer");
    EXPECT_EQ(messages[0]->error, 0);
}

TEST_F(FramingTest, AClosedConnectionAnswersEveryPendingRequestInSequenceOrder) {
    // Enqueued out of order on purpose: the error answers come sorted by sequence id, not in the
    // order of sending.
    for (const std::uint32_t seqid : {30u, 10u, 20u})
        m_conn->enqueue(0, seqid, "r", 10);
    m_conn->enqueue(0, 10, "again", 20);  // a repeated sequence id keeps one deadline
    m_conn->handleConnClosed();
    const auto messages = received();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0]->seqid, 10u);
    EXPECT_EQ(messages[1]->seqid, 20u);
    EXPECT_EQ(messages[2]->seqid, 30u);
    // The first call has used up the pending requests, so closing twice does not answer them
    // twice.
    m_conn->handleConnClosed();
    EXPECT_TRUE(received().empty());
}

TEST(MemFileTest, ConsumesAndCompactsWithoutLosingBytes) {
    MemFile file;
    std::string all;
    for (int i = 0; i < 5000; ++i)
        all.push_back(static_cast<char>('a' + i % 26));
    file.append(all);
    EXPECT_EQ(file.size(), 5000u);
    file.writedSize(100);
    EXPECT_EQ(file.unconsumed(), std::string_view(all).substr(100));
    // Together with the first 100 this makes 4097 consumed bytes and leaves 903. The view has to
    // show the same bytes whether or not they were moved.
    file.writedSize(3997);  // past 4096 consumed with less left: moved to the front
    EXPECT_EQ(file.unconsumed(), std::string_view(all).substr(4097));
    file.append("tail");
    EXPECT_EQ(file.unconsumed(), all.substr(4097) + "tail");
    // Consuming exactly what is left is allowed and empties the buffer, which can then be filled
    // again from the start.
    file.writedSize(file.size());
    EXPECT_EQ(file.size(), 0u);
    EXPECT_TRUE(file.unconsumed().empty());
    file.append("x");
    EXPECT_EQ(file.unconsumed(), "x");
}

TEST(MemFileDeathTest, ConsumingMoreThanIsThereIsFatal) {
    MemFile file;
    file.append("abc");
    // The expected text is a regular expression, so the plus sign is escaped. Consuming 4 of 3
    // bytes ends the process, which googletest runs as a child so that the other tests go on.
    EXPECT_DEATH(file.writedSize(4), "wsize\\+m_begin<=tmpsize");
}

}  // namespace
}  // namespace zm::msg
