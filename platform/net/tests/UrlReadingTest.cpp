// One reading of an address: the host the client's parser sees, which cookies, redirects and every
// decision by host use, is the host libcurl connects to, however the host is written; a text the two could
// read apart is refused and never sent. libcurl's own URL API (curl_url) is the judge of what it connects to.
#include "platform/net/CookieStore.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/HttpHeaders.h"

#include "platform/foundation/Url.h"

#include "NetTest.h"

#include <curl/curl.h>
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The host libcurl reads in a URL, none when it refuses the URL.
std::optional<std::string> curlHost(const std::string& url) {
    CURLU* handle = curl_url();
    std::optional<std::string> host;
    char* text = nullptr;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_HOST, &text, 0) == CURLUE_OK)
        host = text;
    curl_free(text);
    curl_url_cleanup(handle);
    return host;
}

// Bracketed IPv6 hosts compare as addresses (libcurl keeps some ways of writing one), names and IPv4
// addresses as text.
bool sameHost(const std::string& a, const std::string& b) {
    if (!a.starts_with('[') || !b.starts_with('['))
        return a == b;
    std::array<unsigned char, 16> first{}, second{};
    return inet_pton(AF_INET6, a.substr(1, a.size() - 2).c_str(), first.data()) == 1 &&
           inet_pton(AF_INET6, b.substr(1, b.size() - 2).c_str(), second.data()) == 1 && first == second;
}

TEST(UrlReading, TheTransferConnectsToTheHostTheParserSaw) {
    struct Case {
        const char* url;
        const char* host;  // none: refused
    };
    const Case cases[] = {
        // Numeric IPv4 forms.
        {"http://0xffffffff/", "255.255.255.255"},
        {"http://0x7f.1/", "127.0.0.1"},
        {"http://017700000001/", "127.0.0.1"},
        {"http://2130706433/", "127.0.0.1"},
        {"http://127.1/", "127.0.0.1"},
        {"http://0.0x10.010.1/", "0.16.8.1"},
        {"http://1.2.3.4./", "1.2.3.4"},
        {"http://1.2.3.256/", nullptr},
        {"http://0x100000000/", nullptr},
        {"http://4294967296/", nullptr},
        {"http://1.2.3.08/", nullptr},
        {"http://a.b.c.09/", nullptr},
        {"http://foo.0x4/", nullptr},
        {"http://1.2.3.4.5/", nullptr},
        // Percent escapes.
        {"http://evil%2ecom/", "evil.com"},
        {"http://ex%41mple.com/", "example.com"},
        {"http://%31%32%37.0.0.1/", "127.0.0.1"},
        {"http://evil%2fcom/", nullptr},
        {"http://a%00b/", nullptr},
        {"http://%C3%A9.com/", nullptr},
        {"http://%2e/", nullptr},
        // Case, dots and the characters of a name.
        {"http://EVIL.Com/", "evil.com"},
        {"HTTP://A.COM/", "a.com"},
        {"https://Shop.Example.COM:8443/p", "shop.example.com"},
        {"http://evil.com./", "evil.com"},
        {"http://evil.com../", nullptr},
        {"http://.evil.com/", nullptr},
        {"http://a..b/", nullptr},
        {"http://a_b.example/", "a_b.example"},
        {"http://a!b.com/", nullptr},
        {"http://a$b/", nullptr},
        {"http:///x", nullptr},
        {"http://user@evil.com@good.com/", nullptr},
        {"http://good.com\\@evil.com/", nullptr},
        // IPv6.
        {"http://[::1]/", "[::1]"},
        {"http://[0:0:0:0:0:0:0:1]:8080/", "[::1]"},
        {"http://[::FFFF:1.2.3.4]/", "[::ffff:102:304]"},
        {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},
        {"http://[ABCD::]/", "[abcd::]"},
        {"http://[1:2:3:4:5:6:7::]/", "[1:2:3:4:5:6:7:0]"},
        {"http://[::]/", "[::]"},
        {"http://[::1.2.3]/", nullptr},
        {"http://[::1.2.3.04]/", nullptr},
        {"http://[1::2::3]/", nullptr},
        {"http://[fe80::1%25eth0]/", nullptr},
        {"http://[1:2:3:4:5:6:7:8:9]/", nullptr},
        {"http://[1:2:3:4:5:6:7]/", nullptr},
        {"http://[:1::]/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<std::string> sent = net::transferUrl(c.url);
        if (!c.host) {
            EXPECT_FALSE(fnd::Url::urlWithString(c.url));
            EXPECT_FALSE(sent);
            continue;
        }
        const auto parsed = fnd::Url::urlWithString(c.url);
        ASSERT_TRUE(parsed && sent);
        EXPECT_EQ(parsed->host(), c.host);
        const auto connected = curlHost(*sent);
        ASSERT_TRUE(connected);
        EXPECT_TRUE(sameHost(*connected, c.host)) << *connected;
        // The cookie store judges by the same host: a cookie the answer sets goes to that host however written.
        auto store = net::CookieStore::create();
        net::HttpHeaders headers;
        headers.add("Set-Cookie", "a=1");
        store->setCookiesFromResponse(headers, c.url);
        EXPECT_EQ(store->cookieHeaderForUrl(std::string(parsed->scheme()) + "://" + c.host + "/"), "a=1");
    }
}

TEST(UrlReading, OtherSchemesKeepTheirHostAsWritten) {
    struct Case {
        const char* url;
        const char* host;
    };
    const Case cases[] = {
        {"controller://TradeDetailController?x=1", "TradeDetailController"},
        {"talkTo://Seller%20Nick", "Seller%20Nick"},
        {"zumaro://0x7f.1/", "0x7f.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parsed = fnd::Url::urlWithString(c.url);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->host(), c.host);
        EXPECT_FALSE(net::transferUrl(c.url));
    }
}

class UrlReadingExchangeTest : public nettest::NetTest {};

// The loopback written as a number reaches the loopback server, which hears the one reading as its Host; a
// text the parser refuses goes nowhere.
TEST_F(UrlReadingExchangeTest, ANumericHostIsSentInItsOneFormAndARefusedTextIsNotSent) {
    server.route("/page", {.body = "here"});
    const std::string port = std::to_string(server.port());
    const auto reached = answer(net::HttpRequest("http://0x7f.1:" + port + "/page"));
    EXPECT_EQ(reached.statusCode, 200);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Host"), "127.0.0.1:" + port);

    const auto refused = exchange(net::HttpRequest("http://127.0.0.1:" + port + "/page?a|b"));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
