// The game screen's catch against the in-process sandbox, on the meadow where butterflies of every reward
// kind fly: the net, the struggling catch and the bouncing display, the request each lottery type sends
// after 3.0 s on the manual clock, the museum record and the pushed detail; the fly-away and the new hunt; and
// rewards won while the quota or the activity fails.

#include "ar/game/screen/tests/FluvaneTestSupport.h"

#include "ar/game/screen/FVButterflyDetailViewController.h"
#include "ar/game/views/FVGameViews.h"

#include "platform/foundation/DateFormatter.h"

namespace zm::ar {
namespace {

// The position decides which butterflies the hunt lists. The ids in the tests below must be among
// those listed here, since a catch with an unlisted id only starts a new hunt.
const geo::Coordinate kMeadow{30.2100, 120.210};

// The tests call the GL view's delegate methods on the screen directly, so no butterfly has to fly
// into the net. Time moves only through advance(), while replies arrive through the main loop, so
// a test first advances the clock and then waits with runUntil.
class FluvaneCatchTest : public FluvaneTest {
protected:
    void SetUp() override {
        FluvaneTest::SetUp();
        // Login, recognition and position are set before the screen first appears, because its
        // appearance starts the request chain that depends on them.
        logIn();
        ZMFluvaneHelper::setLocalARStatus(true);
        standAt(kMeadow);
    }
    // A hunt on the meadow, flying.
    void hunt() {
        // Pushes the screen only when it is not on top already. After popToViewController it is on
        // top and its appearance has started the hunt, so there is only the chain to wait for.
        if (m_navigation->topViewController() != m_screen)
            m_navigation->pushViewController(m_screen, false);
        runUntilIdle();
        // The ASSERT macros need a function that returns void, and a failure ends only this
        // helper, not the test that called it.
        ASSERT_TRUE(huntRuns());
        ASSERT_FALSE(m_screen->globalAlertView());
    }
    // Null while any other screen is on top, so it serves as a wait condition as well as an
    // accessor.
    ui::Ref<FVButterflyDetailViewController> pushedDetail() {
        return std::dynamic_pointer_cast<FVButterflyDetailViewController>(m_navigation->topViewController());
    }
    std::vector<std::shared_ptr<FVButterflyEntity>> storedButterflies(std::uint32_t activityId) {
        // A failed read becomes an empty list, so the tests report a butterfly that was not found
        // instead of reading an empty optional.
        return m_screen->fluvaneHelper()->dalHelper()->getAllPersistenceButterfliesByActivityId(activityId).value_or(
            std::vector<std::shared_ptr<FVButterflyEntity>>{});
    }
};

TEST_F(FluvaneCatchTest, NetRisesAndParks) {
    hunt();
    const auto& net = m_screen->hudView()->hud_netsLayer();
    // The net moves between 565 when parked and 485 when raised, 80 points apart. The repeated
    // call checks that a second butterfly does not lift it further, and the second round that
    // parking leaves it ready to rise again.
    for (int round = 0; round < 2; ++round) {
        m_screen->butterflyDidInvadeHuntingFrame();
        EXPECT_EQ(net->position, (gfx::Point{160, 460 + 25}));
        m_screen->butterflyDidInvadeHuntingFrame();
        EXPECT_EQ(net->position, (gfx::Point{160, 460 + 25}));
        m_screen->butterflyDidEscapeHuntingFrame();
        EXPECT_EQ(net->position, (gfx::Point{160, 460 + 105}));
    }
    EXPECT_FALSE(m_screen->hudView()->hud_aimingBoxView()->isHidden());
}

// Follows one catch of each lottery type through its phases: the state at the catch, the silence
// until 3.0 s, then either the one request of that type or the fly-away.
TEST_F(FluvaneCatchTest, CatchStrugglesThenEachKindAsksForItsReward) {
    const struct {
        std::uint32_t id;
        const char* request;  // the reply heard after 3.0 s; none: the fly-away
    } cases[] = {{1011, kFVApiLuckDraw}, {1012, kFVApiLuckDraw}, {1013, kFVApiApplyShopBonus},
                 {1015, kFVApiLuckDraw}, {1016, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        hunt();
        // Created inside the loop so that it starts empty for each kind, and listening for both
        // reward replies, so a request to the wrong one is noticed too.
        Heard heard({kFVApiLuckDraw, kFVApiApplyShopBonus});
        m_screen->fluvaneWithButterflyId(c.id);
        const auto& hud = *m_screen->hudView();
        EXPECT_TRUE(hud.hud_promptLabel()->isHidden());
        EXPECT_TRUE(hud.hud_aimingBoxView()->isHidden());
        EXPECT_TRUE(m_screen->glView()->isHidden());
        EXPECT_FALSE(m_screen->glView()->isRendering());
        // Net and butterfly share one centre, which puts the catch inside the net. The display's
        // centre at 432.5 is 460 - 27.5, the mirror of its parked place at 460 + 27.5.
        EXPECT_EQ(hud.hud_netsLayer()->position, (gfx::Point{160, 202.5}));
        EXPECT_EQ(hud.hud_butterflyPreviewLayer()->position, (gfx::Point{160, 202.5}));
        EXPECT_TRUE(hud.hud_butterflyPreviewLayer()->animationForKey("previewStruggling"));
        EXPECT_FALSE(hud.hud_btnMuseum()->isEnabled());
        EXPECT_FALSE(hud.hud_btnActivity()->isEnabled());
        // During the struggle the player can still leave with the back button, while the museum
        // and the activity list are locked. Back is locked too once the 3.0 s are over and the
        // reward is being decided.
        EXPECT_TRUE(hud.hud_btnBack()->isEnabled());
        EXPECT_EQ(hud.hud_lotteryDisplayView()->center(), (gfx::Point{160, 432.5}));
        EXPECT_FALSE(hud.hud_lotteryDisplayView()->isHidden()) << "the reward display in sight";
        EXPECT_FALSE(hud.hud_butterflyPreviewLayer()->hidden) << "the caught butterfly in the net";
        EXPECT_EQ(hud.hud_lotteryDisplayView()->hud_lotterydisp_lblTitle()->text(), kFVStrugglingText);
        ASSERT_TRUE(m_screen->catchedButterfly());
        EXPECT_EQ(m_screen->catchedButterfly()->butterflyId(), c.id);
        EXPECT_TRUE(m_screen->catchedButterfly()->catchedDate());

        // Nothing is asked before 3.0 s.
        advance(2.99);
        // A condition that is never true makes runUntil use up its whole limit. That gives a
        // request sent too early the time to be answered and heard, which checking right after
        // advance() would miss.
        runUntil([] { return false; }, 0.2);
        EXPECT_TRUE(heard.names.empty());
        advance(0.01);
        EXPECT_FALSE(hud.hud_btnBack()->isEnabled());
        if (c.request) {
            ASSERT_TRUE(runUntil([&] { return !heard.names.empty(); }, 20));
            EXPECT_EQ(heard.names, std::vector<std::string>{c.request});
            ASSERT_TRUE(runUntil([&] { return pushedDetail() != nullptr; }, 20));
            // Uncovering the screen starts the next hunt by itself. The other branch pops the
            // screen instead, which ends its hunt before the automatic restart, and hunt() then
            // pushes it again.
            m_navigation->popToViewController(m_screen, false);
        } else {
            EXPECT_EQ(hud.hud_lotteryDisplayView()->hud_lotterydisp_lblTitle()->text(), kFVEscapedText);
            runUntil([] { return false; }, 0.2);
            EXPECT_TRUE(heard.names.empty());
            m_navigation->popViewControllerAnimated(false);
        }
        runUntilIdle();
    }
}

TEST_F(FluvaneCatchTest, RewardsGoToTheMuseumAndTheDetail) {
    const struct {
        std::uint32_t id;
        std::uint32_t activity;
        // The butterfly's place in its activity's list, counted from 1. For 1021, which is not in
        // its list of one, it is 1 + 1 = 2, so it does not collide with a listed place.
        std::uint32_t poolOffset;
        std::function<void(const FVButterflyEntity&)> reward;
    } cases[] = {
        {1011, 106, 1, [](const FVButterflyEntity& b) { EXPECT_FLOAT_EQ(b.bonusAmount(), 12.6f); }},
        {1012, 106, 2, [](const FVButterflyEntity& b) { EXPECT_FALSE(b.encryptoToken().empty()); }},
        // The early coupon shortens the expiry; the late one leaves it.
        {1013, 106, 3,
         [](const FVButterflyEntity& b) {
             EXPECT_EQ(b.couponName(), "满100减10元店铺券");
             // The earlier date wins: this coupon ends on the 20th and pulls the expiry forward,
             // whereas 1014 keeps the 30th. The comparison covers the time of day as well.
             EXPECT_EQ(*b.expiredDate(), *fnd::DateFormatter(kFVDateFormat).dateFromString("2012-06-20 23:59:59"));
         }},
        {1014, 106, 4,
         [](const FVButterflyEntity& b) {
             EXPECT_EQ(b.couponName(), "满200减30元店铺券");
             EXPECT_EQ(*b.expiredDate(), *fnd::DateFormatter(kFVDateFormat).dateFromString("2012-06-30 23:59:59"));
         }},
        {1015, 106, 5, [](const FVButterflyEntity& b) { EXPECT_EQ(b.itemId(), "3001"); }},
        // Missing from its activity's list of one: list length + 1.
        {1021, 107, 2, [](const FVButterflyEntity& b) { EXPECT_FLOAT_EQ(b.bonusAmount(), 12.6f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        hunt();
        m_screen->fluvaneWithButterflyId(c.id);
        advance(3.0);
        // The detail opens only at the end of the reward, quota and activity requests, which run
        // one after another, so a single wait covers the whole chain.
        ASSERT_TRUE(runUntil([&] { return pushedDetail() != nullptr; }, 20));
        auto detail = pushedDetail();
        ASSERT_TRUE(detail->butterflyEntity());
        EXPECT_EQ(detail->butterflyEntity()->butterflyId(), c.id);
        EXPECT_EQ(detail->butterflyEntity()->poolOffset(), c.poolOffset);
        c.reward(*detail->butterflyEntity());
        ASSERT_TRUE(detail->activityPreview());
        EXPECT_EQ(detail->activityPreview()->activityId(), c.activity);
        EXPECT_FALSE(m_navigation->isNavigationBarHidden());
        // Read back from the store and not from the screen, so the check covers the saved record
        // and the activity it was filed under.
        const auto stored = storedButterflies(c.activity);
        EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const auto& b) { return b->butterflyId() == c.id; }));
        // The game's hunt ended when the detail covered it.
        EXPECT_TRUE(m_screen->butterflies().empty());
        m_navigation->popToViewController(m_screen, false);
        runUntilIdle();
    }
}

TEST_F(FluvaneCatchTest, WonRewardsSurviveAFailingQuotaOrActivity) {
    const struct {
        std::uint32_t id;
        // Counts quota replies, not successes: 1019 and 1020 need a second attempt, 1022 is done
        // after one and meets its trouble in the activity query instead.
        std::size_t quotaCalls;
        std::uint32_t activity;
        const char* activityName;
    } cases[] = {{1019, 2, 106, "草地寻蝶"}, {1020, 2, 106, "草地寻蝶"}, {1022, 1, 999, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        hunt();
        Heard heard({kFVApiReduceQuantity, kFVApiActivityInfoById});
        m_screen->fluvaneWithButterflyId(c.id);
        advance(3.0);
        ASSERT_TRUE(runUntil([&] { return pushedDetail() != nullptr; }, 20));
        EXPECT_EQ(std::count(heard.names.begin(), heard.names.end(), kFVApiReduceQuantity),
                  static_cast<std::ptrdiff_t>(c.quotaCalls));
        // The activity is asked for last, even after the quota has failed, so a won reward still
        // reaches the museum under its real activity where that is known.
        EXPECT_EQ(heard.names.back(), kFVApiActivityInfoById);
        auto detail = pushedDetail();
        ASSERT_TRUE(detail->activityPreview());
        EXPECT_EQ(detail->activityPreview()->activityId(), c.activity);
        EXPECT_EQ(detail->activityPreview()->name(), c.activityName);
        const auto stored = storedButterflies(c.activity);
        const auto it = std::find_if(stored.begin(), stored.end(), [&](const auto& b) { return b->butterflyId() == c.id; });
        ASSERT_NE(it, stored.end());
        // 1019 gives 9 + 0 = 9 and 1020 gives 9 + 1 = 10. 1022 lies in the placeholder activity,
        // whose single slot makes its offset 1.
        EXPECT_EQ((*it)->poolOffset(), c.id == 1022 ? 1u : 9u + (c.id - 1019));
        m_navigation->popToViewController(m_screen, false);
        runUntilIdle();
    }
    // The placeholder activity holds one slot and no name until the activity is stored for real.
    const auto activities = m_screen->fluvaneHelper()->dalHelper()->getAllPersistenceActivities().value_or(
        std::vector<std::shared_ptr<FVActivityPreview>>{});
    const auto placeholder = std::find_if(activities.begin(), activities.end(),
                                          [](const auto& a) { return a->activityId() == 999; });
    ASSERT_NE(placeholder, activities.end());
    EXPECT_EQ((*placeholder)->butterflyCount(), 1u);
}

TEST_F(FluvaneCatchTest, LostRewardsFlyAwayAndANewHuntStarts) {
    // Three ways to end without a reward share one exit. 1016 flies away without sending any
    // reward request, as the catch test above shows.
    for (std::uint32_t id : {1016u, 1017u, 1018u}) {
        SCOPED_TRACE(id);
        hunt();
        const std::uint64_t generation = m_screen->huntGeneration();
        m_screen->fluvaneWithButterflyId(id);
        // Created after the hunt is running, so the list reply it hears can only come from the
        // hunt that follows the fly-away.
        Heard list({kFVApiCatchInfo});
        advance(3.0);
        const auto& hud = *m_screen->hudView();
        ASSERT_TRUE(runUntil([&] { return hud.hud_butterflyPreviewLayer()->animationForKey("butterflyWingsAnimation") !=
                                          nullptr; },
                             20));
        EXPECT_EQ(hud.hud_lotteryDisplayView()->hud_lotterydisp_lblTitle()->text(), kFVEscapedText);
        EXPECT_FALSE(hud.hud_butterflyPreviewLayer()->animationForKey("previewStruggling"));
        // The layer's position already holds the end of the flight while the wing animation is
        // still attached, so this can be checked before the clock moves on.
        EXPECT_LT(hud.hud_butterflyPreviewLayer()->position.y, 0) << "the butterfly flies off the top";
        // The flight, the net parking, then 0.8 s later the next hunt.
        advance(1.0);
        EXPECT_FALSE(hud.hud_butterflyPreviewLayer()->animationForKey("butterflyWingsAnimation"));
        EXPECT_EQ(hud.hud_netsLayer()->position, (gfx::Point{160, 460 + 105}));
        advance(0.3);
        EXPECT_EQ(hud.progressBarWidth(), kFVProgressBarEmpty);
        // At 1.0 + 0.3 = 1.3 s the net is parked and the progress bar empty, but the old hunt is
        // still current. The new generation must appear within the next 0.8 s, by 2.1 s.
        EXPECT_EQ(m_screen->huntGeneration(), generation);
        advance(0.8);
        EXPECT_GT(m_screen->huntGeneration(), generation);
        EXPECT_EQ(hud.hud_lotteryDisplayView()->center(), (gfx::Point{160, 460 + 27.5}));
        EXPECT_TRUE(hud.hud_lotteryDisplayView()->isHidden()) << "parked out of sight";
        ASSERT_TRUE(runUntil([&] { return !list.names.empty() && m_screen->glView()->isRendering(); }, 20));
        EXPECT_TRUE(hud.hud_btnMuseum()->isEnabled());
        EXPECT_TRUE(hud.hud_btnBack()->isEnabled());
        m_navigation->popViewControllerAnimated(false);
        runUntilIdle();
    }
}

// An id that is not in the list leaves no caught butterfly and no timer, so no reward request can
// follow; the screen goes straight to a new hunt, which asks for the list once.
TEST_F(FluvaneCatchTest, AnUnknownCatchStartsANewHuntAndOldSystemsDoNotStruggle) {
    hunt();
    const std::uint64_t generation = m_screen->huntGeneration();
    Heard list({kFVApiCatchInfo});
    m_screen->fluvaneWithButterflyId(424242);
    EXPECT_FALSE(m_screen->catchedButterfly());
    EXPECT_FALSE(m_screen->generalTimer());
    EXPECT_GT(m_screen->huntGeneration(), generation);
    ASSERT_TRUE(huntRuns());
    EXPECT_EQ(list.names.size(), 1u);

    // The version changes only the animation: on 4.3 the butterfly does not struggle, but the
    // timer is still set, so the catch goes on to its reward. 1011 can be caught because
    // huntRuns() above waited for the new hunt.
    m_screen->fluvaneHelper()->setIOSVersionFloat(4.3f);
    m_screen->fluvaneWithButterflyId(1011);
    EXPECT_FALSE(m_screen->hudView()->hud_butterflyPreviewLayer()->animationForKey("previewStruggling"));
    EXPECT_TRUE(m_screen->generalTimer());
}

}  // namespace
}  // namespace zm::ar
