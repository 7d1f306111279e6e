// The list widgets: discount rows, the pull-to-refresh strip and the sort bar.

#include "TripScreenTestSupport.h"

#include "platform/foundation/UserDefaults.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMFlightListWidgets.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::TripPulrRefreshTableHeaderView;
using zm::ZMHotFlight;
using zm::ZMHotFlightCell;
using zm::ZMHotFlightPrice;

// Builds a route whose prices rise by one a day: price i is 300 + i on 2012-06-2i, so a fare seen
// in a cell tells which entry it came from. The day is made by adding one digit, so at most ten
// prices give valid dates.
rt::Ref<ZMHotFlight> route(const std::string& to, int prices) {
    auto hot = std::make_shared<ZMHotFlight>();
    hot->setDepartCityName("杭州");
    hot->setArriveCityName(to);
    for (int i = 0; i < prices; ++i) {
        auto price = std::make_shared<ZMHotFlightPrice>();
        price->departDate = "2012-06-2" + std::to_string(i);
        price->price = fnd::Value(300 + i);
        hot->priceArray.push_back(price);
    }
    return hot;
}

// Keeps the reported clicks in order, so that a test can check the row, the column and the number
// of reports in one comparison.
class Clicks : public zm::ZMHotFlightCellDelegate {
  public:
    void handleClickAtRowCol(std::int64_t row, std::int64_t column) override { clicks.emplace_back(row, column); }
    std::vector<std::pair<std::int64_t, std::int64_t>> clicks;
};

// Finds the label by its tag inside the column's button. The result of the cast is used unchecked,
// so a button without that label would crash the test.
std::string fare(const ZMHotFlightCell& cell, std::size_t column) {
    return std::dynamic_pointer_cast<ui::Label>(cell.fareButton(column)->viewWithTag(ZMHotFlightCell::kFareLabelTag))->text();
}

std::string day(const ZMHotFlightCell& cell, std::size_t column) {
    return std::dynamic_pointer_cast<ui::Label>(cell.fareButton(column)->viewWithTag(ZMHotFlightCell::kDateLabelTag))->text();
}

using FlightListWidgetsTest = TripScreenTest;

// The routes have four, one and two prices, which covers a row with more fares than its three
// columns as well as rows with fewer.
TEST_F(FlightListWidgetsTest, DiscountRowsShowUpToThreeFaresAlternateAndReportEveryColumn) {
    auto list = zm::ZMHotFlightTableView::create({0, 0, 320, 400});
    auto clicks = std::make_shared<Clicks>();
    list->setDelegate(clicks);
    m_window->addSubview(list);
    list->setHotFlightInfo({route("北京", 4), route("上海", 1), route("广州", 2)});
    // The table makes its cells during layout; before that there might be none to ask for.
    layout();
    auto& table = *list->infoTableView();
    auto first = std::dynamic_pointer_cast<ZMHotFlightCell>(table.cellForRowAtIndexPath({0, 0}));
    auto second = std::dynamic_pointer_cast<ZMHotFlightCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(first->contentView()->viewWithTag(ZMHotFlightCell::kRouteLabelTag))->text(),
              "杭州-北京");
    EXPECT_EQ(fare(*first, 0), "¥300");
    // The year is cut off: 2012-06-20 is shown as 06-20.
    EXPECT_EQ(day(*first, 0), "06-20");
    EXPECT_EQ(fare(*first, 2), "¥302") << "a fourth price is not shown";
    EXPECT_EQ(fare(*second, 0), "¥300");
    EXPECT_EQ(fare(*second, 1), "");
    EXPECT_EQ(first->rowBackground()->backgroundColor(), gfx::Color::clear());
    EXPECT_NE(second->rowBackground()->backgroundColor(), gfx::Color::clear()) << "odd rows are light grey";
    EXPECT_EQ(first->fareButton(1)->frame(), gfx::Rect(184.5, 0.5, 66.5, 48.5));

    // A button without a fare keeps its colours when pressed but still reports its column.
    ui::testing::tap(*second->fareButton(2));
    ui::testing::tap(*first->fareButton(0));
    EXPECT_EQ(clicks->clicks, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 2}, {0, 0}}));

    // Pressing turns a fare white; a button without a fare keeps its colours.
    auto fareLabel = [](const ZMHotFlightCell& cell, std::size_t column) {
        return std::dynamic_pointer_cast<ui::Label>(cell.fareButton(column)->viewWithTag(ZMHotFlightCell::kFareLabelTag));
    };
    // Read from a button without a fare, before anything is pressed. It serves as the resting
    // colour of both columns, since column 0 must return to it below.
    const gfx::Color resting = fareLabel(*second, 1)->textColor();
    // Sends only the touch down, so the button stays pressed while its colour is checked. A full
    // tap would release it again.
    second->fareButton(0)->sendActionsForControlEvents(ui::ControlEventTouchDown);
    second->fareButton(1)->sendActionsForControlEvents(ui::ControlEventTouchDown);
    EXPECT_EQ(fareLabel(*second, 0)->textColor(), gfx::Color::whiteColor());
    EXPECT_EQ(fareLabel(*second, 1)->textColor(), resting);
    // A cancelled touch must restore the colour too, or the fare would stay white after the finger
    // slides into a scroll.
    second->fareButton(0)->sendActionsForControlEvents(ui::ControlEventTouchCancel);
    EXPECT_EQ(fareLabel(*second, 0)->textColor(), resting);

    // A reused row clears the fares its new route does not have.
    first->setHotFlight(route("深圳", 1));
    EXPECT_EQ(fare(*first, 0), "¥300");
    EXPECT_EQ(fare(*first, 1), "");
    EXPECT_EQ(day(*first, 2), "");
}

// A scroll view that hands its drags to the strip, as the lists do.
class Forwarder : public ui::ScrollViewDelegate, public zm::PulrRefreshTableHeaderDelegate {
  public:
    void scrollViewDidScroll(ui::ScrollView& view) override { strip->pulrRefreshScrollViewDidScroll(view); }
    // The strip decides whether to refresh when the drag ends, so this call is the one that can
    // trigger.
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& view, bool) override {
        strip->pulrRefreshScrollViewDidEndDragging(view);
    }
    // Only counts. It does not set loading, so a test chooses itself when the strip sees a running
    // refresh.
    void pulrRefreshTableHeaderDidTriggerRefresh(TripPulrRefreshTableHeaderView&) override { ++triggers; }
    std::optional<bool> pulrRefreshTableHeaderDataSourceIsLoading(TripPulrRefreshTableHeaderView&) override {
        return loading;
    }
    // Not owned. The test keeps the strip alive and must set this before the scroll view can
    // report a drag, since it is used without a check.
    TripPulrRefreshTableHeaderView* strip = nullptr;
    int triggers = 0;
    bool loading = false;
};

// The two distances lie on either side of the limit: 64 points leave the strip in Normal, 65
// trigger one refresh and put it into Loading.
TEST_F(FlightListWidgetsTest, PullDownTriggersAtSixtyFiveAndHoldsSixtyWhileLoading) {
    for (double distance : {64.0, 65.0}) {
        SCOPED_TRACE(distance);
        auto scroll = ui::ScrollView::create({0, 0, 320, 400});
        scroll->setContentSize({320, 800});
        scroll->setAlwaysBounceVertical(true);
        // The strip lies above the content, from -400 to 0, so it comes into view only when the
        // content is pulled down past its top.
        auto strip = TripPulrRefreshTableHeaderView::create({0, -400, 320, 400});
        scroll->addSubview(strip);
        auto forwarder = std::make_shared<Forwarder>();
        forwarder->strip = strip.get();
        scroll->setDelegate(forwarder);
        strip->setDelegate(forwarder);
        m_window->addSubview(scroll);
        EXPECT_EQ(strip->statusLabel()->text(), "下拉可以刷新...");
        ui::testing::pullDown(*scroll, distance);
        const bool triggered = distance >= 65;
        EXPECT_EQ(forwarder->triggers, triggered ? 1 : 0);
        EXPECT_EQ(strip->state(), triggered ? TripPulrRefreshTableHeaderView::Loading : TripPulrRefreshTableHeaderView::Normal);
        if (triggered) {
            EXPECT_EQ(strip->statusLabel()->text(), "载入中...");
            // From now on the delegate reports a running refresh, which the strip asks about while
            // the view scrolls.
            forwarder->loading = true;
            // The top inset follows the pulled distance but stays between 0 and 60: an offset of
            // -90 gives 60, -30 gives 30, and 10, already scrolled into the content, gives 0.
            for (const auto& [offset, inset] : {std::pair{-90.0, 60.0}, {-60.0, 60.0}, {-30.0, 30.0}, {10.0, 0.0}}) {
                scroll->setContentOffset({0, offset});
                strip->pulrRefreshScrollViewDidScroll(*scroll);
                EXPECT_EQ(scroll->contentInset().top, inset) << "at most 60 points while loading: " << offset;
            }
            strip->pulrRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
            EXPECT_EQ(scroll->contentInset().top, 0);
            EXPECT_EQ(strip->state(), TripPulrRefreshTableHeaderView::Normal);
        }
        // Takes the view out of the window, so the next distance does not pull a view lying over
        // an old one.
        scroll->removeFromSuperview();
    }
}

// For a pull-up the distance is measured from the bottom edge of the view to the end of the
// content, and it has to be more than 20, not equal to it.
TEST_F(FlightListWidgetsTest, PullUpTriggersOnlyTwentyPastTheContentAndNeverWhileLoading) {
    auto scroll = ui::ScrollView::create({0, 0, 320, 400});
    scroll->setContentSize({320, 800});
    auto strip = TripPulrRefreshTableHeaderView::create({0, 800, 320, 60});
    strip->setPullType(TripPulrRefreshTableHeaderView::kPullUp);
    EXPECT_EQ(strip->statusLabel()->text(), "上拉可以加载更多...");
    auto forwarder = std::make_shared<Forwarder>();
    forwarder->strip = strip.get();
    strip->setDelegate(forwarder);

    scroll->setContentOffset({0, 420});  // bottom 820: exactly 20 past
    strip->pulrRefreshScrollViewDidEndDragging(*scroll);
    EXPECT_EQ(forwarder->triggers, 0);
    // The bottom is now at 821, which is 21 past the content and far enough. Only the loading flag
    // holds the trigger back, as the same offset triggers once the flag is cleared.
    scroll->setContentOffset({0, 421});
    forwarder->loading = true;
    strip->pulrRefreshScrollViewDidEndDragging(*scroll);
    EXPECT_EQ(forwarder->triggers, 0) << "not while the delegate loads";
    forwarder->loading = false;
    strip->pulrRefreshScrollViewDidEndDragging(*scroll);
    EXPECT_EQ(forwarder->triggers, 1);
    EXPECT_EQ(strip->statusLabel()->text(), "载入中...");
    // Uneven values, so that resetting either edge would show. After a pull-down the top inset
    // goes back to 0, but a pull-up never changed it and must not clear what the screen has set.
    scroll->setContentInset({5, 0, 7, 0});
    strip->pulrRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
    EXPECT_EQ(scroll->contentInset(), (gfx::EdgeInsets{5, 0, 7, 0})) << "a pull-up leaves the insets";
    EXPECT_EQ(strip->statusLabel()->text(), "上拉可以加载更多...");
}

// Answers with a fixed moment, so the stored text can be compared exactly.
class Dated : public zm::PulrRefreshTableHeaderDelegate {
  public:
    std::optional<fnd::Date> pulrRefreshTableHeaderDataSourceLastUpdated(TripPulrRefreshTableHeaderView&) override {
        return fnd::Date(1339430400);  // 2012-06-11 16:00 UTC
    }
};

// The text depends on both the state and the pull type, while the arrow follows the state: turned
// in Pulling, hidden in Loading, and upright and visible again in Normal.
TEST_F(FlightListWidgetsTest, StatesShowTheirTextsAndTurnTheArrow) {
    auto strip = TripPulrRefreshTableHeaderView::create({0, 0, 320, 400});
    strip->setState(TripPulrRefreshTableHeaderView::Pulling);
    EXPECT_EQ(strip->statusLabel()->text(), "松开刷新...");
    EXPECT_NE(strip->arrow()->transform(), gfx::AffineTransform()) << "turned by half a turn";
    strip->setState(TripPulrRefreshTableHeaderView::Loading);
    EXPECT_TRUE(strip->arrow()->isHidden());
    strip->setState(TripPulrRefreshTableHeaderView::Normal);
    EXPECT_FALSE(strip->arrow()->isHidden());
    // A default transform is the identity, so this proves that the turn from Pulling was undone
    // and not merely hidden during Loading.
    EXPECT_EQ(strip->arrow()->transform(), gfx::AffineTransform());
    EXPECT_EQ(strip->statusLabel()->text(), "下拉可以刷新...");
    strip->setPullType(TripPulrRefreshTableHeaderView::kPullUp);
    strip->setState(TripPulrRefreshTableHeaderView::Pulling);
    EXPECT_EQ(strip->statusLabel()->text(), "松开加载更多...");
    EXPECT_EQ(strip->statusLabel()->textColor(), zm::triplook::grey(76));
}

// Entering Normal is the moment when the strip asks its delegate for the last update. Without an
// answer nothing is written, so the key has to be absent when the test starts.
TEST_F(FlightListWidgetsTest, LastUpdateIsStoredOnlyWhenTheDelegateAnswers) {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    auto strip = TripPulrRefreshTableHeaderView::create({0, 0, 320, 60});
    strip->setState(TripPulrRefreshTableHeaderView::Normal);
    EXPECT_TRUE(defaults.objectForKey(TripPulrRefreshTableHeaderView::kLastRefreshKey).isNull());
    auto dated = std::make_shared<Dated>();
    strip->setDelegate(dated);
    // The strip is in Normal already. Setting the same state again must still ask the delegate, so
    // it cannot be skipped as no change.
    strip->setState(TripPulrRefreshTableHeaderView::Normal);
    // 16:00 UTC is midnight of the next day in Shanghai, eight hours ahead. The date is therefore
    // 06/12, and the hour is written as 12 with AM.
    EXPECT_EQ(defaults.objectForKey(TripPulrRefreshTableHeaderView::kLastRefreshKey).stringValue(),
              "Last Updated: 06/12/2012 12:00:AM");
}

// The bar is split in two equal halves, 160 of 320 points each. updateStatus sets one button at a
// time, so the caller has to make the other one inactive itself.
TEST_F(FlightListWidgetsTest, SortBarUsesLeftPicturesForPriceAndRightOnesForTime) {
    auto bar = zm::ZMTripListSegControl::create({0, 0, 320, 39});
    EXPECT_EQ(bar->priceBtn()->frame(), gfx::Rect(0, 0, 160, 39));
    EXPECT_EQ(bar->timeBtn()->frame(), gfx::Rect(160, 0, 160, 39));
    EXPECT_EQ(bar->priceBtn()->currentTitle(), "价格");
    EXPECT_EQ(bar->timeBtn()->currentTitle(), "时间");
    bar->updateStatus(zm::ZMTripListSegControl::Ascending, *bar->priceBtn());
    bar->updateStatus(zm::ZMTripListSegControl::Inactive, *bar->timeBtn());
    // Only the active half carries a direction picture, which tells the user both the sort key and
    // its direction.
    EXPECT_TRUE(bar->priceBtn()->currentImage());
    EXPECT_FALSE(bar->timeBtn()->currentImage());
    EXPECT_EQ(bar->priceBtn()->titleColorForState(ui::ControlStateNormal), gfx::Color::whiteColor());
    EXPECT_NE(bar->timeBtn()->titleColorForState(ui::ControlStateNormal), gfx::Color::whiteColor());
    // The four backgrounds are different pictures: left/right, active/inactive.
    auto left = bar->priceBtn()->currentBackgroundImage();
    // Has to be kept before the next call makes the time half active, because the button only
    // gives its current background.
    auto rightInactive = bar->timeBtn()->currentBackgroundImage();
    bar->updateStatus(zm::ZMTripListSegControl::Descending, *bar->timeBtn());
    auto rightActive = bar->timeBtn()->currentBackgroundImage();
    // A missing picture would also count as different from the others, so the comparisons mean
    // something only once all three are known to exist.
    ASSERT_TRUE(left && rightInactive && rightActive);
    EXPECT_NE(rightInactive, rightActive);
    EXPECT_NE(left, rightActive);
}

}  // namespace
}  // namespace tripscreentest
