#include "platform/graphics/TextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gfx::Font;
using gfx::LineBreakMode;

const Font f10 = Font::systemFont(10);  // 1 em = 10 points: a width of 1000 units to the em is 10 points

// The screens' widths were set for the phone's system font, so its faces must measure as that font does: the
// advance widths of Helvetica and Helvetica-Bold (units of 1000 to the em), Chinese 1 em in both weights.
TEST(TextMetrics, AdvancesAreThoseOfThePhonesSystemFont) {
    struct Case {
        const char* text;
        double units;
    } cases[] = {
        {"a", 556}, {"A", 667}, {"1", 556}, {" ", 278}, {"\u00A0", 278}, {"i", 222}, {"m", 833}, {"W", 944},
        {"-", 333}, {"(", 333}, {"/", 278}, {":", 278}, {"\u00E9", 556}, {"\u2026", 1000}, {"\u4E2D", 1000},
        {"\uFF0C", 1000}, {"\uFF08", 1000}, {"ab \u4E2D1", 556 + 556 + 278 + 1000 + 556}, {"a\nb", 1112},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(gfx::widthOfText(c.text, f10), c.units / 100, 1e-9) << c.text;
    const struct {
        const char* text;
        double units;
    } bold[] = {
        {"ab", 556 + 611}, {"m", 889}, {":", 333}, {"(", 333}, {"\u4E2D\u6587", 2000}, {"\uFF08", 1000},
    };
    for (const auto& c : bold) {
        EXPECT_NEAR(gfx::widthOfText(c.text, Font::boldSystemFont(10)), c.units / 100, 1e-9) << c.text;
        EXPECT_NEAR(gfx::widthOfText(c.text, Font::fontWithName("Helvetica-Bold", 10)), c.units / 100, 1e-9) << c.text;
    }
    // A caption the cart lays out in 150 points (bold 14): 9 ideographs, "(", ")", "/" and ":".
    EXPECT_NEAR(gfx::widthOfText("\u603B\u4EF7(\u542B\u4F18\u60E0/\u4E0D\u542B\u8FD0\u8D39):", Font::boldSystemFont(14)),
                (9000 + 333 + 333 + 278 + 333) * 0.014, 1e-9);
}

// A sequence the emoji face draws as one picture measures as one picture, and wrapping keeps it whole.
TEST(TextMetrics, EmojiSequencesMeasureAsOnePicture) {
    const double picture = gfx::widthOfText("\U0001F44D", f10);
    EXPECT_GT(picture, 10);  // the colour face's pictures are a little wider than an ideograph
    struct Case {
        const char* name;
        const char* text;
        double pictures;
    } cases[] = {
        {"skin tone", "\U0001F44D\U0001F3FD", 1},
        {"joined family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},
        {"two flags", "\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5", 2},
        {"presentation selector", "\u2764\uFE0F", 1},
        {"keycap", "#\uFE0F\u20E3", 1},
        {"three pictures", "\U0001F600\U0001F44D\U0001F3FB\U0001F600", 3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(gfx::widthOfText(c.text, f10), c.pictures * picture, 1e-9) << c.name;
    // A skin tone after a letter is a picture of its own.
    EXPECT_NEAR(gfx::widthOfText("a\U0001F3FD", f10), 5.56 + picture, 1e-9);
    // Room for one picture a line: each line holds a whole sequence.
    const auto layout = gfx::layoutText("\U0001F44D\U0001F3FD\U0001F1E8\U0001F1F3\U0001F468\u200D\U0001F469", f10,
                                        {picture + 1, 0}, LineBreakMode::WordWrap);
    EXPECT_EQ(layout.lines, (std::vector<std::string>{"\U0001F44D\U0001F3FD", "\U0001F1E8\U0001F1F3",
                                                      "\U0001F468\u200D\U0001F469"}));
}

// What some face of the chain draws counts as drawn, in both weights; a character none has would show as the
// missing glyph's box.
TEST(TextMetrics, CanDrawAnswersWhetherSomeFaceHasTheCharacter) {
    const struct {
        char32_t character;
        bool drawn;
    } cases[] = {
        {U'a', true},     {U'\u00E9', true}, {U'\u4E2D', true},  {U'\uFF0C', true}, {U'\U0001F600', true},
        {U'\n', true},    {U'\uFE0F', true}, {U'\u200D', true},  {U'\u0378', false}, {U'\U0001D11E', false},
        {U'\U0010FFFD', false},
    };
    for (const auto& c : cases)
        for (const Font& font : {f10, Font::boldSystemFont(10)})
            EXPECT_EQ(gfx::canDraw(c.character, font), c.drawn) << std::hex << static_cast<unsigned>(c.character);
}

TEST(TextMetrics, FontMetricsAndSingleLineSizeAreRoundedUp) {
    const Font f14 = Font::systemFont(14);
    EXPECT_DOUBLE_EQ(f14.ascender(), 11.2);
    EXPECT_DOUBLE_EQ(f14.descender(), -2.8);
    EXPECT_DOUBLE_EQ(f14.lineHeight(), 16.8);
    // "abc" = (556 + 556 + 500) x 0.014 = 22.568; height ceil(16.8) = 17.
    EXPECT_EQ(gfx::sizeWithFont("abc", f14), (gfx::Size{23, 17}));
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
        // a and b are 5.56 wide, c 5, the blank 2.78, H 7.22, e 5.56, l 2.22, o 5.56, "…" and ideographs 10.
        // Word wrap breaks after spaces; the trailing space does not count ("aaaa bbbb " is 50.04).
        {"ascii words", "aaaa bbbb cc", 48, LineBreakMode::WordWrap, 0, {"aaaa bbbb", "cc"}},
        {"word wider than line", "aaaaaaaa b", 28, LineBreakMode::WordWrap, 0, {"aaaaa", "aaa b"}},
        {"cjk breaks anywhere", "一二三四五", 30, LineBreakMode::WordWrap, 0, {"一二三", "四五"}},
        {"cjk closing punctuation never starts a line", "一二三。四", 30, LineBreakMode::WordWrap, 0, {"一二", "三。四"}},
        {"mixed", "ab中文cd", 22, LineBreakMode::WordWrap, 0, {"ab中", "文cd"}},
        {"mixed word kept whole", "中abcd", 23, LineBreakMode::WordWrap, 0, {"中", "abcd"}},
        {"newline forces a break", "ab\ncd", 100, LineBreakMode::WordWrap, 0, {"ab", "cd"}},
        // Blanks before a paragraph's end stay (a label padded to make room beside its text), also at a
        // line break; those where a line wraps go.
        {"padding blanks stay", "ab  \ncd  ", 100, LineBreakMode::WordWrap, 0, {"ab  ", "cd  "}},
        {"character wrap", "aaaa bbbb", 26, LineBreakMode::CharacterWrap, 0, {"aaaa ", "bbbb"}},
        {"tail, one line", "Hello world", 30, LineBreakMode::TailTruncation, 1, {"Hell…"}},
        {"head, one line", "Hello world", 30, LineBreakMode::HeadTruncation, 1, {"…orld"}},
        {"middle, one line", "abcdefgh", 33, LineBreakMode::MiddleTruncation, 1, {"ab…gh"}},
        {"clip, one line", "abcdefgh", 22, LineBreakMode::Clip, 1, {"abcd"}},
        {"cjk tail", "一二三四五六", 40, LineBreakMode::TailTruncation, 1, {"一二三…"}},
        {"tail on the last of two lines", "aaaa bbbb cccc", 28, LineBreakMode::TailTruncation, 2, {"aaaa", "bbb…"}},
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
    // A padded title takes the room of its blanks: "过关方式" and eight blanks at 15 pt, 60 + 8 x 4.17.
    EXPECT_EQ(gfx::layoutText("过关方式        ", Font::systemFont(15), {140, 0}, LineBreakMode::MiddleTruncation, 1).size,
              (gfx::Size{94, 18}));
    // Three lines of 12 points; a height of 30 leaves room for two, the second truncated.
    EXPECT_EQ(gfx::sizeWithFontConstrainedToSize("一二三四五六七八", f10, {30, 1000}), (gfx::Size{30, 36}));
    const auto layout = gfx::layoutText("一二三四五六七八", f10, {30, 30}, LineBreakMode::TailTruncation);
    EXPECT_EQ(layout.lines, (std::vector<std::string>{"一二三", "四五…"}));
    EXPECT_TRUE(layout.truncated);
    EXPECT_EQ(gfx::lineCount("一二三四五六七八", f10, 30), 3);
    // "Hell…" = 7.22 + 5.56 + 2.22 + 2.22 + 10.
    EXPECT_EQ(gfx::sizeWithFontForWidth("Hello world", f10, 30, LineBreakMode::TailTruncation), (gfx::Size{28, 12}));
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
