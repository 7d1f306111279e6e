/*
 * Checks how URLs are parsed, built from parts, resolved against a base and read or rewritten as
 * query items. Parsing, building and resolving return an optional, and text or parts that do not
 * form a valid URL give nullopt instead of being repaired. The main check throughout is
 * absoluteString(), which must give back the accepted text, with the host of a network scheme in
 * its normal form.
 */
#include "platform/foundation/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using fnd::QueryItem;
using fnd::Url;
using fnd::UrlParts;

TEST(UrlTest, ParsesIntoParts) {
    struct Case {
        std::string text;
        UrlParts parts;
    } cases[] = {
        {"http://user:pw@www.example.com:8080/a/b%20c?x=1&y=2#frag",
         {"http", "user", "pw", "www.example.com", 8080, "/a/b%20c", "x=1&y=2", "frag"}},
        {"https://example.com", {"https", {}, {}, "example.com", {}, "", {}, {}}},
        {"zumaro://item?id=5", {"zumaro", {}, {}, "item", {}, "", "id=5", {}}},
        {"mailto:a@b.com", {"mailto", {}, {}, {}, {}, "a@b.com", {}, {}}},
        {"file:///tmp/x", {"file", {}, {}, "", {}, "/tmp/x", {}, {}}},
        {"http://[::1]:80/", {"http", {}, {}, "[::1]", 80, "/", {}, {}}},
        {"http://h/?", {"http", {}, {}, "h", {}, "/", "", {}}},
        {"http://h/p?a=/?:@!$'()*+,;#f/?", {"http", {}, {}, "h", {}, "/p", "a=/?:@!$'()*+,;", "f/?"}},
        {"/relative/path?q", {"", {}, {}, {}, {}, "/relative/path", "q", {}}},
        {"page.html#top", {"", {}, {}, {}, {}, "page.html", {}, "top"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto url = Url::urlWithString(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->parts(), c.parts) << c.text;
        // The hosts above are already in normal form, so the text comes back unchanged.
        EXPECT_EQ(url->absoluteString(), c.text);
    }
    const auto url = Url::urlWithString("http://user:pw@host:81/p?q#f");
    EXPECT_EQ(url->scheme(), "http");
    EXPECT_EQ(url->user(), "user");
    EXPECT_EQ(url->password(), "pw");
    EXPECT_EQ(url->host(), "host");
    EXPECT_EQ(url->port(), 81);
    EXPECT_EQ(url->path(), "/p");
    EXPECT_EQ(url->query(), "q");
    EXPECT_EQ(url->fragment(), "f");
}

TEST(UrlTest, InvalidTextsAreNotUrls) {
    // A port is digits up to 65535, a percent sign needs two hex digits, and a second #, a second
    // @ before the host or an unclosed bracket spoils the whole text.
    for (const std::string bad : {
             "http://exa mple.com",  // space
             "http://例子.com/",      // non-ASCII
             "http://h/价格",
             "http://host:99999/",  // port out of range
             "http://host:8a/",
             "ht tp://x",
             "1http://x",  // not a scheme, and a ':' in a relative reference's first segment
             ":no-scheme",
             "http://h/%zz",
             "http://h/%4",
             "http://h/a#b#c",
             "http://[::1/",
             "http://[nothex]/",
             "http://h/{x}",
             "http://h/a|b",
             "http://h/a\\b",
             "http://a:b:c/",
             "http://us@er@h/",
         })
        EXPECT_EQ(Url::urlWithString(bad), std::nullopt) << bad;
}

// The host of a network scheme is read in one form (the connection's); other schemes keep theirs as written.
TEST(UrlTest, NetworkHostsAreReadInOneForm) {
    struct Case {
        std::string text;
        std::string absolute;  // empty: not a URL
    } cases[] = {
        {"http://WWW.Example.COM./a?q#f", "http://www.example.com/a?q#f"},
        {"https://user:pw@ex%41mple.com:81/", "https://user:pw@example.com:81/"},
        {"http://0x7f.1/", "http://127.0.0.1/"},
        {"http://[0:0::1]/", "http://[::1]/"},
        {"FILE:///tmp/x", "FILE:///tmp/x"},
        {"http:///x", ""},
        {"http://1.2.3.256/", ""},
        {"http://a..b/", ""},
        {"zumaro://Item.Detail./x", "zumaro://Item.Detail./x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = Url::urlWithString(c.text);
        if (c.absolute.empty()) {
            EXPECT_EQ(url, std::nullopt);
            continue;
        }
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), c.absolute);
        // The normal form is stable: parsing it again gives an equal URL.
        EXPECT_EQ(Url::urlWithString(url->absoluteString()), url);
    }
    // A reference's host is read against the base's scheme, the RFC 3986 steps otherwise unchanged.
    const auto base = Url::urlWithString("http://a/b/c");
    // %2E decodes to a dot, giving EVIL.com. before lowercasing and the loss of the final dot;
    // /x/../y reduces to /y.
    EXPECT_EQ(base->resolve("//EVIL%2Ecom./x/../y")->absoluteString(), "http://evil.com/y");
    // This number is 2^32, one more than a four-byte address can hold.
    EXPECT_EQ(base->resolve("//0x100000000/"), std::nullopt);
    UrlParts parts{"http", {}, {}, "Shop.Example.com", {}, "/p", {}, {}};
    EXPECT_EQ(Url::urlWithParts(parts)->host(), "shop.example.com");
    // %2f decodes to a slash, which cannot be part of a host.
    parts.host = "a%2fb";
    EXPECT_EQ(Url::urlWithParts(parts), std::nullopt);
}

TEST(UrlTest, ResolvesReferencesAgainstABase) {
    // A relative path replaces what follows the base's last slash, here d;p, and drops the base's
    // query. An empty reference keeps both path and query, while ?y keeps the path and replaces
    // the query. Surplus .. steps stop at the root, so ../../../g gives /g, and .. removes a whole
    // segment: g;x=1/../y loses g;x=1.
    const auto base = Url::urlWithString("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    struct Case {
        std::string reference;
        std::string expected;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
    };
    for (const auto& c : cases) {
        const auto resolved = Url::urlWithStringRelativeToUrl(c.reference, *base);
        ASSERT_TRUE(resolved) << c.reference;
        EXPECT_EQ(resolved->absoluteString(), c.expected) << c.reference;
    }
    EXPECT_EQ(Url::urlWithString("http://h")->resolve("x")->absoluteString(), "http://h/x");
    EXPECT_EQ(base->resolve("a b"), std::nullopt);
    // A base without a scheme cannot resolve anything.
    EXPECT_EQ(Url::urlWithString("/no/scheme")->resolve("x"), std::nullopt);
}

TEST(UrlTest, QueryItemsUnescapeAndRoundTrip) {
    // Items are split at & and = before unescaping, so a%26b=c%3Dd is the single pair a&b and c=d.
    // The empty piece in && is skipped, flag reads as if it were flag=, and + stays a plus sign
    // instead of becoming a space.
    const auto url = Url::urlWithString("http://h/s?q=%E4%B8%AD%E6%96%87&empty=&flag&&a%26b=c%3Dd&p=1+2");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->queryItems(), (std::vector<QueryItem>{
                                     {"q", "中文"}, {"empty", ""}, {"flag", ""}, {"a&b", "c=d"}, {"p", "1+2"}}));
    // No query is an empty list; nullopt is kept for a query that cannot be read.
    EXPECT_EQ(Url::urlWithString("http://h/s")->queryItems(), std::vector<QueryItem>{});
    EXPECT_EQ(Url::urlWithString("http://h/s?x=%FF")->queryItems(), std::nullopt);  // not UTF-8

    const std::vector<QueryItem> items{{"q", "中 文&=?#"}, {"名", "\xF0\x9F\x98\x80+1"}, {"k", ""}};
    // The new items replace old=1 and leave the fragment in place. A space is written as %20 and a
    // plus sign as %2B, and k keeps its = although its value is empty.
    const Url built = Url::urlWithString("http://h/s?old=1#f")->urlWithQueryItems(items);
    EXPECT_EQ(built.absoluteString(),
              "http://h/s?q=%E4%B8%AD%20%E6%96%87%26%3D%3F%23&%E5%90%8D=%F0%9F%98%80%2B1&k=#f");
    EXPECT_EQ(built.queryItems(), items);
    EXPECT_EQ(Url::urlWithString(built.absoluteString())->queryItems(), items);
    // An empty list removes the query together with its question mark.
    EXPECT_EQ(built.urlWithQueryItems({}).absoluteString(), "http://h/s#f");
}

TEST(UrlTest, BuildsFromParts) {
    UrlParts parts;
    parts.scheme = "http";
    parts.host = "h";
    parts.port = 8080;
    parts.path = "/p";
    parts.query = "a=1";
    const auto url = Url::urlWithParts(parts);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "http://h:8080/p?a=1");
    EXPECT_EQ(Url::urlWithString("http://h:8080/p?a=1"), url);

    // Each variant below spoils one part of the valid set, so that part alone causes the refusal.
    // After a host the path must start with a slash, or p would run into the port, and a # in the
    // query would be read back as the start of a fragment.
    UrlParts portWithoutHost = parts;
    portWithoutHost.host.reset();
    EXPECT_EQ(Url::urlWithParts(portWithoutHost), std::nullopt);
    UrlParts relativePath = parts;
    relativePath.path = "p";
    EXPECT_EQ(Url::urlWithParts(relativePath), std::nullopt);
    UrlParts spaceInHost = parts;
    spaceInHost.host = "a b";
    EXPECT_EQ(Url::urlWithParts(spaceInHost), std::nullopt);
    UrlParts hashInQuery = parts;
    hashInQuery.query = "a#b";
    EXPECT_EQ(Url::urlWithParts(hashInQuery), std::nullopt);
}

}  // namespace
