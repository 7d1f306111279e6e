// The 30-day price trend: chart geometry, fare-less days, the cursor, the date strip and the day's search.

#include "TripScreenTestSupport.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/AlertView.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/screens/ZMFlightTrendViewController.h"
#include "trip/service/ZMFlightForms.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMFlightTrendView;
using zm::ZMHotFlightPrice;

// Days from 2012-06-12 (a Tuesday) on, with these fares.
std::vector<rt::Ref<ZMHotFlightPrice>> days(const std::vector<double>& fares) {
    std::vector<rt::Ref<ZMHotFlightPrice>> records;
    const fnd::DateFormatter format("yyyy-MM-dd");
    for (std::size_t i = 0; i < fares.size(); ++i) {
        auto record = std::make_shared<ZMHotFlightPrice>();
        // The start value is midnight of 12 June at UTC+8 and each step adds one full day, so the
        // strings are consecutive dates when the formatter works in that zone. Read as UTC, the
        // same instant still falls on 11 June, which would shift the dates and Monday labels
        // expected below.
        record->departDate = format.stringFromDate(fnd::Date(1339430400 + 86400.0 * static_cast<double>(i)));
        record->price = fnd::Value(fares[i]);
        // The discount follows from the fare, so a test can foresee its text: 520 gives 5.2, shown
        // as 5.2折 on the screen.
        record->discount = fnd::Value(fares[i] / 100);
        records.push_back(record);
    }
    return records;
}

class FlightTrendTest : public TripScreenTest {
  protected:
    ui::Ref<ZMFlightTrendView> chart(const std::vector<double>& fares) {
        auto view = ZMFlightTrendView::create({0, 45, 320, 190});
        // The block is set before the values because setValues() already picks a day and reports
        // it. Set afterwards, it would miss that first index.
        view->setSelectedBlock([this](std::size_t index) { selected.push_back(index); });
        view->setValues(days(fares));
        return view;
    }
    // Indices reported by the charts made through chart(), in order. They pile up over a whole
    // test, so one that cares only about later touches clears the list first.
    std::vector<std::size_t> selected;
};

TEST_F(FlightTrendTest, ThirtyDaysSpanTheChartWithTheCheapestTwentyAboveTheBottom) {
    std::vector<double> fares;
    for (int i = 0; i < 30; ++i)
        fares.push_back(600 + (i * 37) % 400);
    // The generated fares lie between 600 and 999, so 420 and 1200 are certain to be the extremes.
    // The tie between days 7 and 19 shows which of two equal days the cursor takes.
    fares[7] = 420;  // the cheapest, twice
    fares[19] = 420;
    fares[12] = 1200;  // the dearest
    auto view = chart(fares);
    ASSERT_TRUE(view->hasTrend());
    const auto& points = view->points();
    ASSERT_EQ(points.size(), 30u);
    EXPECT_DOUBLE_EQ(points.front().x, 6);
    EXPECT_NEAR(points.back().x, 314, 1e-9);
    // Thirty days make 29 steps across the 308 points left between the side margins of 6, so the
    // last point lands at 6 + 308 = 314.
    EXPECT_DOUBLE_EQ(view->dx(), 308.0 / 29);
    // Heights are in the chart's own coordinates: 190 - 20 = 170. The 45 in its frame's origin
    // plays no part.
    EXPECT_DOUBLE_EQ(points[7].y, 190 - 20);
    EXPECT_DOUBLE_EQ(points[12].y, 50);
    EXPECT_EQ(view->currentCursor(), 7u) << "the first cheapest day";
    EXPECT_EQ(view->cursorView()->pos(), points[7]);
    // Exactly one report is expected, so setting the values must not announce the same day twice.
    EXPECT_EQ(selected, std::vector<std::size_t>{7});
    ASSERT_EQ(view->priceLabels().size(), 3u);
    EXPECT_EQ(view->priceLabels()[0]->text(), "¥1200");
    EXPECT_EQ(view->priceLabels()[2]->text(), "¥420");
    // The label of the lowest fare is 10 high and ends at 160 + 10 = 170, the height of the
    // cheapest points.
    EXPECT_EQ(view->priceLabels()[2]->frame(), gfx::Rect(0, 160, 308, 10));
}

TEST_F(FlightTrendTest, FareLessDaysLeaveGapsAndDoNotLowerTheMinimumOrTheAverage) {
    auto view = chart({500, 0, 300, 0, 700});
    ASSERT_EQ(view->points().size(), 3u);
    // Five days give four steps of 77, counted with the fare-less days. The three points therefore
    // stand at 6, 160 and 314.
    const double dx = 308.0 / 4;
    EXPECT_DOUBLE_EQ(view->points()[1].x, 6 + 2 * dx) << "the gap keeps its place on the axis";
    EXPECT_DOUBLE_EQ(view->points()[2].x, 6 + 4 * dx);
    EXPECT_EQ(view->min(), 300);
    // (500 + 300 + 700) / 3 = 500. Counting the two zeros would give 300, and a minimum of 0.
    EXPECT_EQ(view->average(), 500);
    EXPECT_EQ(view->values().size(), 3u);
    // The cursor counts only the days with a fare: 300 is the third day passed in, but index 1
    // among the three values kept.
    EXPECT_EQ(view->currentCursor(), 1u);
    EXPECT_EQ(view->currentValue()->price, fnd::Value(300.0));
}

// With equal fares the span between highest and lowest is zero, so a height scaled by that span
// would divide by zero. The expected result is the height of the cheapest day, 190 - 20 = 170, for
// each point.
TEST_F(FlightTrendTest, EqualFaresLieTwentyAboveTheBottomWithCoincidingReferences) {
    auto view = chart({400, 400, 400});
    for (const auto& point : view->points())
        EXPECT_DOUBLE_EQ(point.y, 170);
    ASSERT_EQ(view->priceLabels().size(), 3u);
    EXPECT_EQ(view->priceLabels()[0]->frame(), view->priceLabels()[2]->frame());
    EXPECT_EQ(view->currentCursor(), 0u);
}

TEST_F(FlightTrendTest, CursorTakesTheDayUnderTheFingerAndIgnoresTouchesPastTheLastDay) {
    auto view = chart({500, 300, 0, 700});
    const double dx = 308.0 / 3;
    // Building the chart has already reported index 1, the 300 day. Clearing leaves only what the
    // touches below report.
    selected.clear();
    view->positionIsChanged({0, 10});
    EXPECT_EQ(view->currentCursor(), 0u) << "left of the first point: the first point";
    // The step is about 102.7, so this is x 58.3, just past the midpoint between the points at 6
    // and 108.7. The second point takes over from there.
    view->positionIsChanged({6 + dx / 2 + 1, 10});
    EXPECT_EQ(view->currentCursor(), 1u);
    view->positionIsChanged({6 + 3 * dx + dx / 2 + 1, 10});
    EXPECT_EQ(view->currentCursor(), 1u) << "past the last point and half a step: nothing";
    // The touch past the end must neither move the cursor nor call the block, so only two reports
    // are expected.
    EXPECT_EQ(selected, (std::vector<std::size_t>{0, 1}));
    // Through the cursor layer's touches.
    m_window->addSubview(view);
    ui::Event event;
    // The finger is at about 211.3, the place of the fare-less third day. The 300 day reaches only
    // half a step further, to 160, so the touch goes to the next point on the right, at 314.
    view->cursorView()->touchesBegan({ui::Touch{{6 + 2 * dx, 100}, view->cursorView()}}, event);
    EXPECT_TRUE(view->cursorView()->onTouch());
    EXPECT_EQ(view->currentCursor(), 2u) << "the 700 day (the 0 day has no point)";
    view->cursorView()->touchesEnded({}, event);
    EXPECT_FALSE(view->cursorView()->onTouch());
}

TEST_F(FlightTrendTest, FewerThanTwoDaysOrNoFareShowNoTrend) {
    // One day with a fare, three days without and no days at all must end in the same state: one
    // label with the message, a hidden cursor and no current value.
    for (const auto& fares : {std::vector<double>{480}, std::vector<double>{0, 0, 0}, std::vector<double>{}}) {
        auto view = chart(fares);
        EXPECT_FALSE(view->hasTrend());
        EXPECT_TRUE(view->cursorView()->isHidden());
        ASSERT_EQ(view->priceLabels().size(), 1u);
        EXPECT_EQ(view->priceLabels()[0]->text(), "无趋势数据");
        EXPECT_FALSE(view->currentValue());
    }
    // The list is shared by the three charts above, so this shows that none of them reported a
    // day.
    EXPECT_TRUE(selected.empty());
}

TEST_F(FlightTrendTest, ScreenShowsTheCheapestDayLabelsMondaysAndSearchesTheChosenDay) {
    startSandbox();
    std::vector<double> fares(30, 800);
    // Index 3 is three days after 12 June, hence the 2012-06-15 expected in the table cell and in
    // the search form.
    fares[3] = 520;
    auto trend = zm::ZMFlightTrendViewController::create();
    trend->setPriceArray(days(fares));
    show(zm::ZMTripBaseViewController::create());
    show(trend);
    auto cell = trend->detailTable()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "2012-06-15");
    EXPECT_TRUE(ui::testing::findViewByText(*cell, "¥520起(5.2折)"));
    // zh_CN weeks start on Monday: 2012-06-18 is the seventh day.
    const auto& labels = trend->timeLabels();
    // Mondays fall on indices 6, 13, 20 and 27 of the 30 days, which makes four labels.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0]->text(), "06-18");
    // The strip spreads the days over the full 320 points, unlike the chart with its margins of 6.
    // The label is 30 wide, so 15 is taken off to centre it on its day: 66.2 - 15 = 51.2.
    EXPECT_DOUBLE_EQ(labels[0]->frame().x(), 320.0 / 29 * 6 - 15);
    EXPECT_EQ(labels[1]->text(), "06-25");
    EXPECT_TRUE(ui::testing::findViewByText(*m_window, "机票价格实时变化，请以实际购票价格为准。"));

    trend->tableViewDidSelectRowAtIndexPath(*trend->detailTable(), {0, 0});
    EXPECT_EQ(zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->departDates(), "2012-06-15");
    // The base screen and the trend are already on the stack, so a third controller means that the
    // search has opened its result list.
    ASSERT_TRUE(runUntil([&] { return m_navigation->viewControllers().size() == 3; }));
    auto list = std::dynamic_pointer_cast<zm::ZMFlightListViewController>(m_navigation->viewControllers().back());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->fullFlightListArray().size(), 3u);
    EXPECT_EQ(list->fullFlightListArray().front()->priceDiscount, fnd::Value(650)) << "cheapest first";
}

TEST_F(FlightTrendTest, DateLabelsStayWholeInsideTheStripAtBothEnds) {
    // Days start on a Tuesday: the first label is the seventh day, the others every seventh after it.
    const struct {
        // For 28 days the last Monday is index 27, at x 320; centred there its label would reach
        // 335, so it is moved back to 290. For 130 days a step is about 2.48: the first Monday is
        // centred at 14.9, which would start its label at -0.1, and the last, index 125, at 310.1,
        // so both ends are limited.
        std::size_t days;
        double firstX, lastX;
        const char* why;
    } cases[] = {
        {30, 320.0 / 29 * 6 - 15, 320.0 / 29 * 27 - 15, "both inside as they are"},
        {28, 320.0 / 27 * 6 - 15, 320 - 30, "a Monday on the last day, whose centre is the right edge"},
        {130, 0, 320 - 30, "the first Monday's centre under 15 points from the left edge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto trend = zm::ZMFlightTrendViewController::create();
        trend->setPriceArray(days(std::vector<double>(c.days, 800)));
        show(trend);
        const auto& labels = trend->timeLabels();
        // Two labels at least, so that front() and back() are different labels and each end is
        // really checked.
        ASSERT_GE(labels.size(), 2u);
        EXPECT_DOUBLE_EQ(labels.front()->frame().x(), c.firstX);
        EXPECT_DOUBLE_EQ(labels.back()->frame().x(), c.lastX);
        for (const auto& label : labels) {
            EXPECT_GE(label->frame().x(), 0) << label->text();
            EXPECT_LE(label->frame().maxX(), 320) << label->text();
            // Staying inside the strip is not enough: a frame narrower than its text would still
            // cut the date.
            EXPECT_LE(gfx::widthOfText(label->text(), label->font()), label->frame().width()) << label->text();
        }
    }
}

}  // namespace
}  // namespace tripscreentest
