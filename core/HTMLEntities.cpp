/*
 * Decodes HTML character references in one pass from left to right: plain runs are copied, and at
 * each ampersand the named entities are tried first, then a numeric reference. Decoded text goes
 * straight to the result and is not scanned again, so "&amp;lt;" gives "&lt;". Each turn of the
 * loop moves the read position forward, which is what ends it.
 */
#include "core/HTMLEntities.h"

#include "platform/foundation/StringUtils.h"

#include <cstdint>

namespace zm {
namespace {

struct NamedEntity {
    std::string_view name;
    std::string_view text;
};

// The names include the ampersand and the semicolon and are compared exactly, so "&lt" without its
// semicolon, or "&LT;", is not matched.
constexpr NamedEntity kNamedEntities[] = {
    {"&amp;", "&"},  {"&apos;", "'"}, {"&quot;", "\""},    {"&lt;", "<"},
    {"&gt;", ">"},   {"&nbsp;", " "}, {"&cap;", "\u2229"}, {"&middot;", "\u00B7"},
};

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character that isHexDigit accepts; anything else would be reckoned as an upper-case
// letter and give a meaningless value.
unsigned hexValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

bool isBoundary(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';'; }

}  // namespace

std::string stringByDecodingHTMLEntities(std::string_view text) {
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    std::string result;
    result.reserve(text.size() + text.size() / 4);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        if (amp == std::string_view::npos) {
            result.append(text.substr(at));
            break;
        }
        result.append(text.substr(at, amp - at));
        at = amp;
        const std::string_view rest = text.substr(at);

        bool named = false;
        for (const NamedEntity& entity : kNamedEntities) {
            if (rest.starts_with(entity.name)) {
                result.append(entity.text);
                at += entity.name.size();
                named = true;
                break;
            }
        }
        if (named)
            continue;

        // A lone ampersand is kept as text, and scanning resumes right after it.
        if (!rest.starts_with("&#")) {
            result.push_back('&');
            ++at;
            continue;
        }
        std::size_t cursor = at + 2;
        const bool hex = cursor < text.size() && text[cursor] == 'x';
        if (hex)
            ++cursor;
        // Wrapping arithmetic keeps the low 16 bits exact, which is all that is used.
        std::uint32_t code = 0;
        const std::size_t digitsStart = cursor;
        while (cursor < text.size() && (hex ? isHexDigit(text[cursor]) : isDecimalDigit(text[cursor]))) {
            // For "&#x41;" the code goes 4, then 4 * 16 + 1 = 65, which is "A"; "&#65;" reaches
            // the same value through 6 * 10 + 5.
            code = hex ? code * 16 + hexValue(text[cursor]) : code * 10 + static_cast<unsigned>(text[cursor] - '0');
            ++cursor;
        }
        if (cursor == digitsStart) {
            // Not a number: copied as it stands up to the boundary, which stays for what follows.
            std::size_t end = cursor;
            // With "&#;" the boundary is met at once, so "&#" is copied and the semicolon follows
            // as plain text.
            while (end < text.size() && !isBoundary(text[end]))
                ++end;
            result.append(text.substr(at, end - at));
            at = end;
            continue;
        }
        const char16_t unit = static_cast<char16_t>(code & 0xFFFF);
        result.append(fnd::fromUtf16(std::u16string_view(&unit, 1)));
        // The closing semicolon is optional and swallowed when present: "&#65;b" and "&#65b" both
        // give "Ab".
        if (cursor < text.size() && text[cursor] == ';')
            ++cursor;
        at = cursor;
    }
    return result;
}

}  // namespace zm
