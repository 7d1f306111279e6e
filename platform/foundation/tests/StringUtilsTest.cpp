/*
 * Tests the text helpers, which take UTF-8 strings but count positions and lengths in UTF-16
 * units. The tables cover conversion between encodings, cutting by range, reading numbers from the
 * start of a text, trimming, searching, comparing and splitting. Positions outside the text and
 * failed searches answer with an empty optional, while number parsing falls back to 0 or false.
 * The cases are independent and share only the emoji sample.
 */
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using fnd::CompareOptions;
using fnd::TextRange;

// "a", an emoji outside the basic plane (two UTF-16 units), "b".
const std::string kEmojiText = "a\xF0\x9F\x98\x80"
                               "b";

TEST(Utf16Test, LengthsCountUtf16Units) {
    struct Case {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"中文", 2},
        {kEmojiText, 4},
        {"价格😀😀", 6},
        {"a\xFF"
         "b",
         3},  // an invalid byte counts as one replacement character
    };
    for (const auto& c : cases) EXPECT_EQ(fnd::utf16Length(c.text), c.length) << c.text;
}

TEST(Utf16Test, IndexingAndSubstringsNeverSplitACharacter) {
    // Single units are returned raw, so the two halves of the emoji's surrogate pair appear here,
    // unlike in the substrings below. Index 4 equals the length and is already outside.
    EXPECT_EQ(fnd::characterAtIndex(kEmojiText, 1), u'\xD83D');
    EXPECT_EQ(fnd::characterAtIndex(kEmojiText, 2), u'\xDE00');
    EXPECT_EQ(fnd::characterAtIndex("中文", 1), u'文');
    EXPECT_EQ(fnd::characterAtIndex(kEmojiText, 4), std::nullopt);

    struct Case {
        std::string text;
        TextRange range;
        std::optional<std::string> expected;
    } cases[] = {
        {kEmojiText, {1, 2}, "\xF0\x9F\x98\x80"},
        {kEmojiText, {0, 2}, "a"},  // the end falls inside the pair: the half is dropped
        {kEmojiText, {2, 2}, "b"},  // so does the start
        {kEmojiText, {2, 0}, ""},
        {kEmojiText, {4, 0}, ""},
        {kEmojiText, {3, 2}, std::nullopt},
        {kEmojiText, {5, 0}, std::nullopt},
        {"你好世界", {1, 2}, "好世"},
        {"", {0, 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::substringWithRange(c.text, c.range), c.expected)
            << c.text << " @" << c.range.location << "+" << c.range.length;

    EXPECT_EQ(fnd::substringToIndex("你好世界", 2), "你好");
    EXPECT_EQ(fnd::substringFromIndex("你好世界", 3), "界");
    EXPECT_EQ(fnd::substringFromIndex("你好世界", 4), "");
    EXPECT_EQ(fnd::substringFromIndex("你好世界", 5), std::nullopt);
}

TEST(Utf16Test, Utf8ValidityAndConversions) {
    EXPECT_TRUE(fnd::isValidUtf8("价格 ok \xF0\x9F\x98\x80"));
    // In order: a byte that UTF-8 never uses, an overlong "/", an encoded surrogate, a code point
    // above 0x10FFFF, a character cut short and a continuation byte without a start.
    for (const std::string bad : {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\x80"})
        EXPECT_FALSE(fnd::isValidUtf8(bad)) << testing::PrintToString(bad);

    EXPECT_EQ(fnd::toUtf16(kEmojiText), u"a\xD83D\xDE00"
                                        u"b");
    EXPECT_EQ(fnd::fromUtf16(u"a\xD83D\xDE00"
                             u"b"),
              kEmojiText);
    EXPECT_EQ(fnd::fromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate cannot be UTF-8

    EXPECT_EQ(fnd::toUtf32("a\xff" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
    // Each byte of the broken sequence becomes its own replacement character, not one for the
    // whole sequence.
    EXPECT_EQ(fnd::toUtf32("\xe4\xb8"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(fnd::toUtf32("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));  // an overlong '/' is no '/'
    EXPECT_EQ(fnd::fromUtf32(fnd::toUtf32("中文 ok 😀")), "中文 ok 😀");
    EXPECT_EQ(fnd::fromUtf32(std::u32string{U'a', 0xD800, 0x110000}), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(NumberTextTest, PrefixParsingTable) {
    struct Case {
        std::string text;
        std::int64_t integer;
        std::int32_t int32;
        double real;
        bool boolean;
    } cases[] = {
        {"  12abc", 12, 12, 12.0, true},
        {"-3.5x", -3, -3, -3.5, true},
        {"abc", 0, 0, 0.0, false},
        {"", 0, 0, 0.0, false},
        {"+7", 7, 7, 7.0, true},
        {"\t\n 0042", 42, 42, 42.0, true},
        {"- 5", 0, 0, 0.0, false},
        {"2147483648", 2147483648LL, INT32_MAX, 2147483648.0, true},
        {"-99999999999", -99999999999LL, INT32_MIN, -99999999999.0, true},
        {"99999999999999999999", INT64_MAX, INT32_MAX, 1e20, true},
        {"-99999999999999999999", INT64_MIN, INT32_MIN, -1e20, true},
        {"YES", 0, 0, 0.0, true},
        {"true", 0, 0, 0.0, true},
        {"no", 0, 0, 0.0, false},
        {"000", 0, 0, 0.0, false},
        {"-0y", 0, 0, 0.0, true},
        {"1e3z", 1, 1, 1000.0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fnd::prefixInteger(c.text), c.integer) << c.text;
        EXPECT_EQ(fnd::intValue(c.text), c.int32) << c.text;
        EXPECT_DOUBLE_EQ(fnd::prefixDouble(c.text), c.real) << c.text;
        EXPECT_EQ(fnd::prefixBool(c.text), c.boolean) << c.text;
    }
}

TEST(NumberTextTest, HexDigitValuesOfEitherCase) {
    // The neighbours of each digit range ('/', ':', '@', 'G', '`', 'g') are not digits.
    const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                                          {'/', -1}, {':', -1}, {'@', -1}, {'G', -1}, {'`', -1}, {'g', -1},
                                          {' ', -1}, {'\0', -1}, {'\xFF', -1}};
    // The cast prints the character's code, which stays readable for '\0' and '\xFF'. The latter
    // is negative where char is signed, so it also covers input below zero.
    for (const auto& [c, value] : cases) EXPECT_EQ(fnd::hexDigitValue(c), value) << int(c);
}

TEST(TrimTest, WhitespaceNewlinesAndCharacterSets) {
    // A newline is not whitespace for this function, so trimming from the right stops at once and
    // the space before it stays.
    EXPECT_EQ(fnd::trimWhitespace("  \t hi \n"), "hi \n");
    EXPECT_EQ(fnd::trimWhitespaceAndNewlines("  \t hi \r\n"), "hi");
    EXPECT_EQ(fnd::trimWhitespaceAndNewlines("\u3000 你 好\u3000\u2028"), "你 好");  // full-width space inside stays
    EXPECT_EQ(fnd::trimWhitespaceAndNewlines(" \n\t "), "");
    EXPECT_EQ(fnd::trimWhitespace(""), "");
    // The second argument is a set of characters, not a prefix: brackets go from both ends until
    // another character is met, and the inner "]" stays.
    EXPECT_EQ(fnd::trimCharacters("[[a]b]]", "[]"), "a]b");
    // The set is compared by whole characters. Each of these quotes is three bytes long, and
    // cutting by single bytes could damage the text.
    EXPECT_EQ(fnd::trimCharacters("“引号”", "“”"), "引号");
    EXPECT_EQ(fnd::trimCharacters("xyx", ""), "xyx");
}

TEST(SearchTest, CaseAndDiacriticInsensitiveSearch) {
    const auto both = CompareOptions::CaseInsensitive | CompareOptions::DiacriticInsensitive;
    struct Case {
        std::string text;
        std::string target;
        CompareOptions options;
        std::optional<TextRange> expected;
    } cases[] = {
        {"Café au lait", "cafe", both, TextRange{0, 4}},
        {"Café au lait", "cafe", CompareOptions::CaseInsensitive, std::nullopt},
        {"Café au lait", "CAFÉ", CompareOptions::CaseInsensitive, TextRange{0, 4}},
        {"Café au lait", "café", CompareOptions::None, std::nullopt},
        {"un café", "café", CompareOptions::None, TextRange{3, 4}},
        // Canonically equivalent forms match; the range covers the decomposed accent.
        {"cafe\u0301!", "café", CompareOptions::None, TextRange{0, 5}},
        // Part of a character is not a match unless accents are ignored.
        {"é", "e", CompareOptions::None, std::nullopt},
        {"é", "e", CompareOptions::DiacriticInsensitive, TextRange{0, 1}},
        // UTF-16 locations after a surrogate pair; ß folds to ss.
        {"\xF0\x9F\x98\x80Straße", "STRASSE", CompareOptions::CaseInsensitive, TextRange{2, 6}},
        {"价格 ABC", "abc", CompareOptions::CaseInsensitive, TextRange{3, 3}},
        {"abc", "", both, std::nullopt},
        {"", "a", both, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = fnd::rangeOfString(c.text, c.target, c.options);
        EXPECT_EQ(found.has_value(), c.expected.has_value()) << c.text << " / " << c.target;
        // The check above already reports a result on one side only. This guard keeps an empty
        // optional from being dereferenced.
        if (found && c.expected) {
            EXPECT_EQ(found->location, c.expected->location) << c.text << " / " << c.target;
            EXPECT_EQ(found->length, c.expected->length) << c.text << " / " << c.target;
        }
    }
    EXPECT_TRUE(fnd::containsString("Crème Brûlée", "creme brulee", both));
    EXPECT_FALSE(fnd::containsString("Crème Brûlée", "creme brulee"));
}

TEST(SearchTest, CompareFoldsLikeSearch) {
    const auto both = CompareOptions::CaseInsensitive | CompareOptions::DiacriticInsensitive;
    EXPECT_EQ(fnd::compare("Résumé", "resume", both), 0);
    EXPECT_EQ(fnd::compare("Résumé", "resume", CompareOptions::CaseInsensitive), 1);
    EXPECT_EQ(fnd::compare("abc", "ABD", CompareOptions::CaseInsensitive), -1);
    // Without options the order follows character codes, not the alphabet: "a" is 0x61 and "B" is
    // 0x42, so "a" comes after.
    EXPECT_EQ(fnd::compare("a", "B"), 1);
    // The one-character é and the e with a combining accent compare as equal even without options,
    // as in the search.
    EXPECT_EQ(fnd::compare("caf\xC3\xA9", "cafe\xCC\x81"), 0);
}

TEST(PiecesTest, PrefixSuffixComponentsAndReplacement) {
    EXPECT_TRUE(fnd::hasPrefix("zumaro://item", "zumaro://"));
    EXPECT_FALSE(fnd::hasPrefix("zu", "zumaro"));
    EXPECT_TRUE(fnd::hasSuffix("photo.png", ".png"));
    EXPECT_TRUE(fnd::hasSuffix("x", ""));

    using List = std::vector<std::string>;
    // Empty pieces are kept, so n separators always give n + 1 pieces and joining with the same
    // separator restores the text. An empty text is one empty piece, and an empty separator splits
    // nothing.
    EXPECT_EQ(fnd::componentsSeparatedByString("a,,b", ","), (List{"a", "", "b"}));
    EXPECT_EQ(fnd::componentsSeparatedByString(",a,", ","), (List{"", "a", ""}));
    EXPECT_EQ(fnd::componentsSeparatedByString("", ","), (List{""}));
    EXPECT_EQ(fnd::componentsSeparatedByString("a::b::c", "::"), (List{"a", "b", "c"}));
    EXPECT_EQ(fnd::componentsSeparatedByString("abc", ""), (List{"abc"}));
    EXPECT_EQ(fnd::componentsJoinedByString({"a", "", "b"}, ","), "a,,b");

    // Matches are taken from the left and do not overlap: the first two letters become "b" and the
    // third is left over.
    EXPECT_EQ(fnd::stringByReplacingOccurrencesOfString("aaa", "aa", "b"), "ba");
    // Inserted text is not searched again; otherwise replacing "-" with "--" would never end.
    EXPECT_EQ(fnd::stringByReplacingOccurrencesOfString("a-b-c", "-", "--"), "a--b--c");
    EXPECT_EQ(fnd::stringByReplacingOccurrencesOfString("价格:价格", "价格", "price"), "price:price");
    EXPECT_EQ(fnd::stringByReplacingOccurrencesOfString("abc", "", "x"), "abc");
}

}  // namespace
