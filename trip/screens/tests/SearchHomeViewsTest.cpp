// The search home's views: the drag-to-swap switcher, the discount strip and its cards.

#include "TripScreenTestSupport.h"

#include "platform/graphics/TextMetrics.h"
#include "trip/screens/ZMSearchHomeViews.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMCitySwitcherView;
using zm::ZMFlightHotListView;
using zm::ZMHotFlight;
using zm::ZMHotFlightPrice;

rt::Ref<ZMHotFlight> route(const std::string& from, const std::string& to, int prices) {
    auto hot = std::make_shared<ZMHotFlight>();
    hot->setDepartCityName(from);
    hot->setArriveCityName(to);
    for (int i = 0; i < prices; ++i) {
        auto price = std::make_shared<ZMHotFlightPrice>();
        // The day is made by adding one digit to "2012-06-1", so i may go no higher than 6, which
        // gives the 19th. The tests here ask for at most three prices.
        price->departDate = "2012-06-1" + std::to_string(3 + i);
        // Fares rise by one from 450, so the text on a card tells which price it was made from.
        price->price = fnd::Value(450 + i);
        price->discount = fnd::Value(3.5);
        hot->priceArray.push_back(price);
    }
    return hot;
}

class SearchHomeViewsTest : public TripScreenTest {
  protected:
    void SetUp() override {
        TripScreenTest::SetUp();
        // The frame puts the centre at y 51 + 22 = 73. The limits apply to the centre, so the view
        // starts at the top one and can travel 117 - 73 = 44 points.
        m_switcher = ZMCitySwitcherView::create({10, 51, 300, 44});
        m_switcher->setTopLimit(73);
        m_switcher->setBottomLimit(117);
        m_switcher->setTapBlock([this] { ++taps; });
        m_switcher->setSwitchFinishBlock([this] { ++switches; });
        m_switcher->setTouchBeganBlock([this] { ++began; });
        m_window->addSubview(m_switcher);
    }
    // A finger put on the switcher, moved down by dy in steps, then lifted (or cancelled).
    void dragBy(double dy, bool cancel = false) {
        ui::Event event;
        const gfx::Point start{100, 73};
        m_switcher->touchesBegan({ui::Touch{start, m_switcher}}, event);
        // The move comes in two parts, so the distance must be measured from where the finger went
        // down. Measured from the previous event, a drag of 22 would count as 11.
        m_switcher->touchesMoved({ui::Touch{{100, start.y + dy / 2}, m_switcher}}, event);
        m_switcher->touchesMoved({ui::Touch{{100, start.y + dy}, m_switcher}}, event);
        // Both endings pass no touches, so the switcher has to decide by the last position it was
        // moved to.
        if (cancel)
            m_switcher->touchesCancelled({}, event);
        else
            m_switcher->touchesEnded({}, event);
    }

    rt::Ref<ZMCitySwitcherView> m_switcher;
    int taps = 0, switches = 0, began = 0;
};

TEST_F(SearchHomeViewsTest, SwitcherTapsSwapsOrSnapsBackByTheDistanceDragged) {
    struct Case {
        double dy;
        bool cancel;
        int taps, switches;
        double restingY;
    };
    // A drag under 10 points is a tap. From 22, half of the 44 points of travel, it is a switch,
    // and between the two nothing happens. The drag of 60 would put the centre at 133 and is held
    // at 117.
    const Case cases[] = {
        {0, false, 1, 0, 73},    // a plain touch is a tap
        {9, false, 1, 0, 73},    // a small drag is still a tap, and snaps back
        {10, false, 0, 0, 73},   // 10 to 21 points: back without anything
        {21, false, 0, 0, 73},
        {22, false, 0, 1, 117},  // half the range: to the bottom, then the switch
        {60, false, 0, 1, 117},  // limited to the bottom
        {30, true, 0, 1, 117},   // cancelled past half: snaps back, then still goes down and switches
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        taps = switches = 0;
        // A switch leaves the view resting at the bottom, so each case puts it back to the top
        // before it starts.
        m_switcher->setCenter({160, 73});
        dragBy(c.dy, c.cancel);
        EXPECT_EQ(taps, c.taps);
        // The tap is reported as soon as the finger lifts, but the switch only after the slide.
        // The counters are therefore read once before the clock moves and once after 0.6 seconds.
        EXPECT_EQ(switches, 0) << "the switch waits for the slide to the bottom";
        ui::testing::advance(0.6);
        EXPECT_EQ(switches, c.switches);
        EXPECT_EQ(m_switcher->center().y, c.restingY);
        EXPECT_EQ(m_switcher->center().x, 160);
    }
    // Unlike the other counters, this one is not reset between cases: seven cases give one report
    // each, cancelled or not.
    EXPECT_EQ(began, 7);
}

TEST_F(SearchHomeViewsTest, SwitcherArrowFlashesWhileTheFingerIsDown) {
    ui::Event event;
    EXPECT_EQ(m_switcher->stateCounter(), 0);
    m_switcher->touchesBegan({ui::Touch{{100, 73}, m_switcher}}, event);
    // The counter is 0 at rest. The touch sets it to 1 at once, and each half second then swaps it
    // between 1 and 2.
    EXPECT_EQ(m_switcher->stateCounter(), 1);
    ui::testing::advance(0.5);
    EXPECT_EQ(m_switcher->stateCounter(), 2);
    ui::testing::advance(0.5);
    EXPECT_EQ(m_switcher->stateCounter(), 1);
    m_switcher->touchesEnded({}, event);
    EXPECT_EQ(m_switcher->stateCounter(), 0);
    EXPECT_FALSE(m_switcher->isFlashing());
    // A timer still running would have ticked twice in this second and moved the counter off 0.
    ui::testing::advance(1);
    EXPECT_EQ(m_switcher->stateCounter(), 0) << "the timer is gone";
    m_switcher->setArrowPosX(200);
    // The position is in the switcher's own coordinates; 22 is half of its height of 44.
    EXPECT_EQ(m_switcher->arrowImageView()->center(), (gfx::Point{200, 22}));
}

TEST_F(SearchHomeViewsTest, CardShowsTheRoutesFirstPrice) {
    // The route has two prices, 450 and 451, so the texts below show that the first one is used.
    auto card = zm::ZMHotFlightView::initWithHotFlight(*route("杭州", "北京", 2));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cityInfo()->text(), "杭州-北京");
    EXPECT_EQ(card->price()->text(), "¥450");
    EXPECT_EQ(card->discount()->text(), "(3.5折)");
    EXPECT_EQ(card->departDate()->text(), "2012-06-13");
    EXPECT_DOUBLE_EQ(card->width(), gfx::widthOfText("杭州-北京", gfx::Font::systemFont(16)) + 20);
    // The card is not in a window here, so its layout is called directly before the frames are
    // read.
    card->layoutSubviews();
    EXPECT_EQ(card->actionBtn()->frame(), gfx::Rect(0, 0, card->width(), 80));
    EXPECT_EQ(card->price()->frame(), gfx::Rect(0, 25, card->width(), 18));
    // Callers must expect null for a route without prices; the strip leaves such a route out.
    EXPECT_FALSE(zm::ZMHotFlightView::initWithHotFlight(*route("杭州", "上海", 0))) << "no price, no card";
}

class TappedCards : public zm::FlightHotListEventDelegate {
  public:
    void handleHotListClickEvent(ui::Button& button) override { tags.push_back(button.tag()); }
    std::vector<int> tags;
};

TEST_F(SearchHomeViewsTest, StripLaysCardsTenPointsApartAndReportsTheRouteIndex) {
    auto strip = ZMFlightHotListView::create({0, 0, 320, 100});
    m_window->addSubview(strip);
    // The test keeps its own reference for as long as the strip may report taps, and reads the
    // tags from it afterwards.
    auto delegate = std::make_shared<TappedCards>();
    strip->setEventDelegate(delegate);
    // The route without a price stands in the middle on purpose: the last card is then second on
    // the strip but third among the routes, so its tag must be 2 and not 1.
    strip->setFlightArray({route("杭州", "北京", 1), route("杭州", "上海", 0), route("杭州", "乌鲁木齐", 3)});
    const auto& cards = strip->localSubViews();
    ASSERT_EQ(cards.size(), 2u) << "the route without a price has no card";
    EXPECT_EQ(cards[0]->frame(), gfx::Rect(10, 10, cards[0]->width(), 80));
    EXPECT_DOUBLE_EQ(cards[1]->frame().x(), 10 + cards[0]->width() + 10);
    // The content ends at the right edge of the last card, without a further gap of 10.
    EXPECT_EQ(strip->contentSize(), (gfx::Size{cards[1]->frame().maxX(), 100}));
    // The buttons get their frames in layout, so it has to run before they are tapped.
    layout();
    ui::testing::tap(*cards[1]->actionBtn());
    ui::testing::tap(*cards[0]->actionBtn());
    EXPECT_EQ(delegate->tags, (std::vector<int>{2, 0})) << "tags are the routes' indices";

    strip->setFlightArray({});
    EXPECT_TRUE(strip->localSubViews().empty());
    EXPECT_EQ(strip->contentSize().width, 0);
    EXPECT_TRUE(ui::testing::findViewsOfClass(*strip, "ZMHotFlightView").empty()) << "old cards removed";
}

TEST_F(SearchHomeViewsTest, AutomaticScrollingMovesTenPointsAndRecyclesCardsThatLeftAtTheLeft) {
    auto strip = ZMFlightHotListView::create({0, 0, 320, 100});
    m_window->addSubview(strip);
    strip->setFlightArray({route("北京", "上海", 1), route("北京", "广州", 1), route("北京", "深圳", 1)});
    strip->startAutoScrolling();
    ui::testing::advance(1);
    EXPECT_EQ(strip->contentOffset().x, 0) << "fewer than four cards do not scroll";

    std::vector<rt::Ref<ZMHotFlight>> routes;
    for (const char* city : {"上海", "广州", "深圳", "成都", "重庆", "昆明"})
        routes.push_back(route("北京", city, 1));
    // The earlier start had no effect with three cards, so scrolling is started again once six are
    // in place.
    strip->setFlightArray(routes);
    strip->startAutoScrolling();
    // Each of these two advances is long enough for just one step of 10 points.
    ui::testing::advance(0.17);
    EXPECT_EQ(strip->contentOffset().x, 10);
    ui::testing::advance(0.16);
    EXPECT_EQ(strip->contentOffset().x, 20);
    strip->stopAutoScrolling();
    // Stopping does not take back the step already waiting, so the offset goes from 20 to 30. The
    // long wait shows that this step does not arm another.
    ui::testing::advance(1);
    EXPECT_EQ(strip->contentOffset().x, 30) << "the armed step runs, then the chain ends";

    // Past three cards, the fourth cut by more than 10 points: the first three move to the end.
    const auto fourth = strip->localSubViews()[3];
    // This leaves the fourth card 15 points past the left edge, more than the 10 required.
    strip->setContentOffset({fourth->frame().x() + 15, 0});
    const double before = fourth->frame().x() - strip->contentOffset().x;
    ASSERT_TRUE(strip->doRecycle());
    EXPECT_EQ(strip->localSubViews().front(), fourth);
    EXPECT_EQ(fourth->frame().x(), 10);
    // The card moves to x 10 and the offset must drop by the same amount, to 25. Its distance from
    // the edge stays at -15, so the jump cannot be seen.
    EXPECT_DOUBLE_EQ(fourth->frame().x() - strip->contentOffset().x, before) << "the visible cards stay put";
    EXPECT_FALSE(strip->doRecycle()) << "nothing more to move";
}

}  // namespace
}  // namespace tripscreentest
