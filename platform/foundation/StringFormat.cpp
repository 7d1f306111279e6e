/*
 * Renders a format text in one pass from left to right. Literal runs are copied; each '%' starts a
 * conversion whose flags, width, precision and length are parsed into a Conversion before its
 * letter picks the next argument's treatment. Numbers are first coerced to a 64-bit integer or a
 * double and then printed by snprintf, while texts, characters and pointers are padded by padText.
 * The read position and the argument index only move forward.
 */
#include "platform/foundation/StringFormat.h"

#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace fnd {
namespace {

// Bounds a width or precision written in a format text.
constexpr int kMaxWidth = 4096;

struct Conversion {
    std::string flags;
    // -1 means not written, which differs from 0: "%.0f" asks for no decimals, "%f" for the
    // default six.
    int width = -1;
    int precision = -1;
    std::string_view length;
    char conversion = 0;
};

// Runs snprintf with a conversion pattern built here from parsed, validated parts.
template <class T>
std::string printfOne(const Conversion& conv, std::string_view lengthModifier, char conversion, T value) {
    // The length modifier comes from the caller and must match T, not the format text: the value
    // is already widened, so "%-5hd" is printed through "%-5lld".
    std::string pattern = "%";
    for (const char flag : conv.flags) {
        // '#' is defined for o, x, X and the real conversions only.
        if (flag == '#' && (conversion == 'd' || conversion == 'u')) continue;
        pattern.push_back(flag);
    }
    if (conv.width >= 0) pattern += std::to_string(conv.width);
    if (conv.precision >= 0) pattern += "." + std::to_string(conv.precision);
    pattern.append(lengthModifier);
    pattern.push_back(conversion);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The first call only measures, the second writes, with one byte more for the terminator. A
    // size of 0 is legitimate: "%.0d" of 0 prints nothing.
    const int size = std::snprintf(nullptr, 0, pattern.c_str(), value);
    if (size <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), value);
#pragma GCC diagnostic pop
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

std::int64_t asSigned(const FormatArg& arg) {
    switch (arg.kind()) {
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Character:
        return arg.signedValue();
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Pointer:
        return static_cast<std::int64_t>(arg.unsignedValue());
    case FormatArg::Kind::Real: {
        const double d = arg.realValue();
        if (std::isnan(d)) return 0;
        // Casting a double outside the target's range is undefined, so NaN and both ends are
        // handled before the cast. The bound is 2^63, one above the largest int64: 1e19 gives
        // 9223372036854775807.
        if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
        if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(d);
    }
    default:
        return 0;
    }
}

std::uint64_t asUnsigned(const FormatArg& arg, std::string_view length) {
    if (arg.kind() == FormatArg::Kind::Unsigned || arg.kind() == FormatArg::Kind::Pointer) return arg.unsignedValue();
    // Handled apart from asSigned, which would clamp at 2^63 - 1; 1e19 keeps its value here. NaN
    // fails the comparison and becomes 0 below, and a negative real is truncated first, -1.5 to
    // -1.
    if (arg.kind() == FormatArg::Kind::Real && arg.realValue() >= 0) {
        const double d = arg.realValue();
        return d >= 1.8446744073709552e19 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(d);
    }
    const std::int64_t value = asSigned(arg);
    if (value >= 0) return static_cast<std::uint64_t>(value);
    const auto bits = static_cast<std::uint64_t>(value);
    // Only negative values get here, so a positive one is never cut to the modifier's width. -1
    // becomes 255 with hh, 65535 with h and 4294967295 without a modifier.
    if (length == "hh") return bits & 0xFF;
    if (length == "h") return bits & 0xFFFF;
    if (length == "ll" || length == "q" || length == "j" || length == "z" || length == "t") return bits;
    return bits & 0xFFFFFFFF;
}

double asReal(const FormatArg& arg) {
    switch (arg.kind()) {
    case FormatArg::Kind::Real:
        return arg.realValue();
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Pointer:
        return static_cast<double>(arg.unsignedValue());
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Character:
        return static_cast<double>(arg.signedValue());
    default:
        return 0.0;
    }
}

// A code beyond Unicode's range shows as U+FFFD; narrowed unchecked, 0x100000041 would turn into
// 'A'.
std::string characterText(std::int64_t code) {
    // Checked before narrowing, so that a large code cannot wrap onto a valid one.
    const char32_t cp = code < 0 || code > 0x10FFFF ? U'\uFFFD' : static_cast<char32_t>(code);
    return fromUtf32(std::u32string_view(&cp, 1));
}

// The text %@ and %s show for an argument.
std::string description(const FormatArg& arg) {
    switch (arg.kind()) {
    case FormatArg::Kind::Null:
        return "(null)";
    case FormatArg::Kind::Text:
        return arg.text();
    case FormatArg::Kind::Signed:
        return std::to_string(arg.signedValue());
    case FormatArg::Kind::Unsigned:
        return std::to_string(arg.unsignedValue());
    case FormatArg::Kind::Real:
        // 16 significant digits keep 0.1 as "0.1"; 17 would show 0.10000000000000001.
        return printfOne(Conversion{"", -1, 16, {}, 'g'}, "", 'g', arg.realValue());
    case FormatArg::Kind::Character:
        return characterText(arg.signedValue());
    case FormatArg::Kind::Pointer:
        // The prefix is added by hand because the '#' flag leaves it out for zero.
        return printfOne(Conversion{}, "ll", 'x', static_cast<unsigned long long>(arg.unsignedValue())).insert(0, "0x");
    }
    return {};
}

// Precision cuts, width pads; both in UTF-16 units.
std::string padText(std::string text, const Conversion& conv) {
    if (conv.precision >= 0) {
        if (auto cut = substringToIndex(text, static_cast<std::size_t>(conv.precision))) text = std::move(*cut);
    }
    // Measured after the cut, so the padding fills what the precision removed: "%-6.3s" of
    // "abcdef" gives "abc" and three spaces. Of the flags only '-' counts here; '0' still pads
    // with spaces.
    const std::size_t length = utf16Length(text);
    if (conv.width > 0 && length < static_cast<std::size_t>(conv.width)) {
        const std::string padding(static_cast<std::size_t>(conv.width) - length, ' ');
        if (conv.flags.find('-') != std::string::npos)
            text += padding;
        else
            text.insert(0, padding);
    }
    return text;
}

int readNumber(std::string_view format, std::size_t& i) {
    long long value = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        // Clamped at every digit, so a long number cannot overflow, yet all its digits are
        // consumed: "99999" ends as 4096. Without digits the result is 0, which makes "%.f" a
        // precision of 0.
        value = std::min<long long>(value * 10 + (format[i] - '0'), kMaxWidth);
        ++i;
    }
    return static_cast<int>(value);
}

bool isLengthStart(char c) {
    return c == 'h' || c == 'l' || c == 'q' || c == 'j' || c == 'z' || c == 't' || c == 'L';
}

}  // namespace

std::string formatString(std::string_view format, std::span<const FormatArg> args) {
    // Static, because take() returns a reference to it once the arguments run out. Its kind is
    // Null, so %@ shows "(null)" and %d shows 0.
    static const FormatArg kMissing{};
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t nextArg = 0;
    auto take = [&]() -> const FormatArg& { return nextArg < args.size() ? args[nextArg++] : kMissing; };

    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            const std::size_t next = format.find('%', i);
            const std::size_t end = next == std::string_view::npos ? format.size() : next;
            out.append(format.substr(i, end - i));
            i = end;
            continue;
        }
        // Remembers the '%' so that an unfinished or unknown conversion can be copied out
        // unchanged.
        const std::size_t start = i++;
        Conversion conv;
        while (i < format.size() && std::string_view("-+ 0#").find(format[i]) != std::string_view::npos) {
            // Each flag is kept once. Leading zeros are consumed here as flags, so "%08d" has the
            // flag '0' and the width 8.
            if (conv.flags.find(format[i]) == std::string::npos) conv.flags.push_back(format[i]);
            ++i;
        }
        if (i < format.size() && format[i] >= '0' && format[i] <= '9') conv.width = readNumber(format, i);
        if (i < format.size() && format[i] == '.') {
            ++i;
            conv.precision = readNumber(format, i);
        }
        const std::size_t lengthStart = i;
        while (i < format.size() && isLengthStart(format[i]) && i - lengthStart < 2) ++i;
        conv.length = format.substr(lengthStart, i - lengthStart);
        // The text ended inside a conversion, so its start is copied as it stands: "100%" stays
        // "100%". This must come before the letter is read.
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        conv.conversion = format[i++];
        switch (conv.conversion) {
        case '%':
            out.push_back('%');
            break;
        case 'd':
        case 'i':
            // %i is printed as 'd' too, which lets printfOne test for 'd' alone when it drops '#'.
            out += printfOne(conv, "ll", 'd', static_cast<long long>(asSigned(take())));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            // The written modifier only picks the mask in asUnsigned; snprintf gets the full 64
            // bits. "%x" of -1 is masked to 4294967295 and prints "ffffffff".
            out += printfOne(conv, "ll", conv.conversion,
                             static_cast<unsigned long long>(asUnsigned(take(), conv.length)));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // The argument is a double whatever modifier was written, so an 'L' is not passed on;
            // snprintf would then expect a long double.
            out += printfOne(conv, "", conv.conversion, asReal(take()));
            break;
        case 'c':
        case 'C': {
            const FormatArg& arg = take();
            out += padText(characterText(arg.kind() == FormatArg::Kind::Text ? 0xFFFD : asSigned(arg)), conv);
            break;
        }
        case '@':
        case 's':
        case 'S':
            out += padText(description(take()), conv);
            break;
        case 'p': {
            const FormatArg& arg = take();
            const auto address = arg.kind() == FormatArg::Kind::Text ? 0 : asUnsigned(arg, "ll");
            // Padding comes after the prefix, so "%10p" of address 0x1f gives six spaces and then
            // "0x1f".
            out += padText("0x" + printfOne(Conversion{}, "ll", 'x', static_cast<unsigned long long>(address)), conv);
            break;
        }
        default:
            // take() is not called, so the next conversion still gets this argument. If the letter
            // is the first byte of a longer UTF-8 character, the remaining bytes follow as literal
            // text in the next round.
            out.append(format.substr(start, i - start));
            break;
        }
    }
    return out;
}

}  // namespace fnd
