/*
 * Tests printf-like formatting in which each argument carries its own type. The tables pass a
 * format and a vector of arguments to formatString, and the last test goes through the variadic
 * stringWithFormat. Because the type travels with the argument, a wrong or absent one has a
 * defined result, which the third table pins down.
 */
#include "platform/foundation/StringFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using fnd::FormatArg;

struct FormatCase {
    std::string format;
    std::vector<FormatArg> args;
    std::string expected;
};

TEST(StringFormatTest, ConversionsTheSystemUses) {
    // Exact ties round to the even digit: 0.25 gives "0.2" and 2.5 gives "2". A precision on %d is
    // a minimum number of digits, while a zero-padded width also counts the sign, so -5 in "%03d"
    // is "-05".
    const FormatCase cases[] = {
        {"%@", {"abc"}, "abc"},
        {"%@ has %d items", {std::string("cart"), 3}, "cart has 3 items"},
        {"%d", {42}, "42"},
        {"%i", {-7}, "-7"},
        {"%u", {3u}, "3"},
        {"%ld", {1234567890123LL}, "1234567890123"},
        {"%lld", {INT64_MIN}, "-9223372036854775808"},
        {"%lu", {static_cast<unsigned long>(42)}, "42"},
        {"%llu", {UINT64_MAX}, "18446744073709551615"},
        {"%f", {3.14159}, "3.141590"},
        {"%.2f", {1.5}, "1.50"},
        {"%.2f", {2.005}, "2.00"},  // 2.005 is stored just below: rounding follows the stored value
        {"%0.2f", {3.14159}, "3.14"},
        {"%.1f", {0.25}, "0.2"},
        {"%.0f", {2.5}, "2"},
        {"%02d", {5}, "05"},
        {"%02d", {123}, "123"},
        {"%.2d:%.2d", {9, 5}, "09:05"},
        {"%03d", {-5}, "-05"},
        {"%02x", {255}, "ff"},
        {"%02X", {10}, "0A"},
        {"%x", {3054}, "bee"},
        {"%#x", {255}, "0xff"},
        {"%s", {"hi"}, "hi"},
        {"%c", {'A'}, "A"},
        {"%C", {char32_t(0x4E2D)}, "中"},
        {"%C", {char32_t(0x1F600)}, "\xF0\x9F\x98\x80"},
        {"%C", {char32_t(0xD800)}, "\xEF\xBF\xBD"},               // a surrogate is no character
        {"%c", {std::int64_t{0x100000041}}, "\xEF\xBF\xBD"},      // out of range, not cut down to 'A'
        {"%%", {}, "%"},
        {"%d月%d日", {6, 11}, "6月11日"},
        {"%e", {12345.678}, "1.234568e+04"},
        {"%p", {reinterpret_cast<const void*>(std::uintptr_t{0x1234})}, "0x1234"},
    };
    for (const auto& c : cases) EXPECT_EQ(fnd::formatString(c.format, c.args), c.expected) << c.format;
}

TEST(StringFormatTest, FlagsWidthAndPrecision) {
    // Precision cuts before width pads: "%4.4s" shortens "abcdef" to "abcd" and has nothing left
    // to fill. The emoji takes two UTF-16 units, so "%.2s" keeps it whole and "%.1@" drops it. Its
    // literal is split before "a" because a hex escape would otherwise take that letter as another
    // digit.
    const FormatCase cases[] = {
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%+d|% d|%+d", {5, 5, -5}, "+5| 5|-5"},
        {"%05.1f", {3.14159}, "003.1"},
        {"%-8.3f|", {2.0}, "2.000   |"},
        {"%+5.1f", {2.25}, " +2.2"},
        {"%-6@|", {"中文"}, "中文    |"},  // widths count UTF-16 units
        {"%6s", {"ab"}, "    ab"},
        {"[%4.4s]", {"abcdef"}, "[abcd]"},
        {"%-50.50s|", {std::string(60, 'x')}, std::string(50, 'x') + "|"},
        {"%.2s", {"\xF0\x9F\x98\x80"
                  "a"},
         "\xF0\x9F\x98\x80"},
        {"%.1@", {"\xF0\x9F\x98\x80"
                  "a"},
         ""},  // one unit would be half a character
    };
    for (const auto& c : cases) EXPECT_EQ(fnd::formatString(c.format, c.args), c.expected) << c.format;
}

TEST(StringFormatTest, MismatchedMissingAndUnknownArgumentsAreSafe) {
    // An absent argument prints as 0 or "(null)", and surplus ones are ignored. Text is not parsed
    // for %d, so "12" gives 0. Negative numbers wrap at the width of the conversion: -1 is 2^32-1
    // for %u, 2^64-1 for %llu and ff for %hhx. Yet %d prints a 64-bit value in full. An unknown
    // conversion or a lone "%" stays in the output as written.
    const FormatCase cases[] = {
        {"%@ and %@", {"a"}, "a and (null)"},
        {"%d|%s", {}, "0|(null)"},
        {"%@", {nullptr}, "(null)"},
        {"%s", {static_cast<const char*>(nullptr)}, "(null)"},
        {"%d", {"12"}, "0"},
        {"%d", {3.99}, "3"},
        {"%f", {7}, "7.000000"},
        {"%@|%@|%@", {42, 0.1, 1.0}, "42|0.1|1"},
        {"%u", {-1}, "4294967295"},
        {"%llu", {-1}, "18446744073709551615"},
        {"%hhx", {-1}, "ff"},
        {"%d", {INT64_MAX}, "9223372036854775807"},
        {"%y|%", {1}, "%y|%"},
        {"100%", {}, "100%"},
        {"%d", {1, 2, 3}, "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(fnd::formatString(c.format, c.args), c.expected) << c.format;

    // A huge width in a format text is bounded.
    EXPECT_EQ(fnd::stringWithFormat("%999999999d", 1).size(), 4096u);
}

TEST(StringFormatTest, VariadicFormOverTypedArguments) {
    const std::string name = "订单";
    EXPECT_EQ(fnd::stringWithFormat("%@ #%05d: %.2f元", name, 42, 12.5), "订单 #00042: 12.50元");
    EXPECT_EQ(fnd::stringWithFormat("no arguments"), "no arguments");
}

}  // namespace
