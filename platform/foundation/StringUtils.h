#pragma once
// Text helpers over UTF-8 std::string. Where the system counts or indexes characters it counts UTF-16
// code units (an emoji outside the basic plane counts 2, a CJK character 1), so lengths, indexes and
// ranges here are in UTF-16 units. Invalid UTF-8 in the input reads as U+FFFD.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// A range of UTF-16 units.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// --- UTF-8 and UTF-16 ---
bool isValidUtf8(std::string_view text);
std::u16string toUtf16(std::string_view text);
// Lone surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view text);
// One element per code point, for code that walks characters.
std::u32string toUtf32(std::string_view text);
// A value that is not a Unicode scalar (a surrogate, or beyond U+10FFFF) becomes U+FFFD.
std::string fromUtf32(std::u32string_view text);

std::size_t utf16Length(std::string_view text);
// The UTF-16 unit at index; none past the end.
std::optional<char16_t> characterAtIndex(std::string_view text, std::size_t index);
// The text of a UTF-16 range; none when the range reaches past the end. A boundary that falls inside a
// surrogate pair drops that half character instead of producing invalid text.
std::optional<std::string> substringWithRange(std::string_view text, TextRange range);
std::optional<std::string> substringToIndex(std::string_view text, std::size_t index);
std::optional<std::string> substringFromIndex(std::string_view text, std::size_t index);

// --- numbers (Foundation-style prefix reading; see NumberParsing.h for the 64-bit and real forms) ---
// The prefix integer clamped to the 32-bit range: "  12abc" -> 12, "abc" -> 0, "99999999999" -> INT_MAX.
std::int32_t intValue(std::string_view text);

// --- trimming ---
// White space is the Unicode space separators (including U+3000) and tab; new lines are U+000A-U+000D,
// U+0085, U+2028 and U+2029.
std::string trimWhitespace(std::string_view text);
std::string trimWhitespaceAndNewlines(std::string_view text);
// Trims the code points listed in characters (UTF-8) from both ends.
std::string trimCharacters(std::string_view text, std::string_view characters);

// --- searching and comparing ---
enum class CompareOptions : unsigned {
    None = 0,
    CaseInsensitive = 1,
    DiacriticInsensitive = 2,
};
constexpr CompareOptions operator|(CompareOptions a, CompareOptions b) {
    return static_cast<CompareOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The first occurrence of target in text as a UTF-16 range, none when absent or target is empty.
// Canonically equivalent forms match ("é" precomposed or as "e" plus accent); with DiacriticInsensitive
// accents are ignored ("Café" finds "cafe"), with CaseInsensitive case is folded.
std::optional<TextRange> rangeOfString(std::string_view text, std::string_view target,
                                       CompareOptions options = CompareOptions::None);
bool containsString(std::string_view text, std::string_view target, CompareOptions options = CompareOptions::None);
// -1, 0 or 1, by UTF-16 unit order of the folded texts.
int compare(std::string_view a, std::string_view b, CompareOptions options = CompareOptions::None);

// --- pieces ---
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
// "a,,b" by "," gives {"a", "", "b"}; an empty text gives {""}; an empty separator gives {text}.
std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator);
std::string componentsJoinedByString(const std::vector<std::string>& components, std::string_view separator);
// Every non-overlapping occurrence, left to right; an empty target changes nothing.
std::string stringByReplacingOccurrencesOfString(std::string_view text, std::string_view target,
                                                 std::string_view replacement);

}  // namespace fnd
