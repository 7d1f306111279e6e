/*
 * Puts a pull-to-refresh strip into a scroll view, works it with simulated swipes and a clock the
 * tests move, and checks its state, texts, stamp and refresh requests. One shared owner is the
 * delegate of both: scroll events go from the scroll view through the owner to the strip, and the
 * strip's questions and its trigger come back to the owner. A test sets the owner's answers first,
 * then scrolls or pulls, then advances time so that delayed work is over. The stamp's text is also
 * kept in the user defaults, where a strip created later finds it.
 */
#include "platform/ui/PullRefreshHeaderView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A table's owner: forwards the scroll events to its strip and records what the strip asks.
class Owner : public ui::ScrollViewDelegate, public ui::PullRefreshHeaderDelegate {
public:
    // Must be set before the first scroll event, since the forwarding methods below use it
    // unchecked.
    ui::Ref<ui::PullRefreshHeaderView> header;
    int triggers = 0;
    bool loading = false;
    std::optional<fnd::Date> lastUpdated;

    // One entry for each scroll event of a drag. The tests compare with one-element lists, so they
    // count on a swipe arriving as a single event.
    std::vector<int> statesWhileDragging;

    void scrollViewDidScroll(ui::ScrollView& scroll) override {
        // Forwarded first, so that the state recorded next is the one this event led to.
        header->scrollViewDidScroll(scroll);
        if (scroll.isDragging())
            statesWhileDragging.push_back(header->state());
    }
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scroll, bool) override {
        header->scrollViewDidEndDragging(scroll);
    }
    void pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView&) override { ++triggers; }
    std::optional<bool> pullRefreshHeaderDataSourceIsLoading(ui::PullRefreshHeaderView&) override { return loading; }
    std::optional<fnd::Date> pullRefreshHeaderDataSourceLastUpdated(ui::PullRefreshHeaderView&) override {
        return lastUpdated;
    }
};

class PullRefreshHeaderTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The stamp is written in local time, so the zone is fixed: 1367478240 is 07:04 in UTC and
        // reads 15:04 here.
        fnd::TimeZone::setDefaultTimeZone(fnd::TimeZone::timeZoneForSecondsFromGMT(8 * 3600));
        scroll = ui::ScrollView::create({0, 0, 320, 400});
        scroll->setContentSize({320, 1000});
        // The strip spans y -400 to 0, wholly above the content, and comes into sight when the
        // offset goes below zero.
        owner->header = ui::PullRefreshHeaderView::create({0, -400, 320, 400});
        owner->header->setDelegate(owner);
        scroll->addSubview(owner->header);
        // Comes after the strip is made, because from here on scroll events reach the owner.
        scroll->setDelegate(owner);
    }
    void TearDown() override {
        // The default zone is shared by the process; left set, it would change the dates of tests
        // that run later.
        fnd::TimeZone::resetDefaultTimeZone();
        AppTest::TearDown();
    }
    // A finger pulls the content down by `distance` points from the top and lets go.
    void pull(double distance) {
        // Starting from the top makes `distance` the whole pull, and clearing the log leaves it
        // with this swipe's states.
        scroll->setContentOffset({0, 0});
        owner->statesWhileDragging.clear();
        scroll->swipeWithTranslation({0, distance});
        advance(1);
    }

    ui::Ref<ui::ScrollView> scroll;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(PullRefreshHeaderTest, EachStateShowsItsTextArrowAndSpinner) {
    auto& header = *owner->header;
    EXPECT_EQ(header.state(), ui::PullRefreshHeaderView::kStateNormal);
    EXPECT_EQ(header.statusLabel()->text(), "下拉更新...");
    EXPECT_EQ(header.lastUpdatedLabel()->text(), "") << "nothing was stamped yet";
    EXPECT_FALSE(header.arrowView()->isHidden());
    EXPECT_FALSE(header.activityView()->isAnimating());

    header.setState(ui::PullRefreshHeaderView::kStatePulling);
    advance(1);
    EXPECT_EQ(header.statusLabel()->text(), "松开开始刷新...");
    EXPECT_NE(header.arrowView()->transform(), gfx::AffineTransform::identity()) << "the arrow turns up";

    header.setState(ui::PullRefreshHeaderView::kStateLoading);
    EXPECT_EQ(header.statusLabel()->text(), "加载中...");
    EXPECT_TRUE(header.arrowView()->isHidden());
    EXPECT_TRUE(header.activityView()->isAnimating());

    header.setState(ui::PullRefreshHeaderView::kStateNormal);
    advance(1);
    EXPECT_EQ(header.statusLabel()->text(), "下拉更新...");
    EXPECT_FALSE(header.arrowView()->isHidden());
    EXPECT_FALSE(header.activityView()->isAnimating());
    EXPECT_EQ(header.arrowView()->transform(), gfx::AffineTransform::identity());

    // A number that is none of the three states used above.
    header.setState(7);
    EXPECT_EQ(header.state(), ui::PullRefreshHeaderView::kStateNormal) << "an unknown state changes nothing";
}

// The two dates lie on either side of noon to cover both half-day words: 15:04 turns into 下午
// 03:04, while 09:30 keeps its hour after 上午.
TEST_F(PullRefreshHeaderTest, TheStampIsKeptAndReadBackByTheNextLaunch) {
    struct Case {
        double secondsSince1970;
        const char* text;
    };
    // 2013-05-02 15:04 and 2013-05-03 09:30 in UTC+8.
    for (const Case& c : {Case{1367478240, "最后更新: 2013-05-02 下午 03:04"}, Case{1367544600, "最后更新: 2013-05-03 上午 09:30"}}) {
        owner->lastUpdated = fnd::Date(c.secondsSince1970);
        owner->header->refreshLastUpdatedDate();
        // Read before the defaults: the strip is out of sight, so its text may still be unmade
        // until the label is asked for.
        EXPECT_EQ(owner->header->lastUpdatedLabel()->text(), c.text);
        EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("PulrRefreshTableView_LastRefresh"), c.text);
    }

    // The next launch reads the preferences file again.
    fnd::UserDefaults::resetStandardUserDefaults();
    // A write may still be under way; the next strip must find the finished file.
    fnd::UserDefaults::waitForPendingWrites();
    auto next = ui::PullRefreshHeaderView::create({0, -60, 320, 60});
    EXPECT_EQ(next->lastUpdatedLabel()->text(), "最后更新: 2013-05-03 上午 09:30");

    // Without a delegate's answer the stamp is now.
    next->refreshLastUpdatedDate();
    EXPECT_EQ(next->lastUpdatedLabel()->text(), ui::PullRefreshHeaderView::lastUpdatedText(fnd::Date::now()));
}

// A load that ends with the strip above the content leaves the stamp's text unmade (it needs the locale's whole date
// formatter) until the strip is seen, a moment has passed, the application leaves the foreground or another strip
// reads the kept stamp.
TEST_F(PullRefreshHeaderTest, AStampOutOfSightIsMadeWhenSeenOrKept) {
    // Pulled into sight (nothing stamped before), the label's band (20 points from 30 points above the
    // content's top) shows the stamp.
    const auto inkInStampBand = [&] {
        // At scale 1 a pixel is a point, so the loops below use the scroll view's own coordinates.
        const auto image = ui::snapshotImage(*scroll, 1);
        if (!image)
            return -1;
        const std::uint32_t background = (*image)->pixelAt(2, 5);
        int ink = 0;
        // At offset -70 the content starts at y = 70; 30 points above it is 40, and the band is 20
        // high.
        for (int y = 40; y < 60; ++y)
            for (int x = 60; x < 260; ++x)
                ink += (*image)->pixelAt(x, y) != background ? 1 : 0;
        return ink;
    };
    scroll->setContentOffset({0, -70});
    // Counted before anything is stamped, so that the later count is judged by what the text adds.
    const int blank = inkInStampBand();
    scroll->setContentOffset({0, 0});
    owner->header->refreshLastUpdatedDate();
    scroll->setContentOffset({0, -70});
    EXPECT_GT(inkInStampBand(), blank + 100) << "the stamp is drawn as the strip comes into sight";

    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    const auto kept = [&] { return defaults.stringForKey(ui::PullRefreshHeaderView::kLastRefreshKey); };
    struct Way {
        const char* name;
        std::function<void()> keep;
    };
    // Each entry is one event that has to get a waiting stamp made and kept without help from the
    // others.
    const std::vector<Way> ways = {
        {"a moment later", [&] { advance(1); }},
        {"leaving the foreground",
         [] {
             fnd::NotificationCenter::defaultCenter().postNotificationName(
                 ui::kApplicationDidEnterBackgroundNotification);
         }},
        {"another strip", [] { (void)ui::PullRefreshHeaderView::create({0, -60, 320, 60}); }},
        {"pulled into sight",
         [&] {
             scroll->setContentOffset({0, -70});
             (void)ui::snapshotImage(*scroll, 1);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way expects the same text, so one left by the way before would pass for this one's
        // work.
        defaults.removeObjectForKey(ui::PullRefreshHeaderView::kLastRefreshKey);
        scroll->setContentOffset({0, 0});
        owner->lastUpdated = fnd::Date(1367478240);
        owner->header->refreshLastUpdatedDate();
        (void)ui::snapshotImage(*scroll, 1);
        EXPECT_FALSE(kept()) << "drawn above the content, the stamp waits";
        way.keep();
        EXPECT_EQ(kept(), "最后更新: 2013-05-02 下午 03:04");
    }

    // A newer stamp, shown and kept at once, is not overwritten when the older stamp's moment comes.
    owner->lastUpdated = fnd::Date(1367478240);
    owner->header->refreshLastUpdatedDate();
    // Shorter than the second allowed in the first way above, as the older stamp is meant to be
    // still waiting.
    advance(0.5);
    owner->lastUpdated = fnd::Date(1367544600);
    owner->header->refreshLastUpdatedDate();
    EXPECT_EQ(owner->header->lastUpdatedLabel()->text(), "最后更新: 2013-05-03 上午 09:30");
    advance(2);
    EXPECT_EQ(kept(), "最后更新: 2013-05-03 上午 09:30");
}

TEST_F(PullRefreshHeaderTest, APullPast65PointsTriggersOnceAndNotWhileLoading) {
    auto& header = *owner->header;
    using States = std::vector<int>;
    pull(40);
    EXPECT_EQ(owner->triggers, 0) << "a short pull only scrolls";
    EXPECT_EQ(owner->statesWhileDragging, States{ui::PullRefreshHeaderView::kStateNormal});

    // The two limits differ at exactly 65: the trigger accepts it, while the arrow's turn needs
    // more, so the drag is still logged as normal.
    pull(65);
    EXPECT_EQ(owner->triggers, 1) << "65 points are enough, though the arrow did not turn";
    EXPECT_EQ(owner->statesWhileDragging, States{ui::PullRefreshHeaderView::kStateNormal});
    EXPECT_EQ(header.state(), ui::PullRefreshHeaderView::kStateLoading);
    EXPECT_EQ(header.statusLabel()->text(), "加载中...");
    // The inset keeps the strip in view after the release while the load runs.
    EXPECT_EQ(scroll->contentInset().top, 60);

    // The owner still answers that it is not loading, so it is the strip's own state that holds
    // back a second trigger.
    pull(120);
    EXPECT_EQ(owner->triggers, 1) << "the strip is loading";

    // Set before the strip is told that the load ended, because the strip asks for the date then.
    owner->lastUpdated = fnd::Date(1367478240);
    header.scrollViewDataSourceDidFinishedLoading(*scroll);
    advance(1);
    EXPECT_EQ(header.state(), ui::PullRefreshHeaderView::kStateNormal);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(header.lastUpdatedLabel()->text(), "最后更新: 2013-05-02 下午 03:04");

    // The owner's own load runs: a pull turns nothing and triggers nothing.
    owner->loading = true;
    // Here the strip's state is normal, so the owner's answer alone blocks the pull.
    pull(100);
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(header.state(), ui::PullRefreshHeaderView::kStateNormal);

    owner->loading = false;
    pull(100);
    EXPECT_EQ(owner->statesWhileDragging, States{ui::PullRefreshHeaderView::kStatePulling}) << "past the line";
    EXPECT_EQ(owner->triggers, 2);
}

TEST_F(PullRefreshHeaderTest, TheArrowIsDrawnUntilTheSpinnerTakesItsPlace) {
    auto strip = ui::PullRefreshHeaderView::create({0, 0, 320, 60});
    // A point on the arrow's shaft, in pixels at scale 2: the text colour, else the strip's background.
    auto shaft = [&] {
        // At scale 2 the pixel (72, 30) is the point (36, 15).
        auto image = ui::snapshotImage(*strip, 2);
        return image ? (*image)->pixelAt(72, 30) : 0u;
    };
    const std::uint32_t background = [&] {
        auto image = ui::snapshotImage(*strip, 2);
        return image ? (*image)->pixelAt(4, 4) : 0u;
    }();
    EXPECT_NE(shaft(), background) << "the arrow";
    strip->setState(ui::PullRefreshHeaderView::kStateLoading);
    EXPECT_EQ(shaft(), background) << "hidden while loading";
}

}  // namespace
