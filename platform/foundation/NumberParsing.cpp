/*
 * Turns the front of a text into a number or boolean, and a double back into text. The three
 * prefix readers share one shape: skip blanks, take at most one sign, then consume characters
 * until one does not fit, ignoring the rest. Every index is checked against the view's size, so
 * the text needs no terminator. No state is kept between calls.
 */
#include "platform/foundation/NumberParsing.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace fnd {
namespace {

// Unlike std::isspace, this gives the same answer in every locale and is defined for negative char
// values.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Position after leading blanks.
std::size_t skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

}  // namespace

// The -1 lets a caller test each digit before combining two of them, as percentUnescapeBytes does.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::int64_t prefixInteger(std::string_view text) {
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate towards the negative side: its range is one larger.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        if (overflow) continue;
        // Division truncates towards zero, so the bound is the lowest value that can still take
        // this digit. With value -922337203685477580, digit 8 passes and lands exactly on kMin,
        // while digit 9 raises the bound to -922337203685477579 and counts as overflow.
        if (value < (kMin + digit) / 10) {
            overflow = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (overflow) return negative ? kMin : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    // An unsigned "9223372036854775808" reaches kMin without overflowing, and negating kMin would
    // be undefined, so it becomes the maximum.
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

double prefixDouble(std::string_view text) {
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The number starts after the sign because from_chars rejects a leading '+'; the minus is
    // applied at the end.
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // In "2e+x" no digit follows the exponent sign, so end stays before the 'e' and the result
        // is 2.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            end = j;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow: tell them apart by the exponent.
        const std::string_view number = text.substr(start, end - start);
        const auto e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && number.substr(e + 1).starts_with('-');
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

bool prefixBool(std::string_view text) {
    std::size_t i = skipBlanks(text);
    // Only one sign is skipped, then the zeros: "-0012" stops at '1' and is true, "0.5" stops at
    // '.' and is false.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string shortestDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[32];
    // The longest shortest-form double takes 24 characters, so the buffer suffices. to_chars
    // writes no terminator, hence the string is cut at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace fnd
