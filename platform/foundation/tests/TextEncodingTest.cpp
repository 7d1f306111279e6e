/*
 * Checks conversion between UTF-8 text and byte strings in other encodings, chosen either from a
 * fixed set or by charset name. A conversion returns a result holding the converted string or an
 * error, so the tests ask ok() before dereferencing it or turn it into an optional. They pin exact
 * bytes as well as round trips, and feed in input that must fail as a whole rather than convert in
 * part.
 */
#include "platform/foundation/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fnd::TextEncoding;

TEST(TextEncodingTest, ChineseTextRoundTripsThroughTheGbEncodings) {
    const std::string text = "中文测试，价格￥12";
    for (const TextEncoding encoding : {TextEncoding::GB18030, TextEncoding::GBK, TextEncoding::GB2312}) {
        auto bytes = fnd::encodeText(text, encoding);
        ASSERT_TRUE(bytes.ok()) << fnd::textEncodingName(encoding) << ": " << bytes.error().describe();
        // 中文 is D6 D0 CE C4 in all three encodings. A round trip alone would also pass if encoding
        // and decoding were wrong in the same way.
        EXPECT_EQ(bytes->substr(0, 4), "\xD6\xD0\xCE\xC4") << fnd::textEncodingName(encoding);
        auto back = fnd::decodeText(*bytes, encoding);
        ASSERT_TRUE(back.ok()) << fnd::textEncodingName(encoding);
        EXPECT_EQ(*back, text);
    }
    // GB18030 holds every character, emoji included (four-byte form); GBK does not.
    const std::string emoji = "表情\xF0\x9F\x98\x80";
    auto bytes = fnd::encodeText(emoji, TextEncoding::GB18030);
    ASSERT_TRUE(bytes.ok());
    // Two bytes for each Chinese character and four for the emoji: 2 + 2 + 4 = 8.
    EXPECT_EQ(bytes->size(), 8u);
    EXPECT_EQ(fnd::decodeText(*bytes, TextEncoding::GB18030).toOptional(), emoji);
    EXPECT_FALSE(fnd::encodeText(emoji, TextEncoding::GBK).ok());
}

TEST(TextEncodingTest, InvalidBytesAndUnmappableCharactersFail) {
    EXPECT_FALSE(fnd::decodeText("\xD6", TextEncoding::GB18030).ok());     // cut after a lead byte
    EXPECT_FALSE(fnd::decodeText("\xD6\x20", TextEncoding::GB18030).ok()); // bad second byte
    // 81 is a valid lead byte, but 7F is left out of the second-byte range.
    EXPECT_FALSE(fnd::decodeText("\x81\x7F", TextEncoding::GBK).ok());
    // E9 opens a three-byte UTF-8 sequence, and the text ends before its continuation bytes.
    EXPECT_FALSE(fnd::decodeText("caf\xE9", TextEncoding::Utf8).ok());
    EXPECT_FALSE(fnd::encodeText("中", TextEncoding::Latin1).ok());
    EXPECT_FALSE(fnd::encodeText("\xFF", TextEncoding::GB18030).ok());  // the input is not UTF-8
    EXPECT_EQ(fnd::decodeText("", TextEncoding::GBK).toOptional(), "");
}

TEST(TextEncodingTest, Latin1AndNames) {
    EXPECT_EQ(fnd::encodeText("café", TextEncoding::Latin1).toOptional(), "caf\xE9");
    EXPECT_EQ(fnd::decodeText("caf\xE9", TextEncoding::Latin1).toOptional(), "café");

    // Lower and upper case names are both accepted. Big5 is outside this set and gives nullopt,
    // though decodeTextInCharset() below takes it.
    EXPECT_EQ(fnd::textEncodingFromName("utf-8"), TextEncoding::Utf8);
    EXPECT_EQ(fnd::textEncodingFromName("GB2312"), TextEncoding::GB2312);
    EXPECT_EQ(fnd::textEncodingFromName("gbk"), TextEncoding::GBK);
    EXPECT_EQ(fnd::textEncodingFromName("GB18030"), TextEncoding::GB18030);
    EXPECT_EQ(fnd::textEncodingFromName("ISO-8859-1"), TextEncoding::Latin1);
    EXPECT_EQ(fnd::textEncodingFromName("big5"), std::nullopt);
}

TEST(TextEncodingTest, CharsetsByTheirIcuNames) {
    struct Case {
        const char* charset;
        std::string bytes;
        const char* text; // nothing: refused
    };
    // In Shift_JIS C3 and DE are one-byte half-width characters, while 93 FA is a single two-byte
    // one. The UTF-16BE bytes need an explicit length because the leading 00 would end a C string
    // at once.
    const Case cases[] = {
        {"Shift_JIS", "\xC3\xDE\xBB\xDE\xB2\xDDQR", "ﾃﾞｻﾞｲﾝQR"},
        {"Shift_JIS", "\x93\xFA\x96\x7B", "日本"},
        {"ISO-8859-5", "\xBF\xE0\xD8\xD2\xD5\xE2", "Привет"},
        {"UTF-16BE", std::string("\x00\x41\x4E\x2D", 4), "A中"},
        {"Big5", "\xA4\xA4\xA4\xE5", "中文"},
        {"Shift_JIS", "\x93", nullptr},          // cut after a lead byte
        {"no-such-charset", "abc", nullptr},
    };
    for (const Case& c : cases) {
        const auto text = fnd::decodeTextInCharset(c.bytes, c.charset);
        EXPECT_EQ(text.ok(), c.text != nullptr) << c.charset;
        // A refused case has a null text, which must not reach the string comparison.
        if (text.ok() && c.text) {
            EXPECT_EQ(*text, c.text) << c.charset;
        }
    }
}

}  // namespace
