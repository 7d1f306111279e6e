/*
 * Checks single HTTP exchanges against a loopback server, comparing what the server received with
 * what the request was told to send, and what the caller got with what the route was told to
 * answer. Requests cover form encoding, multipart bodies, custom methods and refused headers.
 * Answers cover status, headers, redirects, gzip and charsets. answer() is used where just the
 * response matters, and exchange() where the error or the reported heads matter too. Two plain
 * tests cover HttpResponse and HttpHeaders without a network.
 */
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include "NetTest.h"

namespace {

using net::HttpRequest;

class HttpExchangeTest : public nettest::NetTest {};

// Turns text into the byte vector addData takes; zero bytes are kept because the view carries its
// length.
std::vector<std::uint8_t> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST_F(HttpExchangeTest, UrlEncodedPostKeepsFieldOrderAndEscaping) {
    server.route("/form", {.body = "ok"});
    HttpRequest request(server.url("/form"));
    // The name b is added twice with a between, so neither sorting nor a map keyed by name would
    // pass.
    request.addField("b", "x y");
    request.addField("a", "1&2=3+4");
    request.addField("中", "文/?#%");
    request.addField("b", "again");
    EXPECT_FALSE(request.isMultipart());
    // A space becomes %20 and not a plus, and the plus in the value becomes %2B, so a decoder that
    // reads plus as a space still gets 3+4. Non-ASCII text is escaped byte by byte as UTF-8: 中 is
    // E4 B8 AD.
    EXPECT_EQ(request.urlEncodedForm(), "b=x%20y&a=1%262%3D3%2B4&%E4%B8%AD=%E6%96%87%2F%3F%23%25&b=again");

    answer(request);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto received = server.requests()[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, request.urlEncodedForm());
    EXPECT_TRUE(
        received.header("content-type").value_or("").starts_with("application/x-www-form-urlencoded"));
    // The server's decoded view closes the circle: the escaped text has to come back as the
    // original fields, in order.
    EXPECT_EQ(received.formFields,
              (zmtest::HeaderList{{"b", "x y"}, {"a", "1&2=3+4"}, {"中", "文/?#%"}, {"b", "again"}}));
}

TEST_F(HttpExchangeTest, ABinaryValueSwitchesTheFormToMultipartWithEveryPartIntact) {
    server.route("/upload", {.body = "ok"});
    // The explicit length of 16 is needed because the data holds zero bytes, and a plain C string
    // would end at the first of them, after eight bytes. The line breaks inside test that the part
    // separators are not confused by content.
    const std::string picture("\x89PNG\r\n\x1a\n\x00\xff\x00 binary", 16);
    HttpRequest request(server.url("/upload"));
    request.addField("title", "你好 world");
    // One binary value is enough to move the whole form to multipart, the text field before it
    // included.
    request.addData("picture", bytes(picture), "photo.png", "image/png");
    request.addData("resources", bytes("raw"));
    EXPECT_TRUE(request.isMultipart());

    answer(request);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto received = server.requests()[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_TRUE(received.header("Content-Type").value_or("").starts_with("multipart/form-data"));
    ASSERT_EQ(received.parts.size(), 3u);
    EXPECT_EQ(received.parts[0].name, "title");
    // The text field has no file name, while a binary part added without one gets its own field
    // name and application/octet-stream, as the third part shows.
    EXPECT_EQ(received.parts[0].fileName, "");
    EXPECT_EQ(received.parts[0].bytes, "你好 world");
    EXPECT_EQ(received.parts[1].name, "picture");
    EXPECT_EQ(received.parts[1].fileName, "photo.png");
    EXPECT_EQ(received.parts[1].contentType, "image/png");
    EXPECT_EQ(received.parts[1].bytes, picture);
    EXPECT_EQ(received.parts[2].name, "resources");
    EXPECT_EQ(received.parts[2].fileName, "resources");
    EXPECT_EQ(received.parts[2].contentType, "application/octet-stream");
    EXPECT_EQ(received.parts[2].bytes, "raw");
}

TEST_F(HttpExchangeTest, CustomMethodHeadersAndBody) {
    server.route("/thing", {.status = 201, .body = "made"});
    // The query is already escaped, and %20 must reach the server as it stands and not be escaped
    // a second time.
    HttpRequest put(server.url("/thing?id=7&x=%20"));
    put.setMethod("PUT");
    put.addHeader("X-Sign", "s1");
    // Adding is not replacing: two fields whose names differ just in case both have to go out,
    // which is why the loop below accepts either spelling.
    put.addHeader("x-sign", "s2");
    put.setBody(R"({"a":1})", "application/json");
    auto answered = answer(put);
    EXPECT_EQ(answered.statusCode, 201);

    HttpRequest remove(server.url("/thing"));
    remove.setMethod("DELETE");
    answer(remove);

    const auto received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "PUT");
    EXPECT_EQ(received[0].query, "id=7&x=%20");
    EXPECT_EQ(received[0].body, R"({"a":1})");
    EXPECT_EQ(received[0].header("content-type"), "application/json");
    std::vector<std::string> signs;
    for (const auto& [name, value] : received[0].headers)
        if (name == "X-Sign" || name == "x-sign")
            signs.push_back(value);
    EXPECT_EQ(signs.size(), 2u);
    EXPECT_EQ(received[1].method, "DELETE");
    // A method set without a body must not send one.
    EXPECT_EQ(received[1].body, "");
}

TEST_F(HttpExchangeTest, StatusReasonAndHeadersOfTheAnswer) {
    server.route("/missing", {.status = 404,
                              .headers = {{"X-Trace", "abc"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}},
                              .body = "gone"});
    // exchange() is used in place of answer() because the test also needs the list of reported
    // heads.
    auto reports = exchange(HttpRequest(server.url("/missing")));
    ASSERT_TRUE(reports.response) << "an error status is still an answer";
    const auto& response = *reports.response;
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(response.reasonPhrase, "Not Found");
    EXPECT_EQ(response.headers.value("x-trace"), "abc");
    // Repeated fields stay separate and in order. Joining them with a comma would damage
    // Set-Cookie, whose dates contain commas.
    EXPECT_EQ(response.headers.values("set-cookie"), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(response.url, server.url("/missing"));
    EXPECT_FALSE(response.fromCache);
    EXPECT_EQ(reports.heads, std::vector<int>{404}) << "the head is reported before the answer";

    server.route("/busy", {.status = 503});
    auto busy = answer(HttpRequest(server.url("/busy")));
    EXPECT_EQ(busy.statusCode, 503);
    EXPECT_EQ(busy.reasonPhrase, "Service Unavailable");
}

TEST_F(HttpExchangeTest, OnlyTheHeadOfTheFinalAnswerIsReported) {
    server.route("/moved", {.status = 302, .headers = {{"Location", server.url("/here")}}});
    server.route("/here", {.body = "arrived"});
    auto reports = exchange(HttpRequest(server.url("/moved")));
    ASSERT_TRUE(reports.response);
    EXPECT_EQ(reports.response->statusCode, 200);
    // The 302 has a head of its own, but the list must hold just the 200, so a caller never acts
    // on a redirect's headers.
    EXPECT_EQ(reports.heads, std::vector<int>{200});
}

TEST_F(HttpExchangeTest, GzipAnswerIsDecoded) {
    // The run of 200 equal letters compresses well; the whole text is 9 + 200 + 5 = 214 bytes, and
    // that is the size the body must have after decoding.
    const std::string original = "squeezed " + std::string(200, 'z') + " text";
    server.route("/packed", {.body = original, .gzip = true});
    auto response = answer(HttpRequest(server.url("/packed")));
    // The header still says gzip although the body has been unpacked, so code that reads both must
    // not decode again.
    EXPECT_EQ(response.headers.value("Content-Encoding"), "gzip"); // it really came compressed
    EXPECT_EQ(nettest::text(response), original);
    EXPECT_EQ(response.body.size(), original.size());
}

TEST_F(HttpExchangeTest, AnswerTextInTheNamedOrDeclaredCharset) {
    struct Case {
        const char* name;
        std::string body;
        std::string contentType;
        std::string namedCharset;
        std::optional<std::string> expected;
    };
    // An expected value of nullopt means the bytes cannot be read in the charset and text() gives
    // nothing, not a text with replacements. A charset named on the request beats the declared
    // one, so the GB18030 bytes read correctly although the header says utf-8. The rows also vary
    // the header's form: quotes round the value, and a capital in Charset.
    const std::vector<Case> cases = {
        {"GB18030 declared", "\xD6\xD0\xCE\xC4 abc", "text/plain; charset=GB18030", "", "中文 abc"},
        {"GBK declared, quoted", "\xD6\xD0\xCE\xC4", "text/html; charset=\"gbk\"", "", "中文"},
        {"Latin-1 declared", "caf\xE9", "text/plain; Charset=ISO-8859-1", "", "café"},
        {"nothing declared is UTF-8", "中文", "application/json", "", "中文"},
        {"named overrides declared", "\xD6\xD0\xCE\xC4", "text/plain; charset=utf-8", "GB18030", "中文"},
        {"unknown charset reads as UTF-8", "中文", "text/plain; charset=x-unheard-of", "", "中文"},
        {"bytes invalid in the charset", "\xFF\xFE\xFD", "text/plain; charset=utf-8", "", std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        // A path for each row keeps the routes apart, as they differ in body and content type.
        const std::string path = "/text" + std::to_string(i);
        server.route(path, {.body = c.body, .contentType = c.contentType});
        HttpRequest request(server.url(path));
        // Rows without a named charset leave the request untouched, so that the declared charset
        // decides.
        if (!c.namedCharset.empty())
            request.setResponseCharset(c.namedCharset);
        EXPECT_EQ(answer(request).text(), c.expected) << c.name;
    }
}

TEST_F(HttpExchangeTest, HeaderFieldWithALineBreakIsRefused) {
    server.route("/fast", {.body = "ok"});
    HttpRequest request(server.url("/fast"));
    // Sent as given, the value would end its line and smuggle in a second field. The whole
    // exchange fails before anything goes out, which the request count of 0 shows; dropping just
    // the field would hide the mistake from the caller.
    request.addHeader("X-Evil", "a\r\nX-Injected: 1");
    auto reports = exchange(request);
    ASSERT_TRUE(reports.error);
    EXPECT_EQ(net::httpErrorKind(*reports.error), net::HttpErrorKind::Transport);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpResponseTest, OnlyA2xxStatusSucceeds) {
    // The rows sit on both sides of each limit: 199 and 200, 299 and 300. Status 0, a response
    // with no answer in it, also fails.
    for (const auto& [status, succeeds] : std::vector<std::pair<int, bool>>{
             {0, false}, {199, false}, {200, true}, {204, true}, {299, true}, {300, false}, {304, false}, {404, false}}) {
        net::HttpResponse response;
        response.statusCode = status;
        EXPECT_EQ(response.succeeded(), succeeds) << status;
    }
}

TEST(HttpHeadersTest, LookupIgnoresCaseAndSetReplacesEveryField) {
    net::HttpHeaders headers;
    headers.add("Accept", "a");
    headers.add("X-One", "1");
    headers.add("accept", "b");
    // Two fields match regardless of case, and value() gives the first one added.
    EXPECT_EQ(headers.value("ACCEPT"), "a");
    headers.set("Accept", "c");
    // set() writes the new value in the place of the first match and drops the later ones: a, 1, b
    // becomes c, 1.
    EXPECT_EQ(headers.fields(), (std::vector<net::HttpHeaders::Field>{{"Accept", "c"}, {"X-One", "1"}}));
    headers.remove("x-one");
    EXPECT_EQ(headers.size(), 1u);
    EXPECT_FALSE(headers.value("X-One"));
}

} // namespace
