#pragma once
// The answer of one HTTP exchange: status code, the reason phrase of the status line, header fields in
// order, the body bytes (already decoded from gzip), and the body as text.

#include "platform/net/HttpHeaders.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// No answer body is kept beyond this, whatever a queue's own limit says.
inline constexpr std::size_t kMaxResponseBytes = 64u * 1024u * 1024u;

struct HttpResponse {
    int statusCode = 0;
    std::string reasonPhrase; // "Not Found" of "HTTP/1.1 404 Not Found"; empty when the server sent none
    HttpHeaders headers;
    std::vector<std::uint8_t> body;
    std::string url;     // the URL that answered, after redirects
    std::string charset; // the charset the caller named for text(); empty: the declared one
    bool fromCache = false;

    // A 2xx status: the server did what was asked and the body is its answer.
    bool succeeded() const { return statusCode >= 200 && statusCode <= 299; }

    // The charset of the Content-Type field ("text/html; charset=GBK" gives "GBK").
    std::optional<std::string> declaredCharset() const;
    // The body as UTF-8 text, read in the named charset, else the declared one, else UTF-8 (also for a
    // charset name that is not known). None when the bytes are not valid in that charset.
    std::optional<std::string> text() const;
    std::string_view bodyBytes() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
};

} // namespace net
