// Socket helpers (address resolution, connecting with a time-out, non-blocking mode, writes) and the
// body cipher.

#include "messaging/core/CommUtils.h"
#include "messaging/core/DesContext.h"
#include "messaging/core/IosNet.h"
#include "messaging/core/tests/LoopbackPeer.h"
#include "messaging/core/tests/WireBytes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace zm::msg {
namespace {

using testing::hex;
using testing::LoopbackPeer;
using testing::toHex;

std::string addressText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

TEST(CommUtilsTest, ResolvesHostsAndServices) {
    struct Case {
        const char* host;
        const char* service;
        const char* expected;  // nullptr: resolution fails
    };
    // A null host and an empty one both give the wildcard address 0.0.0.0. 65535 is the largest
    // port that fits in 16 bits and 65536 the first that does not. The "http" row depends on the
    // machine's own service and host tables.
    const Case cases[] = {
        {"127.0.0.1", "8080", "127.0.0.1:8080"},
        {nullptr, "8080", "0.0.0.0:8080"},
        {"", "1", "0.0.0.0:1"},
        {"localhost", "http", "127.0.0.1:80"},
        {"10.1.2.3", "65535", "10.1.2.3:65535"},
        {"127.0.0.1", "65536", nullptr},
        {"127.0.0.1", "no-such-service-name", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host ? c.host : "(null)") + " " + c.service);
        sockaddr_in address{};
        const bool ok = resolveSockAddr(c.host, c.service, "tcp", address);
        ASSERT_EQ(ok, c.expected != nullptr);
        if (ok) {
            EXPECT_EQ(address.sin_family, AF_INET);
            EXPECT_EQ(addressText(address), c.expected);
        }
    }
}

TEST(CommUtilsTest, SetNonBlockingAddsTheFlagAndIgnoresBadDescriptors) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    setnonblocking(fds[0]);
    EXPECT_TRUE(fcntl(fds[0], F_GETFL) & O_NONBLOCK);
    // The flag belongs to one end's open file description, so the other end of the pair stays
    // blocking.
    EXPECT_FALSE(fcntl(fds[1], F_GETFL) & O_NONBLOCK);
    setnonblocking(-1);  // cannot be read: left alone, no crash
    close(fds[0]);
    close(fds[1]);
}

TEST(CommUtilsTest, WritesReportWouldBlockAndAClosedPeerWithoutASignal) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Must come before the loop that fills the socket: nothing reads the other end, so a blocking
    // write would hang as soon as the buffer was full.
    setnonblocking(fds[0]);
    EXPECT_EQ(writeFd(fds[0], "abc", 3), 3);
    const std::string chunk(65536, 'x');
    ssize_t n = 0;
    // A partial write still counts as progress; the loop ends only when a call takes nothing more.
    while ((n = writeFd(fds[0], chunk.data(), chunk.size())) > 0) {
    }
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    // With the other end gone, a plain write would also raise SIGPIPE, whose default action ends
    // the whole test process.
    close(fds[1]);
    EXPECT_EQ(writeFd(fds[0], "abc", 3), -1);  // EPIPE, and the process lives on
    EXPECT_EQ(errno, EPIPE);
    close(fds[0]);
}

TEST(IosNetTest, ConnectsToALoopbackPeer) {
    LoopbackPeer peer;
    // The kernel completes the handshake for a listening socket, so the connect can finish before
    // acceptOne() is called on this same thread.
    const int fd = IosNet::conntoServer("127.0.0.1", peer.port(), 5);
    ASSERT_GE(fd, 0);
    const int conn = peer.acceptOne();
    ASSERT_GE(conn, 0);
    EXPECT_FALSE(fcntl(fd, F_GETFL) & O_NONBLOCK);  // handed back blocking
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(writeFd(fd, "ping", 4), 4);
    EXPECT_EQ(peer.receive(conn, 4), "ping");
    close(fd);
}

TEST(IosNetTest, ARefusedConnectionAnswersMinusOne) {
    std::uint16_t closedPort;
    {
        // The peer lives only inside this block; its port number is kept for a connect made after
        // the peer is gone.
        LoopbackPeer peer;
        closedPort = peer.port();
    }
    EXPECT_EQ(IosNet::conntoServer("127.0.0.1", closedPort, 1), -1);
}

TEST(IosNetTest, AConnectionThatIsNeverAcceptedTimesOut) {
    // A listener with a full accept queue drops further connection requests, so connecting hangs.
    LoopbackPeer peer(0);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, so the loop goes on even when a connect stays pending. That is also why
        // the result of connect is not checked.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        ASSERT_TRUE(resolveSockAddr("127.0.0.1", std::to_string(peer.port()).c_str(), "tcp", address));
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    EXPECT_EQ(IosNet::conntoServer("127.0.0.1", peer.port(), 1), -1);
    // The fillers are closed only after the timed connect, because they must hold the accept queue
    // full while it runs.
    for (int fd : fillers)
        close(fd);
}

TEST(DesContextTest, MatchesTheStandardsVector) {
    const auto context = DesContext::fromSessionKey(hex("13 34 57 79 9b bc df f1"));
    ASSERT_TRUE(context);
    // The input is exactly one block, and a full block gets no extra padding block: 8 bytes in, 8
    // bytes out.
    const auto encrypted = context->encryptBody(hex("01 23 45 67 89 ab cd ef"));
    ASSERT_TRUE(encrypted.ok());
    EXPECT_EQ(toHex(*encrypted), "85 e8 13 54 0f 0a b4 05");
    const auto decrypted = context->decryptBody(*encrypted);
    ASSERT_TRUE(decrypted.ok());
    EXPECT_EQ(toHex(*decrypted), "01 23 45 67 89 ab cd ef");
}

TEST(DesContextTest, BlocksAreEncryptedAloneWithZeroFill) {
    const auto context = DesContext::fromSessionKey("session-key-longer-than-8");
    ASSERT_TRUE(context);
    // "session-" is exactly the first 8 characters of the longer key above.
    const auto sameKey = DesContext::fromSessionKey("session-");
    ASSERT_TRUE(sameKey);

    EXPECT_EQ(context->encryptBody("")->size(), 0u);
    EXPECT_EQ(context->encryptBody("12345678")->size(), 8u);
    // Nine bytes fill one block and start a second, which is padded to 8, so the result is 16
    // bytes long.
    const std::string nine = *context->encryptBody("123456789");
    ASSERT_EQ(nine.size(), 16u);
    EXPECT_EQ(nine.substr(0, 8), *context->encryptBody("12345678"));  // ECB: no chaining
    EXPECT_EQ(nine.substr(8), *context->encryptBody(std::string("9") + std::string(7, '\0')));
    EXPECT_EQ(nine, *sameKey->encryptBody("123456789"));  // only the first 8 key bytes count

    // 20 bytes hold two whole blocks; the 4 bytes left over produce no output.
    EXPECT_EQ(context->decryptBody(std::string(20, 'x'))->size(), 16u);
    // 13 bytes are padded to 16, and the original length is not stored. Decryption therefore
    // returns the 3 zero bytes as well, and a caller that needs the exact text has to deal with
    // them.
    const std::string thirteen = "thirteen byte";
    EXPECT_EQ(*context->decryptBody(*context->encryptBody(thirteen)), thirteen + std::string(3, '\0'));
}

TEST(DesContextTest, KeysShorterThanEightBytesAreRefused) {
    EXPECT_FALSE(DesContext::fromSessionKey("short"));
    EXPECT_FALSE(DesContext::fromSessionKey(""));
}

}  // namespace
}  // namespace zm::msg
