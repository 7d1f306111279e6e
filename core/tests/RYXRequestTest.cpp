/*
 * Drives requests against a local HTTP server and checks how they are signed, sent, answered,
 * cancelled and freed. The usual path is to set a route, send, turn the main loop until the
 * delegate's log holds the expected outcomes, and then look at the request and at what the server
 * recorded. Routes with hold keep an exchange open until releaseAll, which lets a test inspect
 * ownership and queueing while requests are in flight. The fixture shares the server, the log and
 * the delegate among these steps.
 */
#include "core/tests/ApiTestSupport.h"

#include "core/SigningSecret.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/TestHttpServer.h"

namespace {

using namespace coretest;
using zm::RYX;
using zm::RYXRequest;

constexpr const char* kRouter = "/router/rest";

// A request with a property that becomes a parameter, and a delegate selector of its own: the
// delegate-that-is-a-request case, and a short time-out for the time-out case.
class TestSearchRequest : public RYXRequest {
public:
    // The same name is bound to m_keyword in describeClass; that is how the value is found from
    // its name.
    std::vector<std::string> requestParamNames() const override { return {"keyword"}; }
    // With the default of 0 the request keeps the time-out it already has.
    void customizeRequest(net::HttpRequest& request) override {
        if (m_timeout > 0)
            request.setTimeout(m_timeout);
    }
    void zmRequestSuccess(rt::Ref<RYXRequest>) { ++*m_heard; }
    // Selectors are plain strings, so a method has to be listed here before it can be performed on
    // this class as a delegate.
    static void describeClass(rt::ClassDescription<TestSearchRequest>& d) {
        d.add("keyword", &TestSearchRequest::m_keyword).method("zmRequestSuccess:", &TestSearchRequest::zmRequestSuccess);
    }
    // No value means no parameter at all, which differs from an empty text.
    std::optional<std::string> m_keyword;
    double m_timeout = 0;
    std::shared_ptr<int> m_heard = std::make_shared<int>(0);  // outlives the request
};

class RYXRequestTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        rt::registerClass<TestSearchRequest, RYXRequest>("TestSearchRequest");
        useEndpoints(server.url());
        // The fixture holds the log as well as the delegate, so a test can still count calls after
        // it has let the delegate go.
        log = std::make_shared<std::vector<DelegateCall>>();
        delegate = RecordingDelegate::make(log);
    }
    // A failed ASSERT leaves a test early, possibly with answers still held; they are let go
    // before the base fixture is torn down.
    void TearDown() override {
        server.releaseAll();
        ApiTest::TearDown();
    }

    rt::Ref<RYXRequest> searchRequest() {
        auto request = RYXRequest::requestWithMethod("zumaro.items.search");
        request->setDelegate(delegate);
        return request;
    }
    std::size_t count(const std::string& selector) const {
        return static_cast<std::size_t>(
            std::count_if(log->begin(), log->end(), [&](const DelegateCall& c) { return c.selector == selector; }));
    }
    // Counts successes and failures together since the log was last empty, so a later wait in the
    // same test passes the running total, not the number of new answers. Outcomes that go to
    // blocks or custom selectors are not counted here; those tests wait on conditions of their
    // own.
    bool waitForOutcomes(std::size_t n) {
        return runUntil([&] { return count("zmRequestSuccess:") + count("zmRequestFailed:") >= n; });
    }

    zmtest::TestHttpServer server;
    DelegateLog log;
    rt::Ref<RecordingDelegate> delegate;
};

// Adds the keys out of order and in mixed case, then rebuilds the signature independently from a
// list written in the expected order.
TEST_F(RYXRequestTest, SignsTheParametersSortedByCharacterCode) {
    RYX::setSession("session-order");
    auto request = searchRequest();
    request->addParamForKey("2", "b");
    request->addParamForKey("1", "a");
    request->addParamForKey("3", "B");
    const fnd::Dictionary& table = request->dataForRequest();

    // Device time plus an offset of 0, in Shanghai.
    EXPECT_EQ(table["timestamp"], fnd::Value("2012-06-11 08:00:00"));
    // Upper case comes first because "B" is 66 and "a" is 97; an order that ignored case would put
    // "B" next to "b".
    const std::vector<std::pair<std::string, std::string>> signedOrder = {
        {"B", "3"}, {"a", "1"}, {"app_key", "12000042"}, {"b", "2"}, {"format", "json"},
        {"method", "zumaro.items.search"}, {"session", "session-order"}, {"sign_method", "md5"},
        {"timestamp", "2012-06-11 08:00:00"}, {"v", "2.0"}};
    std::string body;
    // Names and values run together without separators, so the text begins
    // B3a1app_key12000042b2formatjson.
    for (const auto& [name, value] : signedOrder)
        body += name + value;
    const std::string expected = openPlatformSignature(appSecret(), body);
    EXPECT_EQ(table["sign"], fnd::Value(expected));
    // The ten signed fields plus "sign" itself.
    EXPECT_EQ(table.size(), signedOrder.size() + 1);

    // Signing again does not sign the previous "sign"; without the session flag there is no session.
    EXPECT_EQ(request->dataForRequest()["sign"], fnd::Value(expected));
    request->setNeedsUserSession(false);
    EXPECT_FALSE(request->dataForRequest().contains("session"));
}

// Values become text when they are added: null turns into an empty text and keeps its key, true
// into "1", and an array into its JSON. Data stays data.
TEST_F(RYXRequestTest, KeepsParametersAsTextOrData) {
    auto request = searchRequest();
    request->addParamForKey(5, "n");
    request->addParamForKey(fnd::Value(), "none");
    request->addParamForKey(true, "flag");
    request->addParamForKey(fnd::Value::array({1, "x"}), "list");
    request->addParamForKey(fnd::Value::data("\x01\x02"), "blob");
    EXPECT_EQ(request->params()["n"], fnd::Value("5"));
    EXPECT_EQ(request->params()["none"], fnd::Value(""));
    EXPECT_EQ(request->params()["flag"], fnd::Value("1"));
    EXPECT_EQ(request->params()["list"], fnd::Value(R"([1,"x"])"));
    EXPECT_TRUE(request->params()["blob"].isData());
    request->removeParam("n");
    EXPECT_FALSE(request->params().contains("n"));

    // The name of every parameter, run together and digested.
    std::string names;
    for (const auto& [name, value] : request->params())
        names += name;
    // Not the same thing as the "sign" parameter: no values and no secret go into this digest,
    // just the names in the table's own order.
    EXPECT_EQ(request->sign(), RYXRequest::md5(names));
    EXPECT_EQ(RYXRequest::md5Data("abc"), sec::md5("abc"));
}

TEST_F(RYXRequestTest, PostsTheSignedFormAndReadsTheAnswerUnderTheMethodKey) {
    // A raw tab inside a string is not valid JSON, so the text has to be cleaned before it can be
    // read: the tab becomes four spaces, and the carriage return and line feed are dropped.
    const std::string answer = "{\"items_search_response\": {\"title\": \"tea\tcup\",\r\n \"n\": 2}}";
    server.route(kRouter, {.body = answer, .contentType = "application/json"});
    RYX::setSession("session-post");
    auto request = searchRequest();
    request->addParamForKey("cup", "q");
    request->sendRequest();
    EXPECT_TRUE(request->isRequesting());
    ASSERT_TRUE(waitForOutcomes(1));

    EXPECT_EQ(count("zmRequestSuccess:"), 1u);
    EXPECT_EQ(log->back().request, request.get());
    EXPECT_FALSE(request->isRequesting());
    // Sending takes a hold on the delegate; delivery has to give it back, or the delegate would
    // outlive its owner.
    EXPECT_EQ(request->delegateRetainedCount(), 0);
    // The key follows from the method: zumaro.items.search loses its first part, the dot becomes
    // an underscore and "_response" is added, giving items_search_response. The caller sees just
    // the value under it.
    EXPECT_EQ(request->responseJSON(), fnd::Json::read(R"({"title": "tea    cup", "n": 2})"));
    EXPECT_EQ(request->responseString(), "{\"items_search_response\": {\"title\": \"tea    cup\", \"n\": 2}}");
    ASSERT_TRUE(request->responseData());
    // The bytes are kept as they arrived, tab and line break included; the cleaning shows in
    // responseString alone.
    EXPECT_EQ(std::string(request->responseData()->begin(), request->responseData()->end()), answer);
    // Empty after delivery, whereas the cancelling test below finds the trace filled while its
    // request is still waiting.
    EXPECT_TRUE(request->sentData().empty());

    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1u);
    const zmtest::RecordedRequest& sent = recorded[0];
    EXPECT_EQ(sent.method, "POST");
    std::vector<std::string> names;
    for (const auto& [name, value] : sent.formFields)
        names.push_back(name);
    // The form goes out in the order the parameters were added, not in the sorted order used for
    // signing. "q" sits between the fixed fields and those filled in on sending, and "sign" comes
    // last because it is computed from the rest.
    EXPECT_EQ(names, (std::vector<std::string>{"app_key", "format", "v", "sign_method", "method", "q", "session",
                                               "timestamp", "sign"}));
    EXPECT_EQ(sent.formFields.back().second, request->params()["sign"].stringValue());
}

TEST_F(RYXRequestTest, AnAnswerWithoutItsKeyIsAnEmptySuccess) {
    server.route(kRouter, {.body = R"({"other_response": {}})"});
    auto request = searchRequest();
    request->sendRequest();
    ASSERT_TRUE(waitForOutcomes(1));
    EXPECT_EQ(count("zmRequestSuccess:"), 1u);
    EXPECT_TRUE(request->responseJSON().isNull());
    // The raw bytes are absent too, unlike for an answer that has its key.
    EXPECT_FALSE(request->responseData());
}

TEST_F(RYXRequestTest, SendsAGetWithAnEscapedQuery) {
    server.route(kRouter, {.body = R"({"items_search_response": {}})"});
    auto request = searchRequest();
    request->setUsePOST(false);
    // Covers the characters that would break a query: the space becomes %20 and not a plus, "&"
    // and "/" are escaped, and "ü" becomes its two UTF-8 bytes, %C3%BC.
    request->addParamForKey("a b&c/ü", "q");
    request->sendRequest();
    // For a GET the trace is the complete URL. It is read before the loop turns, while the request
    // is still in flight.
    EXPECT_EQ(request->sentData(), request->httpRequest()->url());
    ASSERT_TRUE(waitForOutcomes(1));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_NE(server.requests()[0].query.find("q=a%20b%26c%2F%C3%BC&"), std::string::npos);

    // Punctuation such as ! * ' ( ) is escaped as well. An array is first written as JSON and then
    // escaped, so [1] becomes %5B1%5D.
    EXPECT_EQ(RYXRequest::dictToQueryString(fnd::Dictionary{{"k!", "v*'()"}, {"n", fnd::Value::array({1})}}),
              "k%21=v%2A%27%28%29&n=%5B1%5D");
}

// Covers two kinds of failure. Text that is not JSON, and JSON whose top level is not an object,
// both give the code "JSON". An error_response supplies its own fields: a numeric code 15 is read
// as "15", and absent sub fields are empty.
TEST_F(RYXRequestTest, MapsUnreadableAnswersAndPlatformErrors) {
    struct Case {
        const char* answer;
        const char* code;
        const char* msg;
        const char* subCode;
        const char* subMsg;
    };
    const Case cases[] = {
        {"<html>busy</html>", "JSON", "JSONValue parse failed", "", "OK"},
        {"[1, 2]", "JSON", "JSONValue parse failed", "", "OK"},
        {R"({"error_response": {"code": 15, "msg": "Remote service error", "sub_code": "isv.x", "sub_msg": "detail"}})",
         "15", "Remote service error", "isv.x", "detail"},
        {R"({"error_response": {"code": "26", "msg": "relogin"}})", "26", "relogin", "", ""},
    };
    for (const Case& c : cases) {
        server.route(kRouter, {.body = c.answer});
        // Without this the outcome of the previous case would satisfy the wait at once.
        log->clear();
        auto request = searchRequest();
        request->sendRequest();
        ASSERT_TRUE(waitForOutcomes(1)) << c.answer;
        EXPECT_EQ(count("zmRequestFailed:"), 1u) << c.answer;
        ASSERT_TRUE(request->responseError()) << c.answer;
        const zm::ZMErrorResponse& error = *request->responseError();
        EXPECT_EQ(error.code(), c.code) << c.answer;
        EXPECT_EQ(error.msg(), c.msg) << c.answer;
        EXPECT_EQ(error.sub_code(), c.subCode) << c.answer;
        EXPECT_EQ(error.sub_msg(), c.subMsg) << c.answer;
    }
    // None of these answers starts a re-login, not even code 26 with its "relogin" text; the
    // session tests below use code 27.
    EXPECT_EQ(session()->relogins(), 0);
}

TEST_F(RYXRequestTest, TransportFailuresAreTimeOutsOrEmptyCodes) {
    auto refused = searchRequest();
    // With nobody listening on the port, the connection fails without an HTTP answer, and the
    // error code stays empty.
    useEndpoints("http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()));
    refused->sendRequest();
    ASSERT_TRUE(waitForOutcomes(1));
    ASSERT_TRUE(refused->responseError());
    EXPECT_EQ(refused->responseError()->code(), "");
    EXPECT_EQ(refused->responseError()->msg(), "HTTPRequest failed");
    EXPECT_TRUE(refused->responseError()->isNetworkError());

    useEndpoints(server.url());
    // The answer is held back, so the client's 0.2 second time-out is what ends the exchange.
    server.route(kRouter, {.body = "{}", .hold = true});
    // Made directly, because requestWithMethod returns a plain RYXRequest, which has no m_timeout
    // to set.
    auto slow = std::make_shared<TestSearchRequest>();
    slow->initWithMethod("zumaro.items.search");
    slow->m_timeout = 0.2;
    slow->setDelegate(delegate);
    slow->sendRequest();
    // Two, since the refused request's failure is still in the log.
    ASSERT_TRUE(waitForOutcomes(2));
    ASSERT_TRUE(slow->responseError());
    EXPECT_EQ(slow->responseError()->code(), "httprequest-timeout");
    EXPECT_EQ(slow->responseError()->msg(), "HTTPRequest failed");
}

TEST_F(RYXRequestTest, AnExpiredSessionStartsOneSilentReloginForRequestsThatFailTogether) {
    server.route(kRouter, {.body = R"({"error_response": {"code": 27, "msg": "Invalid session"}})", .hold = true});
    RYX::setSession("session-expired-together");
    std::vector<rt::Ref<RYXRequest>> requests;
    for (int i = 0; i < 3; ++i) {
        requests.push_back(searchRequest());
        requests.back()->sendRequest();
    }
    // All three must have reached the server before any answer leaves; otherwise the first failure
    // could be handled before the others were sent, and they would not fail together.
    ASSERT_TRUE(server.waitForRequests(3));
    server.releaseAll();
    ASSERT_TRUE(waitForOutcomes(3));

    EXPECT_EQ(count("zmRequestFailed:"), 3u);  // every caller still gets its failure
    for (const auto& request : requests) {
        ASSERT_TRUE(request->responseError());
        EXPECT_EQ(request->responseError()->code(), "27");
        EXPECT_TRUE(request->responseError()->isSessinInvalid());
    }
    // One and not three: failures under the same session share a single re-login.
    EXPECT_EQ(session()->relogins(), 1);
    EXPECT_EQ(server.requestCount(kRouter), 3u);  // nothing is repeated

    // The re-login brought a new session; when that one expires too, the next failure asks again.
    server.route(kRouter, {.body = R"({"error_response": {"code": 27, "msg": "Invalid session"}})"});
    // No time has passed on the test's clock, so the changed session is what makes the next
    // failure ask again.
    RYX::setSession("session-after-relogin");
    auto later = searchRequest();
    later->sendRequest();
    ASSERT_TRUE(waitForOutcomes(4));
    EXPECT_EQ(session()->relogins(), 2);

    // That re-login failed and left the same session: a failure a minute later asks once more.
    advance(60.0);
    // The session is the one that already failed, so here it is the elapsed minute that allows
    // another attempt.
    auto retry = searchRequest();
    retry->sendRequest();
    ASSERT_TRUE(waitForOutcomes(5));
    EXPECT_EQ(session()->relogins(), 3);
}

// The fixture's delegate answers both default selectors, so the zero counts show that a block
// takes their place and is not called in addition.
TEST_F(RYXRequestTest, BlocksReplaceTheSelectors) {
    server.route(kRouter, {.body = R"({"items_search_response": {"n": 1}})"});
    auto request = searchRequest();
    int successes = 0;
    bool inFlightDuringBlock = false;
    request->setSuccessBlock([&](RYXRequest& r) {
        ++successes;
        inFlightDuringBlock = r.isRequesting();
    });
    request->sendRequest();
    ASSERT_TRUE(runUntil([&] { return successes == 1; }));
    // The block runs before the in-flight state is cleared: isRequesting is true inside it and
    // false once delivery is over.
    EXPECT_TRUE(inFlightDuringBlock);
    EXPECT_FALSE(request->isRequesting());
    EXPECT_EQ(request->delegateRetainedCount(), 0);
    EXPECT_EQ(count("zmRequestSuccess:"), 0u);

    // The same request is used again, with its success block still set; the unreadable answer goes
    // to the fail block.
    server.route(kRouter, {.body = "not json"});
    // A marker that no answer here produces. An empty text would not do, as transport failures
    // have an empty code.
    std::string failedCode = "-";
    request->setFailBlock([&](RYXRequest& r) { failedCode = r.responseError()->code(); });
    request->sendRequest();
    ASSERT_TRUE(runUntil([&] { return failedCode != "-"; }));
    EXPECT_EQ(failedCode, "JSON");
    EXPECT_EQ(count("zmRequestFailed:"), 0u);
}

TEST_F(RYXRequestTest, CustomSelectorsAndTheStartSelectorReachTheDelegate) {
    server.route(kRouter, {.body = R"({"items_search_response": {}})"});
    auto request = searchRequest();
    request->setRequestDidFinishSelector("answerArrived:");
    request->sendRequest();
    // waitForOutcomes counts the default selectors, so it would not notice this one.
    ASSERT_TRUE(runUntil([&] { return count("answerArrived:") == 1; }));
    EXPECT_EQ(count("zmRequestStart:"), 1u);
    EXPECT_EQ(count("zmRequestSuccess:"), 0u);
    // The start call comes ahead of the outcome, and changing the finish selector does not affect
    // it.
    EXPECT_EQ(log->front().selector, "zmRequestStart:");
}

TEST_F(RYXRequestTest, ADelegateThatAnswersNoneOfTheSelectorsIsReportedInTheLog) {
    // Not registered with the runtime, so it has neither selectors nor a class name; that is why
    // the expected line shows class "".
    struct UnregisteredScreen : rt::Object {};
    std::vector<std::string> lines;
    fnd::ScopedLogSink capture([&](fnd::LogLevel level, std::string_view category, std::string_view text) {
        if (level == fnd::LogLevel::Warning)
            lines.push_back(std::string(category) + ": " + std::string(text));
    });
    server.route(kRouter, {.body = R"({"items_search_response": {}})"});
    auto screen = std::make_shared<UnregisteredScreen>();
    auto request = RYXRequest::requestWithMethod("zumaro.items.search");
    request->setDelegate(screen);
    request->sendRequest();
    ASSERT_TRUE(runUntil([&] { return !lines.empty(); }));
    EXPECT_EQ(lines.front(), "zm.request: the delegate (class \"\") answers none of the request's selectors");

    lines.clear();  // a delegate that answers the other outcome's selector is not reported
    request->setDelegate(delegate);
    // The delegate does not answer this selector, but it still answers the one for failures, and
    // that is enough to keep the log quiet.
    request->setRequestDidFinishSelector("noSuchSelector:");
    request->sendRequest();
    ASSERT_TRUE(runUntil([&] { return !request->isRequesting(); }));
    // Gives a line logged late the chance to show up before the list is checked for being empty.
    runUntilIdle();
    EXPECT_TRUE(lines.empty());
}

// A request takes a hold on its delegate and on itself when it is sent. This test drops the
// outside references to both while the answer is held, then checks that the answer frees them.
TEST_F(RYXRequestTest, ADelegateReleasedByItsOwnerGetsNothingAndTheRequestIsFreed) {
    server.route(kRouter, {.body = R"({"items_search_response": {}})", .hold = true});
    rt::Weak<RYXRequest> weakRequest;
    rt::Weak<RecordingDelegate> weakDelegate = delegate;
    {
        // The block ends the test's own reference, leaving the request to its hold on itself.
        auto request = searchRequest();
        request->sendRequest();
        EXPECT_EQ(request->delegateRetainedCount(), 1);
        weakRequest = request;
    }
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_FALSE(weakRequest.expired());  // it holds itself while in flight
    delegate.reset();                     // the screen that owned the delegate is closed
    EXPECT_FALSE(weakDelegate.expired());  // the request's hold keeps it until the answer

    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return weakRequest.expired(); }));
    EXPECT_TRUE(weakDelegate.expired());
    // At that point the request's hold was the last one on the delegate, which is taken as
    // abandoned: it is released, and the selector is not performed.
    EXPECT_EQ(count("zmRequestSuccess:"), 0u);
}

// The counterpart of the test above: a delegate that is itself a request gets the answer even when
// just the sender's hold keeps it alive.
TEST_F(RYXRequestTest, ADelegateThatIsARequestCountsAsAlive) {
    server.route(kRouter, {.body = R"({"items_search_response": {}})", .hold = true});
    auto chained = std::make_shared<TestSearchRequest>();
    rt::Weak<TestSearchRequest> weakChained = chained;
    // Copied before the object is dropped, because m_heard cannot be reached through a freed
    // request.
    std::shared_ptr<int> heard = chained->m_heard;
    auto request = searchRequest();
    request->setDelegate(chained);
    request->sendRequest();
    chained.reset();  // only the request's hold keeps it
    ASSERT_TRUE(server.waitForRequests(1));
    server.releaseAll();
    ASSERT_TRUE(runUntil([&] { return !request->isRequesting(); }));
    EXPECT_EQ(*heard, 1);  // performed although nobody else kept it
    EXPECT_TRUE(weakChained.expired());
    // Outside a send the request does not own its delegate, so the delegate reads as null once
    // freed.
    EXPECT_EQ(request->delegate(), nullptr);
}

TEST_F(RYXRequestTest, ASendWhileInFlightDeliversOnlyTheSecondAnswer) {
    server.route(kRouter, {.body = R"({"items_search_response": {"n": 1}})", .hold = true});
    auto request = searchRequest();
    request->sendRequest();
    ASSERT_TRUE(server.waitForRequests(1));
    request->sendRequest();  // the first exchange is cancelled
    ASSERT_TRUE(server.waitForRequests(2));
    // One and not two: the hold of the cancelled exchange is given back when the second send takes
    // its own.
    EXPECT_EQ(request->delegateRetainedCount(), 1);
    server.releaseAll();
    ASSERT_TRUE(waitForOutcomes(1));
    runUntil([] { return false; }, 0.2);  // give a stray first answer the chance to arrive
    EXPECT_EQ(count("zmRequestSuccess:"), 1u);
    EXPECT_FALSE(request->isRequesting());
}

// Fills every slot, so one more request has to queue, then cancels that one and a running one to
// compare the two.
TEST_F(RYXRequestTest, CancelStopsAWaitingExchangeAndDeliversNothing) {
    server.route(kRouter, {.body = R"({"items_search_response": {}})", .hold = true});
    // The count covers all requests in the process, so the checks work with differences from this
    // starting value.
    const std::size_t before = RYXRequest::requestsInFlight();
    const auto exchanges = static_cast<std::size_t>(RYXRequest::kMaxConcurrentExchanges);
    std::vector<rt::Ref<RYXRequest>> running;
    for (int i = 0; i < RYXRequest::kMaxConcurrentExchanges; ++i) {
        running.push_back(searchRequest());
        running.back()->sendRequest();
    }
    EXPECT_EQ(RYXRequest::requestsInFlight(), before + exchanges);
    // Makes sure the slots are really taken before the next send; otherwise the extra request
    // might not have to wait.
    ASSERT_TRUE(server.waitForRequests(RYXRequest::kMaxConcurrentExchanges));
    rt::Weak<RYXRequest> weakWaiting;
    {
        auto waiting = searchRequest();
        waiting->sendRequest();  // no free slot: it waits in the queue
        // Traced as sent: the URL, "?" and the text fields unescaped.
        EXPECT_EQ(waiting->sentData().rfind(server.url(kRouter) + "?app_key=12000042&format=json&v=2.0&sign_method=md5&"
                                            "method=zumaro.items.search&timestamp=2012-06-11 08:00:00&sign=", 0), 0u);
        weakWaiting = waiting;
        // A queued request counts as in flight just like a running one.
        EXPECT_EQ(RYXRequest::requestsInFlight(), before + exchanges + 1);
        waiting->cancel();
        EXPECT_FALSE(waiting->isRequesting());
        EXPECT_EQ(waiting->delegateRetainedCount(), 0);
        EXPECT_EQ(waiting->httpRequest(), nullptr);
    }
    EXPECT_TRUE(weakWaiting.expired());  // the cancelled request gave up its hold on itself

    running[0]->cancel();  // a running exchange
    // Cancelling lowers the count at once, without waiting for the server, which still holds the
    // answer.
    EXPECT_EQ(RYXRequest::requestsInFlight(), before + exchanges - 1);
    server.releaseAll();
    ASSERT_TRUE(waitForOutcomes(RYXRequest::kMaxConcurrentExchanges - 1));
    EXPECT_EQ(RYXRequest::requestsInFlight(), before);
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(count("zmRequestSuccess:"), static_cast<std::size_t>(RYXRequest::kMaxConcurrentExchanges - 1));
    // The server saw the running requests, including the one cancelled midway, but not the one
    // cancelled in the queue.
    EXPECT_EQ(server.requestCount(kRouter), static_cast<std::size_t>(RYXRequest::kMaxConcurrentExchanges));
    for (const auto& call : *log)
        EXPECT_NE(call.request, running[0].get());
}

TEST_F(RYXRequestTest, ASynchronousSendDeliversOnTheMainThreadBeforeItReturns) {
    server.route(kRouter, {.body = R"({"items_search_response": {"n": 1}})"});
    auto request = searchRequest();
    request->setUseSynchronousRequest(true);
    request->sendRequest();
    // The loop has not been turned since the send, so the delivery must have happened inside
    // sendRequest.
    ASSERT_EQ(count("zmRequestSuccess:"), 1u);  // no loop turn needed
    EXPECT_FALSE(request->isRequesting());

    // From another thread the caller waits while the main thread decodes and delivers.
    auto background = searchRequest();
    background->setUseSynchronousRequest(true);
    // Written by the sender thread and read by the main thread, hence atomic.
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        background->sendRequest();
        returned = true;
    });
    // The main thread has to turn its loop here. Joining first would leave both threads stuck: the
    // sender waiting for the delivery and the main thread waiting for the sender.
    ASSERT_TRUE(runUntil([&] { return returned.load(); }));
    sender.join();
    ASSERT_EQ(count("zmRequestSuccess:"), 2u);
    EXPECT_EQ(log->back().request, background.get());
    EXPECT_EQ(log->back().thread, std::this_thread::get_id());
}

TEST_F(RYXRequestTest, PropertiesNamedByTheSubclassBecomeParameters) {
    auto request = std::make_shared<TestSearchRequest>();
    request->initWithMethod("zumaro.items.search");
    request->m_keyword = "tea";
    request->processRequestParams();
    EXPECT_EQ(request->params()["keyword"], fnd::Value("tea"));
    // Clearing the property must also take away the parameter set by the previous pass, or an old
    // keyword would be sent again.
    request->m_keyword.reset();
    request->processRequestParams();
    EXPECT_FALSE(request->params().contains("keyword"));
}

// Each setting is moved away from its default first, so a copied value can be told apart from one
// that merely fell back.
TEST_F(RYXRequestTest, ACopyKeepsParametersDelegateAndSelectorsOnly) {
    auto request = std::make_shared<TestSearchRequest>();
    request->initWithMethod("zumaro.items.search");
    request->addParamForKey("tea", "q");
    request->setDelegate(delegate);
    request->setUserInfo(fnd::Value::dictionary({{"page", 2}}));
    request->setNeedsUserSession(false);
    request->setUsePOST(false);
    request->setRequestDidFailedSelector("answerArrived:");
    request->setSuccessBlock([](RYXRequest&) {});

    auto copy = request->copy();
    ASSERT_TRUE(copy);
    // copy() is typed as the base class but produces an object of the request's own class.
    EXPECT_TRUE(std::dynamic_pointer_cast<TestSearchRequest>(copy));
    EXPECT_TRUE(copy->params() == request->params());
    EXPECT_EQ(copy->delegate(), delegate);
    EXPECT_EQ(copy->userInfo(), request->userInfo());
    EXPECT_FALSE(copy->needsUserSession());
    EXPECT_EQ(copy->requestDidFailedSelector(), "answerArrived:");
    // Back at the default, although the original was switched to GET. The API method and the
    // success block are not carried over either, so whoever sends a copy has to set them anew.
    EXPECT_TRUE(copy->usePOST());
    EXPECT_EQ(copy->apiMethod(), "");
    EXPECT_FALSE(copy->successBlock());
}

}  // namespace
