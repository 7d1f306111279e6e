/*
 * Pins down the exact output of the pinyin and data helpers with fixed inputs. The pinyin tests go
 * from single characters up to whole city names, where fixed cities override the table's reading.
 * The data tests compare hex text, dump layout and MD5 results character by character, so a change
 * in spacing or letter case fails them.
 */
#include "shell/common/DataHelpers.h"
#include "shell/common/PinyinUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

std::string lettersOf(char16_t first, int count) {
    std::string letters;
    for (int i = 0; i < count; ++i)
        letters += zm::pinyinFirstLetter(static_cast<char16_t>(first + i));
    return letters;
}

TEST(PinyinFirstLetter, EndsOfTheRangeAndOutside) {
    // U+4E06 reads "ha" first in the shared table, so its letter is h.
    EXPECT_EQ(lettersOf(0x4E00, 16), "ydkqsxhwzssxjbym");
    // Twelve characters from U+9F9A end exactly at U+9FA5, the last one with a letter.
    EXPECT_EQ(lettersOf(0x9F9A, 12), "gkgqbgychjxy");
    EXPECT_EQ(zm::pinyinFirstLetter(0x4E07), 'w');
    EXPECT_EQ(zm::pinyinFirstLetter(0x9FA5), 'y');
    // One past the end, one before the start, a Latin letter and a lone lead surrogate all fall
    // outside the range and give '#'.
    for (const char16_t outside : {char16_t(0x9FA6), char16_t(0x4DFF), char16_t('a'), char16_t(0xD83D)})
        EXPECT_EQ(zm::pinyinFirstLetter(outside), '#') << static_cast<int>(outside);
}

TEST(PinyinFirstLetter, NoCharacterStartsWithIUOrV) {
    // Walks all 20902 code points. ASSERT stops at the first failure and prints its code, and the
    // upper bound lies below 0xFFFF, so the counter cannot wrap.
    for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
        const char letter = zm::pinyinFirstLetter(c);
        ASSERT_TRUE(letter == '#' || (letter >= 'a' && letter <= 'z')) << static_cast<int>(c);
        ASSERT_TRUE(letter != 'i' && letter != 'u' && letter != 'v') << static_cast<int>(c);
    }
}

TEST(PinyinUtility, CityInitials) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // Only empty text gives no value; text that starts outside the table gives "#".
    const Case cases[] = {
        {"", std::nullopt},
        {"厦门", "X"},     // the table's first reading of 厦 is sha
        {"厦门市", "X"},
        {"重庆", "C"},     // zhong in the table
        {"长沙", "C"},     // zhang in the table
        {"长春", "C"},
        {"长治", "Z"},     // not one of the fixed cities: the table's reading
        {"北京", "B"},
        {"上海", "S"},
        {"杭州", "H"},
        {"Beijing", "#"},
        {"2046", "#"},
        {"😀北京", "#"},  // a surrogate first
        {"\xff\xfe", "#"},  // not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(zm::ZMPinyinUtility::pinYinFirstLetterOfString(c.text), c.expected) << c.text;
}

TEST(DataHelpers, HexvalIsCompactLowerCase) {
    EXPECT_EQ(zm::hexval(sec::Bytes{0x00, 0xAB}), "00ab");
    EXPECT_EQ(zm::hexval(sec::Bytes{}), "");
    // 32 bytes give 64 digits, and the last byte, 0x0A, shows that a leading zero is kept.
    sec::Bytes token(32, 0xF0);
    token.back() = 0x0A;  // a push device token
    EXPECT_EQ(zm::hexval(token), std::string(
        "f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f00a"));
    EXPECT_EQ(zm::hexval(token).size(), 64u);
}

TEST(DataHelpers, HexdumpLinesOfSixteen) {
    sec::Bytes data;
    for (int i = 0; i < 20; ++i)
        data.push_back(static_cast<std::uint8_t>(i < 10 ? 'A' + i : i));
    // The text column starts at character 61 on both lines: the short line has 9 characters of
    // offset and 11 of hex, so 41 spaces fill the gap. Bytes below 0x20 print as dots.
    const std::string expected =
        std::string("[0000]   41 42 43 44 45 46 47 48   49 4A 0A 0B 0C 0D 0E 0F   ABCDEFGH IJ......\n") +
        "[0010]   10 11 12 13" + std::string(41, ' ') + "....\n";
    EXPECT_EQ(zm::hexdump(data), expected);
    EXPECT_EQ(zm::hexdump(sec::Bytes{}), "");
}

TEST(DataHelpers, HexdumpOffsetsShowTheirFirstFourDigits) {
    const std::string text = zm::hexdump(sec::Bytes(0x10010, 0x30));
    const std::size_t lastLine = text.rfind("[");
    // 0x10000 prints as "10000" and the line shows "1000".
    EXPECT_EQ(text.substr(lastLine, 6), "[1000]");
    // 0x10010 bytes at 16 a line make 0x1001 lines, the last one at offset 0x10000.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 0x1001);
}

TEST(DataHelpers, Md5DigestAndUpperCaseText) {
    EXPECT_EQ(zm::md5HashString(sec::Bytes{}), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(zm::md5HashString("abc"), "900150983CD24FB0D6963F7D28E17F72");
    const sec::Bytes digest = zm::md5HashData("abc");
    ASSERT_EQ(digest.size(), 16u);
    // The raw digest's first and last bytes match the outer digit pairs of the text above.
    EXPECT_EQ(digest.front(), 0x90);
    EXPECT_EQ(digest.back(), 0x72);
}

}  // namespace
