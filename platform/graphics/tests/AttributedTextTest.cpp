/*
 * Checks attributed strings and their layout from editing through measuring to drawing. The string
 * tests pin down UTF-16 ranges and how runs split and merge; the layout tests compare lines, runs
 * and baselines with sums of glyph advances worked out by hand. Those sums depend on the faces'
 * advances and on a line height of 1.2 and a baseline of 0.8 times the font size, so a change to
 * either moves many expected numbers. The last two tests draw a layout, one into recorded
 * operations and one into real pixels.
 */
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/AttributedTextLayout.h"
#include "platform/graphics/RasterContext.h"
#include "platform/graphics/RecordingContext.h"

#include <gtest/gtest.h>

namespace {

using gfx::AttributedString;
using gfx::AttributedTextLayout;
using gfx::Font;
using gfx::TextAttributes;

const Font kFont = Font::systemFont(17);

// The other attributes keep their defaults, so a test can vary the font alone.
TextAttributes withFont(const Font& font) {
    TextAttributes attributes;
    attributes.font = font;
    return attributes;
}

TEST(AttributedString, RangesCountUtf16AndEditsSplitAndMergeRuns) {
    AttributedString text("ab😀c");
    // The emoji is a surrogate pair: a is 0, b is 1, the emoji 2 and 3, c is 4.
    EXPECT_EQ(text.length(), 5u);
    text.setFont(Font::boldSystemFont(20), fnd::TextRange{1, 3});
    ASSERT_EQ(text.runs().size(), 3u);
    EXPECT_EQ(text.runs()[1].text, "b😀");
    EXPECT_EQ(text.runs()[1].range, (fnd::TextRange{1, 3}));

    fnd::TextRange effective;
    // Index 2 lies inside the restyled run, and the effective range reports that whole run, not
    // the one character asked about.
    EXPECT_EQ(text.attributesAtIndex(2, &effective)->font, Font::boldSystemFont(20));
    EXPECT_EQ(effective, (fnd::TextRange{1, 3}));
    // The index equal to the length is already past the last character and has no attributes.
    EXPECT_FALSE(text.attributesAtIndex(5));

    // Giving the whole text one value merges the runs again; ranges past the end are clamped.
    text.setFont(Font::boldSystemFont(20), fnd::TextRange{0, 99});
    EXPECT_EQ(text.runs().size(), 1u);

    text.setLink("http://x", fnd::TextRange{4, 1});
    // One unit gives way to six, so what follows moves by 5: the linked c goes from 4 to 9 and
    // must take its link along.
    text.replaceCharacters({0, 1}, "Hello ");
    EXPECT_EQ(text.string(), "Hello b😀c");
    EXPECT_EQ(text.attributesAtIndex(9)->link, "http://x");
    EXPECT_EQ(text.attributedSubstring({6, 3}).string(), "b😀");
    // Index 8 is the second unit of the emoji, and the length runs past the end at 10. The linked
    // c still makes a run of its own.
    EXPECT_EQ(text.attributedSubstring({8, 50}).runs().size(), 2u);
}

// "Hi 你好" + a 20 x 20 emoticon (4 below the baseline) + " ok" at 17 pt: H 12.274, i 3.774, space 4.726,
// each CJK character 17, the emoticon 20, o 9.452 and k 8.5.
AttributedString mixedText() {
    AttributedString text("Hi 你好");
    // The attachment has no picture: measuring works from the box's size and descent.
    text.appendAttachment({nullptr, {20, 20}, 4});
    text.append(" ok");
    return text;
}

TEST(AttributedTextLayout, MixedScriptsAndEmoticonsWrapByTheMetricsModel) {
    gfx::TextLayoutOptions options;
    // A width of 50 breaks after the first CJK character, because 37.774 + 17 = 54.774 is too
    // wide. The second line holds 17 + 20 = 37, and the space and "ok" would bring it to 59.678.
    // The height of 0 sets no limit.
    options.constraint = {50, 0};
    const AttributedTextLayout layout(mixedText(), options);
    ASSERT_EQ(layout.lines().size(), 3u);
    const auto& lines = layout.lines();
    EXPECT_EQ(lines[0].runs[0].text, "Hi 你");
    EXPECT_NEAR(lines[0].frame.width(), 12.274 + 3.774 + 4.726 + 17, 1e-9);
    EXPECT_NEAR(lines[0].frame.height(), 20.4, 1e-9);
    EXPECT_NEAR(lines[0].baseline, 13.6, 1e-9);

    // The emoticon makes its line's ascent (16 above the baseline) and descent (4).
    ASSERT_EQ(lines[1].runs.size(), 2u);
    EXPECT_EQ(lines[1].runs[0].text, "好");
    EXPECT_TRUE(lines[1].runs[1].attributes.attachment);
    EXPECT_NEAR(lines[1].runs[1].frame.minX(), 17, 1e-9);
    EXPECT_NEAR(lines[1].runs[1].frame.width(), 20, 1e-9);
    // Baselines count from the top of the layout, so the first line's height comes in.
    EXPECT_NEAR(lines[1].baseline, 20.4 + 16, 1e-9);
    EXPECT_NEAR(lines[1].frame.height(), 20.4, 1e-9);
    // The attachment takes one unit, index 5. The space at the break belongs to neither this range
    // nor the next line's text.
    EXPECT_EQ(lines[1].range, (fnd::TextRange{4, 2}));

    EXPECT_EQ(lines[2].runs[0].text, "ok");
    // The widest line, 37.774, and the three heights of 20.4, together 61.2, are each rounded up.
    EXPECT_EQ(layout.size(), (gfx::Size{38, 62}));
    EXPECT_FALSE(layout.isTruncated());

    // Line spacing goes between lines only.
    options.lineSpacing = 3;
    // Two gaps of 3 make 61.2 + 6 = 67.2, rounded up to 68; a gap after the last line as well
    // would give 71.
    EXPECT_EQ(AttributedTextLayout(mixedText(), options).size().height, 68);
}

TEST(AttributedTextLayout, RunsKeepTheirOwnFontsOnOneLine) {
    AttributedString text("ab", withFont(Font::systemFont(10)));
    text.append("CD", withFont(Font::boldSystemFont(20)));
    const AttributedTextLayout layout(text, {});
    ASSERT_EQ(layout.lines().size(), 1u);
    const auto& line = layout.lines()[0];
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_NEAR(line.runs[1].frame.minX(), 2 * 5.56, 1e-9);
    EXPECT_NEAR(line.runs[1].frame.width(), 2 * 0.722 * 20, 1e-9);  // C and D of the bold face
    // The larger font sets the line: 1.2 * 20 high with the baseline at 0.8 * 20, which the
    // smaller run shares.
    EXPECT_NEAR(line.frame.height(), 24, 1e-9);
    EXPECT_NEAR(line.baseline, 16, 1e-9);
}

TEST(AttributedTextLayout, RunDelegatesGiveTheirCharactersFixedBoxes) {
    // "a" + a 32-wide placeholder (25 above, 7 below the baseline) + "b" at 17 pt.
    AttributedString text("a", withFont(kFont));
    TextAttributes placeholder = withFont(kFont);
    placeholder.runDelegate = gfx::RunDelegateMetrics{25, 7, 32};
    // The full stop just carries the delegate; its own advance must not show in the width.
    text.append(".", placeholder);
    text.append("b", withFont(kFont));
    const AttributedTextLayout layout(text, {});
    ASSERT_EQ(layout.lines().size(), 1u);
    const auto& line = layout.lines()[0];
    ASSERT_EQ(line.runs.size(), 3u);
    EXPECT_NEAR(line.runs[1].frame.minX(), 9.452, 1e-9);
    EXPECT_NEAR(line.runs[1].frame.width(), 32, 1e-9);
    EXPECT_NEAR(line.runs[2].frame.minX(), 9.452 + 32, 1e-9);
    EXPECT_NEAR(line.baseline, 25, 1e-9);
    // The box's 25 + 7 exceeds the 20.4 of the text around it and so decides the height.
    EXPECT_NEAR(line.frame.height(), 32, 1e-9);
}

TEST(AttributedTextLayout, CutsTheLastShownLineByTheBreakMode) {
    struct Case {
        gfx::LineBreakMode mode;
        int maxLines;
        double height;
        std::vector<std::string> lines;
    };
    // "aaaa bbbb cccc" at 17 pt: a and b 9.452 wide, c 8.5, a space 4.726.
    const Case cases[] = {
        {gfx::LineBreakMode::TailTruncation, 1, 0, {"aaaa b…"}},
        {gfx::LineBreakMode::HeadTruncation, 1, 0, {"…b cccc"}},
        {gfx::LineBreakMode::MiddleTruncation, 1, 0, {"aaa…cc"}},
        {gfx::LineBreakMode::Clip, 1, 0, {"aaaa bb"}},
        {gfx::LineBreakMode::TailTruncation, 2, 0, {"aaaa", "bbbb c…"}},
        {gfx::LineBreakMode::WordWrap, 0, 41, {"aaaa", "bbbb ccc"}},
        {gfx::LineBreakMode::WordWrap, 0, 0, {"aaaa", "bbbb", "cccc"}},
    };
    // With a width of 70, "aaaa bb" takes 61.438 and a third b would make 70.89, so Clip stops
    // there. In the case of height 41 two lines of 20.4 fit and a third does not; the second is
    // then filled by characters, not words: "bbbb ccc" is 68.034 wide.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.maxLines);
        gfx::TextLayoutOptions options;
        options.constraint = {70, c.height};
        options.lineBreakMode = c.mode;
        options.maxLines = c.maxLines;
        const AttributedTextLayout layout(AttributedString("aaaa bbbb cccc"), options);
        std::vector<std::string> lines;
        for (const auto& line : layout.lines()) {
            // Joins the runs, so the comparison does not depend on how a line is divided into
            // them.
            std::string text;
            for (const auto& run : line.runs)
                text += run.text;
            lines.push_back(text);
        }
        EXPECT_EQ(lines, c.lines);
        // Just the last case shows all three words whole; clipping counts as truncation too.
        EXPECT_EQ(layout.isTruncated(), c.lines.size() < 3 || c.maxLines == 1);
        for (const auto& line : layout.lines())
            EXPECT_LE(line.frame.width(), 70 + 1e-9);
    }
}

TEST(AttributedTextLayout, FindsTheRunCharacterAndLinkUnderAPoint) {
    AttributedString text("Go to ");
    TextAttributes link;
    link.link = "zm://item?id=1";
    link.underlineStyle = 1;
    text.append("the shop", link);
    gfx::TextLayoutOptions options;
    options.alignment = gfx::TextAlignment::Center;
    options.constraint = {200, 0};
    const AttributedTextLayout layout(text, options);
    const auto& line = layout.lines().at(0);
    // Centring leaves half of the unused width on the left, and hit points are given in the same
    // coordinates as the frames.
    const double start = (200 - line.frame.width()) / 2;
    EXPECT_NEAR(line.frame.minX(), start, 1e-9);

    const auto& linkRun = line.runs.at(1);
    const gfx::Point inLink{linkRun.frame.minX() + 1, 10};
    EXPECT_EQ(layout.linkAtPoint(inLink), "zm://item?id=1");
    // Compares addresses: the run found is the layout's own, so it must not be used after the
    // layout is gone.
    EXPECT_EQ(layout.runAtPoint(inLink), &linkRun);
    // "Go to " takes units 0 to 5, so the link's first letter is 6.
    EXPECT_EQ(layout.characterIndexAtPoint(inLink), 6u);
    // Three misses: on the unlinked text, right of the text but within the 200 wide constraint,
    // and below the single line.
    EXPECT_FALSE(layout.linkAtPoint({start + 1, 10}));
    EXPECT_FALSE(layout.linkAtPoint({linkRun.frame.maxX() + 1, 10}));
    EXPECT_FALSE(layout.linkAtPoint({inLink.x, 30}));
    const auto rects = layout.rectsForRange({6, 3});
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].minX(), linkRun.frame.minX(), 1e-9);
}

TEST(AttributedTextLayout, DrawsTextInRunColoursAndPicturesInTheirBoxes) {
    AttributedString text("a");
    const auto picture = gfx::Image::create(1, 1, {255, 0, 0, 255});
    text.appendAttachment({picture, {20, 20}, 4});
    // Colours the letter alone; the attachment at index 1 stays outside the range.
    text.setColor(gfx::Color::rgba(0, 0, 1), fnd::TextRange{0, 1});
    gfx::RecordingContext ctx({100, 100});
    AttributedTextLayout(text, {}).draw(ctx, {10, 5});
    const auto& operations = ctx.operations();
    ASSERT_GE(operations.size(), 2u);
    // Without these flags the test would pass even if nothing of a kind had been drawn, as the
    // checks in the loop would not run.
    bool sawText = false, sawImage = false;
    for (const auto& op : operations) {
        if (op.kind == gfx::RecordedOperation::Kind::Text) {
            sawText = true;
            EXPECT_EQ(op.state.fillColor, gfx::Color::rgba(0, 0, 1));
        }
        if (op.kind == gfx::RecordedOperation::Kind::Image) {
            sawImage = true;
            // Baseline 5 + 16; the box's bottom 4 below it.
            EXPECT_NEAR(op.rect.minX(), 10 + 9.452, 1e-9);
            EXPECT_EQ(op.rect.origin.y, 5 + 16 + 4 - 20);
            EXPECT_EQ(op.rect.size, (gfx::Size{20, 20}));
        }
    }
    EXPECT_TRUE(sawText);
    EXPECT_TRUE(sawImage);
}

TEST(AttributedTextLayout, ALinksUnderlineLiesUnderItsText) {
    AttributedString text("ab ");
    TextAttributes link;
    link.link = "http://x";
    link.underlineStyle = 1;
    link.color = gfx::Color::rgba(0, 0, 1);
    // None of these letters reaches below the baseline, so blue found there can come from the
    // underline alone.
    text.append("link", link);
    const AttributedTextLayout layout(text, {});
    auto image = gfx::renderImage({80, 30}, 2, true, [&](gfx::GraphicsContext& ctx) { layout.draw(ctx, {0, 0}); });
    ASSERT_TRUE(image);
    const auto& run = layout.lines()[0].runs[1];
    const double baseline = layout.lines()[0].baseline;
    // Scan the column in the middle of the link for blue pixels: the lowest blue row is the underline,
    // below the baseline and within the link's line.
    const auto isBlue = [](std::uint32_t p) { return (p >> 8 & 0xFF) > 150 && (p >> 24) < 100 && (p >> 16 & 0xFF) < 100; };
    // Frames are in points and the image in pixels, two to a point: columns are multiplied by this
    // and rows divided.
    const int scale = 2;
    int underlineRow = -1;
    // Runs downwards and keeps the last match, because the letters are blue as well and lie
    // higher.
    for (int y = 0; y < (*image)->pixelHeight(); ++y)
        if (isBlue((*image)->pixelAt(int((run.frame.minX() + run.frame.width() / 2) * scale), y)))
            underlineRow = y;
    // Stops here if no blue was found, before -1 is used as a row below.
    ASSERT_GE(underlineRow, 0);
    EXPECT_GT(underlineRow / double(scale), baseline);
    EXPECT_LT(underlineRow / double(scale), run.frame.maxY());
    // The underline spans the link and nothing else: blue at both ends of the run, none under "ab".
    EXPECT_TRUE(isBlue((*image)->pixelAt(int((run.frame.minX() + 1) * scale), underlineRow)));
    EXPECT_TRUE(isBlue((*image)->pixelAt(int((run.frame.maxX() - 1) * scale), underlineRow)));
    for (int x = 0; x < int(layout.lines()[0].runs[0].frame.maxX() * scale); ++x)
        EXPECT_FALSE(isBlue((*image)->pixelAt(x, underlineRow))) << x;
}

} // namespace
