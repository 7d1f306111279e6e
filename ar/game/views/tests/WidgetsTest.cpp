// The loading bezel and the empty-area placeholder, the reward ticket's perforated card, engraved fringe and
// tap, and the info bar with its tip.

#include "ar/game/views/FVWidgets.h"

#include "platform/foundation/Device.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zm::ar {
namespace {

// Fixture for the widget tests. It resets the shared Device's version around each test, because
// the info bar test changes it.
class WidgetsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        fnd::Device::current().setSystemVersion("6.0");
    }
    void TearDown() override {
        fnd::Device::current().setSystemVersion("6.0");
        ScreenTest::TearDown();
    }
    // The points a path goes through (ends of lines and curves), in order.
    static std::vector<gfx::Point> ends(const gfx::Path& path) {
        std::vector<gfx::Point> points;
        for (const auto& element : path.elements()) {
            // A curve stores its two control points before its end, so the end is points[2]. Moves
            // and lines hold their single point at index 0, and a Close adds none.
            if (element.kind == gfx::Path::Kind::Curve)
                points.push_back(element.points[2]);
            else if (element.kind != gfx::Path::Kind::Close)
                points.push_back(element.points[0]);
        }
        return points;
    }
};

TEST_F(WidgetsTest, BezelWithAndWithoutTitle) {
    auto titled = FVBezelView::initWithTitle(std::string(kFVLoadingTitle));
    EXPECT_EQ(titled->frame(), (gfx::Rect{0, 0, 120, 60}));
    ASSERT_TRUE(titled->lbl());
    EXPECT_EQ(titled->lbl()->text(), "正在努力加载中...");
    // The label runs 30 points past the bezel's right edge, from 35 to 150.
    EXPECT_EQ(titled->lbl()->frame(), (gfx::Rect{35, 0, 115, 60}));
    EXPECT_EQ(titled->lbl()->font().pointSize(), 14);
    // The spinner stands at half the titled bezel's height, 60 / 2 = 30, and left of the label,
    // which starts at 35. In the plain bezel it takes the middle, (40, 40).
    EXPECT_EQ(titled->activityIndicator()->center(), (gfx::Point{10, 30}));
    EXPECT_EQ(titled->subviews().back(), titled->activityIndicator()) << "the spinner over the label";
    EXPECT_FALSE(titled->activityIndicator()->isAnimating());
    EXPECT_FALSE(titled->superview());

    // Without a title no label is made at all, so lbl() is null and callers have to check it
    // before use.
    auto plain = FVBezelView::initWithTitle(std::nullopt);
    EXPECT_EQ(plain->frame(), (gfx::Rect{0, 0, 80, 80}));
    EXPECT_FALSE(plain->lbl());
    EXPECT_EQ(plain->activityIndicator()->center(), (gfx::Point{40, 40}));

    // Shown, dismissed and shown again on top; dismissing a bezel not shown does nothing; no view: nothing.
    auto host = ui::View::create({0, 0, 320, 460});
    plain->dismiss();
    EXPECT_FALSE(plain->superview());
    plain->showsInView(nullptr);
    EXPECT_FALSE(plain->superview());
    titled->setCenter({160, 230});
    for (int round = 0; round < 2; ++round) {
        // A new view goes in front before each show. That way the bezel being last in the list
        // proves that showing puts it on top, in the second round as well as the first.
        host->addSubview(ui::View::create({0, 0, 10, 10}));
        titled->showsInView(host);
        EXPECT_EQ(host->subviews().back(), titled);
        EXPECT_TRUE(titled->activityIndicator()->isAnimating());
        EXPECT_EQ(titled->center(), (gfx::Point{160, 230}));
        titled->dismiss();
        EXPECT_FALSE(titled->superview());
        EXPECT_FALSE(titled->activityIndicator()->isAnimating());
    }
}

// Types 1 to 3 have messages. Any other type is treated differently by the two calls: creation
// leaves the text empty, while rendering again keeps the text already there.
TEST_F(WidgetsTest, ExceptionViewMessages) {
    // 0 and 4 are the neighbours just outside the range of types with a message.
    const struct {
        int type;
        const char* message;
    } cases[] = {{1, "亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧"}, {2, "精彩活动即将呈现"}, {3, "亲，您还未抓到蝴蝶"},
                 {0, ""},
                 {4, ""}};
    for (const auto& c : cases) {
        auto view = FVExceptionView::initWithExceptionTypeAndFrame(c.type, {0, 0, 320, 200});
        EXPECT_EQ(view->mainTitle()->text(), c.message) << c.type;
        EXPECT_EQ(view->mainTitle()->frame(), (gfx::Rect{0, 0, 320, 200}));
        EXPECT_EQ(view->mainTitle()->numberOfLines(), 5);
        EXPECT_EQ(view->mainTitle()->font().pointSize(), 18);
    }
    // Starts from an empty text, so the message seen after type 3 can only come from rendering
    // again; type 7 must then leave it alone.
    auto view = FVExceptionView::initWithExceptionTypeAndFrame(0, {0, 0, 320, 200});
    view->re_renderWithExceptionType(3);
    EXPECT_EQ(view->mainTitle()->text(), "亲，您还未抓到蝴蝶");
    view->re_renderWithExceptionType(7);
    EXPECT_EQ(view->mainTitle()->text(), "亲，您还未抓到蝴蝶") << "another type keeps the message";
    view->re_renderWithSpecifiedTitle("随便什么");
    EXPECT_EQ(view->mainTitle()->text(), "随便什么");
}

// Counts the taps that reach the delegate. The test owns it through a shared_ptr, which lets it
// end the delegate's life while the ticket still exists.
class TicketTaps : public FVLotteryTicketViewDelegate {
public:
    void pushActivityDetailViewController() override { ++taps; }
    int taps = 0;
};

TEST_F(WidgetsTest, TicketCardPartsAndTaps) {
    auto delegate = std::make_shared<TicketTaps>();
    auto ticket = FVLotteryTicketView::initWithDelegate(delegate);
    EXPECT_EQ(ticket->frame(), (gfx::Rect{0, 0, 270, 200}));
    EXPECT_FALSE(ticket->clipsToBounds());
    EXPECT_EQ(ticket->lblActivityName()->frame(), (gfx::Rect{25, 10, 220, 40}));
    EXPECT_EQ(ticket->lblExpiredDate()->frame(), (gfx::Rect{20, 160, 140, 25}));
    EXPECT_EQ(ticket->lblLotteryTitle()->frame(), (gfx::Rect{105, 52, 150, 100}));
    // The picture and the rules of the fringe share the same span, from x 20 to 20 + 230 = 250.
    EXPECT_EQ(ticket->lotteryImgLayer()->frame(), (gfx::Rect{20, 57, 230, 90}));
    EXPECT_EQ(ticket->btnDescription()->frame(), (gfx::Rect{170, 160, 66, 26}));
    EXPECT_EQ(ticket->btnDescription()->titleForState(ui::ControlStateNormal), "活动说明");
    EXPECT_TRUE(ticket->indicator()->isHidden());
    EXPECT_EQ(ticket->indicator()->center(), (gfx::Point{135, 100}));
    EXPECT_EQ(ticket->subviews().back(), ticket->btnDescription());

    // The perforated edge: 26 half notches and a quarter notch at each corner, the last one at (0, 200).
    const auto& card = *ticket->cardLayer();
    EXPECT_EQ(card.lineWidth, 0.5) << "a hairline on a screen of scale 2";
    const auto points = ends(card.path);
    // The checks below read points[0] to points[2] and the one before the last, so a shorter path
    // has to stop the test here.
    ASSERT_GE(points.size(), 4u);
    EXPECT_EQ(points[0], (gfx::Point{0, 0}));
    EXPECT_EQ(points[1], (gfx::Point{270, 0}));
    // The outline runs clockwise from the top left. It leaves the right side at 200 - 3 = 197,
    // where the corner notch begins, follows the notches leftwards and goes up the left side.
    EXPECT_EQ(points[2], (gfx::Point{270, 197}));
    EXPECT_EQ(points.back(), (gfx::Point{0, 0}));
    const gfx::Point beforeLast = points[points.size() - 2];
    // The points at the notches are computed, so they are compared with a tolerance of 1e-9
    // instead of exactly.
    EXPECT_NEAR(beforeLast.x, 0, 1e-9);
    EXPECT_NEAR(beforeLast.y, 197, 1e-9) << "the outline returns from (0, 197)";
    // Each notch's deepest point, 3 points into the card, on every tenth point of the edge.
    const auto reaches = [&](gfx::Point target) {
        return std::any_of(points.begin(), points.end(), [&](const gfx::Point& p) {
            return std::abs(p.x - target.x) < 1e-9 && std::abs(p.y - target.y) < 1e-9;
        });
    };
    // The 270-point edge holds 27 steps of 10 points, which leaves 26 places between the corners:
    // k = 1 is at x 260 and k = 26 at x 10.
    for (int k = 1; k <= 26; ++k)
        EXPECT_TRUE(reaches({270.0 - 10 * k, 197})) << k;
    EXPECT_TRUE(reaches({267, 200})) << "the quarter notch at the right corner";
    // The notches must cut into the card: one curving the other way would reach below y 200.
    for (const auto& p : points)
        EXPECT_TRUE(p.y >= 0 && p.y <= 200) << p.x << "," << p.y;

    // A tap on the ticket or on its button reaches the delegate; without one it does nothing.
    ticket->btnDescription()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(delegate->taps, 1);
    // With the delegate cleared, the tap must neither crash nor reach the old delegate, so the
    // count stays at 1.
    ticket->setTicketDelegate({});
    ticket->btnDescription()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(delegate->taps, 1);
    ticket->setTicketDelegate(delegate);
    // This drops the last owning reference. If the ticket held the delegate strongly,
    // ticketDelegate() below would still return it.
    delegate.reset();
    ticket->btnDescription()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(ticket->ticketDelegate()) << "the ticket does not keep its delegate alive";
}

// Expects six strokes in a fixed order: the outline around the name first, then the five thin
// rules.
TEST_F(WidgetsTest, FringeRulesAndCorners) {
    auto fringe = FVLotteryTicketFringeView::create({0, 0, 270, 200});
    gfx::RecordingContext ctx({270, 200});
    fringe->drawRect(ctx, fringe->bounds());
    const auto strokes = ctx.operationsOfKind(gfx::RecordedOperation::Kind::Stroke);
    ASSERT_EQ(strokes.size(), 6u);
    EXPECT_EQ(strokes[0].state.stroke.width, 2);
    EXPECT_EQ(strokes[0].state.strokeColor, gfx::Color::rgba(0.71, 0.71, 0.68, 0.8));
    const auto outline = ends(strokes[0].path);
    EXPECT_EQ(outline.front(), (gfx::Point{25, 10}));
    // A grey rule with a white one 1 point below it gives the engraved look. The pairs run under
    // the name, which ends at y 50, and under the picture, which ends at 147. The upright rule at
    // 160.5 stands between the expiry date, ending at 160, and the button, starting at 170.
    const struct {
        gfx::Point from, to;
        gfx::Color colour;
    } rules[] = {
        {{20, 50.5}, {250, 50.5}, gfx::Color::rgba(0.87, 0.87, 0.81, 1)},
        {{20, 51.5}, {250, 51.5}, gfx::Color::whiteColor()},
        {{20, 154.5}, {250, 154.5}, gfx::Color::rgba(0.87, 0.87, 0.81, 1)},
        {{20, 155.5}, {250, 155.5}, gfx::Color::whiteColor()},
        {{160.5, 160}, {160.5, 185}, gfx::Color::rgba(0.87, 0.87, 0.81, 1)},
    };
    for (std::size_t i = 0; i < std::size(rules); ++i) {
        // strokes[0] is the outline, so rule i is stroke i + 1. Comparing whole vectors also
        // proves that a rule has exactly two points.
        EXPECT_EQ(ends(strokes[i + 1].path), (std::vector<gfx::Point>{rules[i].from, rules[i].to})) << i;
        EXPECT_EQ(strokes[i + 1].state.strokeColor, rules[i].colour) << i;
        EXPECT_EQ(strokes[i + 1].state.stroke.width, 0.5) << i;
    }
}

TEST_F(WidgetsTest, InfoBarTipAndLabel) {
    // The outline must be the same on both systems; just the fill differs.
    for (const char* version : {"4.3", "6.0"}) {
        fnd::Device::current().setSystemVersion(version);
        auto bar = FVButterflyInfoView::create({0, 0, 320, 36});
        EXPECT_EQ(bar->lblInfo()->frame(), (gfx::Rect{0, 0, 320, 30}));
        EXPECT_EQ(bar->subviews().back(), bar->lblInfo());
        const auto points = ends(bar->barLayer()->path);
        // The top and the sides lie 2 points outside the 320-point bar, so inside it the visible
        // edge is the bottom one. The tip is centred at 320 / 2 = 160, 12 points wide from 154 to
        // 166, and drops 6 points from the body's edge at 30 to the bar's full height of 36.
        EXPECT_EQ(points, (std::vector<gfx::Point>{{-2, -2}, {322, -2}, {322, 30}, {166, 30}, {160, 36}, {154, 30},
                                                   {-2, 30}, {-2, -2}}))
            << version;
        // The conversion to std::string makes this compare characters; two const char pointers
        // would compare addresses.
        const bool textured = std::string(version) == "6.0";
        EXPECT_EQ(bar->barLayer()->fillColor->alpha(), textured ? 0.5 : 0.65) << version;
        EXPECT_EQ(bar->barLayer()->shadowOffset, (gfx::Size{0, -6}));
    }
}

}  // namespace
}  // namespace zm::ar
