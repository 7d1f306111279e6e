/*
 * Starts real sandbox servers on loopback and checks what they accept, answer and count. Settings
 * are turned into a config, the config into a running server, and the requests go through a
 * synchronous queue, so an answer is in hand before the counts are read. Failures in the settings
 * or at the start come back as error results, which the tests check with ok().
 */
#include "sandbox/SandboxServer.h"
#include "sandbox/FaultModes.h"

#include "platform/foundation/Settings.h"
#include "platform/net/HttpQueue.h"
#include "platform/testing/AppTest.h"

#include <map>

namespace {

using zm::sandbox::SandboxConfig;
using zm::sandbox::SandboxServer;

class SandboxServerTest : public zmtest::AppTest {};

TEST_F(SandboxServerTest, ConfigComesFromTheDeploymentSettings) {
    useRepositoryBundle();
    auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
    ASSERT_TRUE(config.ok()) << config.error().describe();
    EXPECT_EQ(config->host, "127.0.0.1");
    EXPECT_GT(config->port, 0);
}

TEST_F(SandboxServerTest, ConfigWithoutAPortIsAnError) {
    // The first file names no port and the second one above 65535, the highest a TCP port can be;
    // both must end as an error result and not as some default.
    writeBundleFile("settings.json", R"({"sandbox": {"host": "127.0.0.1"}})");
    EXPECT_FALSE(zm::sandbox::configFromSettings(fnd::Settings::shared()).ok());
    writeBundleFile("settings.json", R"({"sandbox": {"host": "127.0.0.1", "port": 99999}})");
    EXPECT_FALSE(zm::sandbox::configFromSettings(fnd::Settings::shared()).ok());
}

TEST_F(SandboxServerTest, AnswersTheHealthRouteOnLoopback) {
    // Asked for port 0, the server reports the port it really got, which baseUrl() then carries.
    auto server = SandboxServer::start(SandboxConfig{"127.0.0.1", 0});
    ASSERT_TRUE(server.ok()) << server.error().describe();
    EXPECT_GT((*server)->port(), 0);

    auto queue = net::HttpQueue::named("SandboxServerTest", 1, 10.0);
    auto health = queue->sendSynchronous(net::HttpRequest((*server)->baseUrl() + zm::sandbox::kHealthPath));
    ASSERT_TRUE(health.ok()) << health.error().describe();
    EXPECT_EQ(health->statusCode, 200);
    EXPECT_EQ(health->text(), R"({"status":"ok"})");

    auto unknown = queue->sendSynchronous(net::HttpRequest((*server)->baseUrl() + "/nothing-here"));
    ASSERT_TRUE(unknown.ok());
    EXPECT_EQ(unknown->statusCode, 404);
    (void)queue->sendSynchronous(net::HttpRequest((*server)->baseUrl() + "/nothing-here?api=some.api&x=1"));
    // The API name may also come as "method" in a form body; it is counted under the same kind of
    // key as one in the address.
    net::HttpRequest posted((*server)->baseUrl() + "/nothing-here");
    posted.setMethod("POST");
    posted.setBody("method=other.api", "application/x-www-form-urlencoded");
    (void)queue->sendSynchronous(posted);

    // Each endpoint's requests are counted before the answer goes out, by path and the API they name, in the
    // one count the faults' hits read too.
    const std::map<std::string, std::size_t> expected = {{zm::sandbox::kHealthPath, 1},
                                                         {"/nothing-here", 1},
                                                         {"/nothing-here?api=some.api", 1},
                                                         {"/nothing-here?method=other.api", 1}};
    // Only the API's name joins the path in a key: "x=1" is dropped from the second request.
    EXPECT_EQ((*server)->requestCounts(), expected);
    // Hits by path add up all its keys, 1 + 1 + 1 = 3, while hits by API name find just the one
    // request that named it.
    EXPECT_EQ((*server)->faults().hits("/nothing-here"), 3u);
    EXPECT_EQ((*server)->faults().hits("other.api"), 1u);
    (*server)->faults().clear();
    // Clearing the faults empties the request counts as well, so counts must be read before it.
    EXPECT_TRUE((*server)->requestCounts().empty());
}

TEST_F(SandboxServerTest, RefusesAHostOutsideLoopbackAndABusyPort) {
    EXPECT_FALSE(SandboxServer::start(SandboxConfig{"0.0.0.0", 0}).ok());
    // This config never passed through configFromSettings, so start() has to refuse the port range
    // itself.
    EXPECT_FALSE(SandboxServer::start(SandboxConfig{"127.0.0.1", 70000}).ok());

    // The first server stays in scope to the end of the test, which keeps its port taken while the
    // second one tries it.
    auto first = SandboxServer::start(SandboxConfig{"127.0.0.1", 0});
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(SandboxServer::start(SandboxConfig{"127.0.0.1", (*first)->port()}).ok());
}

TEST_F(SandboxServerTest, ARequestBodyOverTheLimitIsNotTaken) {
    auto server = SandboxServer::start(SandboxConfig{"127.0.0.1", 0});
    ASSERT_TRUE(server.ok());
    auto queue = net::HttpQueue::named("SandboxServerTest.body", 1, 10.0);
    net::HttpRequest small((*server)->baseUrl() + zm::sandbox::kHealthPath);
    small.setMethod("GET");
    // A small request is answered first, so a failure of the large one cannot come from a server
    // that is not running.
    ASSERT_EQ(queue->sendSynchronous(small)->statusCode, 200);

    net::HttpRequest large((*server)->baseUrl() + "/rest/api3.do");
    // One byte over the limit, the smallest body that must be refused.
    large.setBody(std::string(zm::sandbox::kMaxRequestBodyBytes + 1, 'x'), "text/plain");
    auto answer = queue->sendSynchronous(large);
    // Refused before the body is read: curl may see the 413, or the connection closed under its upload.
    if (answer.ok()) {
        EXPECT_EQ(answer->statusCode, 413);
    }
}

} // namespace
