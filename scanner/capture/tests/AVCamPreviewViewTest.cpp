/*
 * Drives taps through the view tree and checks where they end: as points in the preview's
 * coordinates at a delegate that collects them, or nowhere when the delegate is missing, silent or
 * already gone. The tap helpers return the view that was hit, so even an unheard tap can be shown
 * to have reached the preview.
 */
#include "scanner/capture/AVCamPreviewView.h"

#include "platform/testing/LoopTest.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

class FocusTapDelegate : public AVCamPreviewViewDelegate {
public:
    void tapToFocus(gfx::Point point) override { taps.push_back(point); }
    std::vector<gfx::Point> taps;
};

// Answers nothing to taps, like the scanner screen.
class SilentPreviewDelegate : public AVCamPreviewViewDelegate {};

class AVCamPreviewViewTest : public zmtest::LoopTest {};

TEST_F(AVCamPreviewViewTest, TapsReachTheDelegateAsPointsInTheView) {
    auto root = ui::View::create({0, 0, 320, 480});
    auto preview = AVCamPreviewView::create({20, 40, 200, 100});
    root->addSubview(preview);
    auto delegate = std::make_shared<FocusTapDelegate>();
    preview->setDelegate(delegate);

    ASSERT_TRUE(preview->tapGR());
    EXPECT_EQ(preview->gestureRecognizers().size(), 1u);
    EXPECT_FALSE(preview->tapGR()->cancelsTouchesInView());
    EXPECT_EQ(preview->tapGR()->numberOfTapsRequired(), 1);

    // The point {70, 90} in the root less the preview's origin {20, 40} gives {50, 50}. The plain
    // tap lands in the middle of the 200 by 100 view, at {100, 50}.
    EXPECT_EQ(ui::testing::tapAtPoint(*root, {70, 90}), preview);
    ui::testing::tap(*preview);
    EXPECT_EQ(delegate->taps, (std::vector<gfx::Point>{{50, 50}, {100, 50}}));

    // Only an ended gesture counts.
    auto fresh = ui::TapGestureRecognizer::create();
    ASSERT_EQ(fresh->state(), ui::GestureRecognizerState::Possible);
    preview->tapped(*fresh);
    EXPECT_EQ(delegate->taps.size(), 2u);
}

TEST_F(AVCamPreviewViewTest, TapsDoNothingWithoutADelegateThatWantsThem) {
    auto preview = AVCamPreviewView::create({0, 0, 100, 100});
    EXPECT_EQ(ui::testing::tap(*preview), preview);  // no delegate at all
    auto silent = std::make_shared<SilentPreviewDelegate>();
    preview->setDelegate(silent);
    EXPECT_EQ(ui::testing::tap(*preview), preview);
    auto gone = std::make_shared<FocusTapDelegate>();
    preview->setDelegate(gone);
    // The view holds its delegate weakly, so letting go of the last owner leaves it with none.
    gone.reset();
    EXPECT_FALSE(preview->delegate());
    EXPECT_EQ(ui::testing::tap(*preview), preview);
}

}  // namespace
}  // namespace zm
