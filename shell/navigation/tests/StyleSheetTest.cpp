#include "shell/navigation/ZMStyleSheet.h"

#include "platform/testing/LoopTest.h"
#include "platform/ui/Styles.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

class StyleSheetTest : public zmtest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        ZMStyleSheet::install();
    }
    void TearDown() override {
        ui::StyleSheet::setGlobalStyleSheet(nullptr);
        LoopTest::TearDown();
    }
    static rt::Ref<ui::Style> style(const char* selector, unsigned state) {
        return ui::StyleSheet::globalStyleSheet()->styleWithSelector(selector, state);
    }
};

TEST_F(StyleSheetTest, InstalledSheetAnswersEveryPageDotWhiteWhenCurrentAndGreyOtherwise) {
    EXPECT_TRUE(std::dynamic_pointer_cast<ZMStyleSheet>(ui::StyleSheet::globalStyleSheet()));
    const struct {
        unsigned state;
        gfx::Color color;
    } cases[] = {{ui::ControlStateSelected, gfx::Color::whiteColor()},
                 {ui::ControlStateNormal, gfx::Color::rgb255(170, 170, 170)},
                 {ui::ControlStateHighlighted, gfx::Color::rgb255(170, 170, 170)}};
    for (const auto& c : cases) {
        auto dot = style("pageDot:", c.state);
        ASSERT_TRUE(dot);
        const auto* fill = dot->firstOfType<ui::SolidFillStyle>();
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->color, c.color) << c.state;
    }
}

TEST_F(StyleSheetTest, BrandButtonsDarkenOnlyWhilePressedOrSelected) {
    for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateSelected}) {
        auto chain = style("palvoBrandButton:", state);
        ASSERT_TRUE(chain);
        const auto* picture = chain->firstOfType<ui::ImageStyle>();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size, (gfx::Size{100, 40}));
        EXPECT_EQ(picture->contentMode, gfx::ContentMode::ScaleAspectFill);
        EXPECT_TRUE(picture->imageURL.empty());
        const auto* shape = chain->firstOfType<ui::ShapeStyle>();
        ASSERT_NE(shape, nullptr);
        auto rounded = std::dynamic_pointer_cast<ui::RoundedRectangleShape>(shape->shape);
        ASSERT_TRUE(rounded);
        EXPECT_EQ(rounded->radii, gfx::CornerRadii::all(10));
        const auto* blend = chain->firstOfType<ui::BlendStyle>();
        const auto* shade = chain->firstOfType<ui::SolidFillStyle>();
        if (state == ui::ControlStateNormal) {
            EXPECT_EQ(blend, nullptr);
            EXPECT_EQ(shade, nullptr);
        } else {
            ASSERT_NE(blend, nullptr);
            EXPECT_EQ(blend->blendMode, gfx::BlendMode::SourceAtop);
            ASSERT_NE(shade, nullptr);
            EXPECT_EQ(shade->color, gfx::Color::black().withAlpha(0.5));
        }
    }
}

TEST_F(StyleSheetTest, PullDownButtonIsASmallPictureHeldToTheTop) {
    auto chain = style("pullDownButton:", ui::ControlStateNormal);
    ASSERT_TRUE(chain);
    const auto* picture = chain->firstOfType<ui::ImageStyle>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size, (gfx::Size{30, 16}));
    EXPECT_EQ(picture->contentMode, gfx::ContentMode::Top);
}

}  // namespace
}  // namespace zm
