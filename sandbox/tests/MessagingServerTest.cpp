// The sandbox's messaging server seen from outside: its allocation route and its listening socket.

#include "sandbox/MessagingServer.h"
#include "sandbox/SandboxServer.h"

#include "platform/net/HttpQueue.h"
#include "platform/testing/AppTest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using zm::sandbox::AllocationMode;
using zm::sandbox::SandboxConfig;
using zm::sandbox::SandboxServer;

// Each test gets its own sandbox; the base address and the messaging port are read back from it,
// as neither is known beforehand.
class MessagingServerTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Port 0 lets the system pick a free port, so a run does not collide with another sandbox
        // on the machine.
        auto started = SandboxServer::start(SandboxConfig{"127.0.0.1", 0});
        ASSERT_TRUE(started.ok()) << started.error().describe();
        m_server = std::move(*started);
    }

    // The query is appended as given and brings its own "?"; an empty one asks without a loginId
    // parameter at all.
    fnd::Result<net::HttpResponse> allocate(const std::string& query) {
        return net::HttpQueue::named("MessagingServerTest", 1, 10.0)
            ->sendSynchronous(net::HttpRequest(m_server->baseUrl() + zm::sandbox::kAllocationPath + query));
    }

    // Only the TCP connection is tried and nothing is sent. The port is asked anew on each call,
    // and loopback refuses at once when nobody listens.
    bool connects() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(m_server->messaging().port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }

    std::unique_ptr<SandboxServer> m_server;
};

TEST_F(MessagingServerTest, TheAllocationRouteAnswersWhatTheTestScripts) {
    zm::sandbox::MessagingServer& messaging = m_server->messaging();
    auto answer = allocate("?loginId=cnzumarosandbox_buyer");
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->text(), messaging.address());

    // The scripted list replaces the server's own address and is answered joined by commas.
    messaging.setAllocationServers({"127.0.0.1:1", "127.0.0.1:2"});
    EXPECT_EQ(allocate("?loginId=")->text(), "127.0.0.1:1,127.0.0.1:2");
    messaging.setAllocationMode(AllocationMode::Fail);
    EXPECT_EQ(allocate("")->statusCode, 500);
    messaging.setAllocationMode(AllocationMode::Empty);
    EXPECT_EQ(allocate("")->text(), "");
    messaging.setAllocationMode(AllocationMode::Html);
    // rfind from position 0 can only match at the very start, so this tests for a prefix.
    EXPECT_EQ(allocate("")->text()->rfind("<!doctype html>", 0), 0u);

    // The failing, empty and HTML answers are recorded too: 1 + 1 + 3 requests. An empty loginId
    // is kept apart from a missing one.
    const auto requests = messaging.allocationRequests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].loginId, std::optional<std::string>("cnzumarosandbox_buyer"));
    EXPECT_EQ(requests[1].loginId, std::optional<std::string>(""));
    EXPECT_EQ(requests[2].loginId, std::nullopt);
}

TEST_F(MessagingServerTest, RefusingClosesTheListeningSocketUntilItEnds) {
    zm::sandbox::MessagingServer& messaging = m_server->messaging();
    EXPECT_TRUE(connects());
    messaging.setRefusing(true);
    EXPECT_FALSE(connects());
    messaging.setRefusing(false);
    EXPECT_TRUE(connects());
}

}  // namespace
