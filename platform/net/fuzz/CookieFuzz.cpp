// "Set-Cookie" fields and script cookie texts come from any server: parsing must answer a cookie or none,
// and nothing stored may break the Cookie field it is sent in.
#include "platform/foundation/Url.h"
#include "platform/net/CookieStore.h"
#include "platform/net/HttpHeaders.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view field(reinterpret_cast<const char*>(data), size);
    static const auto url = fnd::Url::urlWithString("https://www.h.example/a/b");
    (void)net::Cookie::fromSetCookie(field, *url, 1339372800.0);
    auto store = net::CookieStore::create();
    net::HttpHeaders headers;
    headers.add("Set-Cookie", std::string(field));
    store->setCookiesFromResponse(headers, url->absoluteString());
    (void)store->setCookieFromScript(field, url->absoluteString());
    if (auto header = store->cookieHeaderForUrl(url->absoluteString()))
        if (header->find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
    return 0;
}
