#include "shell/navigation/ZMSearchBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/testing/UiDriver.h"

namespace zm {
namespace {

class ShellWidgetsTest : public ui::testing::UiTest {};

gfx::ImageRef plainPicture(int side) {
    return gfx::Image::create(side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side * 4), 200));
}

TEST_F(ShellWidgetsTest, CancelButtonLooksSetBeforeTheButtonExistsArriveWithItAndNoneRemovesAnEntry) {
    auto bar = ZMSearchBar::create();
    EXPECT_FALSE(bar->getCancelButton());
    const auto red = gfx::Color::rgb255(200, 0, 0);
    const auto picture = plainPicture(4);
    bar->setCancelButtonTitleColorForState(red, ui::ControlStateNormal);
    bar->setCancelButtonTitleColorForState(gfx::Color::black(), ui::ControlStateHighlighted);
    bar->setCancelButtonTitleColorForState(std::nullopt, ui::ControlStateHighlighted);
    bar->setCancelButtonTitleShadowColorForState(gfx::Color::whiteColor(), ui::ControlStateNormal);
    bar->setCancelButtonBackgroundImageForState(picture, ui::ControlStateHighlighted);

    bar->setShowsCancelButton(true);
    auto button = bar->getCancelButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->superview().get(), bar.get());
    EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal), red);
    EXPECT_EQ(button->titleColorForState(ui::ControlStateHighlighted), red);  // its entry was removed
    EXPECT_EQ(button->titleShadowColorForState(ui::ControlStateNormal), gfx::Color::whiteColor());
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateHighlighted), picture);

    // Set while the button is there: applied at once; its tap is the bar's cancel.
    bar->setCancelButtonTitleColorForState(gfx::Color::black(), ui::ControlStateDisabled);
    EXPECT_EQ(button->titleColorForState(ui::ControlStateDisabled), gfx::Color::black());
    bar->setShowsCancelButton(false);
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(bar->getCancelButton(), button);
}

TEST_F(ShellWidgetsTest, ABackgroundPictureSitsBehindEverythingAndReplacesTheLastOne) {
    auto bar = ZMSearchBar::create({0, 0, 320, 44});
    bar->setBackgroundImage(plainPicture(2));
    auto first = bar->backgroundImageView();
    bar->setBackgroundImage(plainPicture(3));
    ASSERT_TRUE(bar->backgroundImageView());
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(bar->subviews().front(), bar->backgroundImageView());
    EXPECT_EQ(bar->backgroundImageView()->frame(), (gfx::Rect{0, 0, 320, 44}));
    EXPECT_EQ(bar->backgroundImageView()->autoresizingMask(),
              static_cast<unsigned>(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight));
}

}  // namespace
}  // namespace zm
