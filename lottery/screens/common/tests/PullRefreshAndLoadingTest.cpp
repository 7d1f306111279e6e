// The pull-to-refresh strip and the loading animation panel.
#include "lottery/screens/common/CPPulrRefreshTableHeaderView.h"
#include "lottery/screens/common/ZMLoadingView.h"

#include "core/ZMUserTrack.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Layer.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/ValueForms.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::lottery;
using Header = CPPulrRefreshTableHeaderView;
using ui::Ref;

// The screen that owns the table: forwards the scroll events, and moves the finger through further
// offsets of one drag before it lifts (each scroll while dragging takes the next one).
class Owner : public CPPulrRefreshTableHeaderDelegate, public ui::ScrollViewDelegate {
public:
    void pulrRefreshTableHeaderDidTriggerRefresh(Header&) override { ++refreshes; }
    // The header asks this before it reacts to a pull; the tests set the flag to imitate a load
    // that is already running.
    bool pulrRefreshTableHeaderDataSourceIsLoading(Header&) override { return loading; }
    std::optional<std::string> pulrRefreshTableHeaderDataSourceLastUpdated(Header&) override { return lastUpdated; }
    void pulrRefreshTableFooterDidTriggerRefresh(Header&) override { ++nextPages; }
    void scrollViewDidScroll(ui::ScrollView& scroll) override {
        // The header handles the current offset before the next one is set, so it sees the offsets
        // of the drag in their order.
        header->pulrRefreshScrollViewDidScroll(scroll);
        if (scroll.isDragging() && !path.empty()) {
            const double y = path.front();
            // The step leaves the path before the offset is set, because setting it brings the
            // scroll event back here; otherwise the same step would be taken again and again.
            path.erase(path.begin());
            scroll.setContentOffset({0, y});
        }
    }
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scroll, bool) override {
        header->pulrRefreshScrollViewDidEndDragging(scroll);
        // Read straight after the header has handled the release, as later scrolling changes the
        // inset again while loading.
        insetAtRelease = scroll.contentInset().top;
    }
    Ref<Header> header;
    std::vector<double> path;
    int refreshes = 0, nextPages = 0;
    double insetAtRelease = 0;
    bool loading = false;
    // Optional so that a test can take the date away and see what the header does without one.
    std::optional<std::string> lastUpdated = std::string("2026-12-17 12:00:00");
};

class PullRefreshAndLoadingTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        ui::registerClasses();
        m_scroll = ui::ScrollView::create({0, 0, 320, 400});
        m_owner = std::make_shared<Owner>();
        // As tall as the scroll view and placed wholly above the content, from y -400 to 0, so a
        // pull down uncovers the header from its lower edge.
        m_header = Header::create({0, -400, 320, 400});
        // Without this, a scroll view whose content is smaller than itself would not move under
        // the finger, and no pull could happen.
        m_scroll->setAlwaysBounceVertical(true);
        m_scroll->setDelegate(m_owner);
        m_owner->header = m_header;
        m_header->setRefreshDelegate(m_owner);
        m_scroll->addSubview(m_header);
    }
    // Drags the content so its offset reaches y (through the owner's further offsets), then lets go.
    void dragTo(double y) { m_scroll->swipeWithTranslation({0, m_scroll->contentOffset().y - y}); }
    // Tracking is shut down and the pending work is run while the base fixture still stands; only
    // then is the base taken down.
    void TearDown() override {
        zm::ZMUserTrack::shutdown();
        runUntilIdle();
        ScreenTest::TearDown();
    }
    // The control tracked last before now (a probe click reports its predecessor).
    std::string lastClick() {
        // The probe becomes the last control itself, so a second call with no click in between
        // returns the probe's own name. The loading test relies on that to show that nothing was
        // tracked.
        const auto probe = CPCtrlClicked("Button-LotteryProbe");
        return probe ? (*probe)["arg2"].stringValue() : std::string();
    }

    Ref<ui::ScrollView> m_scroll;
    std::shared_ptr<Owner> m_owner;
    Ref<Header> m_header;
};

TEST_F(PullRefreshAndLoadingTest, HeaderReloadsOnAPullPastTheThreshold) {
    m_header->layoutIfNeeded();
    // Places are counted from the lower edge of the 400-point header: the status line begins 50
    // points above it and the arrow 55, so both show up early in a pull.
    EXPECT_EQ(m_header->statusLabel()->frame(), (gfx::Rect{0, 350, 320, 20}));
    EXPECT_EQ(m_header->arrowImage()->frame(), (gfx::Rect{25, 345, 30, 50}));
    EXPECT_EQ(m_header->statusLabel()->text(), "向下拉动更新");

    // An offset of -50 is still short of the threshold and -70 is past it; the tests use these two
    // sides and do not pin the exact limit.
    dragTo(-50);
    EXPECT_EQ(m_owner->refreshes, 0);
    EXPECT_EQ(m_header->statusLabel()->text(), "向下拉动更新");

    // The finger goes to -70, returns to -30 and lifts there. Only the offset at the release
    // decides about the refresh, but the crossing is tracked all the same.
    m_owner->path = {-30};
    dragTo(-70);
    EXPECT_EQ(m_owner->refreshes, 0) << "back below the threshold before the release";
    EXPECT_EQ(m_header->statusLabel()->text(), "向下拉动更新");
    EXPECT_TRUE(lastClick().ends_with(Header::kPullDownClick)) << "the pull past the threshold is tracked";

    // The path is empty now, so the finger lifts at -70, past the threshold, and the refresh
    // starts.
    dragTo(-70);
    EXPECT_EQ(m_owner->refreshes, 1);
    EXPECT_EQ(m_header->statusLabel()->text(), "正在更新...");
    EXPECT_EQ(m_header->state(), Header::kStateLoading);
    EXPECT_EQ(m_owner->insetAtRelease, 60) << "the strip stays open while loading";
    EXPECT_TRUE(m_header->arrowImage()->isHidden());
    EXPECT_TRUE(m_header->activityView()->isAnimating());
    // While loading, the inset is the negated offset: -30 gives 30, where it was 60 at the
    // release.
    m_scroll->setContentOffset({0, -30});
    EXPECT_EQ(m_scroll->contentInset().top, 30) << "while loading the strip follows the content";

    // The owner has to report the end of loading; this closes the strip, restores the pull text
    // and reads the date anew, which is also stored in the user defaults.
    m_header->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_scroll);
    EXPECT_EQ(m_scroll->contentInset().top, 0);
    EXPECT_EQ(m_header->statusLabel()->text(), "向下拉动更新");
    EXPECT_EQ(m_header->lastUpdatedLabel()->text(), "上次更新时间: 2026-12-17 12:00:00");
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey(Header::kLastRefreshKey),
              "上次更新时间: 2026-12-17 12:00:00");
    m_owner->lastUpdated.reset();
    m_header->refreshLastUpdatedDate();
    EXPECT_FALSE(fnd::UserDefaults::standardUserDefaults().stringForKey(Header::kLastRefreshKey)) << "no text removes the key";
}

TEST_F(PullRefreshAndLoadingTest, EachPullPastTheThresholdIsOneClickAndLoadingBlocksEverything) {
    // One drag runs to -70, back to -30, on to -80 and lifts there: it crosses the threshold twice
    // yet starts a single refresh.
    m_owner->path = {-30, -80};
    dragTo(-70);
    EXPECT_TRUE(lastClick().ends_with(Header::kPullDownClick));
    EXPECT_EQ(m_owner->refreshes, 1);
    m_header->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_scroll);

    // With the owner reporting a load, a pull well past the threshold changes neither the count,
    // which stays at 1 from before, nor the text, nor the tracking.
    m_owner->loading = true;
    dragTo(-90);
    EXPECT_EQ(m_owner->refreshes, 1);
    EXPECT_EQ(m_header->statusLabel()->text(), "向下拉动更新");
    EXPECT_TRUE(lastClick().ends_with("Button-LotteryProbe")) << "no pull was tracked while loading";
}

TEST_F(PullRefreshAndLoadingTest, FooterLoadsTheNextPageWhileShown) {
    m_header->setStyle(Header::kStyleFooter);
    EXPECT_EQ(m_header->statusLabel()->text(), "向上拉动获取更多");
    EXPECT_EQ(m_header->lastUpdatedLabel()->text(), "获取更多页面");
    // The view is 400 high, so content of 1000 ends at offset 600. An offset of 640 is then 40
    // past the end, too little, and 670 is 70 past it, enough.
    m_scroll->setContentSize({320, 1000});

    m_owner->path = {640};
    dragTo(670);
    EXPECT_EQ(m_owner->nextPages, 0) << "released at 640: short of the threshold";
    EXPECT_EQ(m_header->statusLabel()->text(), "向上拉动获取更多");

    // Goes back to the end of the content, so each drag starts from the same place.
    m_scroll->setContentOffset({0, 600});
    // Hiding blocks the request but not the look: the text still changes to the release wording
    // while the content is dragged.
    m_header->setHidden(true);
    dragTo(670);
    EXPECT_EQ(m_owner->nextPages, 0) << "a hidden footer starts nothing";
    EXPECT_EQ(m_header->statusLabel()->text(), "松开手指更新");
    m_header->setHidden(false);

    m_scroll->setContentOffset({0, 600});
    dragTo(670);
    EXPECT_EQ(m_owner->nextPages, 1);
    // The content grows by 60, from 1000 to 1060, to keep room for the footer while the page
    // loads.
    EXPECT_EQ(m_scroll->contentSize().height, 1060);
    EXPECT_TRUE(lastClick().ends_with(Header::kPullUpClick));
}

// An ended footer shows its list's words, no arrow and no date; a pull past the threshold starts nothing until
// the footer is told to wait for pulls again.
TEST_F(PullRefreshAndLoadingTest, AnEndedFooterSaysSoAndStartsNothing) {
    m_header->setStyle(Header::kStyleFooter);
    m_scroll->setContentSize({320, 1000});
    m_header->setEndText("没有更多了");
    EXPECT_EQ(m_header->statusLabel()->text(), "没有更多了");
    EXPECT_TRUE(m_header->lastUpdatedLabel()->text().empty());
    EXPECT_TRUE(m_header->arrowImage()->isHidden());
    m_scroll->setContentOffset({0, 600});
    dragTo(670);
    EXPECT_EQ(m_owner->nextPages, 0);
    EXPECT_EQ(m_header->statusLabel()->text(), "没有更多了") << "no pulling look either";

    // Setting the normal state lifts the end; the same drag that did nothing before now asks for a
    // page.
    m_header->setState(Header::kStateNormal);
    m_scroll->setContentOffset({0, 600});
    dragTo(670);
    EXPECT_EQ(m_owner->nextPages, 1);
}

// The footer shows the paging's state: after a failed page the failure text over the upright arrow, and a
// pull asks again (a pull taken back shows the failure again); once ended the end text, and a pull asks
// nothing; with more to come the pull look.
TEST_F(PullRefreshAndLoadingTest, TheFooterShowsThePagingsFailureEndAndPull) {
    // One paging state and what the footer must show for it: the action that brings a new loader
    // there, the status text, whether the arrow is visible, and how many pages a released pull
    // asks for.
    struct Case {
        const char* name;
        void (*bring)(ui::PageLoader&);
        const char* text;
        bool arrow;
        int pullsAsking;
    };
    // A page of 0 items ends the paging and one of 20 leaves more to come. The last case checks
    // that an earlier failure is forgotten once the next pull has been answered.
    const Case cases[] = {
        {"failed", [](ui::PageLoader& p) { (void)p.askNow(); p.pageFailed(); }, ui::PageLoader::kPullUpFailedText, true, 1},
        {"ended", [](ui::PageLoader& p) { (void)p.askNow(); p.pageLoaded(0, true); }, ui::PageLoader::kEndedText, false, 0},
        {"more", [](ui::PageLoader& p) { (void)p.askNow(); p.pageLoaded(20, true); }, "向上拉动获取更多", true, 1},
        {"failed, then answered",
         [](ui::PageLoader& p) {
             (void)p.askNow();
             p.pageFailed();
             (void)p.pulledUp();
             p.pageLoaded(20, true);
         },
         "向上拉动获取更多", true, 1},
    };
    m_header->setStyle(Header::kStyleFooter);
    m_scroll->setContentSize({320, 1000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new loader, while the header is shared, so showPaging must also
        // replace what the previous case left on display.
        ui::PageLoader pager;
        c.bring(pager);
        m_owner->nextPages = 0;
        m_header->showPaging(pager, ui::PageLoader::kEndedText);
        EXPECT_EQ(m_header->statusLabel()->text(), c.text);
        EXPECT_EQ(m_header->arrowImage()->isHidden(), !c.arrow);
        EXPECT_FALSE(m_header->activityView()->isAnimating());
        // A pull past the threshold taken back, short of it, before the finger lifts.
        m_scroll->setContentOffset({0, 600});
        // Passes the threshold at 670 and returns to 640 before the lift: nothing is asked and the
        // text of the paging state must come back, not the plain pull text.
        m_owner->path = {640};
        dragTo(670);
        EXPECT_EQ(m_owner->nextPages, 0);
        EXPECT_EQ(m_header->statusLabel()->text(), c.text);
        m_scroll->setContentOffset({0, 600});
        dragTo(670);
        // Counts calls to the owner only; the loader itself is not asked, so its state stays as
        // the case set it.
        EXPECT_EQ(m_owner->nextPages, c.pullsAsking);
        m_header->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_scroll);
        // A started load lengthens the content. The size is set back for the next case, because
        // with 1060 the end would lie at offset 660 and a drag to 670 would be just 10 past it.
        m_scroll->setContentSize({320, 1000});
    }
}

TEST_F(PullRefreshAndLoadingTest, LoadingPanelPlacesItselfAndRunsOneAnimation) {
    auto window = makeWindow();
    auto parent = ui::View::create({0, 0, 320, 480});
    window->addSubview(parent);
    auto panel = ZMLoadingView::showAnimationInView(parent);
    // The panel keeps its own size of 195 x 95 and centres itself: (320 - 195) / 2 = 62.5 and (480
    // - 95) / 2 = 192.5.
    EXPECT_EQ(panel->frame(), (gfx::Rect{62.5, 192.5, 195, 95}));
    EXPECT_TRUE(panel->isAnimationing());
    EXPECT_TRUE(panel->loadingFlowView()->layer().animationForKey(ZMLoadingView::kFlowAnimationKey));
    EXPECT_EQ(panel->blockView()->superview(), parent) << "the blocking view lies behind the panel";
    EXPECT_EQ(panel->blockView()->frame(), (gfx::Rect{0, 0, 320, 480}));

    // A second panel in the same parent retires the first. The old one leaves only after its fade,
    // hence the wait of slightly more than the fade's duration.
    auto second = ZMLoadingView::showAnimationInView(parent);
    advance(ZMLoadingView::kFadeDuration + 0.1);
    EXPECT_FALSE(panel->superview()) << "the old panel fades out";
    EXPECT_FALSE(panel->isAnimationing());
    EXPECT_EQ(panel->loadingFlowView()->frame(), (gfx::Rect{11, 55, 172, 25})) << "reset after the end";
    EXPECT_EQ(second->superview(), parent);
    ZMLoadingView::stopAnimationInView(*parent);
    advance(1);
    EXPECT_FALSE(second->superview());

    // Centring would give x = (150 - 195) / 2 = -22.5, which is raised to 0; y is (100 - 95) / 2 =
    // 2.5 and stays.
    EXPECT_EQ(ZMLoadingView::create({0, 0, 150, 100})->frame().origin, (gfx::Point{0, 2.5})) << "never left of 0";
}

TEST_F(PullRefreshAndLoadingTest, SharedPanelTitleAndBlocking) {
    auto window = makeWindow();
    const auto& shared = ZMLoadingView::shareInstance();
    ZMLoadingView::stopAnimation();  // nothing animates: nothing happens
    EXPECT_FALSE(shared->isAnimationing());
    ZMLoadingView::showAnimation();
    ZMLoadingView::showAnimation();
    // Showing twice must not add the shared panel twice, so the window's subviews are compared
    // with it by identity.
    int panels = 0;
    for (const auto& view : window->subviews())
        panels += view == shared;
    EXPECT_EQ(panels, 1);

    // The value has the wrong type for a colour, so the label takes its default grey; the missing
    // content likewise gives an empty title instead of an error.
    ZMLoadingView::setTitleAttribute(fnd::Value::dictionary({{ZMLoadingView::kTitleColor, 7}}));
    EXPECT_EQ(shared->titleLabel()->textColor(), gfx::Color::rgb255(0x68, 0x68, 0x68)) << "a number is no colour";
    EXPECT_EQ(shared->titleLabel()->text(), "");
    ZMLoadingView::setTitleAttribute(fnd::Value::dictionary(
        {{ZMLoadingView::kTitleContent, "加载中"}, {ZMLoadingView::kTitleColor, ui::colorValue(gfx::Color::red())}}));
    EXPECT_EQ(shared->titleLabel()->text(), "加载中");
    EXPECT_EQ(shared->titleLabel()->textColor(), gfx::Color::red());

    ZMLoadingView::setBlockScreen(true);  // already so: nothing changes
    EXPECT_TRUE(shared->blockView()->superview());
    // The blocking view can be taken away and put back while the panel is animating, without a
    // restart.
    ZMLoadingView::setBlockScreen(false);
    EXPECT_FALSE(shared->blockView()->superview());
    ZMLoadingView::setBlockScreen(true);
    EXPECT_TRUE(shared->blockView()->superview());
    // Stopping fades the panel first, so it leaves the window only after the clock has moved on.
    ZMLoadingView::stopAnimation();
    advance(1);
    EXPECT_FALSE(shared->superview());

}

TEST_F(PullRefreshAndLoadingTest, RotationAnglesFollowTheTable) {
    auto panel = ZMLoadingView::create({0, 0, 320, 480});
    const double degree = std::numbers::pi / 180;
    // The angle depends on two things, the panel's current orientation and the one asked for;
    // these first three lines use the orientation a new panel starts with.
    EXPECT_DOUBLE_EQ(panel->getRotateAngle(2), 180 * degree);
    EXPECT_DOUBLE_EQ(panel->getRotateAngle(3), -90 * degree);
    EXPECT_DOUBLE_EQ(panel->getRotateAngle(1), 0);
    panel->setCurrentOrientation(3);
    // The same target, 2, now needs -90 degrees instead of 180, because the turn starts from
    // orientation 3.
    EXPECT_DOUBLE_EQ(panel->getRotateAngle(2), -90 * degree);
    EXPECT_DOUBLE_EQ(panel->getRotateAngle(4), 0);
    // An orientation the table does not hold yields no turn rather than a read beyond its end.
    panel->setCurrentOrientation(9);
    EXPECT_DOUBLE_EQ(panel->getRotateAngle(2), 0);
}

}  // namespace
