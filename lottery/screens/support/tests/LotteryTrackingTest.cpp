/*
 * Checks the tracking names of the lottery screens and the events made from them. The first two
 * tests look names up directly by lottery type or page path. The fixture test then sends page
 * entries, clicks and a page leave through the tracker and reads the returned event dictionaries.
 * Its steps depend on their order, because a click is reported under the page entered before it.
 */
#include "lottery/screens/support/LotteryTracking.h"

#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::lottery;

TEST(LotteryTrackingNamesTest, PagesByLotteryType) {
    EXPECT_EQ(lotteryPageName(1, LotteryPageKind::StakeList), "Page_LotterySSQStakeList");
    EXPECT_EQ(lotteryPageName(2, LotteryPageKind::NoticeDetail), "Page_Lottery3DNoticeDetail");
    EXPECT_EQ(lotteryPageName(16, LotteryPageKind::ChooseBall), "Page_LotteryZQDCChooseBall");
    EXPECT_EQ(lotteryPageName(14, LotteryPageKind::StakeList), "Page_LotteryJXSSCStakeList");
    // Types without a stake-list name give none, not an empty or general name.
    for (int type : {20, 21, 24, 0})
        EXPECT_FALSE(lotteryPageName(type, LotteryPageKind::StakeList).has_value()) << type;
}

TEST(LotteryTrackingNamesTest, RulePagesHallAndCoBuyItems) {
    EXPECT_EQ(rulePageNameForPath("/bundle/lottery_rule_3D.html"), "Page_Lottery3DRule");
    EXPECT_EQ(rulePageNameForPath("/bundle/lottery_license_tc.html"), "Page_LotteryTcLicense");
    // The path is matched with regard to case: "3D" has a page name, "3d" has none.
    EXPECT_FALSE(rulePageNameForPath("/bundle/lottery_rule_3d.html").has_value());
    EXPECT_FALSE(rulePageNameForPath("/bundle/lottery_rule_jczq.html").has_value());
    EXPECT_EQ(lotteryHallItemName(83), "List-LotteryWDDDEntranceItem");
    EXPECT_EQ(lotteryHallItemName(16), "List-LotteryDCSPFEntranceItem");
    // The hall and co-buy tables cover different types: 21 has no hall item but does have a co-buy
    // item, and 14 has a stake-list page but no co-buy item.
    EXPECT_FALSE(lotteryHallItemName(21).has_value());
    EXPECT_FALSE(lotteryHallItemName(20).has_value());
    EXPECT_EQ(hemaiHallItemName(22), "List-Lottery15X5HeMaiItem");
    EXPECT_EQ(hemaiHallItemName(21), "List-LotteryJCZQHeMaiItem");
    EXPECT_FALSE(hemaiHallItemName(14).has_value());
}

// Leaves are recorded only while the tracker does not close pages by itself.
class LotteryTrackingTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        zm::ZMUserTrack::setAutoPageLeaveDisabled(true);
    }
    // The tracker's setting is shared by the process, so it is put back. Pending work runs out
    // after the shutdown and before the base fixture is taken down.
    void TearDown() override {
        zm::ZMUserTrack::setAutoPageLeaveDisabled(false);
        zm::ZMUserTrack::shutdown();
        runUntilIdle();
        AppTest::TearDown();
    }
};

TEST_F(LotteryTrackingTest, OperationsForwardToThePageTracker) {
    // Input without a name yields no event: an unlisted type, no request at all, or a path
    // differing only in case.
    EXPECT_FALSE(CPTrackPageEnterOfStakelistWithLotteryType(20).has_value());
    EXPECT_FALSE(CPTrackPageEnterWithRequest(std::nullopt).has_value());
    EXPECT_FALSE(CPTrackPageEnterWithRequest(std::string("file:///app/lottery_rule_3d.html")).has_value());
    EXPECT_FALSE(CPItemSelectedInLotteryHallWithLotteryType(21).has_value());

    // A whole file URL finds the same page name as the plain path in the names test.
    const auto entered = CPTrackPageEnterWithRequest(std::string("file:///app/lottery_rule_3D.html"));
    ASSERT_TRUE(entered.has_value());
    EXPECT_EQ((*entered)["page"].stringValue(), "Page_Lottery3DRule");
    EXPECT_EQ((*entered)["event"].intValue(), 2001);

    const auto item = CPItemSelectedInLotteryHallWithLotteryType(83);
    ASSERT_TRUE(item.has_value());
    // The click names no page itself; it carries the rule page entered just above, which has not
    // been left yet.
    EXPECT_EQ((*item)["page"].stringValue(), "Page_Lottery3DRule");
    EXPECT_EQ((*item)["event"].intValue(), 2102);
    // Only the end of the argument is compared, as the tracker may put text in front of the item's
    // name.
    EXPECT_TRUE((*item)["arg1"].stringValue().ends_with("List-LotteryWDDDEntranceItem"));

    // Entering the page gave event 2001; leaving it gives 2002.
    const auto left = CPTrackPageLeaveWithRequest(std::string("file:///app/lottery_rule_3D.html"));
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ((*left)["event"].intValue(), 2002);

    const auto stakeList = CPTrackPageEnterOfStakelistWithLotteryType(16);
    ASSERT_TRUE(stakeList.has_value());
    EXPECT_EQ((*stakeList)["page"].stringValue(), "Page_LotteryZQDCStakeList");
    const auto clicked = CPCtrlClicked("Button-LotteryPullDownRefresh");
    EXPECT_TRUE((*clicked)["arg1"].stringValue().ends_with("Button-LotteryPullDownRefresh"));
}

}  // namespace
