// The pop-up presentation: the card fades in over the vignette, a tap outside dismisses it once, and the
// presenter hears of it 0.55 s after the tap; the presenter's "no pop-up" vetoes a dismissal; the slide
// types end where they should; an unknown type leaves an overlay that does nothing.

#include "scanner/screens/QPPopupViewController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using zm::QPPopupViewController;

// Plays both roles the pop-up code needs: a view controller whose view is the source, and the
// presenter asked and told about the pop-up. Each dismissToRoot call appends one entry to
// dismissals, so its size counts the calls and its entries hold the reset flags.
class RecordingPresenter : public ui::ViewController, public zm::QPPopupPresenter {
public:
    friend struct ui::Access;
    static ui::Ref<RecordingPresenter> create() { return ui::makeRef<RecordingPresenter>(); }
    void showPopup(const ui::Ref<ui::ViewController>& controller) override { kept = controller; }
    bool isShowPopup() const override { return shown; }
    void dismissToRoot(bool reset) override { dismissals.push_back(reset); }

    ui::Ref<ui::ViewController> kept;
    // True by default because a false answer from isShowPopup blocks a dismissal.
    bool shown = true;
    std::vector<bool> dismissals;

protected:
    RecordingPresenter() = default;
};

class PopupPresentationTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow();
        presenter = RecordingPresenter::create();
        window->setRootViewController(presenter);
        card = ui::ViewController::create();
        // This size survives presentation while the origin is replaced: over a 320 x 460 root view
        // the card lands at (320 - 200) / 2 = 60 and (460 - 100) / 2 = 180.
        card->view()->setFrame({0, 0, 200, 100});
    }
    ui::Ref<ui::View> overlay() { return presenter->view()->viewWithTag(zm::kPopupOverlayViewTag); }

    ui::Ref<ui::Window> window;
    ui::Ref<RecordingPresenter> presenter;
    ui::Ref<ui::ViewController> card;
};

TEST_F(PopupPresentationTest, FadedCardSitsCentredOverTheVignetteAndATapOutsideEndsItOnce) {
    QPPopupViewController::presentPopupViewControllerAnimationType(*presenter, card, zm::kPopupFade);
    EXPECT_EQ(presenter->kept, card);
    auto source = presenter->view();
    EXPECT_EQ(source->tag(), zm::kPopupSourceViewTag);
    ASSERT_TRUE(overlay());
    const auto& layers = overlay()->subviews();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]->tag(), zm::kPopupBackgroundViewTag);
    EXPECT_EQ(layers[0]->alpha(), 0.5);
    EXPECT_EQ(layers[2], card->view());
    EXPECT_EQ(card->view()->frame(), gfx::Rect((source->bounds().width() - 200) / 2,
                                                (source->bounds().height() - 100) / 2, 200, 100));
    // The clock has not moved since the call: an animated property holds its end value at once, so
    // alpha and frames are read without waiting.
    EXPECT_EQ(card->view()->alpha(), 1);

    // Two quick taps beside the card: the first disables the button.
    ui::testing::tapAtPoint(*window, {5, 30});
    ui::testing::tapAtPoint(*window, {5, 30});
    EXPECT_EQ(card->view()->alpha(), 0);
    // The two steps split the 0.55 s delay: after 0.35 s the overlay and card are gone but the
    // presenter has heard nothing, and the next 0.2 s brings the report.
    ui::testing::advance(0.35);
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(card->view()->superview());
    EXPECT_TRUE(presenter->dismissals.empty());
    ui::testing::advance(0.2);
    EXPECT_EQ(presenter->dismissals, std::vector<bool>{true});
    // Leaves time for a late second report, which would show that the second tap had started a
    // dismissal of its own.
    ui::testing::advance(2);
    EXPECT_EQ(presenter->dismissals.size(), 1u);
}

TEST_F(PopupPresentationTest, PresenterWithoutAShownPopupVetoesTheDismissal) {
    QPPopupViewController::presentPopupViewControllerAnimationType(*presenter, card, zm::kPopupFade);
    presenter->shown = false;
    QPPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(*presenter, zm::kPopupFade, true);
    ui::testing::advance(1);
    EXPECT_TRUE(overlay());
    EXPECT_EQ(card->view()->alpha(), 1);
    EXPECT_TRUE(presenter->dismissals.empty());
}

TEST_F(PopupPresentationTest, SlidesEndOffTheSourceAsTheirTypeSays) {
    struct Case {
        int type;
        gfx::Rect end;  // for a 200 x 100 card over the 320 x 460 root view, centred at y 180
    };
    // Each slide keeps one coordinate and moves the other just past an edge: -100 is the card's
    // height above the top, -200 its width past the left, 460 the bottom. Expanding shrinks to the
    // card's centre, 60 + 100 = 160 and 180 + 50 = 230.
    const Case cases[] = {
        {zm::kPopupSlideBottomTop, {60, -100, 200, 100}},
        {zm::kPopupSlideRightLeft, {-200, 180, 200, 100}},
        {zm::kPopupSlideBottomBottom, {60, 460, 200, 100}},
        {zm::kPopupExpand, {160, 230, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // All rows share one presenter and card, so the log and the card's frame are reset before
        // each presentation.
        presenter->dismissals.clear();
        card->view()->setFrame({0, 0, 200, 100});
        QPPopupViewController::presentPopupViewControllerAnimationType(*presenter, card, c.type);
        EXPECT_EQ(card->view()->frame(), gfx::Rect(60, 180, 200, 100));
        ui::testing::advance(0.35);
        ui::testing::tapAtPoint(*window, {5, 30});
        EXPECT_EQ(card->view()->frame(), c.end);
        ui::testing::advance(0.55);
        EXPECT_FALSE(overlay());
        EXPECT_EQ(presenter->dismissals, std::vector<bool>{true});
    }
}

TEST_F(PopupPresentationTest, UnknownTypeLeavesAnInvisibleCardAndADeadButton) {
    QPPopupViewController::presentPopupViewControllerAnimationType(*presenter, card, 6);
    ASSERT_TRUE(overlay());
    EXPECT_EQ(card->view()->alpha(), 0);
    // The same spot ends a faded pop-up, and the second that follows outlasts the 0.55 s report
    // delay.
    ui::testing::tapAtPoint(*window, {5, 30});
    ui::testing::advance(1);
    EXPECT_TRUE(overlay());
    EXPECT_TRUE(presenter->dismissals.empty());
}

TEST_F(PopupPresentationTest, PresenterOutsideAScannerScreenUsesTheRootControllersView) {
    auto child = RecordingPresenter::create();
    auto navigation = ui::NavigationController::createWithRootViewController(child);
    window->setRootViewController(navigation);
    QPPopupViewController::presentPopupViewControllerAnimationType(*child, card, zm::kPopupFade);
    // Two steps up from the card pass the overlay and reach the source view, here the navigation
    // controller's and not the child's.
    EXPECT_EQ(card->view()->superview()->superview(), navigation->view());
}

}  // namespace
