/*
 * Checks cookies from three sides: how one Set-Cookie field is parsed and matched against a URL,
 * how CookieStore keeps, orders, replaces, expires and saves cookies, and how HTTP exchanges fill
 * and use a store. The parsing tests pass in a fixed time, while the store tests move the
 * fixture's clock with advance(). Most store tests go in through setCookiesFromResponse or
 * setCookie and look at the result through cookieHeaderForUrl, the text the next request would
 * carry. The last tests run the same path against a loopback server.
 */
#include "platform/net/CookieStore.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpRequest.h"
#include "platform/testing/AppTest.h"

#include "NetTest.h"

#include <gtest/gtest.h>

namespace {

using net::Cookie;
using net::CookieStore;

// The expiry test reads 13 June 2012 00:00 GMT as kNow + 2 * 86400, so this has to stand for 11
// June 2012 00:00 GMT. Moving the epoch breaks that literal date.
constexpr double kNow = zmtest::kTestEpoch;

// Fills the struct directly and so goes round fromSetCookie and its checks, which lets a test hand
// the store names and values the parser would refuse. Without an expiry the cookie lasts for the
// session. The path keeps the struct's own default.
Cookie makeCookie(std::string name, std::string value, std::string domain,
                  std::optional<fnd::TimeInterval> expires = std::nullopt, bool secure = false) {
    Cookie cookie;
    cookie.name = std::move(name);
    cookie.value = std::move(value);
    cookie.domain = std::move(domain);
    cookie.expiresDate = expires;
    cookie.secure = secure;
    return cookie;
}

// Dereferences the parsed URL without a check, so callers must pass a URL that urlWithString
// accepts.
std::optional<Cookie> parse(std::string_view field, std::string_view url) {
    return Cookie::fromSetCookie(field, *fnd::Url::urlWithString(url), kNow);
}

TEST(CookieParsing, AttributesDomainsAndRefusals) {
    struct Case {
        const char* field;
        const char* url;
        bool accepted;
        const char* domain;
        const char* path;
    };
    // A leading dot in the expected domain marks a cookie that covers subdomains; without it the
    // cookie belongs to the one host. The default path is the request path up to its last slash,
    // so /x/y gives /x. ample.com is a textual ending of shop.example.com but does not start at a
    // label, and 0.1 does start after a dot but an IP address matches only as a whole. A relative
    // Path falls back to the default.
    const Case cases[] = {
        {"a=1", "http://shop.example.com/x/y", true, "shop.example.com", "/x"},
        {"a=1; Path=/p", "http://shop.example.com/x/y", true, "shop.example.com", "/p"},
        {"a=1; Path=relative", "http://shop.example.com/", true, "shop.example.com", "/"},
        {"a=1; Domain=.Example.com", "http://shop.example.com/", true, ".example.com", "/"},
        {"a=1; domain=shop.example.com", "http://shop.example.com/", true, ".shop.example.com", "/"},
        {"a=1; Domain=other.com", "http://shop.example.com/", false, "", ""},
        {"a=1; Domain=com", "http://shop.example.com/", false, "", ""},
        {"a=1; Domain=ample.com", "http://shop.example.com/", false, "", ""},
        {"a=1; Domain=0.1", "http://127.0.0.1/", false, "", ""},
        {"a=1; Domain=127.0.0.1", "http://127.0.0.1/", true, "127.0.0.1", "/"},
        // Public suffixes: nobody's cookie covers a whole one; a host that is one keeps its cookie.
        {"a=1; Domain=com.cn", "http://shop.example.com.cn/", false, "", ""},
        {"a=1; Domain=.co.uk", "http://www.example.co.uk/", false, "", ""},
        {"a=1; Domain=github.io", "http://a.github.io/", false, "", ""},
        {"a=1; Domain=example.com.cn", "http://shop.example.com.cn/", true, ".example.com.cn", "/"},
        {"a=1; Domain=co.uk", "http://co.uk/", true, "co.uk", "/"},
        {"novalue", "http://shop.example.com/", false, "", ""},
        {"=1", "http://shop.example.com/", false, "", ""},
        {"a=1\r\nX: y", "http://shop.example.com/", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const auto cookie = parse(c.field, c.url);
        // ASSERT leaves the test at the first wrong row; the trace above names the field that
        // caused it.
        ASSERT_EQ(cookie.has_value(), c.accepted);
        if (cookie) {
            EXPECT_EQ(cookie->domain, c.domain);
            EXPECT_EQ(cookie->path, c.path);
        }
    }
    // The value alone is exactly kMaxCookieBytes long, so the name takes the cookie past the
    // limit. The temporary string lives until the full expression ends, which keeps the view
    // passed to parse valid.
    EXPECT_FALSE(parse("a=" + std::string(net::kMaxCookieBytes, 'x'), "http://h.example.com/"));
}

TEST(CookieParsing, ExpiryFlagsAndMaxAgeWinning) {
    const auto full = parse("sid=abc; Expires=Wed, 13 Jun 2012 00:00:00 GMT; Secure; HttpOnly; Comment=c; Version=1",
                            "https://h.example.com/");
    ASSERT_TRUE(full);
    // From 11 to 13 June is two days, 2 * 86400 = 172800 seconds.
    EXPECT_EQ(full->expiresDate, kNow + 2 * 86400);
    EXPECT_TRUE(full->secure);
    EXPECT_TRUE(full->httpOnly);
    EXPECT_EQ(full->comment, "c");
    EXPECT_EQ(full->version, 1);
    EXPECT_FALSE(full->isSessionOnly());

    // Max-Age stands before Expires here, so a reader that simply let the last attribute win would
    // give two days instead of 60 seconds.
    const auto maxAge = parse("a=1; Max-Age=60; Expires=Wed, 13 Jun 2012 00:00:00 GMT", "http://h.example.com/");
    EXPECT_EQ(maxAge->expiresDate, kNow + 60);
    // Max-Age=0 still yields a cookie, one that has already expired. The store relies on this,
    // since such a cookie is how a server deletes a stored one.
    EXPECT_TRUE(parse("a=1; Max-Age=0", "http://h.example.com/")->isExpired(kNow));
    // A date that cannot be read drops the attribute and not the cookie, which then lasts for the
    // session.
    EXPECT_TRUE(parse("a=1; Expires=nonsense", "http://h.example.com/")->isSessionOnly());
}

TEST(CookieMatching, DomainPathAndSecureFlag) {
    // The host comes first and the cookie's domain second. With a leading dot the domain matches
    // its subdomains and the bare host, but badexample.com fails because no dot stands before the
    // shared ending.
    EXPECT_TRUE(net::cookieDomainMatches("a.b.example.com", ".example.com"));
    EXPECT_TRUE(net::cookieDomainMatches("example.com", ".example.com"));
    EXPECT_FALSE(net::cookieDomainMatches("badexample.com", ".example.com"));
    // Without the dot only the identical host matches.
    EXPECT_FALSE(net::cookieDomainMatches("a.example.com", "example.com"));
    // A prefix counts only at a slash: /a covers /a/b because the next character is a slash, but
    // not /ab. An empty request path is treated as the root.
    EXPECT_TRUE(net::cookiePathMatches("/a/b", "/a"));
    EXPECT_TRUE(net::cookiePathMatches("/a/", "/a/"));
    EXPECT_FALSE(net::cookiePathMatches("/ab", "/a"));
    EXPECT_TRUE(net::cookiePathMatches("", "/"));

    const Cookie secure = makeCookie("s", "1", ".example.com", std::nullopt, true);
    EXPECT_TRUE(secure.matchesUrl(*fnd::Url::urlWithString("https://www.example.com/")));
    EXPECT_FALSE(secure.matchesUrl(*fnd::Url::urlWithString("http://www.example.com/")));
    EXPECT_FALSE(secure.matchesUrl(*fnd::Url::urlWithString("file:///www.example.com/")));
}

// Supplies the clock that advance() moves and the data folder the file tests write into.
class CookieStoreTest : public zmtest::AppTest {};

TEST_F(CookieStoreTest, SendsByPathLengthThenAgeAndForgetsExpiredOnes) {
    auto store = CookieStore::create();
    net::HttpHeaders headers;
    // The fields are added with the shortest path first, so the expected header order can only
    // come from sorting by path length. The cookie for other.com is refused because the answering
    // host does not belong to that domain.
    headers.add("Set-Cookie", "root=1; Path=/");
    headers.add("Set-Cookie", "deep=2; Path=/a/b; Max-Age=100");
    headers.add("Set-Cookie", "mid=3; Path=/a");
    headers.add("Set-Cookie", "other=4; Domain=other.com");
    store->setCookiesFromResponse(headers, "http://www.example.com/a/b/c");
    EXPECT_EQ(store->cookieHeaderForUrl("http://www.example.com/a/b/page"), "deep=2; mid=3; root=1");
    EXPECT_EQ(store->cookieHeaderForUrl("http://www.example.com/x"), "root=1");
    // No matching cookie and an unreadable URL both give a false result and not an empty text, so
    // a caller can leave the Cookie field out.
    EXPECT_FALSE(store->cookieHeaderForUrl("http://elsewhere.com/"));
    EXPECT_FALSE(store->cookieHeaderForUrl("not a url"));

    // One second past the Max-Age=100 of the deep cookie.
    advance(101);
    EXPECT_EQ(store->cookieHeaderForUrl("http://www.example.com/a/b/page"), "mid=3; root=1");

    // A newer value keeps the cookie's place; an expired one deletes it.
    headers.clear();
    // No Path is given, but the answer comes from the root, so the default path is / and name,
    // domain and path equal those of the stored cookie. That makes it a replacement and not a
    // second root.
    headers.add("Set-Cookie", "root=9");
    // Path=/a has to be repeated: with the default path this would name a different cookie and
    // leave the stored mid alone.
    headers.add("Set-Cookie", "mid=gone; Path=/a; Max-Age=0");
    store->setCookiesFromResponse(headers, "http://www.example.com/");
    EXPECT_EQ(store->cookieHeaderForUrl("http://www.example.com/a/b"), "root=9");
    // Counts what is held, not just what is sent: the expired deep cookie and the deleted mid are
    // both gone.
    EXPECT_EQ(store->cookies().size(), 1u);
}

TEST_F(CookieStoreTest, ScriptsSeeNoHttpOnlyCookieAndCannotReplaceOne) {
    auto store = CookieStore::create();
    net::HttpHeaders headers;
    headers.add("Set-Cookie", "sid=secret; HttpOnly");
    headers.add("Set-Cookie", "theme=dark");
    store->setCookiesFromResponse(headers, "http://www.example.com/");
    EXPECT_EQ(store->scriptCookieText("http://www.example.com/"), "theme=dark");
    // The refusal comes from the stored cookie's HttpOnly flag; the script's own text carries no
    // such attribute.
    EXPECT_FALSE(store->setCookieFromScript("sid=forged", "http://www.example.com/"));
    EXPECT_TRUE(store->setCookieFromScript("lang=zh; path=/", "http://www.example.com/"));
    // The paths are equally long, so age decides, and the script's cookie comes last. The
    // unchanged sid shows that the forged value was not stored.
    EXPECT_EQ(store->cookieHeaderForUrl("http://www.example.com/"), "sid=secret; theme=dark; lang=zh");
}

TEST_F(CookieStoreTest, PlainHttpNeverSetsOrReplacesASecureCookie) {
    auto store = CookieStore::create();
    net::HttpHeaders secure;
    secure.add("Set-Cookie", "s=1; Secure");
    // The same field is refused over http and accepted over https below, so the scheme of the
    // answering URL is what decides.
    store->setCookiesFromResponse(secure, "http://www.example.com/");
    EXPECT_TRUE(store->cookies().empty());
    store->setCookiesFromResponse(secure, "https://www.example.com/");
    net::HttpHeaders plain;
    // This field has no Secure attribute, so it is the flag on the stored cookie that must protect
    // it from being replaced over http.
    plain.add("Set-Cookie", "s=2");
    store->setCookiesFromResponse(plain, "http://www.example.com/");
    EXPECT_EQ(store->cookieHeaderForUrl("https://www.example.com/"), "s=1");
}

// Set-Cookie fields read as RFC 6265's parsing algorithm reads them, through the store to the Cookie field
// of the next request: a tab is white space like a blank, the last Path counts (an empty one is the
// default path), and a name may hold a blank. Control characters other than the tab still refuse a field.
TEST_F(CookieStoreTest, FieldsAreReadAsTheParsingAlgorithmReadsThem) {
    struct Case {
        const char* field;
        bool stored;
        const char* name;
        const char* value;
        const char* path;
        bool secure;
    };
    // The answer comes from /x/y, so /x in the path column means the default path was used. White
    // space is trimmed around names and values but kept inside them: the tabs around a and 1 go,
    // the one in x\ty stays. In "Path=/p; Path=" the empty last Path wins and gives /x, not /p.
    const Case cases[] = {
        {"a=1;\tPath=/p", true, "a", "1", "/p", false},
        {"\ta\t=\t1\t", true, "a", "1", "/x", false},
        {"a=x\ty", true, "a", "x\ty", "/x", false},
        {"a=1;\tSecure\t;\tPath=/", true, "a", "1", "/", true},
        {"a=1; Path=/p; Path=", true, "a", "1", "/x", false},
        {"a=1; Path=/p; Path=relative", true, "a", "1", "/x", false},
        {"a=1; Path=; Path=/q", true, "a", "1", "/q", false},
        {"my name=1", true, "my name", "1", "/x", false},
        {"my\tname=1; Path=/", true, "my\tname", "1", "/", false},
        {"a=1\r\nX: y", false, "", "", "", false},
        {"a=1\x01", false, "", "", "", false},
        {"a\x7f=1", false, "", "", "", false},
        {"\t=1", false, "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh store for each row keeps an earlier row's cookie out of the count.
        auto store = CookieStore::create();
        net::HttpHeaders headers;
        headers.add("Set-Cookie", c.field);
        // The scheme is https because one row sets Secure, which the store refuses over http.
        store->setCookiesFromResponse(headers, "https://www.example.com/x/y");
        const auto cookies = store->cookies();
        // Must stop the test on a mismatch, since the lines below index the first cookie.
        ASSERT_EQ(cookies.size(), c.stored ? 1u : 0u);
        if (!c.stored)
            continue;
        EXPECT_EQ(cookies[0].name, c.name);
        EXPECT_EQ(cookies[0].value, c.value);
        EXPECT_EQ(cookies[0].path, c.path);
        EXPECT_EQ(cookies[0].secure, c.secure);
        // Asks for a page below the expected path, such as /p/page, so the cookie has to match as
        // well as be stored.
        EXPECT_EQ(store->cookieHeaderForUrl(std::string("https://www.example.com") + c.path + "/page"),
                  std::string(c.name) + "=" + c.value);
    }
}

TEST_F(CookieStoreTest, CodeCannotStoreACookieThatWouldBreakTheHeaderLine) {
    auto store = CookieStore::create();
    // A line break would end the Cookie field and start another, a semicolon in the name would
    // split it into two pairs, and an empty name leaves nothing to address the cookie by. The last
    // call uses the same domain with plain text, so the refusals are due to those characters.
    EXPECT_FALSE(store->setCookie(makeCookie("a", "1\r\nX-Evil: 1", "h.example.com")));
    EXPECT_FALSE(store->setCookie(makeCookie("a;b", "1", "h.example.com")));
    EXPECT_FALSE(store->setCookie(makeCookie("", "1", "h.example.com")));
    EXPECT_TRUE(store->setCookie(makeCookie("a", "1", "h.example.com")));
}

TEST_F(CookieStoreTest, LastingCookiesSurviveARestartAndSessionOnesDoNot) {
    // The test never makes the folder c, so the store has to create it when it saves.
    const std::string file = fnd::Paths::join(dataFolder(), "c/Cookies.json");
    {
        // The inner block ends this store before the file is opened again, so the cookies below
        // can only have come from disk.
        auto store = CookieStore::create(file);
        net::HttpHeaders headers;
        headers.add("Set-Cookie", "kept=1; Max-Age=3600; Secure");
        headers.add("Set-Cookie", "session=2");
        headers.add("Set-Cookie", "short=3; Max-Age=10");
        store->setCookiesFromResponse(headers, "https://www.example.com/");
    }
    EXPECT_EQ(fnd::attributesOfItem(file).ok(), true);
    // 20 seconds outlast the cookie with Max-Age=10 and leave the one with 3600 alive.
    advance(20);
    auto reopened = CookieStore::create(file);
    ASSERT_EQ(reopened->cookies().size(), 1u);
    EXPECT_EQ(reopened->cookies()[0].name, "kept");
    EXPECT_TRUE(reopened->cookies()[0].secure);
    // The file holds the moment of expiry and not the time left: reopening after 20 seconds still
    // gives kNow + 3600.
    EXPECT_EQ(reopened->cookies()[0].expiresDate, kNow + 3600);

    reopened->removeAllCookies();
    // The emptied store is still open here, so removal has to reach the file at once and not when
    // the store is destroyed.
    EXPECT_TRUE(CookieStore::create(file)->cookies().empty());
}

TEST_F(CookieStoreTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::string file = fnd::Paths::join(dataFolder(), "Cookies.json");
    // JSON cut off inside its array, as a partial write would leave it.
    ASSERT_TRUE(fnd::writeFileAtomically(file, "{\"version\":1,\"cookies\":[").ok());
    auto store = CookieStore::create(file);
    EXPECT_TRUE(store->cookies().empty());
    // The damaged bytes are kept beside the original name, which leaves that name free for the
    // next save.
    EXPECT_TRUE(fnd::fileExists(file + ".damaged"));
    // Needs an expiry, because session cookies are not written to the file. The second store reads
    // it while the first is still open, so setCookie has to save before it returns.
    EXPECT_TRUE(store->setCookie(makeCookie("a", "1", "h.example.com", kNow + 60)));
    EXPECT_EQ(CookieStore::create(file)->cookies().size(), 1u);
}

TEST_F(CookieStoreTest, ADomainKeepsItsNewestCookiesWithinItsLimit) {
    auto store = CookieStore::create();
    // The bound is inclusive, so one cookie too many is stored: with a limit of N the names run
    // from c0 to cN. The oldest, c0, is dropped and c1 becomes the first in the list.
    for (std::size_t i = 0; i <= CookieStore::kMaxCookiesPerDomain; ++i)
        ASSERT_TRUE(store->setCookie(makeCookie("c" + std::to_string(i), "v", "h.example.com")));
    const auto cookies = store->cookies();
    ASSERT_EQ(cookies.size(), CookieStore::kMaxCookiesPerDomain);
    EXPECT_EQ(cookies.front().name, "c1");
}

TEST_F(CookieStoreTest, TheSharedStoreLivesInTheDataFolder) {
    auto store = CookieStore::shared();
    EXPECT_EQ(store->filePath(), fnd::Paths::join(fnd::Paths::libraryFolder(), "Cookies/Cookies.json"));
    // Repeated calls must hand out one instance; two stores over one file would not see each
    // other's changes.
    EXPECT_EQ(CookieStore::shared(), store);
}

// Exchanges over the loopback: what an answer sets goes with the next request, through redirects too.
class CookieExchangeTest : public nettest::NetTest {};

TEST_F(CookieExchangeTest, AnswersSetCookiesThatLaterRequestsSendAcrossRedirects) {
    auto store = CookieStore::create();
    // The redirect itself sets cookies. sid covers the whole host, while step is limited to /login
    // and must not follow to /home.
    server.route("/login", {.status = 302,
                            .headers = {{"Set-Cookie", "sid=s1; Path=/"}, {"Set-Cookie", "step=1; Path=/login"},
                                        {"Location", "/home"}}});
    server.route("/home", {.headers = {{"Set-Cookie", "seen=yes"}}, .body = "home"});

    net::HttpRequest login(server.url("/login"));
    login.setCookieStore(store);
    // The 302 is followed inside the exchange, so the caller sees just the status of /home.
    EXPECT_EQ(answer(login).statusCode, 200);

    net::HttpRequest again(server.url("/home"));
    again.setCookieStore(store);
    answer(again);

    const auto requests = server.requests();
    // /login, then /home through the redirect, then /home asked for directly.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].header("Cookie"));
    // The store is updated between the two hops of a single exchange, otherwise sid would first
    // appear in the third request.
    EXPECT_EQ(requests[1].header("Cookie"), "sid=s1");
    EXPECT_EQ(requests[2].header("Cookie"), "sid=s1; seen=yes");
}

TEST_F(CookieExchangeTest, ARequestThatDoesNotHandleCookiesNeitherSendsNorStoresThem) {
    auto store = CookieStore::create();
    // A cookie for the loopback address, so that a missing Cookie field below says something about
    // the switch and not about an empty store.
    ASSERT_TRUE(store->setCookie(makeCookie("old", "1", "127.0.0.1")));
    server.route("/page", {.headers = {{"Set-Cookie", "new=2"}}, .body = "x"});
    net::HttpRequest request(server.url("/page"));
    request.setCookieStore(store);
    request.setHandlesCookies(false);
    answer(request);
    EXPECT_FALSE(server.requests().at(0).header("Cookie"));
    // The count is still one: new was not stored and old was not removed.
    EXPECT_EQ(store->cookies().size(), 1u);
}

} // namespace
