#pragma once
// Percent escaping of texts for URLs. Escaping works on bytes (UTF-8, or bytes already converted to
// another encoding); unescaping refuses a bad escape and, for text, invalid UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// The reserved set the system escapes in parameters and query values.
inline constexpr std::string_view kUrlReservedCharacters = "!*'();:@&=+$,/?%#[]";

// Escapes, as %XX with upper-case digits, every byte that may not stand in a URL (controls, space,
// '"', '<', '>', '\\', '^', '`', '{', '|', '}', bytes of non-ASCII characters), '%' itself, and every
// character listed in reserved. Letters, digits and "-._~" are never escaped.
std::string percentEscape(std::string_view bytes, std::string_view reserved = kUrlReservedCharacters);

// Query escaping: everything but the unreserved characters (letters, digits, "-._~") is escaped, a
// space as %20. With the system's reserved set, percentEscape gives the same text.
std::string percentEscapeQuery(std::string_view bytes);

// Replaces every %XX by its byte; none when a '%' is not followed by two hexadecimal digits or the result
// is not valid UTF-8. '+' stays a '+'.
std::optional<std::string> percentUnescape(std::string_view text);
// The same without the UTF-8 check, for bytes of another encoding.
std::optional<std::string> percentUnescapeBytes(std::string_view text);

}  // namespace fnd
