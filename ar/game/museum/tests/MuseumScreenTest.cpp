// The museum and its specimen boards against the museum file and the sandbox's pictures: building once under
// the bezel, the window of boards that load pictures, the empty state, the boards' slots and strips, picture
// arrivals and failures, stopping and starting, taps on caught and empty slots, and the lab.

#include "ar/game/screen/tests/FluvaneTestSupport.h"

#include "ar/game/data/FVRequestHelper.h"
#include "ar/game/forms/FVLabViewController.h"
#include "ar/game/museum/FVMuseum2ViewController.h"
#include "ar/game/museum/MuseumClasses.h"
#include "ar/game/screen/FVButterflyDetailViewController.h"
#include "ar/game/views/FVGameViews.h"

#include "platform/foundation/StringTable.h"
#include "platform/net/HttpActivity.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace zm::ar {
namespace {

// Fixture that shares the game screen's helper, so the rows a test stores are the ones the museum
// reads. Activities and catches must be stored before openMuseum(), because the boards are built
// once and later rows would not appear on them.
class MuseumScreenTest : public FluvaneTest {
protected:
    void SetUp() override {
        FluvaneTest::SetUp();
        bundleGamePictures();
        registerMuseumClasses();
        m_helper = m_screen->fluvaneHelper();
    }
    // The museum and the extra hold on the helper are released first, so neither is kept alive by
    // this class while the base fixture takes its own things down.
    void TearDown() override {
        m_museum.reset();
        m_helper.reset();
        FluvaneTest::TearDown();
    }

    std::string pictureUrl(std::uint32_t id) const {
        return m_sandbox->baseUrl() + "/fluvane/butterfly/" + std::to_string(id) + "_s.png";
    }
    // An activity of `count` butterflies in the museum.
    std::shared_ptr<FVActivityPreview> storeActivity(std::uint32_t id, std::uint32_t count) {
        auto preview = FVActivityPreview::create();
        preview->setActivityId(id);
        preview->setName("活动" + std::to_string(id));
        preview->setDetailUrl("http://example.test/" + std::to_string(id) + ".html");
        preview->setButterflyCount(count);
        // A failed store is reported here, at its cause, and not later as a board that is
        // strangely absent.
        EXPECT_EQ(m_helper->dalHelper()->persistentActivityByActivityPreview(preview.get()), kFVStored);
        return preview;
    }
    // A butterfly of the activity caught into slot `offset`, its small picture at `url`.
    std::shared_ptr<FVButterflyEntity> storeCaught(std::uint32_t id, std::uint32_t activityId, std::uint32_t offset,
                                                   const std::string& url) {
        auto butterfly = FVButterflyEntity::create();
        butterfly->setButterflyId(id);
        butterfly->setButterflyActivityId(activityId);
        butterfly->setName("蝶" + std::to_string(id));
        butterfly->setSmallUrl(url);
        butterfly->setMediumUrl(url);
        // The offset counts from 1 and matches the slot's tag: a butterfly stored with offset 3 is
        // found by slot(b, 3).
        butterfly->setPoolOffset(offset);
        butterfly->setFvLotteryType(kFVLotteryCash);
        butterfly->setCatchedDate(fnd::Date::now());
        butterfly->setCatchedCount(1);
        EXPECT_EQ(m_helper->dalHelper()->persistentButterflyByButterflyEntity(butterfly.get()), kFVStored);
        return butterfly;
    }
    // The museum pushed over the navigation's root, its boards built.
    void openMuseum() {
        // Building waits on a short timer, so running until idle is not enough: the clock must
        // also move by 0.1 before shouldFresh() turns false. A failed ASSERT in here ends this
        // helper but not the calling test.
        m_museum = FVMuseum2ViewController::initWithFluvaneHelper(m_helper);
        ASSERT_TRUE(m_museum);
        m_navigation->pushViewController(m_museum, false);
        runUntilIdle();
        ui::testing::advance(0.1);
        ASSERT_FALSE(m_museum->shouldFresh());
    }
    ui::Ref<FVSpecimenBoard2View> board(int tag) const { return m_museum->boardWithTag(tag); }
    // Lists the boards that are loading pictures, in rising tag order. Tags run in hundreds from
    // 100 to 2000, and tags without a board are skipped, so a short museum gives a short list.
    std::vector<int> waitingBoards() const {
        std::vector<int> tags;
        for (int tag = 100; tag <= 2000; tag += 100)
            if (auto b = board(tag); b && b->isWaiting())
                tags.push_back(tag);
        return tags;
    }
    // Looks through the strip's direct subviews and gives null when no view has the tag or the
    // view is no slot.
    static ui::Ref<FVSpecimenSlot2View> slot(const ui::Ref<FVSpecimenBoard2View>& b, int tag) {
        for (const auto& view : b->slotScrollView()->subviews())
            if (view->tag() == tag)
                return std::dynamic_pointer_cast<FVSpecimenSlot2View>(view);
        return nullptr;
    }
    static bool showsPlaceholder(const ui::Ref<FVSpecimenSlot2View>& s) {
        return s->butterflyPreview()->contents == fvPicture("fv_boardplaceholder.png");
    }
    // The index of missing pictures is null once nothing is missing. A picture that failed stays
    // in the index, so with one of those this runs into its limit of 20 and gives false.
    bool allArrived(const ui::Ref<FVSpecimenBoard2View>& b) {
        return runUntil([&] { return !b->requestIndex(); }, 20);
    }

    std::shared_ptr<ZMFluvaneHelper> m_helper;
    ui::Ref<FVMuseum2ViewController> m_museum;
};

TEST_F(MuseumScreenTest, BuildsTheBoardsOnceUnderTheBezelAfterAShortWait) {
    storeActivity(101, 4);
    m_museum = FVMuseum2ViewController::initWithFluvaneHelper(m_helper);
    m_navigation->pushViewController(m_museum, false);
    // Handles what is due now without moving the clock, which leaves the delayed build pending and
    // the loading state open to inspection.
    runUntilIdle();
    // Loading: the bezel shows, the list is hidden, the way back is off.
    EXPECT_EQ(m_museum->title(), "博物馆");
    EXPECT_TRUE(m_museum->shouldFresh());
    ASSERT_TRUE(m_museum->bezelView());
    EXPECT_EQ(m_museum->bezelView()->superview(), m_museum->view());
    EXPECT_TRUE(m_museum->specimenScrollView()->isHidden());
    EXPECT_FALSE(m_museum->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_EQ(m_museum->navigationItem()->rightBarButtonItem()->title(), "实验室");

    ui::testing::advance(0.1);
    EXPECT_FALSE(m_museum->bezelView());
    EXPECT_TRUE(m_museum->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_FALSE(m_museum->specimenScrollView()->isHidden());
    // One board is 120 points high, so one activity gives a content height of 120 and a board
    // centre at 60.
    EXPECT_EQ(m_museum->specimenScrollView()->contentSize().height, 120);
    ASSERT_TRUE(board(100));
    EXPECT_EQ(board(100)->center(), (gfx::Point{160, 60}));
    EXPECT_FALSE(board(200));
    EXPECT_EQ(m_museum->activities().size(), 1u);
    ASSERT_TRUE(m_museum->slotCalloutView());
    // The banner is 35 points high and its hidden centre is at -35, so its lower edge lies at -35
    // + 17.5 = -17.5.
    EXPECT_EQ(m_museum->slotCalloutView()->frame().maxY(), -17.5) << "hidden, as if anchored at its bottom";
    ASSERT_TRUE(m_museum->detailViewController());
}

TEST_F(MuseumScreenTest, BoardTagsFollowTheOffset) {
    struct Case {
        double offset;
        int tag;
    };
    // The tag is the count of whole 120-point boards above the offset, plus one, times 100. An
    // offset of 119.9 is still in the first board (100), 120 begins the second (200), and 250 has
    // two whole boards above it (300).
    for (const Case& c : {Case{0, 100}, Case{119.9, 100}, Case{120, 200}, Case{250, 300}, Case{1199, 1000}})
        EXPECT_EQ(FVMuseum2ViewController::boardTagAt(c.offset), c.tag) << c.offset;
}

TEST_F(MuseumScreenTest, TheWindowStopsFourBoardsAndStartsFive) {
    // The pictures are held back so the boards keep waiting.
    for (std::uint32_t k = 0; k < 8; ++k) {
        const std::string path = "/held/" + std::to_string(k) + ".png";
        server().route(path, {.hold = true});
        storeActivity(200 + k, 3);
        storeCaught(2000 + k, 200 + k, 1, server().url(path));
    }
    openMuseum();
    EXPECT_EQ(waitingBoards(), (std::vector<int>{100, 200, 300, 400, 500}));
    // Boards 300 and 400 are in both the stopped and the started range and must end up waiting, so
    // stopping has to come before starting. In the other order the new window would lose two of
    // its boards.
    m_museum->renderBoardWithScrollViewOffsetY(250);
    EXPECT_EQ(m_museum->scrollViewOffsetY(), 250);
    // Stopped 100 to 400 (their waits dropped), started 300 to 700; 500 was never stopped.
    EXPECT_EQ(waitingBoards(), (std::vector<int>{300, 400, 500, 600, 700}));
    // A bounce above the top starts at the first board.
    m_museum->renderBoardWithScrollViewOffsetY(-40);
    EXPECT_EQ(m_museum->scrollViewOffsetY(), 0);
    // Stopped 300 to 600, started 100 to 500; 700 was never stopped.
    EXPECT_EQ(waitingBoards(), (std::vector<int>{100, 200, 300, 400, 500, 700}));
    // Stopping keeps what is missing, so a later start asks again.
    ASSERT_TRUE(board(800)->requestIndex());
    // Board 800 lay outside all three windows, yet its one picture is listed: the index is filled
    // when the board is built, not when it starts loading.
    EXPECT_EQ(board(800)->requestIndex()->size(), 1u);
}

TEST_F(MuseumScreenTest, NothingCaughtShowsTheEmptyStateAndEnablesTheWayBack) {
    // No activity has been stored, so the build finds nothing to lay out and takes the branch for
    // an empty museum.
    openMuseum();
    EXPECT_FALSE(m_museum->specimenScrollView()->superview()) << "the list is gone";
    EXPECT_FALSE(m_museum->exceptionView()->isHidden());
    EXPECT_EQ(m_museum->exceptionView()->mainTitle()->text(), "亲，您还未抓到蝴蝶");
    EXPECT_TRUE(m_museum->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_FALSE(m_museum->bezelView());
    // The detail screen is made along with the boards, so an empty museum has none.
    EXPECT_FALSE(m_museum->detailViewController());
}

TEST_F(MuseumScreenTest, BoardsLayTheirSlotsInAStripThatScrollsPastFour) {
    struct Case {
        std::uint32_t count;
        double contentWidth;
        bool scrolls;
        std::size_t fades;
    };
    const std::uint32_t base = 300;
    // The content width is 15 + 72 for each slot: 4 slots give 15 + 288 = 303, and 5 give 375.
    // Scrolling and the two fading layers come with the fifth slot, and an activity of no
    // butterflies keeps the bare 15.
    const std::vector<Case> cases{{4, 303, false, 0}, {5, 375, true, 2}, {0, 15, false, 0}, {6, 447, true, 2}};
    for (std::size_t i = 0; i < cases.size(); ++i)
        storeActivity(base + static_cast<std::uint32_t>(i), cases[i].count);
    openMuseum();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Boards stand in the order in which the activities were stored, so case 0 is at tag 100
        // and case 3 at tag 400.
        auto b = board(static_cast<int>(100 * (i + 1)));
        ASSERT_TRUE(b) << c.count;
        EXPECT_EQ(b->lblPreviewTitle()->text(), "活动" + std::to_string(base + i));
        EXPECT_EQ(b->slotScrollView()->subviews().size(), c.count);
        EXPECT_EQ(b->slotScrollView()->contentSize().width, c.contentWidth) << c.count;
        EXPECT_EQ(b->slotScrollView()->isScrollEnabled(), c.scrolls) << c.count;
        std::size_t fades = 0;
        // The fades belong to the board's own layer and not to the strip, so they stay in place
        // while the slots scroll beneath.
        for (const auto& layer : b->layer().sublayers())
            fades += layer->className() == "GradientLayer";
        EXPECT_EQ(fades, c.fades) << c.count;
        // With no butterflies there is no slot 1 to look at, and the unsigned count - 1 would wrap
        // round to a huge number. Otherwise the centres start at 45 and go on in steps of 72,
        // which puts slot 6 at 45 + 360 = 405.
        if (c.count > 0) {
            EXPECT_EQ(slot(b, 1)->center(), (gfx::Point{45, 33}));
            EXPECT_EQ(slot(b, static_cast<int>(c.count))->center().x, 45 + 72.0 * (c.count - 1));
        }
    }
}

TEST_F(MuseumScreenTest, ACaughtButterflyShowsInItsSlotAndOpensTheReusedDetail) {
    auto activity = storeActivity(106, 6);
    storeCaught(1013, 106, 3, pictureUrl(1013));
    openMuseum();
    auto b = board(100);
    ASSERT_TRUE(b);
    ASSERT_TRUE(allArrived(b));
    // A second wait is needed because the index empties when the file arrives, while the slot
    // changes once the picture has been decoded.
    ASSERT_TRUE(runUntil([&] { return !showsPlaceholder(slot(b, 3)); }, 10));
    for (int other : {1, 2, 4, 5, 6}) {
        EXPECT_TRUE(showsPlaceholder(slot(b, other))) << other;
        EXPECT_FALSE(slot(b, other)->butterflyEntity()) << other;
    }
    EXPECT_EQ(slot(b, 3)->butterflyPreview()->contents->scale(), 2);

    // Held before the tap, so the later comparison proves that the museum pushes this same object
    // and doesn't make a new one.
    const auto detail = m_museum->detailViewController();
    ui::testing::tap(*slot(b, 3));
    runUntilIdle();
    ASSERT_EQ(m_navigation->topViewController(), detail);
    ASSERT_TRUE(detail->butterflyEntity());
    EXPECT_EQ(detail->butterflyEntity()->butterflyId(), 1013u);
    EXPECT_EQ(detail->activityPreview()->activityId(), 106u);

    // Back from the detail: nothing is rebuilt and the window stays.
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    // Twice the wait that a build needs, so a rebuild on coming back would have happened by now
    // and would show in the checks below.
    ui::testing::advance(0.2);
    EXPECT_EQ(board(100), b);
    EXPECT_EQ(m_museum->specimenScrollView()->subviews().size(), 1u);
    EXPECT_EQ(m_museum->detailViewController(), detail);
    EXPECT_EQ(m_museum->scrollViewOffsetY(), 0);
}

TEST_F(MuseumScreenTest, AnEmptySlotDropsTheBannerAndASecondTapRestartsIt) {
    storeActivity(106, 6);
    openMuseum();
    auto banner = m_museum->slotCalloutView();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->lblText()->text(), "神秘蝴蝶，等您来抓");
    ui::testing::tap(*slot(board(100), 2));
    auto first = banner->layer().animationForKey(kFVSlotCalloutAnimationKey);
    auto bounce = std::dynamic_pointer_cast<ui::KeyframeAnimation>(first);
    ASSERT_TRUE(bounce);
    EXPECT_EQ(bounce->duration, 3.0);
    // Over 3 seconds these key times fall at 0, 0.6, 2.2 and 3 seconds.
    EXPECT_EQ(bounce->keyTimes, (std::vector<double>{0, 0.2, 0.7333333, 1.0}));
    ASSERT_EQ(bounce->values.size(), 4u);
    // Centres: from hidden down to fully shown at the top, and back out of sight.
    EXPECT_EQ(std::get<double>(bounce->values[0]), -35);
    // A centre of 17.5 puts the 35-point banner exactly between 0 and 35, and the last centre of
    // -52.5 puts its lower edge at -35.
    EXPECT_EQ(std::get<double>(bounce->values[1]), 17.5);
    EXPECT_EQ(std::get<double>(bounce->values[3]), -52.5);
    // Half a second is well inside the three-second run, so the next tap lands while the first
    // animation is still going.
    ui::testing::advance(0.5);
    ui::testing::tap(*slot(board(100), 3));
    auto second = banner->layer().animationForKey(kFVSlotCalloutAnimationKey);
    EXPECT_NE(second, first);
    EXPECT_EQ(std::get<double>(std::dynamic_pointer_cast<ui::KeyframeAnimation>(second)->values[0]), -35)
        << "restarts from the hidden position";
    EXPECT_EQ(m_navigation->topViewController(), m_museum) << "an empty slot opens nothing";
    ui::testing::advance(3.0);
    // The animation moves what is drawn and leaves the banner's own frame alone, so the banner is
    // back in its hidden place with no clean-up step.
    EXPECT_EQ(banner->frame().maxY(), -17.5) << "stays hidden afterwards";
}

TEST_F(MuseumScreenTest, StoppedBoardsAskAgainAndFailedPicturesStayMissing) {
    storeActivity(106, 6);
    storeCaught(1011, 106, 1, pictureUrl(1011));
    storeCaught(1012, 106, 2, pictureUrl(1012));
    storeCaught(1013, 106, 4, m_sandbox->baseUrl() + "/lost/1013_s.png");
    storeCaught(1014, 106, 9, pictureUrl(1014));  // no such slot
    storeCaught(1015, 106, 5, "");                  // no picture
    // The downloads wait in their queue until the board has stopped, so nothing can arrive before.
    const auto downloads = net::HttpQueue::named(FVRequestHelper::kQueueName);
    // A suspended queue keeps the requests waiting, so the count checked after the stop shows that
    // the board itself emptied it.
    downloads->setSuspended(true);
    openMuseum();
    auto b = board(100);
    ASSERT_TRUE(b->requestIndex());
    // Stopped before anything arrived: the queue is flushed and all are still missing.
    b->stopRenderingSlotPreview();
    EXPECT_FALSE(b->isWaiting());
    EXPECT_EQ(downloads->waitingCount(), 0u) << "the queue is flushed";
    downloads->setSuspended(false);
    // Waits for exchanges that may have been under way, so that a late arrival can't change the
    // index after it is checked.
    ASSERT_TRUE(runUntil([] { return net::exchangesInProgress() == 0; }));
    runUntilIdle();
    // Five butterflies were caught, but the one with an empty address is not listed, which leaves
    // four. The one with offset 9 counts too, though it has no slot to show in.
    EXPECT_EQ(b->requestIndex()->size(), 4u);
    EXPECT_TRUE(showsPlaceholder(slot(b, 1)));

    b->renderSlotPreview();
    // A failure ends the wait for that picture but keeps its entry, so the board can stop waiting
    // while one address is still listed.
    ASSERT_TRUE(runUntil([&] { return b->requestIndex() && b->requestIndex()->size() == 1 && !b->isWaiting(); }, 20));
    // The lost picture stays listed for a later start; the others arrived (the one of no slot too).
    EXPECT_EQ(b->requestIndex()->begin()->first, m_sandbox->baseUrl() + "/lost/1013_s.png");
    ASSERT_TRUE(runUntil([&] { return !showsPlaceholder(slot(b, 1)) && !showsPlaceholder(slot(b, 2)); }, 10));
    EXPECT_TRUE(showsPlaceholder(slot(b, 4)));
    EXPECT_TRUE(showsPlaceholder(slot(b, 5)));
    EXPECT_TRUE(slot(b, 5)->butterflyEntity()) << "caught, without a picture";
    EXPECT_FALSE(slot(b, 6)->butterflyEntity());

    // An arrival for an address no longer missing, and one without a file, change nothing.
    b->slotPreviewReady({pictureUrl(1011), nullptr, {}, fnd::Value("/nowhere.png")});
    // An arrival without a path means a failed download, so the lost picture has to stay in the
    // index.
    b->slotPreviewReady({m_sandbox->baseUrl() + "/lost/1013_s.png", nullptr, {}, fnd::Value()});
    EXPECT_EQ(b->requestIndex()->size(), 1u);
    // A path of one character is no picture: the placeholder stays, nothing is decoded.
    slot(b, 6)->updateSlotButterflyPreviewWithFileContent("/");
    runUntilIdle();
    EXPECT_TRUE(showsPlaceholder(slot(b, 6)));
}

TEST_F(MuseumScreenTest, ABoardWithoutItsActivityShowsTheMissingText) {
    // Made directly, without a museum around it, since the text for a missing activity depends on
    // the board alone.
    auto b = FVSpecimenBoard2View::initWithTagAndFluvaneHelper(100, m_helper);
    b->pre_renderWithActivityPreview(nullptr);
    EXPECT_EQ(b->lblPreviewTitle()->text(), fnd::localizedString(kFVMissingActivityKey));
    EXPECT_EQ(b->lblPreviewTitle()->frame(), (gfx::Rect{20, 0, 280, 120}));
    EXPECT_FALSE(b->slotScrollView());
    // With no activity there is no strip and nothing to ask for, so starting such a board must do
    // nothing and must not leave it waiting.
    b->renderSlotPreview();
    EXPECT_FALSE(b->isWaiting());
}

TEST_F(MuseumScreenTest, TheBarButtonsOpenTheLabAndReturnToTheGame) {
    storeActivity(101, 4);
    openMuseum();
    m_museum->btnActivityLabTouchUpInside();
    runUntilIdle();
    auto lab = std::dynamic_pointer_cast<FVLabViewController>(m_navigation->topViewController());
    ASSERT_TRUE(lab);
    // The lab gets the museum's own helper and so works on the same museum file.
    EXPECT_EQ(lab->fluvaneHelper(), m_helper);
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    m_museum->btnActivityFluvaneTouchUpInside();
    runUntilIdle();
    // The fixture pushed the museum straight over the root, so going back to the game lands there.
    // The bar is hidden again because the game runs without it.
    EXPECT_EQ(m_navigation->topViewController(), m_root);
    EXPECT_TRUE(m_navigation->isNavigationBarHidden());
}

}  // namespace
}  // namespace zm::ar
