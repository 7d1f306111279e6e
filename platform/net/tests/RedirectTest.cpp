// Redirects: which are followed, and what a followed one still carries.
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include "NetTest.h"

namespace {

using net::HttpRequest;
using net::RedirectScope;

// Redirects to paths on server stay within the origin, while those to elsewhere leave it.
// GoogleTest builds a new fixture for each test, so the requests counted on either server are
// those of the running test.
class RedirectTest : public nettest::NetTest {
  protected:
    // A signed POST with a custom field, as the service client sends them.
    HttpRequest signedPost(const std::string& url, RedirectScope scope) {
        // No method is set explicitly; a request with a form field goes out as a POST, which the
        // 307 within the origin shows on arrival.
        HttpRequest request(url);
        request.addField("sign", "secret-signature");
        request.addHeader("X-Session", "session-1");
        request.setRedirectScope(scope);
        return request;
    }

    zmtest::TestHttpServer elsewhere; // another port: another origin
};

TEST_F(RedirectTest, AcrossOriginsTheBodyAndCustomFieldsStayBehind) {
    elsewhere.route("/landing", {.body = "landed"});
    // 307 and 308 normally keep method and body, yet across origins they too must arrive as a bare
    // GET, just like the other three.
    for (int status : {301, 302, 303, 307, 308}) {
        const std::string path = "/moved" + std::to_string(status);
        server.route(path, {.status = status, .headers = {{"Location", elsewhere.url("/landing")}}});
        auto answered = answer(signedPost(server.url(path), RedirectScope::AnyOrigin));
        EXPECT_EQ(answered.statusCode, 200) << status;
        // The response carries the URL of the last hop, not the one first requested.
        EXPECT_EQ(answered.url, elsewhere.url("/landing"));
    }
    // One landing for each of the five statuses. Without this check the loop below would pass on
    // an empty list.
    ASSERT_EQ(elsewhere.requests().size(), 5u);
    for (const auto& received : elsewhere.requests()) {
        EXPECT_EQ(received.method, "GET");
        EXPECT_EQ(received.body, "");
        EXPECT_EQ(received.header("X-Session"), std::nullopt);
    }
}

TEST_F(RedirectTest, TheServiceScopeFollowsNoRedirectToAnotherOrigin) {
    elsewhere.route("/landing", {.body = "landed"});
    server.route("/moved", {.status = 307, .headers = {{"Location", elsewhere.url("/landing")}}});
    // Uses exchange because an error is expected here; answer would record it as a test failure.
    auto reports = exchange(signedPost(server.url("/moved"), RedirectScope::SameOrigin));
    ASSERT_TRUE(reports.error);
    EXPECT_EQ(net::httpErrorKind(*reports.error), net::HttpErrorKind::Transport);
    // The refusal comes before anything is sent to the other origin, so the signature never leaves
    // the first server.
    EXPECT_EQ(elsewhere.requestCount(), 0u);

    // Within the origin a 307 keeps method, body and fields; a 302 after a POST becomes a plain GET.
    server.route("/here", {.body = "here"});
    // This Location is relative and has its own query, so it also covers resolving against the
    // request URL; the one for /drop is absolute.
    server.route("/keep", {.status = 307, .headers = {{"Location", "/here?kept=1"}}});
    server.route("/drop", {.status = 302, .headers = {{"Location", server.url("/here")}}});
    EXPECT_EQ(answer(signedPost(server.url("/keep"), RedirectScope::SameOrigin)).statusCode, 200);
    EXPECT_EQ(answer(signedPost(server.url("/drop"), RedirectScope::SameOrigin)).statusCode, 200);
    // The server also recorded the hits on /moved, /keep and /drop. The path is stored without its
    // query, so "/here?kept=1" matches as well.
    std::vector<zmtest::RecordedRequest> landed;
    for (const auto& received : server.requests())
        if (received.path == "/here")
            landed.push_back(received);
    // Each answer call waits for its exchange to end, so landed[0] came through /keep and
    // landed[1] through /drop.
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_EQ(landed[0].method, "POST");
    EXPECT_EQ(landed[0].query, "kept=1");
    EXPECT_EQ(landed[0].formFields, (zmtest::HeaderList{{"sign", "secret-signature"}}));
    EXPECT_EQ(landed[0].header("X-Session"), "session-1");
    EXPECT_EQ(landed[1].method, "GET");
    EXPECT_EQ(landed[1].body, "");
    // Dropping the body does not drop the custom header: that depends on the origin, which is
    // unchanged here.
    EXPECT_EQ(landed[1].header("X-Session"), "session-1");
}

TEST_F(RedirectTest, EndlessRedirectsEndInAnError) {
    server.route("/loop", {.status = 302, .headers = {{"Location", "/loop"}}});
    auto reports = exchange(HttpRequest(server.url("/loop")));
    ASSERT_TRUE(reports.error);
    // The first request is not a redirect, hence the extra one: a limit of 3 would give 4
    // requests.
    EXPECT_EQ(server.requestCount("/loop"), static_cast<std::size_t>(net::kMaxRedirects + 1));
}

// Calls the redirect rule directly, without a server, so https URLs and hosts that do not exist
// can be used.
TEST(RedirectRules, WhatFollowsWhichRedirect) {
    HttpRequest secure("https://shop.example/pay");
    secure.setBody("amount=1", "text/plain");
    secure.addHeader("X-Sign", "s");
    struct Case {
        RedirectScope scope;
        int status;
        const char* location;
        const char* url; // empty: refused
        const char* method;
        bool keepsBody;
        bool keepsHeaders;
    };
    // The scheme decides the first two rows: port 443 does not turn http into https, and even
    // AnyOrigin refuses the downgrade. In the accepted SameOrigin 307, SHOP.example:443 equals
    // shop.example because host case is ignored and 443 is the https default; the new URL has a
    // lowercase host, keeps the written port and loses "#top". The 303 drops the body but keeps
    // the header, whereas the 308 to another origin drops both.
    const Case cases[] = {
        {RedirectScope::AnyOrigin, 302, "http://shop.example/pay", "", "", false, false},     // https to http
        {RedirectScope::AnyOrigin, 307, "HTTP://shop.example:443/pay", "", "", false, false}, // still http
        {RedirectScope::SameOrigin, 307, "https://other.example/pay", "", "", false, false},
        {RedirectScope::SameOrigin, 307, "https://shop.example:8443/pay", "", "", false, false}, // another port
        {RedirectScope::SameOrigin, 307, "ftp://shop.example/pay", "", "", false, false},
        {RedirectScope::SameOrigin, 307, "https://SHOP.example:443/next#top", "https://shop.example:443/next", "POST",
         true, true},
        {RedirectScope::SameOrigin, 303, "/next", "https://shop.example/next", "GET", false, true},
        {RedirectScope::AnyOrigin, 308, "https://other.example/x", "https://other.example/x", "GET", false, false},
    };
    for (const Case& c : cases) {
        // The rule reads the scope from the request itself, so it has to be set for each row
        // before the call.
        secure.setRedirectScope(c.scope);
        auto next = net::redirectedRequest(secure, c.status, c.location);
        if (std::string(c.url).empty()) {
            EXPECT_FALSE(next) << c.location;
            // A refused row yields no request, so there is nothing to dereference, and its method
            // and flags are unused.
            continue;
        }
        ASSERT_TRUE(next) << c.location << ": " << next.error().describe();
        EXPECT_EQ(next->url(), c.url);
        EXPECT_EQ(next->method(), c.method) << c.location;
        EXPECT_EQ(next->body().has_value(), c.keepsBody) << c.location;
        EXPECT_EQ(next->headers().contains("X-Sign"), c.keepsHeaders) << c.location;
    }
}

} // namespace
