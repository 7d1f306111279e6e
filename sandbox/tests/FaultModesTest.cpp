/*
 * Runs a local HTTP server with the fault layer installed and asks it through the client queue,
 * checking what each fault does to the status, the body and the connection. A fault is keyed by a
 * path or by the method named in a form body, and is set on the object itself, over the control
 * route or from a JSON value. The server answers on its own threads while the test thread sets,
 * counts and releases, so tests about held requests first wait until one is held. Held requests
 * must be released before the server is stopped.
 */
#include "sandbox/FaultModes.h"

#include "platform/foundation/Json.h"
#include "platform/net/HttpQueue.h"
#include "platform/testing/AppTest.h"

#include <httplib.h>

#include <optional>
#include <thread>

namespace {

using zm::sandbox::Fault;
using zm::sandbox::FaultMode;
using zm::sandbox::FaultModes;

// A page as the services send them: entries, totals as a number and as a text, behind a prefix.
constexpr const char* kPage =
    R"(rateData = {"rateList":[{"id":1},{"id":2}],"paginator":{"items":2,"page":1},"total_results":"2","tags":["a"]})";

constexpr const char* kForm = "application/x-www-form-urlencoded";

// A server of one list route with the faults installed, on a free loopback port.
class FaultModesTest : public zmtest::AppTest {
protected:
    // The routes and faults are in place and the port is bound before the thread starts, so no
    // request can meet a half-built server. The wait matters for TearDown too: a stop that comes
    // before the server runs has no effect, and the join would then hang.
    void SetUp() override {
        AppTest::SetUp();
        auto page = [](const httplib::Request&, httplib::Response& response) { response.set_content(kPage, "text/plain"); };
        server.Get("/list", page);
        server.Post("/router/rest", page);
        faults.install(server);
        server.set_keep_alive_max_count(1);  // as the sandbox: a connection cut off is closed at once
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A held request keeps a server thread busy, and the listening thread ends only when such
    // threads are done. So the release comes first, then the stop, then the join.
    void TearDown() override {
        faults.releaseHeld();
        server.stop();
        thread.join();
        AppTest::TearDown();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    fnd::Result<net::HttpResponse> get(const std::string& path, double timeout = 5) {
        net::HttpRequest request(url(path));
        request.setTimeout(timeout);
        return queue->sendSynchronous(request);
    }

    // Declared before the server, so it is destroyed after the server it is installed on.
    FaultModes faults;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::shared_ptr<net::HttpQueue> queue = net::HttpQueue::named("FaultModesTest", 2, 5.0);
};

TEST_F(FaultModesTest, EachModeChangesTheAnswerAsNamed) {
    // The fields of a fault are given in the order mode, times, seconds, total.
    struct Case {
        Fault fault;
        int status;  // 0: the exchange fails
        const char* body;
    };
    // A page fault empties the list of entries and rewrites both totals: with 12, items becomes
    // the number 12 and total_results the text "12". The prefix, the page number and the tags stay
    // as they were. The empty bodies of the failing cases are not compared.
    const Case cases[] = {
        {{FaultMode::None}, 200, kPage},
        {{FaultMode::Error}, 500, "sandbox fault: error"},
        {{FaultMode::Close}, 0, ""},
        {{FaultMode::Timeout, 0, 0.2}, 0, ""},
        {{FaultMode::ShortPage, 0, 0, 12}, 200,
         R"(rateData = {"rateList":[],"paginator":{"items":12,"page":1},"total_results":"12","tags":["a"]})"},
        {{FaultMode::EmptyPage}, 200,
         R"(rateData = {"rateList":[],"paginator":{"items":0,"page":1},"total_results":"0","tags":["a"]})"},
        {{FaultMode::Slow, 0, 0.05}, 200, kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        faults.set("/list", c.fault);
        auto answer = get("/list");
        ASSERT_EQ(answer.ok(), c.status != 0) << (answer.ok() ? answer->bodyBytes() : answer.error().describe());
        if (answer.ok()) {
            EXPECT_EQ(answer->statusCode, c.status);
            EXPECT_EQ(answer->bodyBytes(), c.body);
        }
    }
}

TEST_F(FaultModesTest, ATimeoutOutlastsTheClientAndStoppingLetsItGo) {
    faults.set("/list", {FaultMode::Timeout});
    // The client gives up after 0.3 seconds, long before the fault would end by itself.
    auto answer = get("/list", 0.3);
    EXPECT_FALSE(answer.ok());
    // TearDown stops the server with the request still held: it must not wait out the minute.
}

// A test lets a held answer go once it has looked at the client: a slow answer comes whole, a timeout cuts off.
TEST_F(FaultModesTest, AHeldRequestGoesWhenLetGo) {
    struct Case {
        FaultMode mode;
        int status;  // 0: the exchange fails
    };
    for (const Case& c : {Case{FaultMode::Slow, 200}, Case{FaultMode::Timeout, 0}}) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.mode));
        // One request is held for 60 seconds while its client waits only 30, so an answer that
        // comes whole proves that letHeldGo ended the wait.
        faults.set("/list", {c.mode, 1, 60});
        std::optional<fnd::Result<net::HttpResponse>> answer;
        // The request blocks its caller, so it needs a thread of its own. The answer is read only
        // after the join.
        std::thread client([&] { answer = get("/list", 30); });
        // Letting go before the request has arrived would release nothing, so wait until it is
        // counted as held.
        while (faults.held() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(faults.held(), 1u);
        faults.letHeldGo();
        client.join();
        EXPECT_EQ(faults.held(), 0u);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->ok(), c.status != 0);
        if (answer->ok()) {
            EXPECT_EQ((*answer)->statusCode, c.status);
            EXPECT_EQ((*answer)->bodyBytes(), kPage);
        }
        // The fault was for one request: the next is answered at once.
        EXPECT_EQ(get("/list")->statusCode, 200);
    }
}

TEST_F(FaultModesTest, AFaultOfSomeTimesEndsAndHitsCountPathAndApi) {
    // The key is the method in the form body, not the path. With times 2 the three posts give 500,
    // 500, 200, and all three count as hits under both the API and the path, including the one
    // after the fault ended.
    faults.set("zumaro.trades.bought.get", {FaultMode::Error, 2});
    net::HttpRequest request(url("/router/rest"));
    request.setMethod("POST");
    request.setBody("method=zumaro.trades.bought.get", kForm);
    EXPECT_EQ(queue->sendSynchronous(request)->statusCode, 500);
    EXPECT_EQ(queue->sendSynchronous(request)->statusCode, 500);
    EXPECT_EQ(queue->sendSynchronous(request)->statusCode, 200);
    EXPECT_EQ(get("/list")->statusCode, 200);
    EXPECT_EQ(faults.hits("zumaro.trades.bought.get"), 3u);
    EXPECT_EQ(faults.hits("/router/rest"), 3u);
    EXPECT_EQ(faults.hits("/list"), 1u);
    faults.clear();
    EXPECT_EQ(faults.hits("/list"), 0u);
}

TEST_F(FaultModesTest, TheControlRouteSetsShowsAndClears) {
    net::HttpRequest set(url(zm::sandbox::kFaultsPath));
    set.setMethod("POST");
    set.setBody("endpoint=/list&mode=short&total=45&times=1", kForm);
    ASSERT_EQ(queue->sendSynchronous(set)->statusCode, 200);
    // The one allowed time is spent here, so the next request gets the plain page and the control
    // route lists no faults, though it still counts both hits.
    EXPECT_NE(get("/list")->bodyBytes().find(R"("items":45)"), std::string::npos);
    EXPECT_EQ(get("/list")->bodyBytes(), kPage);

    auto shown = fnd::Json::parse(get(zm::sandbox::kFaultsPath)->bodyBytes());
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ((*shown)["hits"]["/list"].intValue(), 2);
    EXPECT_TRUE((*shown)["faults"].empty());

    net::HttpRequest wrong(url(zm::sandbox::kFaultsPath));
    wrong.setMethod("POST");
    wrong.setBody("endpoint=/list&mode=flaky", kForm);
    EXPECT_EQ(queue->sendSynchronous(wrong)->statusCode, 400);

    net::HttpRequest clear(url(zm::sandbox::kFaultsPath));
    clear.setMethod("DELETE");
    ASSERT_EQ(queue->sendSynchronous(clear)->statusCode, 200);
    EXPECT_EQ(faults.hits("/list"), 0u);
}

TEST_F(FaultModesTest, SettingsNameFaultsByModeOrWithOptions) {
    ASSERT_TRUE(faults.setFromValue(fnd::Json::read(R"({"/list": "error", "zumaro.x": {"mode": "short", "total": 12}})")).ok());
    EXPECT_EQ(get("/list")->statusCode, 500);
    const fnd::Value shown = faults.describe();
    EXPECT_EQ(shown["faults"]["zumaro.x"]["total"].intValue(), 12);

    // In turn: an unknown mode, options without a mode, a list instead of a dictionary, and a
    // negative duration.
    for (const char* wrong : {R"({"/list": "sometimes"})", R"({"/list": {"times": 1}})", R"(["/list"])",
                              R"({"/list": {"mode": "slow", "seconds": -1}})"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(faults.setFromValue(fnd::Json::read(wrong)).ok());
    }
}

}  // namespace
