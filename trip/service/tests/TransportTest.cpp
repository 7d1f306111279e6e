/*
 * Drives trip requests through the shared HTTP engine against servers on the loopback address, and
 * checks what goes over the wire and what the screen and the data delegate are told. A case
 * scripts an answer for a path, starts a request, then turns the run loop until the request has
 * finished. Time limits are reached by moving the test clock with advance, so no case waits for
 * them in real time. The engine outlives the single case, which is why several cases check that no
 * request is left running. The last case needs no server and checks the table of error texts.
 */
#include "TripTestSupport.h"

#include "core/ServiceDigest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/AlertView.h"
#include "trip/service/ZMTripErrorManager.h"
#include "trip/service/ZMUtility.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using namespace triptest;
using zm::ZMHttpEngine;
using zm::ZMTripHttpRequest;

// Counting the calls tells no delivery apart from the delivery of an empty answer.
class RecordingData : public zm::ZMHttpEngineDataDelegate {
  public:
    int calls = 0;
    fnd::Value answer;
    void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) override {
        ++calls;
        answer = response;
    }
};

class TransportTest : public TripTest {
  protected:
    void SetUp() override {
        TripTest::SetUp();
        // Each case has its own server, so the host must be set again before the first request.
        useFlightHost(m_server.url());
    }

    // Attaches both delegates before starting, because the engine can report an error from within
    // the start call, as the case without a host shows. Even then the start is expected to return
    // true, so callers judge the outcome by events and finished().
    rt::Ref<ZMTripHttpRequest> start(const char* method, const char* path, std::optional<fnd::Dictionary> parameters,
                                     const std::shared_ptr<RecordingScreen>& screen,
                                     const std::shared_ptr<RecordingData>& data) {
        auto request = ZMTripHttpRequest::create(method, path, std::move(parameters));
        request->setDataDelegate(data);
        request->setConnDelegate(screen);
        EXPECT_TRUE(ZMHttpEngine::sharedInstance().startAsynchronousRequest(request));
        return request;
    }

    // A request for ticket/search arrives as /api/ticket/search; the prefix is added here so that
    // cases can use one short path for both.
    void answerWith(const std::string& path, zmtest::ScriptedAnswer answer) { m_server.route("/api/" + path, answer); }

    static zmtest::ScriptedAnswer json(const std::string& body) {
        return {200, {}, body, "application/json; charset=utf-8"};
    }

    zmtest::TestHttpServer m_server;
};

TEST_F(TransportTest, GetCarriesTheDefaultsAndTheDigestInASortedQuery) {
    zm::RYX::setWapTTID(std::string("channel 7"));
    answerWith("ticket/search", json(R"({"status":"ok","results":{"n":1}})"));
    auto screen = this->screen();
    auto data = std::make_shared<RecordingData>();
    // The parameters are chosen to clash: api_version replaces a default that is otherwise 1.0,
    // Zeta shows that capitals sort before small letters, and q holds characters with a meaning of
    // their own in a query.
    auto request = start("GET", "ticket/search",
                         fnd::Dictionary{{"b", "2"}, {"Zeta", 180}, {"api_version", "2.0"}, {"q", "a&b#c%d"}}, screen, data);
    ASSERT_TRUE(runUntil([&] { return request->finished(); }));

    EXPECT_EQ(screen->events, (std::vector<std::string>{"requestStart", "requestEnd"}));
    EXPECT_EQ(data->calls, 1);
    EXPECT_EQ(data->answer["results"]["n"].intValue(), 1);
    const auto recorded = m_server.requests().at(0);
    EXPECT_EQ(recorded.method, "GET");
    EXPECT_EQ(recorded.path, "/api/ticket/search");
    // Looks at the raw query, before decoding. Left as it is, the & in the value would end the
    // pair and split it in two.
    EXPECT_NE(recorded.query.find("q=a%26b%23c%25d"), std::string::npos) << recorded.query;
    const auto pairs = sentPairs(recorded.query);
    // Nine defaults, the digest and the three new keys Zeta, b and q make 13; the caller's
    // api_version takes the place of a default and adds none.
    EXPECT_EQ(sentKeys(pairs), (std::vector<std::string>{"Zeta", "api_version", "app_key", "b", "client_name",
                                                         "client_type", "client_version", "digest", "is_zipped",
                                                         "output_type", "q", "token", "ttid"}));
    EXPECT_EQ(sentValue(pairs, "api_version"), "2.0");
    EXPECT_EQ(sentValue(pairs, "Zeta"), "180");
    EXPECT_EQ(sentValue(pairs, "client_type"), "3");
    EXPECT_EQ(sentValue(pairs, "client_name"), "trip");
    EXPECT_EQ(sentValue(pairs, "ttid"), "channel 7");
    EXPECT_EQ(sentValue(pairs, "token"), "");
    EXPECT_EQ(sentValue(pairs, "app_key"), fnd::Settings::shared().stringValue("trip.appKey"));
    // The received digest goes into this dictionary too, so the match below relies on
    // serviceRequestDigest leaving that key out of its calculation.
    fnd::Dictionary signedPairs;
    for (const auto& [key, value] : pairs)
        signedPairs.set(key, value);
    EXPECT_EQ(sentValue(pairs, "digest"), zm::serviceRequestDigest(signedPairs, zm::serviceAppSecret()));
    EXPECT_EQ(sentValue(pairs, "digest").size(), 32u);
}

TEST_F(TransportTest, PostCarriesTheSamePairsInTheBodyAndNoQuery) {
    // The session id set here is what the token pair carries. Without one the pair is still sent,
    // with an empty value, as in the GET case.
    zm::RYX::setWapSID("sid-1");
    answerWith("ticket/pay_order", json(R"({"status":"ok"})"));
    auto screen = this->screen();
    // Passing no parameters at all still sends the defaults and the digest.
    auto request = start("POST", "ticket/pay_order", std::nullopt, screen, std::make_shared<RecordingData>());
    ASSERT_TRUE(runUntil([&] { return request->finished(); }));
    const auto recorded = m_server.requests().at(0);
    EXPECT_EQ(recorded.method, "POST");
    EXPECT_TRUE(recorded.query.empty());
    const auto pairs = sentPairs(recorded.body);
    EXPECT_EQ(pairs.size(), 10u);  // nine defaults and the digest
    EXPECT_EQ(sentValue(pairs, "api_version"), "1.0");
    EXPECT_EQ(sentValue(pairs, "token"), "sid-1");
    fnd::Dictionary signedPairs;
    for (const auto& [key, value] : pairs)
        signedPairs.set(key, value);
    EXPECT_EQ(sentValue(pairs, "digest"), zm::serviceRequestDigest(signedPairs, zm::serviceAppSecret()));
}

// One server answer and everything it should cause. A plain error fills errorText and an error
// dictionary fills errorTitle, so an empty string in one of them also checks that this route was
// not taken.
struct EnvelopeCase {
    const char* name;
    zmtest::ScriptedAnswer answer;
    std::vector<std::string> events;
    std::string errorText;
    std::string errorTitle;
    int dataCalls;
};

TEST_F(TransportTest, EnvelopeStatusesAndServerCodesBecomeTheScreensErrors) {
    const std::string generic = zm::trip::kGenericErrorText;
    // An HTTP failure such as 404 is reported without requestEnd. In the other cases requestEnd
    // comes first and the status in the body is judged afterwards. A known error code gives a
    // titled error, while a code in the wrong case or no code gives the generic text. Zero
    // results, and even a body that is not JSON, count as success and go to the data delegate.
    const std::vector<EnvelopeCase> cases = {
        {"404", {404, {}, "missing", "text/plain"}, {"requestStart", "requestErrorDic"}, "", zm::trip::kServiceErrorTitle, 0},
        {"unauthorized", json(R"({"status":"unauthorized_user"})"), {"requestStart", "requestEnd", "requestError"},
         "unauthorized_user", "", 0},
        {"digest", json(R"({"status":"digest_validate_fail"})"), {"requestStart", "requestEnd", "requestError"},
         generic, "", 0},
        {"known code", json(R"({"status":"unknown_error","error_code":"isp.remote-service-error:TICKET_NOT_ENOUGH"})"),
         {"requestStart", "requestEnd", "requestErrorDic"}, "", "没票了", 0},
        {"unknown code", json(R"({"status":"unknown_error","error_code":"isp.remote-service-error:ticket_NOT_enough"})"),
         {"requestStart", "requestEnd", "requestError"}, generic, "", 0},
        {"no code", json(R"({"status":"unknown_error"})"), {"requestStart", "requestEnd", "requestError"}, generic, "", 0},
        {"zero results", json(R"({"status":"zero_results"})"), {"requestStart", "requestEnd"}, "", "", 1},
        {"not json", {200, {}, "<html>", "text/html"}, {"requestStart", "requestEnd"}, "", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerWith("ticket/detail", c.answer);
        // Fresh recorders for each case, because the event lists are compared whole and would
        // otherwise include those of the case before.
        auto screen = this->screen();
        auto data = std::make_shared<RecordingData>();
        auto request = start("GET", "ticket/detail", std::nullopt, screen, data);
        ASSERT_TRUE(runUntil([&] { return request->finished(); }));
        // Turns the loop further after the request has finished, so that a late or doubled
        // callback would show up in the checks below.
        runUntilIdle();
        EXPECT_EQ(screen->events, c.events);
        EXPECT_EQ(screen->lastErrorText, c.errorText);
        EXPECT_EQ(screen->lastErrorDic["errorTitle"].string(), c.errorTitle);
        EXPECT_EQ(data->calls, c.dataCalls);
        EXPECT_EQ(ZMHttpEngine::sharedInstance().runningCount(), 0u);
    }
}

TEST_F(TransportTest, AServerCodeComesWithItsTitleMessageAndCode) {
    answerWith("ticket/submit_order",
               json(R"({"status":"unknown_error","error_code":"isv:passengername_cert_id_invalid_2"})"));
    auto screen = this->screen();
    start("POST", "ticket/submit_order", std::nullopt, screen, std::make_shared<RecordingData>());
    ASSERT_TRUE(waitFor(screen));
    // The error table keeps title and message in one string joined by ###, and the dictionary
    // holds them apart. For example, 没票了###亲！没票了！ gives the title 没票了. The server's code is passed
    // on unchanged.
    EXPECT_EQ(screen->lastErrorDic["errorTitle"].string(), "证件号码错误");
    EXPECT_EQ(screen->lastErrorDic["errorMsg"].string(), " 亲，乘机人证件号码错误，请核对并修改。");
    EXPECT_EQ(screen->lastErrorDic["errorCode"].string(), "isv:passengername_cert_id_invalid_2");
}

TEST_F(TransportTest, NoHeadWithinTwentySecondsIsATimeOut) {
    zmtest::ScriptedAnswer held = json(R"({"status":"ok"})");
    held.hold = true;
    answerWith("ticket/search", held);
    auto screen = this->screen();
    auto data = std::make_shared<RecordingData>();
    auto request = start("GET", "ticket/search", std::nullopt, screen, data);
    // The clock may move only once the server holds the request; otherwise the test would not be
    // timing a missing answer.
    ASSERT_TRUE(runUntil([&] { return m_server.heldCount() == 1; }));
    // Stops half a second short of the limit to show that the timer does not fire early; the next
    // 0.5 brings it to exactly 20.
    advance(19.5);
    EXPECT_EQ(screen->events, std::vector<std::string>{"requestStart"});
    advance(0.5);
    EXPECT_EQ(screen->events, (std::vector<std::string>{"requestStart", "requestErrorDic"}));
    EXPECT_EQ(screen->lastErrorDic["errorTitle"].string(), "请求超时");
    EXPECT_EQ(screen->lastErrorDic["errorMsg"].string(), "亲！您的网络请求超时了，请稍后再试。");
    EXPECT_TRUE(request->finished());
    EXPECT_EQ(ZMHttpEngine::sharedInstance().runningCount(), 0u);
    // Lets the held answer go after the time-out. It must not reach the data delegate any more.
    m_server.releaseAll();
    runUntilIdle();
    EXPECT_EQ(data->calls, 0);
}

// A server that sends a head and part of the body, then nothing until it is stopped.
class StallingServer {
  public:
    StallingServer() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which makes the system choose a free one;
        // getsockname then reads back which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_socket, 1);
        // The socket is already listening when the thread starts, so a client can connect as soon
        // as the constructor returns. The thread serves a single connection.
        m_thread = std::thread([this] {
            const int client = ::accept(m_socket, nullptr, nullptr);
            // Negative when the socket is shut down before a client has come; the thread then ends
            // and can be joined.
            if (client < 0)
                return;
            char buffer[4096];
            (void)::recv(client, buffer, sizeof buffer, 0);
            // Announces 100 bytes of body but sends only the 4 of {"st, so the client has a
            // complete head and goes on waiting for 96 more.
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"st";
            (void)::send(client, head.data(), head.size(), MSG_NOSIGNAL);
            // Keeps the connection open. Closing it here would end the body early and give a
            // connection error instead of a time-out.
            while (!m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::close(client);
        });
    }
    ~StallingServer() {
        // The flag ends the sleeping loop and the shutdown wakes a thread still waiting in accept.
        // Both must come before the join, which would otherwise wait for ever.
        m_stop = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

  private:
    int m_socket = -1;
    int m_port = 0;
    // Set by the test's thread and read by the server's thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(TransportTest, ABodyNotCompleteSixtySecondsAfterItsHeadIsATimeOut) {
    StallingServer stalling;
    useFlightHost(stalling.url());
    auto screen = this->screen();
    auto request = start("GET", "ticket/search", std::nullopt, screen, std::make_shared<RecordingData>());
    // A status of 200 shows that the head has been read, so the limit for the body is already
    // running when the clock moves.
    ASSERT_TRUE(runUntil([&] { return request->responseStatusCode() == 200; }));
    advance(59.5);  // past the 20 s of the head: that timer has stopped
    EXPECT_EQ(screen->events, std::vector<std::string>{"requestStart"});
    // 59.5 plus 0.5 reaches the 60 seconds exactly.
    advance(0.5);
    EXPECT_EQ(screen->events, (std::vector<std::string>{"requestStart", "requestErrorDic"}));
    EXPECT_EQ(screen->lastErrorDic["errorTitle"].string(), "请求超时");
}

TEST_F(TransportTest, ARefusedConnectionIsALinkError) {
    // Nothing listens on this port, so the connection is refused and the error arrives without
    // moving the clock.
    useFlightHost("http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()));
    auto screen = this->screen();
    auto request = start("GET", "ticket/search", std::nullopt, screen, std::make_shared<RecordingData>());
    ASSERT_TRUE(waitFor(screen));
    EXPECT_EQ(screen->events, (std::vector<std::string>{"requestStart", "requestErrorDic"}));
    EXPECT_EQ(screen->lastErrorDic["errorTitle"].string(), "链接错误");
    EXPECT_EQ(screen->lastErrorDic["errorMsg"].string(), "亲！网络请求出现链接错误，请稍候再试。");
    EXPECT_TRUE(request->finished());
    EXPECT_EQ(ZMHttpEngine::sharedInstance().runningCount(), 0u);
}

TEST_F(TransportTest, WithoutAHostNothingIsSentAndTheScreenOrAnAlertIsTold) {
    useFlightHost("");
    auto screen = this->screen();
    auto request = start("GET", "ticket/search", std::nullopt, screen, std::make_shared<RecordingData>());
    // Checked without turning the run loop: the error is reported during the start call, and no
    // requestStart comes before it.
    EXPECT_EQ(screen->events, std::vector<std::string>{"requestError"});
    EXPECT_EQ(screen->lastErrorText, "建立链接失败");
    EXPECT_TRUE(request->finished());

    // The base delegate used directly has no handler of its own for the error, and the engine
    // shows an alert instead.
    auto silent = std::make_shared<zm::ZMHttpEngineConnDelegate>();
    auto unanswered = ZMTripHttpRequest::create("GET", "ticket/search", std::nullopt);
    unanswered->setConnDelegate(silent);
    ZMHttpEngine::sharedInstance().startAsynchronousRequest(unanswered);
    auto alerts = ui::AlertView::visibleAlertViews();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "警告");
    EXPECT_EQ(alerts[0]->message(), "建立链接失败，请稍候再试。");
    alerts[0]->tapButtonAtIndex(0);
    EXPECT_EQ(m_server.requestCount(), 0u);
}

TEST_F(TransportTest, CancellingEveryRequestSilencesARepeatedCall) {
    zmtest::ScriptedAnswer held = json(R"({"status":"ok"})");
    held.hold = true;
    answerWith("ticket/search", held);
    auto screen = this->screen();
    auto data = std::make_shared<RecordingData>();
    const fnd::Dictionary parameters{{"depart_city_code", "HGH"}};
    auto first = start("GET", "ticket/search", parameters, screen, data);
    auto second = start("GET", "ticket/search", parameters, screen, data);
    // Method, path and parameters are the same, so both requests share one key. The engine still
    // runs them side by side, and the later one becomes the current request.
    EXPECT_EQ(first->keyIdentifier(), second->keyIdentifier());
    EXPECT_EQ(ZMHttpEngine::sharedInstance().runningCount(), 2u);
    EXPECT_EQ(ZMHttpEngine::sharedInstance().currentThreadRequest(), second);
    // Both requests must have reached the server, so that the cancelling below meets calls already
    // under way.
    ASSERT_TRUE(runUntil([&] { return m_server.heldCount() == 2; }));

    ZMHttpEngine::sharedInstance().cancelAllRequests();
    EXPECT_EQ(ZMHttpEngine::sharedInstance().runningCount(), 0u);
    EXPECT_TRUE(first->finished());
    EXPECT_TRUE(second->finished());
    m_server.releaseAll();
    // 61 seconds lies beyond both the 20 and the 60 second limit, so a timer that survived the
    // cancelling would report a time-out here.
    advance(61);
    runUntilIdle();
    // Cancelling tells the screen nothing, not even requestEnd; a screen that shows progress has
    // to clear it by itself.
    EXPECT_EQ(screen->events, (std::vector<std::string>{"requestStart", "requestStart"}));
    EXPECT_EQ(data->calls, 0);
}

TEST_F(TransportTest, CancellingByKeyReachesEveryRequestOfThatCall) {
    zmtest::ScriptedAnswer held = json(R"({"status":"ok"})");
    held.hold = true;
    answerWith("ticket/search", held);
    auto screen = this->screen();
    auto data = std::make_shared<RecordingData>();
    auto first = start("GET", "ticket/search", fnd::Dictionary{{"a", "1"}}, screen, data);
    auto second = start("GET", "ticket/search", fnd::Dictionary{{"a", "1"}}, screen, data);
    // One different parameter value is enough for a different key, so cancelling by the first key
    // ends two of the three requests and leaves this one running.
    auto other = start("GET", "ticket/search", fnd::Dictionary{{"a", "2"}}, screen, data);
    EXPECT_TRUE(ZMHttpEngine::sharedInstance().cancelRequestWithIdentifier(first->keyIdentifier()));
    EXPECT_EQ(ZMHttpEngine::sharedInstance().runningCount(), 1u);
    EXPECT_FALSE(other->finished());
    // The remaining request was also the last one started, which makes it the current one.
    EXPECT_TRUE(ZMHttpEngine::sharedInstance().cancelCurrentThreadRequest());
    EXPECT_TRUE(other->finished());
    EXPECT_EQ(ZMHttpEngine::sharedInstance().runningCount(), 0u);
}

TEST_F(TransportTest, AnotherThreadWaitsForTheAnswer) {
    answerWith("ticket/search", json(R"({"status":"ok","results":{"n":2}})"));
    auto screen = this->screen();
    auto request = start("GET", "ticket/search", std::nullopt, screen, std::make_shared<RecordingData>());
    fnd::Value waited;
    std::atomic<bool> returned{false};
    // The wait needs a thread of its own because the answer is delivered by the run loop, which
    // this thread keeps turning below.
    std::thread waiter([&] {
        waited = ZMHttpEngine::sharedInstance().getResponseDataForRequest(request);
        // Set after the answer is stored, so whoever sees true also sees the answer. The join then
        // ends the thread before the answer is read.
        returned = true;
    });
    ASSERT_TRUE(runUntil([&] { return returned.load(); }));
    waiter.join();
    EXPECT_EQ(waited["results"]["n"].intValue(), 2);
}

TEST(TripErrorTexts, CodesAreMatchedWholeAndCaseSensitively) {
    using zm::ZMTripErrorManager;
    auto text = [](const char* code) { return ZMTripErrorManager::getErrorMsgWithErrorCode(std::string(code)); };
    EXPECT_EQ(text("isp.remote-service-error"), "日期格式错误###亲！日期格式出错了！");
    // The shorter code above is a prefix of this one and has its own text; matching by prefix
    // would report a wrong date for a sold-out flight.
    EXPECT_EQ(text("isp.remote-service-error:TICKET_NOT_ENOUGH"), "没票了###亲！没票了！");
    // Differs from the code before it only in case, yet has another text, so codes must not be
    // folded to one case before the lookup.
    EXPECT_EQ(text("isp.remote-service-error:ticket_not_enough"), "票量不足###亲，该航班票量不足，请选择其他航班。");
    for (const char* duplicate : {"isv.invalid-parameter:DUPLICATEORDER", "isp.remote-service-error:HAVE_SAME_UNPAY_ORDERS",
                                  "isp.remote-service-error:unpay_same_order"})
        EXPECT_EQ(text(duplicate), "订单重复###亲！您已经预订过这个航班了，请到我的订单里查看！");
    EXPECT_EQ(text("011002"), "票量不足###非常抱歉，您所预订的航班此价格已无余票，请重新选择航班。");
    // An unknown code comes back as it was given. Spaces are not trimmed, so " 011002" is unknown
    // although 011002 is in the table.
    for (const char* unknown : {"ISP.REMOTE-SERVICE-ERROR", " 011002", "011002 ", "nothing"})
        EXPECT_EQ(text(unknown), unknown);
    EXPECT_EQ(ZMTripErrorManager::getErrorMsgWithErrorCode(std::nullopt), std::nullopt);
}

}  // namespace
