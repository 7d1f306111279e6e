/*
 * Drives the progress HUD and the popover controller and checks their frames, visibility, delegate
 * calls and removal from the view tree. The tests step the clock with advance, so the moment a
 * hide or a fade ends can be asserted. HUD boxes are measured after flushPendingUpdates, which
 * settles the layout that new text, modes or margins ask for. The watcher structs record what the
 * delegates are told, and contentOfSize builds the content from which a popover takes its size.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ui::Ref;

class OverlayTest : public ui::testing::UiTest {};

// Times are kept relative to kTestEpoch, so an entry reads as the seconds a test has advanced. The
// number of entries shows whether the callback came more than once.
struct HudWatcher : ui::ProgressHUDDelegate {
    std::vector<double> hiddenAt;
    void hudWasHidden(ui::ProgressHUD&) override { hiddenAt.push_back(fnd::now() - zmtest::kTestEpoch); }
};

TEST_F(OverlayTest, TheHUDZoomsInAndOutOnTheClockAndLeavesWhenAsked) {
    auto window = makeWindow();
    auto screen = ui::View::create({0, 0, 320, 460});
    window->addSubview(screen);
    auto watcher = std::make_shared<HudWatcher>();
    auto hud = ui::ProgressHUD::showHUDAddedTo(screen, true);
    hud->setDelegate(watcher);
    hud->setLabelText("正在加载");
    ui::View::flushPendingUpdates();
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->superview(), screen);
    // The zoom is checked through the recorded animation, because the view's own transform and
    // alpha already hold their end values while it runs.
    ASSERT_FALSE(ui::Animation::recorded().empty());
    EXPECT_EQ(ui::Animation::recorded().back().duration, ui::kProgressHUDAnimationDuration);
    EXPECT_EQ(hud->transform(), gfx::AffineTransform());  // final values at once
    EXPECT_EQ(hud->alpha(), 1);
    EXPECT_TRUE(ui::testing::findViewByText(*window, "正在加载"));
    // The box fits the spinner and the text, centred.
    const gfx::Rect box = hud->boxRect();
    EXPECT_NEAR(box.midX(), 160, 0.5);
    EXPECT_NEAR(box.midY(), 230, 0.5);
    EXPECT_TRUE(ui::testing::screenshot("/tmp/i17-hud.png"));

    // The delay runs first and the zoom out follows: isShowing turns false at 1.5, and the view
    // leaves its parent at 1.5 + 0.3 = 1.8, when the delegate is told.
    hud->hideAfterDelay(true, 1.5);
    advance(1.4);
    EXPECT_TRUE(hud->isShowing());
    advance(0.1);  // the hide starts
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(hud->superview(), screen);  // still zooming out
    advance(0.3);
    EXPECT_EQ(hud->superview(), nullptr);
    ASSERT_EQ(watcher->hiddenAt.size(), 1u);
    EXPECT_NEAR(watcher->hiddenAt[0], 1.8, 1e-6);
}

TEST_F(OverlayTest, HUDModesAndAShowThatOvertakesAHide) {
    auto screen = ui::View::create({0, 0, 320, 460});
    auto hud = ui::ProgressHUD::createForView(*screen);
    screen->addSubview(hud);
    hud->setMode(ui::ProgressHUDMode::Determinate);
    hud->setProgress(0.25);
    hud->show(false);
    hud->hide(true);
    // The animated hide is still under way here. Advancing a full second passes the point where it
    // would have ended, so a completion still in force would hide or remove the HUD and fail the
    // checks.
    hud->show(false);  // before the hide finished
    advance(1);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_FALSE(hud->isHidden());
    EXPECT_EQ(hud->superview(), screen);

    auto check = ui::Label::create({0, 0, 30, 30});
    hud->setCustomView(check);
    hud->setMode(ui::ProgressHUDMode::CustomView);
    ui::View::flushPendingUpdates();
    EXPECT_FALSE(check->isHidden());
    EXPECT_EQ(check->center().x, hud->boxRect().midX());

    // The HUD is found through its parent, although it was added with a plain addSubview. Without
    // animation it is detached before the call returns, so the second call finds none and gives
    // false.
    EXPECT_TRUE(ui::ProgressHUD::hideHUDForView(*screen, false));
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_FALSE(ui::ProgressHUD::hideHUDForView(*screen, false));
}

TEST_F(OverlayTest, ATextOnlyHUDFitsItsTextWithoutAnIndicator) {
    auto screen = ui::View::create({0, 0, 320, 460});
    auto hud = ui::ProgressHUD::showHUDAddedTo(screen, false);
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->setLabelText("已加入购物车");
    ui::View::flushPendingUpdates();
    const gfx::Rect box = hud->boxRect();
    const auto labels = ui::testing::findViewsOfClass(*hud, "Label");
    ASSERT_FALSE(labels.empty());
    const auto& label = labels.front();
    EXPECT_EQ(label->displayedText(), "已加入购物车");
    EXPECT_EQ(label->frame().y(), box.minY() + 20) << "the text starts at the margin";
    EXPECT_EQ(box.height(), label->frame().height() + 40);
    EXPECT_GT(box.width(), box.height()) << "a wide box for a short text";
    EXPECT_TRUE(ui::testing::findViewsOfClass(*hud, "ActivityIndicatorView").empty()) << "no indicator";

    // A narrower margin and a box moved down: the text keeps to the new margin, the box to its offset.
    hud->setMargin(10);
    // The margin goes from 20 to 10 on each side, so width and height both shrink by 20 while the
    // text keeps its size. The offset moves the centre from y 230 to 240 and leaves x at 160.
    hud->setYOffset(10);
    ui::View::flushPendingUpdates();
    const gfx::Rect moved = hud->boxRect();
    EXPECT_EQ(moved.height(), label->frame().height() + 20);
    EXPECT_EQ(moved.width(), box.width() - 20);
    EXPECT_NEAR(moved.midY(), 240, 0.5);
    EXPECT_NEAR(moved.midX(), 160, 0.5);
    EXPECT_EQ(label->frame().y(), moved.minY() + 10);
    if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable); folder && *folder) {
        EXPECT_TRUE(ui::writeSnapshotPng(*screen, std::string(folder) + "/hud-text.png"));
    }
}

// A refusal raises asked but not dismissed, so the two counts tell a question from a dismissal
// that went through.
struct PopoverWatcher : ui::PopoverControllerDelegate {
    bool allow = true;
    int asked = 0;
    int dismissed = 0;
    std::optional<bool> popoverControllerShouldDismissPopover(ui::PopoverController&) override {
        ++asked;
        return allow;
    }
    void popoverControllerDidDismissPopover(ui::PopoverController&) override { ++dismissed; }
};

// The label gets the wanted size as its frame because the popover fits its box to this view. Its
// text lets a test look up whether the content is in the window.
Ref<ui::ViewController> contentOfSize(gfx::Size size, const std::string& text) {
    auto controller = ui::ViewController::create();
    auto label = ui::Label::create({0, 0, size.width, size.height});
    label->setText(text);
    controller->setView(label);
    return controller;
}

TEST_F(OverlayTest, APopoverPointsAtItsRectangleAndDismissesOnAnOutsideTap) {
    auto window = makeWindow();
    auto bar = ui::View::create({0, 20, 320, 44});
    window->addSubview(bar);
    auto behind = ui::Control::create({0, 400, 320, 60});
    int behindTaps = 0;
    behind->addAction([&](ui::Control&) { ++behindTaps; }, ui::ControlEventTouchUpInside);
    window->addSubview(behind);

    auto popover = ui::PopoverController::create(contentOfSize({200, 150}, "Sort by price"));
    auto watcher = std::make_shared<PopoverWatcher>();
    popover->setDelegate(watcher);
    // The rectangle is in the bar's coordinates: the bar starts at y 20 and is 44 high, so the
    // button ends at 64 in the window. Centred on x 280, a box 212 wide would run to 386, so it is
    // pushed left to 98 and ends 10 short of the edge. Its size is the 200 by 150 content plus 6
    // on each side.
    popover->presentPopoverFromRect({250, 0, 60, 44}, *bar, ui::PopoverArrowDirectionAny, false);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), ui::PopoverArrowDirectionUp);
    // Below the button, kept inside the window's right edge.
    EXPECT_EQ(popover->popoverFrame(), gfx::Rect(320 - 10 - 212, 64 + ui::kPopoverArrowLength, 212, 162));
    EXPECT_TRUE(ui::testing::findViewByText(*window, "Sort by price"));
    EXPECT_TRUE(ui::testing::screenshot("/tmp/i17-popover.png"));

    // Only upwards room: the arrow points down.
    popover->repositionPopoverFromRect({0, 380, 100, 20}, *window, ui::PopoverArrowDirectionUp | ui::PopoverArrowDirectionDown);
    // Below this rectangle a box 162 high would start past y 400 and end past 562. Above it, the
    // lower edge sits one arrow length over 380.
    EXPECT_EQ(popover->popoverArrowDirection(), ui::PopoverArrowDirectionDown);
    EXPECT_EQ(popover->popoverFrame().maxY(), 380 - ui::kPopoverArrowLength);

    // Replaced content: the box follows its size.
    popover->setContentViewController(contentOfSize({100, 40}, "Newest"), false);
    EXPECT_FALSE(ui::testing::findViewByText(*window, "Sort by price"));
    EXPECT_EQ(popover->popoverFrame().size, (gfx::Size{112, 52}));

    watcher->allow = false;
    ui::testing::tapAtPoint(*window, {20, 300});
    EXPECT_EQ(watcher->asked, 1);
    EXPECT_TRUE(popover->isPopoverVisible());
    watcher->allow = true;
    ui::testing::tapAtPoint(*window, {20, 300});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(watcher->dismissed, 1);
    EXPECT_FALSE(ui::testing::findViewByText(*window, "Newest"));
    EXPECT_EQ(behindTaps, 0);
}

TEST_F(OverlayTest, APlainPopoverContainerAddsNothingAndItsContentFollowsItsFrame) {
    auto window = makeWindow();
    auto popover = ui::PopoverController::create(contentOfSize({250, 180}, "Location"));
    // Without the default container's 6 points a side, the box is exactly the 250 by 180 content
    // instead of 262 by 192.
    popover->setContainerProperties(ui::PopoverContainerProperties::plain());
    EXPECT_FALSE(popover->popoverView()) << "nothing shown yet";
    popover->presentPopoverFromRect({200, 20, 60, 44}, *window, ui::PopoverArrowDirectionUp, false);
    auto box = popover->popoverView();
    ASSERT_TRUE(box);
    const auto content = popover->contentViewController()->view();
    EXPECT_EQ(box->frame().size, (gfx::Size{250, 180})) << "no margin, no arrow";
    EXPECT_EQ(content->frame(), box->bounds());
    // Its owner places it; the content fills it.
    box->setFrame({35, 98, 250, 120});
    ui::View::flushPendingUpdates();
    box->layoutIfNeeded();
    EXPECT_EQ(content->frame(), gfx::Rect(0, 0, 250, 120));
    // The container draws nothing of its own: with a clear content, the window shows through.
    content->setBackgroundColor(gfx::Color::clear());
    // The cast holds because contentOfSize makes the controller's view a Label. The text is
    // cleared so that no glyph lands on the sampled pixel.
    static_cast<ui::Label*>(content.get())->setText("");
    window->setBackgroundColor(gfx::Color::rgb255(0, 200, 0));
    auto picture = ui::snapshotImage(*window, 1);
    ASSERT_TRUE(picture.ok());
    // The point lies inside the box, which spans x 35 to 285 and y 98 to 218, so anything painted
    // there would show. The value reads red, green, blue, alpha, with 200 as c8.
    EXPECT_EQ((*picture)->pixelAt(160, 150), 0x00c800ffu);
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->popoverView());
}

TEST_F(OverlayTest, PassthroughViewsTakeTheirTapsAndDismissalByCodeTellsNobody) {
    auto window = makeWindow();
    auto button = ui::Control::create({0, 400, 320, 60});
    int taps = 0;
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    window->addSubview(button);
    auto popover = ui::PopoverController::create(contentOfSize({100, 100}, "Filter"));
    auto watcher = std::make_shared<PopoverWatcher>();
    popover->setDelegate(watcher);
    popover->setPassthroughViews({button});
    popover->presentPopoverFromRect({100, 100, 20, 20}, *window, ui::PopoverArrowDirectionAny, true);
    // The button lies outside the popover, where a tap would otherwise ask for dismissal. As a
    // passthrough view it receives the tap itself.
    ui::testing::tap(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(popover->isPopoverVisible());

    // Visibility turns false as soon as the dismissal starts, while the content stays in the
    // window until the fade has run its full duration.
    popover->dismissPopoverAnimated(true);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_TRUE(ui::testing::findViewByText(*window, "Filter"));  // fading out
    advance(ui::kPopoverAnimationDuration);
    EXPECT_FALSE(ui::testing::findViewByText(*window, "Filter"));
    EXPECT_EQ(watcher->dismissed, 0);
}

}  // namespace
