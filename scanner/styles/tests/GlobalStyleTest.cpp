/*
 * Checks the scanner's style sheet from two sides: the static lookups by class name, and the
 * styles the sheet answers by selector. Styles are examined by picking the first link of a given
 * type out of the chain. One test replaces the global sheet, so the fixture resets that shared
 * state after each test.
 */
#include "scanner/styles/rlGlobalStyle.h"

#include "platform/testing/LoopTest.h"
#include "platform/ui/Control.h"
#include "platform/ui/Style.h"

#include <gtest/gtest.h>

namespace {

using zm::rlGlobalStyle;

class GlobalStyleTest : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT leaves a test early, so an installed sheet cannot leak into
    // the next test.
    void TearDown() override { ui::StyleSheet::setGlobalStyleSheet(nullptr); }
    // googletest builds a new fixture for each test, so each one gets its own sheet. It is asked
    // directly and is not made the global one here.
    rt::Ref<rlGlobalStyle> sheet = rlGlobalStyle::create();
};

// Follows one full class from the table to the finished style, including the values fullText adds
// by itself: centred vertically, tail truncation and a clear shadow.
TEST_F(GlobalStyleTest, APriceTextIsBoldRedRightAlignedOnOneLine) {
    auto style = sheet->styleWithSelector("priceTextYellow14");
    ASSERT_TRUE(style);
    const auto* text = style->firstOfType<ui::TextStyle>();
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->font);
    EXPECT_EQ(text->font->fontName(), "Arial-BoldMT");
    EXPECT_EQ(text->font->pointSize(), 14);
    EXPECT_EQ(text->color, gfx::Color::rgb255(225, 79, 34));
    EXPECT_EQ(text->minimumFontSize, 12);
    EXPECT_EQ(text->textAlignment, gfx::TextAlignment::Right);
    EXPECT_EQ(text->verticalAlignment, ui::VerticalAlignment::Center);
    EXPECT_EQ(text->lineBreakMode, gfx::LineBreakMode::TailTruncation);
    EXPECT_EQ(text->numberOfLines, 1);
    EXPECT_EQ(text->shadowColor, gfx::Color::clear());
}

// Looks at the class data and not at a built style, because textStyleOf fills the gaps and would
// hide which fields were left unset.
TEST_F(GlobalStyleTest, PartialClassesSetOnlyWhatTheyList) {
    const auto blue = rlGlobalStyle::textClassNamed("blueText");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->color, gfx::Color::blue());
    EXPECT_FALSE(blue->font);
    EXPECT_FALSE(blue->alignment);
    EXPECT_FALSE(blue->numberOfLines);
    const auto large = rlGlobalStyle::textClassNamed("largeText");
    ASSERT_TRUE(large);
    EXPECT_FALSE(large->color);
    EXPECT_EQ(rlGlobalStyle::fontOfClass("largeText")->pointSize(), 28);
    const auto grey = rlGlobalStyle::textClassNamed("Arial11Color102");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->color, gfx::Color::rgb255(102, 102, 102));
    EXPECT_EQ(grey->font->fontName(), "Arial");
    // A class style's name is not found among the text classes, since the two tables are separate.
    EXPECT_FALSE(rlGlobalStyle::textClassNamed("CardStyle1"));
    EXPECT_FALSE(rlGlobalStyle::fontOfClass("blueText"));
}

TEST_F(GlobalStyleTest, ClassStylesAreNotInstanceStylesAndTheDefaultSheetsRemain) {
    EXPECT_TRUE(rlGlobalStyle::classStyleNamed("CardStyle1"));
    EXPECT_FALSE(sheet->styleWithSelector("CardStyle1"));
    EXPECT_FALSE(rlGlobalStyle::classStyleNamed("priceText"));
    EXPECT_TRUE(sheet->styleWithSelector("pageDot:"));  // the toolkit's own selector
    EXPECT_TRUE(sheet->hasSelector("floated"));
    EXPECT_TRUE(sheet->hasSelector("embossedButtonSave"));

    // Held until the end of the test, so the style built by the last lookup cannot reuse its
    // address and the pointer comparison means something.
    auto card = rlGlobalStyle::CardStyle1();
    const auto* fill = card->firstOfType<ui::SolidFillStyle>();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->color, gfx::Color::whiteColor());
    EXPECT_TRUE(card->firstOfType<ui::ShapeStyle>());
    // Built anew on every request.
    EXPECT_NE(rlGlobalStyle::classStyleNamed("CardStyle1"), card);
}

TEST_F(GlobalStyleTest, EmbossedButtonsLookTheSameInEveryState) {
    const unsigned states[] = {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateSelected};
    for (unsigned state : states) {
        // The state reaches the registered function, which ignores it; each pass must therefore
        // see the same colour, padding and font.
        auto style = sheet->styleWithSelector("embossedButtonRed:", state);
        ASSERT_TRUE(style) << state;
        EXPECT_EQ(style->firstOfType<ui::SolidFillStyle>()->color, gfx::Color::rgb255(205, 101, 80));
        EXPECT_EQ(style->firstOfType<ui::BoxStyle>()->padding, (gfx::EdgeInsets{4, 4, 4, 4}));
        EXPECT_EQ(style->firstOfType<ui::TextStyle>()->font->pointSize(), 12);
        EXPECT_EQ(style->firstOfType<ui::TextStyle>()->color, gfx::Color::whiteColor());
    }
}

TEST_F(GlobalStyleTest, InstallingAndRestoringTheGlobalSheet) {
    // Taken before install, to prove both that install returns the displaced sheet and that
    // restore brings back that very object.
    auto before = ui::StyleSheet::globalStyleSheet();
    auto previous = rlGlobalStyle::install();
    EXPECT_EQ(previous, before);
    EXPECT_TRUE(std::dynamic_pointer_cast<rlGlobalStyle>(ui::StyleSheet::globalStyleSheet()));
    // greenBox's text takes the installed sheet's link colour.
    auto green = rlGlobalStyle::classStyleNamed("greenBox");
    const auto* text = green->firstOfType<ui::TextStyle>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->color, ui::StyleSheet::globalStyleSheet()->linkTextColor());
    rlGlobalStyle::restore(previous);
    EXPECT_EQ(ui::StyleSheet::globalStyleSheet(), before);
}

}  // namespace
