/*
 * Checks the shared base of the web requests with two small probe classes and a local HTTP server
 * whose answer the tests choose. A request starts as soon as it is created, so the login, the host
 * and the answer have to be set up before that. The test then runs the loop until the delegate has
 * seen the end and compares what the server recorded with what request and delegate report.
 * Cancelling, the host check for credentials, value encoding and the error alert are tested here
 * too.
 */
#include "messaging/services/tests/WebTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpError.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zm::msg {
namespace {

// Leaves the request method at its inherited default, which puts the parameters into the query.
// PostProbe derives from it and changes nothing but the method.
class GetProbe : public ASIBaseDataRequest {
public:
    const char* requestClassName() const override { return "GetProbe"; }
    // The address ends in "?" so that the encoded pairs can follow directly, as in "/probe?q=1".
    std::string getRequestUrl() const override { return getRequestHost() + "/probe?"; }
};

class PostProbe final : public GetProbe {
public:
    int getRequestMethod() const override { return kRequestMethodPost; }
};

// Splitting the query lets a test look for single pairs without relying on their order.
std::vector<std::string> pairs(const std::string& query) { return fnd::componentsSeparatedByString(query, "&"); }

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class WebRequestTest : public testing::WebTest {
protected:
    // The base fixture goes first because it provides the environment used on the next line. The
    // server is a member, new for each test, so its recorded requests start at index 0.
    void SetUp() override {
        WebTest::SetUp();
        environment->setUrlRequestHost(server.url());
    }
    // Sets the reply for /probe, with status 200 throughout; failures in these tests come from the
    // body, a cancel or the host. With hold set, the server keeps the reply back until release()
    // is called.
    void answer(std::string body, bool hold = false) {
        server.route("/probe", {200, {}, std::move(body), "application/json", 0, false, hold});
    }

    zmtest::TestHttpServer server;
};

TEST_F(WebRequestTest, GetSendsTheCallersPairsWithTheStoredTokenAndUserId) {
    login("cnzumarotester", "token-1");
    answer(R"({"code":200,"msg":"ok"})");
    auto request = NTVBaseDataRequest::requestWithDelegate<GetProbe>(
        delegate, {{"q", "a b"}, {"token", "caller-token"}, {"n", 7}});
    ASSERT_TRUE(waitForEnd());
    const auto sent = pairs(server.requests().at(0).query);
    // Three pairs from the caller plus the user id make four. A fifth would mean that the token
    // was sent twice.
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_TRUE(has(sent, "q=a%20b"));
    EXPECT_TRUE(has(sent, "n=7"));
    EXPECT_TRUE(has(sent, "token=token-1")) << "the stored token replaces the caller's";
    EXPECT_TRUE(has(sent, "userId=cnzumarotester"));
    EXPECT_EQ(delegate->started, 1);
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_TRUE(request->isSuccess());
    EXPECT_EQ(request->requestParam()["token"].stringValue(), "caller-token") << "the caller's parameters stay";
    EXPECT_FALSE(request->isLoading());
}

TEST_F(WebRequestTest, WithoutAStoredTokenOnlyTheCallersPairsGo) {
    answer(R"({"code":200})");
    NTVBaseDataRequest::requestWithDelegate<GetProbe>(delegate, {{"q", "x&y=z"}});
    ASSERT_TRUE(waitForEnd());
    // The "&" and "=" inside the value are escaped, so the server still sees one pair. No token or
    // user id is added without a login.
    EXPECT_EQ(server.requests().at(0).query, "q=x%26y%3Dz");
}

TEST_F(WebRequestTest, AnswersAreReadOrRefused) {
    // "finishes" says which delegate path ends the request, and "success" what isSuccess()
    // reports. An answer can finish without being a success, as with code 403.
    struct Case {
        const char* name;
        std::string body;
        bool finishes;
        bool success;
    };
    // A body has to be a JSON object or array to finish; the bare number 12 is valid JSON and
    // still fails. A code inside "result" outweighs the outer one, so 200 beats 500, and the text
    // "200" counts like the number.
    const std::vector<Case> cases = {
        {"blank", "  \n\t ", false, false},
        {"not JSON", "<html>", false, false},
        {"a number", "12", false, false},
        {"an array", "[1,2]", true, false},
        {"\"result\" wins", R"({"code":500,"result":{"code":200,"msg":"fine"}})", true, true},
        {"top-level code", R"({"code":"200"})", true, true},
        {"other code", R"({"code":403,"msg":"no"})", true, false},
    };
    for (const auto& c : cases) {
        // A new recorder per case, since the counts and failures of the previous one would add up.
        delegate = std::make_shared<testing::RecordingDelegate>();
        answer(c.body);
        auto request = NTVBaseDataRequest::requestWithDelegate<GetProbe>(delegate);
        ASSERT_TRUE(waitForEnd()) << c.name;
        EXPECT_EQ(delegate->finished, c.finishes ? 1 : 0) << c.name;
        EXPECT_EQ(request->isSuccess(), c.success) << c.name;
        if (!c.finishes) {
            ASSERT_EQ(delegate->failures.size(), 1u) << c.name;
            EXPECT_EQ(delegate->failures[0].domain, kURLErrorDomain);
            EXPECT_EQ(delegate->failures[0].code, 0);
            EXPECT_FALSE(request->result()) << c.name;
        }
    }
}

TEST_F(WebRequestTest, AnArrayAnswerBecomesTheDataEntry) {
    answer("[1,2]");
    auto request = NTVBaseDataRequest::requestWithDelegate<GetProbe>(delegate);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(fnd::Json::write(fnd::Value(request->resultDic())), R"({"data":[1,2]})");
    ASSERT_TRUE(request->result());
    // An array brings no code of its own, which is why the same body counts as finished but
    // unsuccessful in the table above.
    EXPECT_TRUE(request->result()->code().isNull());
}

TEST_F(WebRequestTest, AnAnswerInGb18030IsReadAsSuch) {
    const auto gb = fnd::encodeText(R"({"code":200,"msg":"好"})", fnd::TextEncoding::GB18030);
    // The reply's content type names no character set, so the request has to recognise the
    // encoding from the bytes.
    answer(gb.value());
    auto request = NTVBaseDataRequest::requestWithDelegate<GetProbe>(delegate);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(request->result()->message().stringValue(), "好");
}

TEST_F(WebRequestTest, PostsAreMultipartOnlyWithAPicture) {
    login("cnzumarotester", "token-1");
    answer(R"({"code":200})");
    // Two by two pixels with four bytes each make the 16 bytes given here.
    auto picture = std::make_shared<RequestImage>(gfx::Image::create(2, 2, std::vector<std::uint8_t>(16, 0x80)));
    NTVBaseDataRequest::requestWithDelegate<PostProbe>(delegate, {{"avatar", fnd::Value(picture)}, {"nick", "Li"}});
    ASSERT_TRUE(waitForEnd());
    const auto withPicture = server.requests().at(0);
    ASSERT_EQ(withPicture.method, "POST");
    const auto part = std::find_if(withPicture.parts.begin(), withPicture.parts.end(),
                                   [](const zmtest::RecordedPart& p) { return p.name == "avatar"; });
    ASSERT_NE(part, withPicture.parts.end());
    EXPECT_EQ(part->fileName, "image.jpg");
    EXPECT_EQ(part->contentType, "image/jpeg");
    // FF D8 opens every JPEG file, so the raw pixels were encoded before sending.
    EXPECT_EQ(part->bytes.substr(0, 2), "\xFF\xD8");

    delegate = std::make_shared<testing::RecordingDelegate>();
    NTVBaseDataRequest::requestWithDelegate<PostProbe>(delegate, {{"nick", "Li"}});
    ASSERT_TRUE(waitForEnd());
    const auto plain = server.requests().at(1);
    EXPECT_TRUE(plain.parts.empty());
    // Comparing the whole list also catches extra fields. The token and user id are added to a
    // plain form just as they are to a query.
    const zmtest::HeaderList expected = {{"nick", "Li"}, {"token", "token-1"}, {"userId", "cnzumarotester"}};
    EXPECT_EQ(plain.formFields, expected);
}

TEST_F(WebRequestTest, ACancelInFlightEndsTheRequestOnceThroughTheFailurePath) {
    answer(R"({"code":200})", true);
    // The test keeps just a weak pointer, so nothing here holds the request alive. The third
    // argument names the notification that cancels it.
    std::weak_ptr<GetProbe> weak = NTVBaseDataRequest::requestWithDelegate<GetProbe>(delegate, {}, "cancel-probes");
    // Waits until the server holds the request; a cancel sent earlier would not test one that is
    // in flight.
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/probe") == 1; }));
    EXPECT_FALSE(weak.expired()) << "the request holds itself while it runs";
    fnd::NotificationCenter::defaultCenter().postNotificationName("cancel-probes");
    // Checked without running the loop, so the failure has to arrive while the notification is
    // being posted.
    ASSERT_EQ(delegate->failures.size(), 1u);
    EXPECT_EQ(net::httpErrorKind(delegate->failures[0]), net::HttpErrorKind::Cancelled);
    // A second cancel and the late reply must both go unnoticed. The loop runs on afterwards so
    // that an extra callback would have the chance to show up.
    fnd::NotificationCenter::defaultCenter().postNotificationName("cancel-probes");
    server.release("/probe");
    advance(1);
    runUntilIdle();
    EXPECT_EQ(delegate->failures.size(), 1u);
    EXPECT_EQ(delegate->finished, 0);
    EXPECT_TRUE(weak.expired()) << "the request let itself go";
}

TEST_F(WebRequestTest, CredentialsGoOnlyToSecureOrLoopbackHosts) {
    EXPECT_TRUE(mayCarryCredentials("https://im.example.com/api?"));
    EXPECT_TRUE(mayCarryCredentials("http://127.0.0.1:8080/x"));
    EXPECT_TRUE(mayCarryCredentials("http://localhost/x"));
    EXPECT_FALSE(mayCarryCredentials("http://im.example.com/api?"));
    EXPECT_FALSE(mayCarryCredentials(""));

    login("cnzumarotester", "token-1");
    environment->setUrlRequestHost("http://im.example.com");
    // A logged-in user and a plain http host that is not loopback: the request ends with an error
    // from the "msg.web" domain instead of an answer.
    NTVBaseDataRequest::requestWithDelegate<GetProbe>(delegate, {{"q", "1"}});
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(delegate->failures.size(), 1u);
    EXPECT_EQ(delegate->failures[0].domain, "msg.web");
    // Port and query are dropped, which keeps a token in the query out of the log.
    EXPECT_EQ(urlForLog("http://h:1/p/q?token=secret"), "http://h/p/q");
}

TEST_F(WebRequestTest, ParametersAndValueEncoding) {
    // Escapes are made from the bytes of the chosen encoding: "é" is C3 A9 in UTF-8, and "张" is D5
    // C5 in GB18030. Arrays are joined with commas before escaping, and a dictionary gives an
    // empty text.
    EXPECT_EQ(encodeRequestValue(fnd::Value("a b\"~%/é"), fnd::TextEncoding::Utf8), "a%20b%22%7E%25%2F%C3%A9");
    EXPECT_EQ(encodeRequestValue(fnd::Value(12), fnd::TextEncoding::Utf8), "12");
    EXPECT_EQ(encodeRequestValue(fnd::Value(fnd::Array{101, 102}), fnd::TextEncoding::Utf8), "101%2C102");
    EXPECT_EQ(encodeRequestValue(fnd::Value(fnd::Dictionary{}), fnd::TextEncoding::Utf8), "");
    EXPECT_EQ(encodeRequestValue(fnd::Value("张"), fnd::TextEncoding::GB18030), "%D5%C5");

    answer(R"({"code":200})");
    auto plain = NTVBaseDataRequest::requestWithDelegate<GetProbe>(delegate, {{"k", "v"}});
    auto second = std::make_shared<testing::RecordingDelegate>();
    // Here "data" is JSON text that contains another "data" object, and the lookup finds the key
    // inside it. The second request has its own delegate because both run at the same time.
    auto wrapped = NTVBaseDataRequest::requestWithDelegate<GetProbe>(second, {{"data", R"({"data":{"k":"inner"}})"}});
    EXPECT_EQ(plain->getParamForKey("k").stringValue(), "v");
    EXPECT_EQ(wrapped->getParamForKey("k").stringValue(), "inner");
    EXPECT_EQ(NTVBaseDataRequest::getDicFromString(R"({"a":1})")["a"].intValue(), 1);
    // The checks above read parameters while the requests were still running, so both have to end
    // before the fixture is taken down.
    EXPECT_TRUE(runUntil([&] { return delegate->ended() && second->ended(); }));
}

TEST_F(WebRequestTest, AResultWithAMessageShowsItInAnAlert) {
    NTVRequestResult(fnd::Value(500), fnd::Value("")).showErrorMessage();
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
    NTVRequestResult(fnd::Value(500), fnd::Value("稍后再试")).showErrorMessage();
    const auto alerts = ui::AlertView::visibleAlertViews();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "温馨提示");
    EXPECT_EQ(alerts[0]->message(), "稍后再试");
    EXPECT_EQ(alerts[0]->buttonTitles(), std::vector<std::string>{"确定"});
    // Visible alerts are kept outside this test, so the alert is closed here; left open, it would
    // break a later check for an empty list.
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(ui::AlertView::visibleAlertViews().empty());
}

}  // namespace
}  // namespace zm::msg
