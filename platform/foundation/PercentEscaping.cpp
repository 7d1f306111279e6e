/*
 * Escapes bytes for use in URLs and reverses it. Both escapers run the same byte loop and differ
 * only in the test for which bytes stay as they are. Unescaping first rebuilds raw bytes, and the
 * text form then checks the whole result as UTF-8, because one character may span several escapes,
 * as in "%C3%A9".
 */
#include "platform/foundation/PercentEscaping.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringUtils.h"

namespace fnd {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The other characters that may stand in a URL as they are: RFC 3986 reserved characters.
bool isReservedInUrls(unsigned char c) {
    return std::string_view(":/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

template <class Keep>
std::string escapeWhere(std::string_view bytes, Keep keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // The unsigned value keeps both indexes within 0 to 15; byte 0xC3 becomes "%C3".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace

std::string percentEscape(std::string_view bytes, std::string_view reserved) {
    return escapeWhere(bytes, [reserved](unsigned char c) {
        if (isUnreserved(c)) return true;
        // Bytes outside both sets, such as a space or '%', fail here whatever the caller lists.
        return isReservedInUrls(c) && reserved.find(static_cast<char>(c)) == std::string_view::npos;
    });
}

std::string percentEscapeQuery(std::string_view bytes) {
    return escapeWhere(bytes, isUnreserved);
}

std::optional<std::string> percentUnescapeBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // i is below the size, so the subtraction cannot wrap; a '%' needs itself and two more
        // characters.
        if (text.size() - i < 3) return std::nullopt;
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        // With the loop's own step this passes the whole escape, so output is never decoded again:
        // "%2541" gives "%41".
        i += 2;
    }
    return out;
}

std::optional<std::string> percentUnescape(std::string_view text) {
    auto bytes = percentUnescapeBytes(text);
    if (!bytes || !isValidUtf8(*bytes)) return std::nullopt;
    return bytes;
}

}  // namespace fnd
