/*
 * Checks that the significant time change notification is posted at local midnights, on a new
 * default time zone and on a reported clock change. The fixture's observer stores the time of each
 * post in posts, and the test counts them while advance() moves the clock. Posting runs between
 * start() and stop(), so the last steps repeat the triggers after stop() and expect no further
 * post.
 */
#include "platform/ui/TimeChange.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

class TimeChangeTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
            ui::kApplicationSignificantTimeChangeNotification, nullptr,
            [this](const fnd::Notification&) { posts.push_back(fnd::now()); });
    }
    void TearDown() override {
        // The callback captures this, so it is unregistered before the fixture goes away.
        fnd::NotificationCenter::defaultCenter().removeObserver(observer);
        UiTest::TearDown();
    }
    // Seconds from now to the next local midnight.
    double untilMidnight() const {
        const fnd::Calendar calendar;
        const fnd::Date now(fnd::now());
        return calendar.dateByAddingComponents({0, 0, 1}, calendar.startOfDay(now)).timeIntervalSince1970() -
               now.timeIntervalSince1970();
    }

    fnd::ObserverHandle observer;
    std::vector<double> posts;
};

TEST_F(TimeChangeTest, PostedAtEachLocalMidnightAndWhenTheZoneOrClockChanges) {
    ui::SignificantTimeChange::start();
    const double wait = untilMidnight();
    // Keeps the next step, wait - 1, above zero.
    ASSERT_GT(wait, 1);
    advance(wait - 1);
    EXPECT_TRUE(posts.empty());
    advance(1);
    ASSERT_EQ(posts.size(), 1u) << "at midnight";
    EXPECT_EQ(fnd::Calendar().components(fnd::Date(posts[0])).hour, 0);
    // Shanghai has no daylight saving, so 24 hours lead exactly from one midnight to the next.
    advance(24 * 3600);
    EXPECT_EQ(posts.size(), 2u) << "and at the next one";

    fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Europe/Berlin"));
    EXPECT_EQ(posts.size(), 3u) << "a new time zone";
    // Computed anew, since midnight now falls by Berlin time.
    advance(untilMidnight());
    EXPECT_EQ(posts.size(), 4u) << "midnight of the new zone";
    ui::SignificantTimeChange::clockDidChange();
    EXPECT_EQ(posts.size(), 5u);

    ui::SignificantTimeChange::stop();
    advance(2 * 24 * 3600);
    fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
    EXPECT_EQ(posts.size(), 5u) << "nothing once stopped";
}

}  // namespace
