#include "platform/graphics/TextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gfx::Font;
using gfx::LineBreakMode;

const Font f10 = Font::systemFont(10);  // 1 em = 10 points: advances are the table's fractions x 10

TEST(TextMetrics, AdvancesFollowTheCharacterClasses) {
    struct Case {
        const char* text;
        double width;
    } cases[] = {
        {"a", 5}, {"A", 6.5}, {"1", 5.5}, {" ", 2.78}, {"i", 2.5}, {"m", 8.5}, {"-", 4},
        {"中", 10}, {"，", 10}, {"é", 6}, {"…", 10}, {"ab 中1", 5 + 5 + 2.78 + 10 + 5.5}, {"a\nb", 10},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(gfx::widthOfText(c.text, f10), c.width) << c.text;
    EXPECT_DOUBLE_EQ(gfx::widthOfText("ab", Font::boldSystemFont(10)), 11);
    EXPECT_DOUBLE_EQ(gfx::widthOfText("ab", Font::fontWithName("Helvetica-Bold", 10)), 11);
}

TEST(TextMetrics, FontMetricsAndSingleLineSizeAreRoundedUp) {
    const Font f14 = Font::systemFont(14);
    EXPECT_DOUBLE_EQ(f14.ascender(), 11.2);
    EXPECT_DOUBLE_EQ(f14.descender(), -2.8);
    EXPECT_DOUBLE_EQ(f14.lineHeight(), 16.8);
    // "abc" = 3 x 7 = 21; height ceil(16.8) = 17.
    EXPECT_EQ(gfx::sizeWithFont("abc", f14), (gfx::Size{21, 17}));
    EXPECT_EQ(gfx::sizeWithFont("ii", f14), (gfx::Size{7, 17}));
    // The same text always measures the same.
    EXPECT_EQ(gfx::sizeWithFont("购物车 Cart", f14), gfx::sizeWithFont("购物车 Cart", f14));
}

TEST(TextMetrics, WrapsAndTruncatesAsDocumented) {
    struct Case {
        const char* name;
        const char* text;
        double width;
        LineBreakMode mode;
        int maxLines;
        std::vector<std::string> lines;
    } cases[] = {
        // Word wrap breaks after spaces; the trailing space does not count ("aaaa " fits in 20).
        {"ascii words", "aaaa bbbb cc", 45, LineBreakMode::WordWrap, 0, {"aaaa bbbb", "cc"}},
        {"word wider than line", "aaaaaaaa b", 25, LineBreakMode::WordWrap, 0, {"aaaaa", "aaa b"}},
        {"cjk breaks anywhere", "一二三四五", 30, LineBreakMode::WordWrap, 0, {"一二三", "四五"}},
        {"cjk closing punctuation never starts a line", "一二三。四", 30, LineBreakMode::WordWrap, 0, {"一二", "三。四"}},
        {"mixed", "ab中文cd", 20, LineBreakMode::WordWrap, 0, {"ab中", "文cd"}},
        {"mixed word kept whole", "中abcd", 20, LineBreakMode::WordWrap, 0, {"中", "abcd"}},
        {"newline forces a break", "ab\ncd", 100, LineBreakMode::WordWrap, 0, {"ab", "cd"}},
        {"character wrap", "aaaa bbbb", 25, LineBreakMode::CharacterWrap, 0, {"aaaa ", "bbbb"}},
        {"tail, one line", "Hello world", 30, LineBreakMode::TailTruncation, 1, {"Hell…"}},
        {"head, one line", "Hello world", 30, LineBreakMode::HeadTruncation, 1, {"…orld"}},
        {"middle, one line", "abcdefgh", 30, LineBreakMode::MiddleTruncation, 1, {"ab…gh"}},
        {"clip, one line", "abcdefgh", 22, LineBreakMode::Clip, 1, {"abcd"}},
        {"cjk tail", "一二三四五六", 40, LineBreakMode::TailTruncation, 1, {"一二三…"}},
        {"tail on the last of two lines", "aaaa bbbb cccc", 25, LineBreakMode::TailTruncation, 2, {"aaaa", "bbb…"}},
        {"fits: untouched", "abc", 30, LineBreakMode::TailTruncation, 1, {"abc"}},
        {"empty", "", 30, LineBreakMode::WordWrap, 0, {""}},
    };
    for (const Case& c : cases) {
        const auto layout = gfx::layoutText(c.text, f10, {c.width, 0}, c.mode, c.maxLines);
        EXPECT_EQ(layout.lines, c.lines) << c.name;
        EXPECT_LE(layout.size.width, c.width) << c.name;
        EXPECT_DOUBLE_EQ(layout.size.height, std::ceil(c.lines.size() * 12.0 - 1e-9)) << c.name;
    }
}

TEST(TextMetrics, ConstrainedSizesAndLineCounts) {
    // Three lines of 12 points; a height of 30 leaves room for two, the second truncated.
    EXPECT_EQ(gfx::sizeWithFontConstrainedToSize("一二三四五六七八", f10, {30, 1000}), (gfx::Size{30, 36}));
    const auto layout = gfx::layoutText("一二三四五六七八", f10, {30, 30}, LineBreakMode::TailTruncation);
    EXPECT_EQ(layout.lines, (std::vector<std::string>{"一二三", "四五…"}));
    EXPECT_TRUE(layout.truncated);
    EXPECT_EQ(gfx::lineCount("一二三四五六七八", f10, 30), 3);
    EXPECT_EQ(gfx::sizeWithFontForWidth("Hello world", f10, 30, LineBreakMode::TailTruncation), (gfx::Size{27, 12}));
    // Unlimited width: one line per paragraph.
    EXPECT_EQ(gfx::lineCount("a b c\nd", f10, 0), 2);
}

TEST(TextMetrics, InvalidUtf8MeasuresAsReplacementCharacters) {
    EXPECT_EQ(gfx::widthOfText("a\xff" "b", f10), gfx::widthOfText("a\uFFFD" "b", f10));
    EXPECT_EQ(gfx::widthOfText("\xe4\xb8", f10), gfx::widthOfText("\uFFFD\uFFFD", f10));
    EXPECT_EQ(gfx::layoutText("中文 ok 😀", f10, {0, 0}, LineBreakMode::WordWrap).lines,
              (std::vector<std::string>{"中文 ok 😀"}));
}

}  // namespace
