/*
 * Converts between UTF-8, UTF-16 and UTF-32, and measures, slices, trims, searches and splits
 * text. Conversion, trimming and folding read UTF-8 through nextCodePoint, while prefix, suffix,
 * split, join and replace work on the raw bytes. Searches and comparisons first pass both texts
 * through fold, which builds a normalized UTF-16 form and, for the searched text, a map back to
 * original indexes. ICU is consulted only for characters beyond ASCII, and without it those
 * characters are taken as they stand.
 */
#include "platform/foundation/StringUtils.h"

#include "platform/foundation/internal/IcuLibrary.h"
#include "platform/foundation/NumberParsing.h"

#include <algorithm>
#include <limits>

namespace fnd {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isScalar(char32_t cp) {
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// Decodes the code point at i and moves past it. An invalid sequence (stray continuation byte, overlong
// form, surrogate, beyond U+10FFFF, truncated) answers U+FFFD, consumes its first byte and clears ok.
char32_t nextCodePoint(std::string_view s, std::size_t& i, bool& ok) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t extra;
    char32_t cp;
    char32_t minimum;
    // C0 and C1 could only start overlong forms and F5 upward only values beyond U+10FFFF, so they
    // fall to the last branch together with stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ok = false;
        ++i;
        return kReplacement;
    }
    // The remaining size counts the lead byte too, so it must exceed extra. A three-byte form cut
    // to two bytes gives 2 <= 2 and is refused before the loop could read past the end.
    if (s.size() - i <= extra) {
        ok = false;
        ++i;
        return kReplacement;
    }
    // Each continuation byte adds six bits. For E4 B8 AD, cp goes from 0x4 to 0x138 to 0x4E2D.
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ok = false;
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh by the next call and an ASCII character there is not lost.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The bit pattern alone still admits bad values: E0 80 80 gives 0, below the minimum 0x800, ED
    // A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000.
    if (cp < minimum || !isScalar(cp)) {
        ok = false;
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // U+1F600 becomes 0xF600 here; its upper ten bits 0x3D give D83D and its lower ten bits
        // 0x200 give DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Expects a Unicode scalar, as it would write a surrogate out as three bytes without complaint.
// The callers put U+FFFD in place of such values first.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isLead(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isTrail(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// A code point with its place in the UTF-8 text.
struct CodePoint {
    char32_t value;
    std::size_t begin;
    std::size_t end;
};

std::vector<CodePoint> codePoints(std::string_view text) {
    std::vector<CodePoint> points;
    // A code point takes at least one byte, so the byte count is an upper bound and the vector
    // does not grow again.
    points.reserve(text.size());
    bool ok = true;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t begin = i;
        const char32_t cp = nextCodePoint(text, i, ok);
        points.push_back({cp, begin, i});
    }
    return points;
}

// The space separators; ICU is asked only beyond ASCII, where the space is the only one.
bool isWhitespace(char32_t cp) {
    if (cp < 0x80)
        return cp == '\t' || cp == ' ';
    const IcuCommon* icu = findIcuCommon();
    // Without ICU no character beyond ASCII counts as white space, so U+3000 would stay in place
    // when trimming.
    return icu && icu->u_charType(static_cast<UChar32>(cp)) == U_SPACE_SEPARATOR;
}

// Every character before U+0300 has combining class 0.
int combiningClass(char16_t unit) {
    if (unit < 0x300)
        return 0;
    const IcuCommon* icu = findIcuCommon();
    // Zero means "not a combining mark" to rangeOfString, so without ICU a following mark does not
    // rule out a match.
    return icu ? icu->u_getCombiningClass(unit) : 0;
}

bool isNewline(char32_t cp) {
    return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

// Finds the first and last code points to keep and copies the original bytes between them, so
// invalid bytes in the middle are kept as they were rather than replaced.
template <class Pred>
std::string trimWhere(std::string_view text, Pred trimmed) {
    const auto points = codePoints(text);
    std::size_t first = 0;
    while (first < points.size() && trimmed(points[first].value)) ++first;
    // Stopping at first keeps the scan in bounds when everything is trimmed; the two then meet and
    // the answer is empty.
    std::size_t last = points.size();
    while (last > first && trimmed(points[last - 1].value)) --last;
    if (first == last) return {};
    return std::string(text.substr(points[first].begin, points[last - 1].end - points[first].begin));
}

// The text in the form searches and comparisons use: canonical decomposition, then (by option) accents
// removed and case folded. origin[k] is the UTF-16 index in the original text where folded unit k came
// from; originEnd[k] the index just after that original character.
struct Folded {
    std::u16string units;
    // Both maps stay empty unless fold is called with keepMap; when filled, they have the same
    // length as units.
    std::vector<std::size_t> origin;
    std::vector<std::size_t> originEnd;
};

// Room for one character's decomposition or folding in most cases, held without an allocation.
constexpr std::size_t kCharacterUnits = 7;

// A character's canonical decomposition (itself when ICU cannot give it).
std::u16string decomposed(const IcuCommon& icu, std::u16string piece) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = icu.unorm2_getNFDInstance(&status);
    if (!nfd || U_FAILURE(status)) return piece;
    auto normalized = icuText([&](UChar* buffer, int32_t capacity, UErrorCode* error) {
        return icu.unorm2_normalize(nfd, piece.data(), static_cast<int32_t>(piece.size()), buffer, capacity, error);
    }, kCharacterUnits);
    return normalized ? std::move(*normalized) : piece;
}

// Text with its case folded (the text itself when ICU cannot fold it).
std::u16string folded(const IcuCommon& icu, std::u16string piece) {
    auto text = icuText([&](UChar* buffer, int32_t capacity, UErrorCode* error) {
        return icu.u_strFoldCase(buffer, capacity, piece.data(), static_cast<int32_t>(piece.size()), U_FOLD_CASE_DEFAULT,
                                 error);
    }, kCharacterUnits);
    return text ? std::move(*text) : piece;
}

// Works one character at a time. Decomposition has to come before the accent test: "é" becomes "e"
// plus U+0301, and only then can the mark be dropped alone. Callers must fold both texts with the
// same options, or their units are not comparable.
Folded fold(std::string_view text, CompareOptions options, bool keepMap) {
    const bool caseless = (static_cast<unsigned>(options) & static_cast<unsigned>(CompareOptions::CaseInsensitive)) != 0;
    const bool accentless =
        (static_cast<unsigned>(options) & static_cast<unsigned>(CompareOptions::DiacriticInsensitive)) != 0;
    Folded out;
    out.units.reserve(text.size());
    std::size_t index16 = 0;
    bool ok = true;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = nextCodePoint(text, i, ok);
        const std::size_t width = cp >= 0x10000 ? 2 : 1;
        // ASCII has no decomposition and its case folding is a fixed shift, so this path gives the
        // same result as ICU without looking it up.
        if (cp < 0x80) {
            char16_t c = static_cast<char16_t>(cp);
            if (caseless && c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
            out.units.push_back(c);
        } else {
            std::u16string piece;
            appendUtf16(piece, cp);
            if (const IcuCommon* icu = findIcuCommon()) {
                piece = decomposed(*icu, std::move(piece));
                if (caseless) piece = folded(*icu, std::move(piece));
                // U16_NEXT moves k on by one or two units, so the loop has no step of its own and
                // a surrogate pair is classified as one character.
                for (std::size_t k = 0; k < piece.size();) {
                    UChar32 c = 0;
                    U16_NEXT(piece.data(), k, piece.size(), c);
                    if (accentless && icu->u_charType(c) == U_NON_SPACING_MARK) continue;
                    appendUtf16(out.units, static_cast<char32_t>(c));
                }
            } else {
                out.units += piece;
            }
        }
        // resize fills in only the entries for units this character added, and none if it was
        // dropped. For "aé" without options, units are a, e, U+0301, origin is {0, 1, 1} and
        // originEnd is {1, 2, 2}.
        if (keepMap) {
            out.origin.resize(out.units.size(), index16);
            out.originEnd.resize(out.units.size(), index16 + width);
        }
        // Counts the original width even when the character folded to nothing or to several units,
        // which keeps later indexes true to the original text.
        index16 += width;
    }
    return out;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    bool ok = true;
    // The loop ends at the first invalid sequence, because nextCodePoint clears ok and never sets
    // it again.
    for (std::size_t i = 0; i < text.size() && ok;) nextCodePoint(text, i, ok);
    return ok;
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    bool ok = true;
    for (std::size_t i = 0; i < text.size();) appendUtf16(out, nextCodePoint(text, i, ok));
    return out;
}

std::string fromUtf16(std::u16string_view text) {
    std::string out;
    // One unit needs at most three bytes; a surrogate pair needs four for its two units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (isLead(u) && i + 1 < text.size() && isTrail(text[i + 1])) {
            // Reverses appendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // step after it skips the trail unit, which would otherwise be read as a lone one.
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isLead(u) || isTrail(u)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::u32string toUtf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    bool ok = true;
    for (std::size_t i = 0; i < text.size();) out.push_back(nextCodePoint(text, i, ok));
    return out;
}

std::string fromUtf32(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text) appendUtf8(out, isScalar(cp) ? cp : kReplacement);
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    bool ok = true;
    // An invalid byte counts as one unit, just as toUtf16 would write it, so this length agrees
    // with the indexes used by substringWithRange.
    for (std::size_t i = 0; i < text.size();) length += nextCodePoint(text, i, ok) >= 0x10000 ? 2 : 1;
    return length;
}

std::optional<char16_t> characterAtIndex(std::string_view text, std::size_t index) {
    const std::u16string units = toUtf16(text);
    if (index >= units.size()) return std::nullopt;
    return units[index];
}

std::optional<std::string> substringWithRange(std::string_view text, TextRange range) {
    const std::u16string units = toUtf16(text);
    const std::size_t n = units.size();
    // The location is tested first so that the subtraction cannot wrap, and comparing with the
    // remainder avoids an overflow in location + length.
    if (range.location > n || range.length > n - range.location) return std::nullopt;
    std::size_t begin = range.location;
    std::size_t end = range.location + range.length;
    // A start inside a pair moves forward and an end inside a pair moves back, so neither half is
    // kept.
    if (begin > 0 && begin < n && isTrail(units[begin]) && isLead(units[begin - 1])) ++begin;
    if (end > 0 && end < n && isLead(units[end - 1]) && isTrail(units[end])) --end;
    // An empty range in the middle of a pair crosses over: {1, 0} in an emoji of two units moves
    // begin to 2 and end to 0. Without this line the length below would wrap.
    if (end < begin) end = begin;
    return fromUtf16(std::u16string_view(units).substr(begin, end - begin));
}

std::optional<std::string> substringToIndex(std::string_view text, std::size_t index) {
    return substringWithRange(text, {0, index});
}

std::optional<std::string> substringFromIndex(std::string_view text, std::size_t index) {
    const std::size_t n = utf16Length(text);
    // Must precede the call, since n - index would wrap for an index past the end.
    if (index > n) return std::nullopt;
    return substringWithRange(text, {index, n - index});
}

std::int32_t intValue(std::string_view text) {
    // The clamp happens in 64 bits, before the narrowing cast could cut off high bits.
    const std::int64_t value = prefixInteger(text);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string trimWhitespace(std::string_view text) {
    return trimWhere(text, isWhitespace);
}

std::string trimWhitespaceAndNewlines(std::string_view text) {
    return trimWhere(text, [](char32_t cp) { return isWhitespace(cp) || isNewline(cp); });
}

std::string trimCharacters(std::string_view text, std::string_view characters) {
    std::vector<char32_t> set;
    for (const CodePoint& p : codePoints(characters)) set.push_back(p.value);
    return trimWhere(text, [&](char32_t cp) { return std::find(set.begin(), set.end(), cp) != set.end(); });
}

std::optional<TextRange> rangeOfString(std::string_view text, std::string_view target, CompareOptions options) {
    const Folded needle = fold(target, options, false);
    // Tested after folding, so a target made only of accents that DiacriticInsensitive removes
    // also counts as empty and is not found.
    if (needle.units.empty()) return std::nullopt;
    const Folded hay = fold(text, options, true);
    const std::size_t size = hay.units.size();
    // A match must cover whole characters: "e" is not found in "é", whose folded form is "e" + accent.
    auto wholeCharacters = [&](std::size_t begin, std::size_t end) {
        // Two neighbouring units with the same origin belong to one original character, so a match
        // starting between them would begin inside it.
        if (begin > 0 && hay.origin[begin] == hay.origin[begin - 1]) return false;
        // Looks at the unit after the match: it must neither belong to the last matched character
        // nor be a separate combining mark attached to it. The needle is not empty, so end - 1 is
        // a valid index.
        if (end < size && (hay.origin[end] == hay.origin[end - 1] || combiningClass(hay.units[end]) != 0))
            return false;
        return true;
    };
    // A rejected candidate moves the search on by a single unit, so a match overlapping it can
    // still be found.
    for (std::size_t found = hay.units.find(needle.units); found != std::u16string::npos;
         found = hay.units.find(needle.units, found + 1)) {
        const std::size_t last = found + needle.units.size();
        if (!wholeCharacters(found, last)) continue;
        const std::size_t begin = hay.origin[found];
        // For "é" in "aé", found is 1 and last is 3, so the range runs from origin[1] = 1 to
        // originEnd[2] = 2 and the answer is {1, 1}.
        return TextRange{begin, hay.originEnd[last - 1] - begin};
    }
    return std::nullopt;
}

bool containsString(std::string_view text, std::string_view target, CompareOptions options) {
    return rangeOfString(text, target, options).has_value();
}

int compare(std::string_view a, std::string_view b, CompareOptions options) {
    const int order = fold(a, options, false).units.compare(fold(b, options, false).units);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    // Compares bytes with no folding, so a precomposed "é" is not a prefix match for "e" plus
    // accent, unlike in rangeOfString.
    return text.starts_with(prefix);
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}

std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator) {
    // An empty separator would be found at start each time without moving it, and the loop would
    // never end.
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(separator, start)) != std::string_view::npos;) {
        parts.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    // The rest is added even when empty, so "a," gives {"a", ""} and joining the parts with the
    // same separator restores the text.
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string componentsJoinedByString(const std::vector<std::string>& components, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(components[i]);
    }
    return out;
}

std::string stringByReplacingOccurrencesOfString(std::string_view text, std::string_view target,
                                                 std::string_view replacement) {
    // As in componentsSeparatedByString, an empty target would keep the loop from advancing.
    if (target.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(target, start)) != std::string_view::npos;) {
        out.append(text.substr(start, found - start));
        out.append(replacement);
        // The search continues in the original text after the target, so inserted text is not
        // searched again and replacing "a" with "aa" ends.
        start = found + target.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace fnd
