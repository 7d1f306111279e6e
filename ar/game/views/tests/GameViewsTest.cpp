// The catch HUD's layout and stacking, the reward display's cycle on both sides of system 5.0, the aiming
// box's brackets and the searching prompt's show and dismiss.

#include "ar/game/views/FVCatchHUDView.h"

#include "platform/foundation/Device.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zm::ar {
namespace {

// Fixture for the HUD, reward display, aiming box and prompt tests. The system version belongs to
// the shared Device, not to a test, so it is set to 6.0 before each test and put back afterwards.
class GameViewsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        fnd::Device::current().setSystemVersion("6.0");
    }
    void TearDown() override {
        // The reward cycle test leaves the device at 4.3, or at whichever version an ASSERT
        // stopped it on. TearDown still runs after a failed ASSERT, so the next test doesn't
        // inherit that version.
        fnd::Device::current().setSystemVersion("6.0");
        ScreenTest::TearDown();
    }
    // Gives the child's place in the back-to-front order, so a smaller index means further back. A
    // child that isn't among the subviews yields subviews().size(), one past the index of the
    // front view.
    static std::size_t indexOf(const ui::View& parent, const ui::Ref<ui::View>& child) {
        const auto& subviews = parent.subviews();
        return static_cast<std::size_t>(std::find(subviews.begin(), subviews.end(), child) - subviews.begin());
    }
};

// Pins the frames for a 320 x 460 screen. Each frame is in its own parent's coordinates: the
// buttons at y 0 sit in the tool bar, and the inner bar sits in the progress layer.
TEST_F(GameViewsTest, HudOf320x460PlacesEveryPart) {
    auto hud = FVCatchHUDView::create({0, 0, 320, 460});
    // The expected values follow from the screen size. The tool bar starts at 460 - 55 = 405, the
    // museum button at 320 - 10 - 65 = 245, and the aiming box at (320 - 184) / 2 = 68 across and
    // (405 - 174) / 2 = 115.5 down. The reward display starts at 460, just below the HUD's bottom
    // edge.
    const struct {
        const char* part;
        gfx::Rect frame;
        gfx::Rect expected;
    } cases[] = {
        {"tool bar", hud->hud_toolBarView()->frame(), {0, 405, 320, 55}},
        {"aiming box", hud->hud_aimingBoxView()->frame(), {68, 115.5, 184, 174}},
        {"net", hud->hud_netsLayer()->frame(), {0, 405, 320, 320}},
        {"preview", hud->hud_butterflyPreviewLayer()->frame(), {0, 0, 128, 128}},
        {"museum", hud->hud_btnMuseum()->frame(), {245, 0, 65, 55}},
        {"activity", hud->hud_btnActivity()->frame(), {10, 0, 65, 55}},
        {"back", hud->hud_btnBack()->frame(), {20, 20, 70, 30}},
        {"status line", hud->hud_lblProgressBarIndicator()->frame(), {80, 27.5, 160, 27.5}},
        {"progress", hud->hud_progressLayer()->frame(), {85, 13, 150, 16}},
        {"inner bar", hud->hud_progressBarLayer()->frame(), {3, 3, 14, 10}},
        {"prompt line", hud->hud_promptLabel()->frame(), {85, 20, 150, 16}},
        {"reward display", hud->hud_lotteryDisplayView()->frame(), {130, 460, 60, 55}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frame, c.expected) << c.part;
    // The aiming box is centred in the area above the tool bar, not in the whole HUD: 405 / 2 =
    // 202.5, where the full height would give 230.
    EXPECT_EQ(hud->hud_aimingBoxView()->center(), (gfx::Point{160, 202.5}));
}

// Checks the drawing order, then the state of a fresh HUD, then two changes made to it: a disabled
// button and a full progress bar. The later steps alter the HUD, so the checks of the fresh state
// have to come before them.
TEST_F(GameViewsTest, HudStacksItsPartsAndStartsQuiet) {
    auto hud = FVCatchHUDView::create({0, 0, 320, 460});
    // Back to front in the HUD: aiming box, back button, tool bar, reward display; the layers below them.
    EXPECT_LT(indexOf(*hud, hud->hud_aimingBoxView()), indexOf(*hud, hud->hud_btnBack()));
    EXPECT_LT(indexOf(*hud, hud->hud_btnBack()), indexOf(*hud, hud->hud_toolBarView()));
    EXPECT_LT(indexOf(*hud, hud->hud_toolBarView()), indexOf(*hud, hud->hud_lotteryDisplayView()));
    // At least four views are subviews of the HUD, yet two sublayers are expected. The list must
    // therefore hold just the layers added directly, the net behind the preview.
    EXPECT_EQ(hud->layer().sublayers().size(), 2u);
    EXPECT_EQ(hud->layer().sublayers()[0], hud->hud_netsLayer());
    EXPECT_EQ(hud->layer().sublayers()[1], hud->hud_butterflyPreviewLayer());
    const auto& toolBar = *hud->hud_toolBarView();
    EXPECT_LT(indexOf(toolBar, hud->hud_btnActivity()), indexOf(toolBar, hud->hud_btnMuseum()));
    EXPECT_LT(indexOf(toolBar, hud->hud_btnMuseum()), indexOf(toolBar, hud->hud_lblProgressBarIndicator()));
    EXPECT_LT(indexOf(toolBar, hud->hud_lblProgressBarIndicator()), indexOf(toolBar, hud->hud_promptLabel()));
    // The inner bar hangs in the progress layer, so its frame {3, 3, 14, 10} is an inset from that
    // layer's corner rather than a place in the tool bar.
    EXPECT_EQ(hud->hud_progressBarLayer()->superlayer(), hud->hud_progressLayer());

    // Fresh: buttons, captions and the aiming box show; progress, preview and texts do not.
    EXPECT_TRUE(hud->hud_progressLayer()->hidden);
    EXPECT_TRUE(hud->hud_butterflyPreviewLayer()->hidden);
    EXPECT_TRUE(hud->hud_lotteryDisplayView()->isHidden());
    EXPECT_FALSE(hud->hud_aimingBoxView()->isHidden());
    EXPECT_TRUE(hud->hud_lblProgressBarIndicator()->text().empty());
    EXPECT_TRUE(hud->hud_promptLabel()->text().empty());
    EXPECT_EQ(hud->hud_btnBack()->titleForState(ui::ControlStateNormal), "返回");
    EXPECT_TRUE(hud->clipsToBounds());
    EXPECT_TRUE(hud->hud_btnMuseum()->isEnabled());
    // Takes the button's front subview as its caption. The cast is unchecked, so the caption must
    // stay the last subview; another view added over it would be read as a Label.
    const auto caption = [](const ui::Ref<ui::Button>& button) {
        return std::static_pointer_cast<ui::Label>(button->subviews().back());
    };
    EXPECT_EQ(caption(hud->hud_btnMuseum())->text(), "博物馆");
    EXPECT_EQ(caption(hud->hud_btnActivity())->text(), "最新活动");
    EXPECT_EQ(caption(hud->hud_btnActivity())->frame(), (gfx::Rect{0, 35, 60, 15}));

    // Disabling a button shows its disabled picture; the caption stays.
    hud->hud_btnMuseum()->setEnabled(false);
    // Without this check a picture that failed to load would let the next comparison pass as null
    // against null.
    ASSERT_TRUE(fvPicture("fv_btnmuseumdisable.png"));
    EXPECT_EQ(hud->hud_btnMuseum()->currentImage(), fvPicture("fv_btnmuseumdisable.png"));
    EXPECT_NE(hud->hud_btnMuseum()->currentImage(), fvPicture("fv_btnmuseum.png"));
    EXPECT_EQ(caption(hud->hud_btnMuseum())->text(), "博物馆");

    // At full width the inner bar keeps the 3-point margin on both sides of the 150-point progress
    // layer: 150 - 2 * 3 = 144.
    hud->setProgressBarWidth(kFVProgressBarFull);
    EXPECT_EQ(hud->hud_progressBarLayer()->frame(), (gfx::Rect{3, 3, 144, 10}));
}

// The reward display's layout and cycle: pictures grow in place from 5.0, bounce up from below before.
TEST_F(GameViewsTest, RewardDisplayCyclesByTheSystemVersion) {
    // Each picture owns a third of the shared cycle, with the same offsets shifted by 1/3 and 2/3:
    // the gift's 1/15 becomes 2/5 for the bonus and 11/15 for the coupon. From 5.0 the picture
    // rests inside the display with the title under it. Before that the picture rests at y 55,
    // below the 55-point display, and the title takes the top.
    const struct {
        const char* version;
        gfx::Rect picture;
        gfx::Rect title;
        const char* keyPath;
        std::vector<double> giftTimes;
        std::vector<double> bonusTimes;
        std::vector<double> couponTimes;
    } cases[] = {
        {"5.0", {10, -3, 40, 45}, {0, 37, 60, 18}, "transform.scale", {0, 1.0 / 15, 3.0 / 10, 1.0 / 3},
         {1.0 / 3, 2.0 / 5, 19.0 / 30, 2.0 / 3}, {2.0 / 3, 11.0 / 15, 29.0 / 30, 1}},
        {"4.3", {10, 55, 40, 45}, {0, 0, 60, 18}, "position.y", {0, 1.0 / 15, 1.0 / 12, 3.0 / 10, 1.0 / 3},
         {1.0 / 3, 2.0 / 5, 5.0 / 12, 19.0 / 30, 2.0 / 3}, {2.0 / 3, 11.0 / 15, 3.0 / 4, 29.0 / 30, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The version has to be set before the display is created, because the picture's frame
        // already depends on it before any launch.
        fnd::Device::current().setSystemVersion(c.version);
        auto display = FVLotteryDisplayView::create({130, 460, 60, 55});
        EXPECT_EQ(display->hud_lotterydisp_giftLayer()->frame(), c.picture);
        // The coupon on top of gift and cash.
        const auto& layers = display->layer().sublayers();
        // An ASSERT, since the lines below index up to layers[2].
        ASSERT_EQ(layers.size(), 3u);
        EXPECT_EQ(layers[0], display->hud_lotterydisp_bonusLayer());
        EXPECT_EQ(layers[2], display->hud_lotterydisp_saleLayer());

        display->launchBounces();
        EXPECT_EQ(display->hud_lotterydisp_lblTitle()->text(), kFVStrugglingText);
        EXPECT_EQ(display->hud_lotterydisp_lblTitle()->frame(), c.title);
        const struct {
            ui::Ref<ui::Layer> layer;
            const char* key;
            // A reference into the cases table, which outlives this array. A temporary vector must
            // not be bound here.
            const std::vector<double>& times;
        } runs[] = {{display->hud_lotterydisp_giftLayer(), "giftBounceAnimation", c.giftTimes},
                    {display->hud_lotterydisp_bonusLayer(), "bonusBounceAnimation", c.bonusTimes},
                    {display->hud_lotterydisp_saleLayer(), "couponBounceAnimation", c.couponTimes}};
        for (const auto& run : runs) {
            // The cast gives null both when nothing runs under the key and when the animation is
            // of another kind; the ASSERT stops the test before the pointer is used.
            auto animation = std::dynamic_pointer_cast<ui::KeyframeAnimation>(run.layer->animationForKey(run.key));
            ASSERT_TRUE(animation) << run.key;
            EXPECT_EQ(animation->keyPath, c.keyPath);
            // The three runs stay in turn because they share one duration and repeat without end.
            // With different durations the thirds would drift apart and the pictures would
            // overlap.
            EXPECT_DOUBLE_EQ(animation->duration, kFVBounceCycle);
            EXPECT_TRUE(std::isinf(animation->repeatCount));
            EXPECT_FALSE(animation->autoreverses);
            // The sizes must match before the loop indexes keyTimes by the expected count.
            ASSERT_EQ(animation->keyTimes.size(), run.times.size()) << run.key;
            for (std::size_t i = 0; i < run.times.size(); ++i)
                EXPECT_DOUBLE_EQ(animation->keyTimes[i], run.times[i]) << run.key << " " << i;
            EXPECT_EQ(animation->values.size(), run.times.size());
        }
        // Below 5.0 the values are the rest position and the heights above it.
        if (std::string(c.keyPath) == "position.y") {
            auto gift = std::dynamic_pointer_cast<ui::KeyframeAnimation>(
                display->hud_lotterydisp_giftLayer()->animationForKey("giftBounceAnimation"));
            // The gift's heights are measured from the bonus layer's rest position, so this also
            // pins that the two rest at the same y. A rise of 48 takes the picture's top from 55
            // to 7, and the last value brings it back to rest at 1/3 of the cycle.
            const double a = display->hud_lotterydisp_bonusLayer()->position.y;
            EXPECT_EQ(std::get<double>(gift->values[1]), a - 48);
            EXPECT_EQ(std::get<double>(gift->values[4]), a);
        }
    }
}

// Takes one display through launch, relaunch, plain stop, failed stop and launch again. Each step
// starts from the state the previous one left, so the order matters.
TEST_F(GameViewsTest, RewardDisplayStopsRestartsAndFails) {
    auto display = FVLotteryDisplayView::create({130, 460, 60, 55});
    const auto pictures = {display->hud_lotterydisp_saleLayer(), display->hud_lotterydisp_giftLayer(),
                           display->hud_lotterydisp_bonusLayer()};
    display->launchBounces();
    // Launching again replaces the three runs under the same keys.
    auto first = display->hud_lotterydisp_giftLayer()->animationForKey("giftBounceAnimation");
    display->launchBounces();
    // Holding the first animation in a variable keeps it alive, so the new one can't be given the
    // same address and a plain pointer comparison is enough to tell them apart.
    EXPECT_NE(display->hud_lotterydisp_giftLayer()->animationForKey("giftBounceAnimation"), first);
    EXPECT_EQ(display->hud_lotterydisp_giftLayer()->animationKeys().size(), 1u);

    // A plain stop removes the animations but leaves the pictures visible and the text as it was.
    display->stopBouncesWithFailed(false);
    for (const auto& layer : pictures) {
        EXPECT_TRUE(layer->animationKeys().empty());
        EXPECT_FALSE(layer->hidden);
    }
    EXPECT_EQ(display->hud_lotterydisp_lblTitle()->text(), kFVStrugglingText);

    display->launchBounces();
    // A failed stop also hides the pictures and gives the title the display's whole 60 x 55 area,
    // so that the longer message can wrap over up to three lines.
    display->stopBouncesWithFailed(true);
    EXPECT_EQ(display->hud_lotterydisp_lblTitle()->text(), kFVEscapedText);
    EXPECT_EQ(display->hud_lotterydisp_lblTitle()->frame(), (gfx::Rect{0, 0, 60, 55}));
    EXPECT_EQ(display->hud_lotterydisp_lblTitle()->numberOfLines(), 3);
    for (const auto& layer : pictures)
        EXPECT_TRUE(layer->hidden);

    // A restart after the failure shows the pictures and the struggling text on its 18-point line again.
    display->launchBounces();
    EXPECT_EQ(display->hud_lotterydisp_lblTitle()->text(), kFVStrugglingText);
    EXPECT_EQ(display->hud_lotterydisp_lblTitle()->frame().height(), 18);
    for (const auto& layer : pictures)
        EXPECT_FALSE(layer->hidden);
}

// Reads the strokes back from a recording context and checks their order, pen and points.
TEST_F(GameViewsTest, AimingBoxStrokesFourBracketsTwice) {
    // Both sizes expect the same points: the brackets have fixed coordinates and do not follow the
    // bounds of the view.
    for (gfx::Rect bounds : {gfx::Rect{0, 0, 184, 174}, gfx::Rect{0, 0, 60, 40}}) {
        auto box = FVAimingBoxView::create(bounds);
        gfx::RecordingContext ctx({184, 174});
        box->drawRect(ctx, box->bounds());
        const auto strokes = ctx.operationsOfKind(gfx::RecordedOperation::Kind::Stroke);
        ASSERT_EQ(strokes.size(), 2u);
        const struct {
            double width;
            // The wider half-transparent black goes first and the white over it, which leaves a
            // dark edge of (7 - 5) / 2 = 1 point on each side. In the reverse order the black
            // would cover the white.
            gfx::Color colour;
        } passes[] = {{7, gfx::Color::black().withAlpha(0.5)}, {5, gfx::Color::whiteColor()}};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(strokes[i].state.stroke.width, passes[i].width);
            EXPECT_EQ(strokes[i].state.strokeColor, passes[i].colour);
            // Square caps extend the ends by half the pen width, 3.5 and 2.5 points, so the dark
            // edge is 1 point wide at the bracket ends too.
            EXPECT_EQ(strokes[i].state.stroke.cap, gfx::LineCap::Square);
            std::vector<gfx::Point> points;
            // One point per element is enough because the brackets consist of moves and straight
            // lines.
            for (const auto& element : strokes[i].path.elements())
                points.push_back(element.points[0]);
            // Three points to a bracket, with arms of 19 - 4 = 15 points, in the order top left,
            // top right, bottom left, bottom right. The corners lie 4 points in from a 184 x 174
            // box: 184 - 4 = 180 and 174 - 4 = 170.
            const std::vector<gfx::Point> expected = {{19, 4},    {4, 4},     {4, 19},   {165, 4},
                                                      {180, 4},   {180, 19},  {4, 155},  {4, 170},
                                                      {19, 170},  {165, 170}, {180, 170}, {180, 155}};
            EXPECT_EQ(points, expected);
        }
    }
}

TEST_F(GameViewsTest, PromptShowsAndDismissesAnyNumberOfTimes) {
    auto prompt = FVFirstPagePromptView::create({0, 0, 120, 120});
    // The picture is centred across the prompt, (120 - 45) / 2 = 37.5, and the label fills the 45
    // points left under its 75.
    EXPECT_EQ(prompt->promptImageView()->frame(), (gfx::Rect{37.5, 0, 45, 75}));
    EXPECT_EQ(prompt->promptLabel()->frame(), (gfx::Rect{0, 75, 120, 45}));
    EXPECT_EQ(prompt->promptLabel()->text(), kFVPromptText);
    EXPECT_EQ(prompt->promptImageView()->animationImages().size(), 2u);
    // Two pictures in 0.8 s, so each shows for 0.4 s.
    EXPECT_DOUBLE_EQ(prompt->promptImageView()->animationDuration(), 0.8);
    EXPECT_FALSE(prompt->promptImageView()->isAnimating());

    // Dismissing a prompt that is not shown does nothing.
    prompt->dismiss();
    EXPECT_FALSE(prompt->superview());

    auto host = ui::View::create({0, 0, 320, 460});
    // The centre is set once, before the first show, and must survive both rounds.
    prompt->setCenter({160, 202.5});
    // The second round proves that a dismissed prompt can be shown again, with its animation
    // restarted.
    for (int round = 0; round < 2; ++round) {
        prompt->showsInView(host);
        EXPECT_EQ(prompt->superview(), host);
        EXPECT_TRUE(prompt->promptImageView()->isAnimating());
        EXPECT_EQ(prompt->center(), (gfx::Point{160, 202.5})) << "the prompt keeps the centre its owner gave it";
        prompt->dismiss();
        // A second dismissal in a row must leave the prompt detached and do no harm.
        prompt->dismiss();
        EXPECT_FALSE(prompt->superview());
        EXPECT_FALSE(prompt->promptImageView()->isAnimating());
        EXPECT_TRUE(host->subviews().empty());
    }
}

}  // namespace
}  // namespace zm::ar
