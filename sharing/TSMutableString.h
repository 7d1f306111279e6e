#pragma once
// The kit's small text helpers: URL encoding of whole request URLs, timestamps and nonces.

#include <string>
#include <string_view>

namespace zm::sharing {

struct TSMutableString {
    // Percent escapes of the URL's characters that may not stand in a URL, then "@&!'()*" escaped too.
    static std::string urlEncode(std::string_view text);
    // Percent escapes, with the query's separators "&+,/:;=?@" and "#" escaped too.
    static std::string stringURLencode(std::string_view text);
    static std::string generateTimestamp();
    static std::string generateNonce();
};

}  // namespace zm::sharing
