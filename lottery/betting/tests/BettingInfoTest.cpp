/*
 * Drives the shared bet through adding, replacing, editing and clearing lines, and checks the
 * money, texts and limit that result. The order totals asserted here are stakes x price x multiple
 * x issues, at 2 yuan a stake or 3 for the append bet. One bet object serves the whole process, so
 * the fixture resets it around each test and the test then builds up its state call by call. A
 * line of another type than the bet's changes that type on insertion, so multiples are set after
 * the lines. The last test also installs a global issue source and removes it at its end.
 */
#include "lottery/betting/tests/BettingTestSupport.h"

#include "lottery/service/BetContext.h"
#include "lottery/service/LotteryTypes.h"

namespace {

using namespace bettingtest;

class BettingInfoTest : public BetTest {};

TEST_F(BettingInfoTest, OrderTotalsOverStakesMultipleIssuesAndAppendPrice) {
    bet().insertStake(lineOf(1), 0);
    bet().insertStake(lineOf(5), 0);
    bet().setMultiNum(3);
    std::vector<Ref<PursueIssueInfo>> offered;
    for (const char* id : {"101", "102", "103"}) {
        auto issue = std::make_shared<PursueIssueInfo>();
        issue->issueID = id;
        offered.push_back(issue);
    }
    // The count of 4 includes the current issue "100", so the three offered ones fill it exactly.
    bet().setPursueIssuesWithCountCurrentIssueIDPursueIssues(4, "100", offered);
    EXPECT_EQ(bet().totalStackOneIssue(), 6);
    // 6 stakes x 2 yuan x 3 multiples x 4 issues = 144: the total spans all issues of the order.
    EXPECT_EQ(bet().totalFeeOneIssue(), 144);
    EXPECT_EQ(bet().getPursueIssueIdsStr(), "100;101;102;103");
    EXPECT_EQ(bet().getOrderType(), 3);

    // Setting the type directly keeps the lines, unlike inserting a line of another type. With the
    // append flag the price becomes 3 yuan: 6 x 3 x 3 x 4 = 216, or 54 for each of the 4 issues.
    bet().setLotteryType(8);
    bet().setDLTPursueBet(true);
    EXPECT_EQ(bet().totalFeeOneIssue(), 216);
    EXPECT_EQ(bet().getPursueFeePerIssue(), 54);

    RecordingLabel label;
    bet().resetTopLabelContent(label);
    EXPECT_EQ(label.text(), "倍投:3倍 追号:4期 追加投注");
    // The same label is reused: its text afterwards holds nothing of the top line, so the call
    // must clear the earlier runs before adding its own.
    bet().resetBottomLabelContent(label);
    EXPECT_EQ(label.text(), "2元x 6注 x 3倍 x 4期 =  216元");
    EXPECT_EQ(label.runs[4], (TextRun{"  216", 0xFF5000, 12}));

    // Both lines went in at index 0, so the later one, with 5 stakes, is in front. Removing it
    // leaves 1 stake: 1 x 3 x 3 x 4 = 36.
    bet().removeStakeAtIndex(0);
    EXPECT_EQ(bet().totalStackOneIssue(), 1);
    EXPECT_EQ(bet().totalFeeOneIssue(), 36);
}

TEST_F(BettingInfoTest, PursueIssuesAreCutToTheOfferedOnes) {
    std::vector<Ref<PursueIssueInfo>> offered;
    for (const char* id : {"a", "b"}) {
        auto issue = std::make_shared<PursueIssueInfo>();
        issue->issueID = id;
        offered.push_back(issue);
    }
    // Five issues are wanted but only the current one and two offered ones exist, so the count
    // drops to 3.
    bet().setPursueIssuesWithCountCurrentIssueIDPursueIssues(5, "now", offered);
    EXPECT_EQ(bet().pursueIssueCount(), 3);
    EXPECT_EQ(bet().getPursueIssueIdsStr(), "now;a;b");
    // A count of 1 leaves just the current issue, and the order type falls back from 3 to 0.
    bet().setPursueIssuesWithCountCurrentIssueIDPursueIssues(1, "now", offered);
    EXPECT_EQ(bet().getPursueIssueIdsStr(), "now");
    EXPECT_EQ(bet().getOrderType(), 0);
    bet().setPursueIssuesWithCountCurrentIssueIDPursueIssues(2, "now", offered);
    EXPECT_EQ(bet().getOrderType(), 3);
    EXPECT_EQ(bet().getPursueIssueIdsStr(), "now;a");
}

TEST_F(BettingInfoTest, LimitAtExactly2000) {
    bet().insertStake(lineOf(999), 0);
    EXPECT_EQ(bet().totalFeeOneIssue(), 1998);
    // The limit is inclusive: 999 + 1 stakes cost exactly 2000 yuan and pass, 999 + 2 cost 2002
    // and do not.
    EXPECT_FALSE(bet().isExceedForbidenMoneyWithToAddStackCount(1));
    EXPECT_TRUE(bet().isExceedForbidenMoneyWithToAddStackCount(2));
}

TEST_F(BettingInfoTest, LimitTakesOffTheLineUnderEdit) {
    bet().insertStake(lineOf(487), 0);
    bet().insertStake(lineOf(10), 0);
    bet().setMultiNum(2);
    EXPECT_EQ(bet().totalFeeOneIssue(), 1988);
    // Index 0 is the line of 10, inserted last. The check leaves it out because the new stakes
    // would take its place: (487 + 13) x 2 yuan x 2 = 2000 passes, while 14 stakes make 2004.
    bet().setEditStakeIndex(0);
    EXPECT_FALSE(bet().isExceedForbidenMoneyWithToAddStackCount(13));
    EXPECT_TRUE(bet().isExceedForbidenMoneyWithToAddStackCount(14));
}

TEST_F(BettingInfoTest, EveryAddedStakeIsPricedAsTheOrderPricesIt) {
    // 199 stakes over 5 issues: 1990 yuan. One more stake costs 10 yuan.
    std::vector<Ref<PursueIssueInfo>> offered(4, std::make_shared<PursueIssueInfo>());
    bet().insertStake(lineOf(199), 0);
    bet().setPursueIssuesWithCountCurrentIssueIDPursueIssues(5, "1", offered);
    EXPECT_EQ(bet().totalFeeOneIssue(), 1990);
    EXPECT_FALSE(bet().isExceedForbidenMoneyWithToAddStackCount(1));
    EXPECT_TRUE(bet().isExceedForbidenMoneyWithToAddStackCount(2));

    // The append bet: 666 stakes at 3 yuan are 1998; one more is 2001.
    resetBet();
    // The line carries type 8, which the bet takes over; the append price of 3 yuan is checked
    // under that type.
    bet().insertStake(lineOf(666, 8), 0);
    bet().setDLTPursueBet(true);
    EXPECT_EQ(bet().totalFeeOneIssue(), 1998);
    EXPECT_TRUE(bet().isExceedForbidenMoneyWithToAddStackCount(1));
    EXPECT_FALSE(bet().isExceedForbidenMoneyWithToAddStackCount(0));
}

TEST_F(BettingInfoTest, LineOfAnotherTypeStartsOverWithItsHelper) {
    auto dlt = StakeInfoBase::withSelection<StakeInfoDLT>(8, "大乐透", 0, {{1, 2, 3, 4, 5}, {6, 7}}, 1);
    bet().insertStake(dlt, 0);
    bet().insertStake(dlt, 0);
    bet().setMultiNum(5);
    // The type 1 line drops both type 8 lines and puts the multiple back from 5 to 1, since one
    // order holds a single lottery type.
    bet().insertStake(lineOf(1), 0);
    EXPECT_EQ(bet().getStakeCount(), 1u);
    EXPECT_EQ(bet().getMultiNum(), 1);
    EXPECT_EQ(bet().lotteryType(), 1);
    EXPECT_EQ(bet().lotteryName(), "双色球");
    auto helper = currentBettingHelper();
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->lotteryType(), 1);
    EXPECT_EQ(bet().getBetNumbers(), "01 02 03 04 05 06:07");
    // Index 1 is the end of the list here, so the line is appended; being of the same type, it
    // keeps the first one.
    bet().insertStake(lineOf(2), 1);
    EXPECT_EQ(bet().getBetNumbers(), "01 02 03 04 05 06:07&01 02 03 04 05 06:07");
    EXPECT_EQ(bet().getMaxStakeCount(), 2);
}

TEST_F(BettingInfoTest, ClearKeepsTypeAndNameOnly) {
    bet().resetContentBasedLotteryType(14);
    bet().insertStake(createStakeFromStr(14, "1:-,-,-,-,5"), 0);
    bet().setMultiNum(4);
    bet().clearStakes();
    EXPECT_EQ(bet().lotteryType(), 14);
    EXPECT_EQ(bet().lotteryName(), "新时时彩");
    EXPECT_EQ(bet().getStakeCount(), 0u);
    EXPECT_EQ(bet().getMultiNum(), 1);
    EXPECT_EQ(bet().pursueIssueCount(), 1);
    EXPECT_EQ(bet().getBetNumbers(), "");
}

TEST_F(BettingInfoTest, ReplaceOutsideTheLinesOnlyClearsTheEdit) {
    bet().insertStake(lineOf(3), 0);
    bet().setEditStakeIndex(5);
    // With one line in the bet, index 5 matches nothing: the line of 3 stays, but the edit index
    // still returns to -1, so no stale edit remains.
    bet().replaceStake(lineOf(7), 5);
    EXPECT_EQ(bet().editStakeIndex(), -1);
    EXPECT_EQ(bet().totalStackOneIssue(), 3);
    bet().replaceStake(lineOf(7), 0);
    EXPECT_EQ(bet().totalStackOneIssue(), 7);
    EXPECT_EQ(bet().totalFeeOneIssue(), 14);
}

// Answers just for the type of its issue and null for others. The issue is public and shared, so a
// test can change its status between two calls.
class FixedIssues : public CurrentIssueSource {
public:
    Ref<IssueInfo> currentIssue(int type) const override { return type == issue->lotteryType ? issue : nullptr; }
    Ref<IssueInfo> issue = std::make_shared<IssueInfo>();
};

TEST_F(BettingInfoTest, IssueIdAndTheServiceContext) {
    auto issues = std::make_shared<FixedIssues>();
    issues->issue->lotteryType = 1;
    issues->issue->issueID = "2026150";
    issues->issue->lastBuyTime = "2099-12-31 23:59:59";
    issues->issue->status = 1;  // not on sale
    BettingInfo::setCurrentIssueSource(issues);
    registerBettingBetContext();
    bet().resetContentBasedLotteryType(1);
    // "-1" stands for no issue to buy. Only the status changes before the next call, which then
    // returns the real id, so the bet asks the source again instead of keeping the first answer.
    EXPECT_EQ(bet().getIssueID(), "-1");
    issues->issue->status = 0;
    EXPECT_EQ(bet().getIssueID(), "2026150");
    EXPECT_EQ(bet().issueID(), "2026150");

    auto context = betContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->lotteryType(), 1);
    EXPECT_FALSE(context->isPickspal());
    EXPECT_EQ(context->currentIssue(1), issues->issue);
    // The context fetched earlier reports the new type without being fetched again: it reads the
    // live bet, not a snapshot.
    bet().resetContentBasedLotteryType(21);
    EXPECT_TRUE(context->isPickspal());
    // The source is static and would outlast this test; without one the issue id is "-1" again.
    BettingInfo::setCurrentIssueSource({});
    EXPECT_EQ(bet().getIssueID(), "-1");
}

}  // namespace
