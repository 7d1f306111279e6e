/*
 * Drives the betting helpers as a player would: tap numbers, read the stake count and the tip,
 * confirm, then compare the wire lines that reached the shared bet. The tests pin down how stakes
 * are counted per play method, which taps are refused, and how a confirmed selection is split into
 * lines. Later steps in a test often build on the selection left by earlier ones, and tapping a
 * selected number again clears it, so the order of taps matters. The bet is emptied between steps
 * where the full list of lines is compared.
 */
#include "lottery/betting/tests/BettingTestSupport.h"

namespace {

using namespace bettingtest;

class HelperTest : public BetTest {};

// ballCount counts the entries above zero: 3, 1 and 33 in the second list. The other base answers
// stay at 0 or false even with six reds selected, so they say nothing about the selection.
TEST_F(HelperTest, UnusedBaseCountersKeepTheirFixedAnswers) {
    EXPECT_EQ(BettingHelperBase::ballCount({}), 0);
    EXPECT_EQ(BettingHelperBase::ballCount({0, 3, -2, 1, 33}), 3);
    auto helper = BettingHelperSSQ::create();
    tapAll(*helper, 0, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(helper->redBallCount(), 0);
    EXPECT_EQ(helper->blueBallCount(), 0);
    EXPECT_FALSE(helper->isBallCountValidWithRedCount(6, 1));
    EXPECT_FALSE(helper->onEditconfirmAtStakeIndex(0));
}

TEST_F(HelperTest, SixPlusOneCountsRefusalsAndTips) {
    auto helper = BettingHelperSSQ::create();
    tapAll(*helper, 0, {1, 2, 3, 4, 5});
    tapAll(*helper, 1, {1, 2, 3});
    // Five reds are one short, so three blues still make no stake, and confirming names the
    // missing reds.
    EXPECT_EQ(helper->stackNum(), 0);
    EXPECT_FALSE(helper->onBetconfirm());
    EXPECT_EQ(helper->lastErrorTip(), "请至少选择6个红球");
    tapAll(*helper, 0, {6});
    EXPECT_EQ(helper->stackNum(), 3);
    // These second taps deselect blues 2 and 3, taking the count from 3 back to 1.
    tap(*helper, 1, 2);
    tap(*helper, 1, 3);
    EXPECT_EQ(helper->stackNum(), 1);
    EXPECT_EQ(helper->money(), 2);
    tapAll(*helper, 0, {7});
    tapAll(*helper, 1, {2});
    // C(7,6) * 2 blues = 14.
    EXPECT_EQ(helper->stackNum(), 14);

    // Up to 12 reds; the 13th is refused and changes no ball and no count.
    tap(*helper, 1, 2);
    tapAll(*helper, 0, {8, 9, 10, 11, 12});
    // C(12,6) = 924 with one blue, which costs 1848 yuan and stays under the limit.
    EXPECT_EQ(helper->stackNum(), 924);
    // A 13th red would also break the money limit, with 1716 stakes at 2 yuan, but the tip shows
    // that the ball limit is the one reported.
    EXPECT_FALSE(tap(*helper, 0, 13));
    EXPECT_EQ(helper->lastErrorTip(), "最多选择12个红球");
    EXPECT_EQ(helper->stackNum(), 924);
    EXPECT_FALSE(helper->bettingItemsArray()[0]->range[12].isSelected);
    // A refused tap must not stay pending, or a later step could still apply it.
    EXPECT_EQ(helper->bettingItemsArray()[0]->pendingIndex(), -1);
    // A second blue doubles the stakes to 1848, 3696 yuan: over the limit.
    EXPECT_FALSE(tap(*helper, 1, 2));
    EXPECT_EQ(helper->lastErrorTip(), "单次投注最高2000元");
    EXPECT_EQ(helper->bettingItemsArray()[1]->ballCount(), 1);

    EXPECT_TRUE(helper->onBetconfirm());
    // The whole multiple selection becomes a single line of 924 stakes, unlike the three-digit
    // lottery, which sends one line per number.
    ASSERT_EQ(bet().getStakeCount(), 1u);
    EXPECT_EQ(bet().getStakeAtIndex(0)->stakeCount(), 924);
    EXPECT_EQ(bet().getStakeAtIndex(0)->playMethod(), -1);
    EXPECT_EQ(bet().getBetNumbers(), "01 02 03 04 05 06 07 08 09 10 11 12:01");
    EXPECT_EQ(helper->playMethodCount(), 1);
    EXPECT_FALSE(helper->getPlayMethodNames());
}

TEST_F(HelperTest, FivePlusTwoAndSevenDigit) {
    auto dlt = BettingHelperDLT::create();
    tapAll(*dlt, 0, {1, 2, 3, 4, 5});
    tapAll(*dlt, 1, {1});
    EXPECT_FALSE(dlt->onBetconfirm());
    EXPECT_EQ(dlt->lastErrorTip(), "请至少选择2个蓝球");
    tapAll(*dlt, 0, {6});
    tapAll(*dlt, 1, {2, 3});
    // C(6,5) * C(3,2) = 6 * 3 = 18.
    EXPECT_EQ(dlt->stackNum(), 18);
    tap(*dlt, 1, 3);
    tapAll(*dlt, 0, {7, 8, 9, 10, 11, 12});
    // C(12,5) = 792 with two blues left.
    EXPECT_EQ(dlt->stackNum(), 792);
    EXPECT_FALSE(tap(*dlt, 0, 13));
    EXPECT_EQ(dlt->lastErrorTip(), "最多选择12个红球");
    EXPECT_EQ(dlt->promptText(), "至少选择5个红球,2个蓝球");

    auto qxc = BettingHelperQXC::create();
    EXPECT_EQ(qxc->bettingItemsArray()[6]->title, "七位");
    tapAll(*qxc, 0, {1, 2});
    for (int row = 1; row < 6; ++row) tapAll(*qxc, row, {row});
    // The seventh row is still empty, and one empty row makes the product zero.
    EXPECT_EQ(qxc->stackNum(), 0);
    EXPECT_FALSE(qxc->onBetconfirm());
    EXPECT_EQ(qxc->lastErrorTip(), "每项至少选择1个球");
    tapAll(*qxc, 6, {0});
    EXPECT_EQ(qxc->stackNum(), 2);
    RecordingLabel label;
    qxc->resetTopLabelContent(label);
    // Digits of one row run together and a space closes each row, so the two picks of the first
    // row read as "12".
    EXPECT_EQ(label.text(), "12 1 2 3 4 5 0 ");
}

TEST_F(HelperTest, ThreeDigitDirectLinesLandAscendingAtTheTop) {
    // -1 asks for the default play method, which is the direct one here.
    auto helper = BettingHelper3D::create(-1);
    EXPECT_EQ(helper->lotteryName(), "直选");
    EXPECT_EQ(helper->playMethodCount(), 6);
    tapAll(*helper, 0, {1, 2});
    tapAll(*helper, 1, {3, 4});
    tapAll(*helper, 2, {5});
    EXPECT_EQ(helper->stackNum(), 4);
    ASSERT_TRUE(helper->onBetconfirm());
    // 2 * 2 * 1 picks become four separate lines, in ascending order from the top of the bet.
    EXPECT_EQ(wires(), (std::vector<std::string>{"135:0", "145:0", "235:0", "245:0"}));
}

TEST_F(HelperTest, ConfirmDuringAnEditReplacesTheLineAndPutsTheRestOnTop) {
    // Each line goes in at index 0, so the list reads 905, 904, 903, 902, 901 and the edited index
    // 3 is 902.
    for (const char* w : {"901:0", "902:0", "903:0", "904:0", "905:0"}) bet().insertStake(createStakeFromStr(2, w), 0);
    bet().setEditStakeIndex(3);
    auto helper = BettingHelper3D::create(1);
    tapAll(*helper, 0, {1});
    tapAll(*helper, 1, {2});
    tapAll(*helper, 2, {3, 4, 5});
    ASSERT_TRUE(helper->onBetconfirm());
    // Three lines come from the edit. The last, 125, takes the place of 902, and 123 and 124 go on
    // top in order. The total is the four untouched lines plus these three, and the edit index is
    // cleared.
    EXPECT_EQ(wires(), (std::vector<std::string>{"123:0", "124:0", "905:0", "904:0", "903:0", "125:0", "901:0"}));
    EXPECT_EQ(bet().editStakeIndex(), -1);
    EXPECT_EQ(bet().totalStackOneIssue(), 7);
}

TEST_F(HelperTest, ThreeDigitGroupAndSumMethods) {
    auto helper = BettingHelper3D::create(3);
    tapAll(*helper, 0, {1, 2, 3});
    // Each pair of digits gives two stakes, one for either digit doubled, so three digits make 3 *
    // 2 = 6. The lines below come pair by pair: 1 and 2, then 1 and 3, then 2 and 3.
    EXPECT_EQ(helper->stackNum(), 6);
    ASSERT_TRUE(helper->onBetconfirm());
    EXPECT_EQ(wires(), (std::vector<std::string>{"112:1", "122:1", "113:1", "133:1", "223:1", "233:1"}));

    bet().clearStakes();
    helper->setPlayMethod(5);
    tapAll(*helper, 0, {1, 2});
    EXPECT_FALSE(helper->onBetconfirm());
    EXPECT_EQ(helper->lastErrorTip(), "至少选择3个球");

    ASSERT_EQ(helper->switchToPlayMethodWithIndex(5), std::optional<bool>(true));  // 组六和值
    // True means that the method changed, false that it was already the current one.
    EXPECT_EQ(helper->switchToPlayMethodWithIndex(5), std::optional<bool>(false));
    EXPECT_EQ(helper->startNum(), 3);
    EXPECT_EQ(helper->stackNum(), 0);
    ASSERT_EQ(helper->bettingItemsArray().size(), 1u);
    // The sums run from 0+1+2 = 3 to 7+8+9 = 24 because the three digits must differ.
    EXPECT_EQ(helper->bettingItemsArray()[0]->range.front().ballNumber, 3);
    EXPECT_EQ(helper->bettingItemsArray()[0]->range.back().ballNumber, 24);
    // Tapped high to low on purpose: the lines still come out in ascending order, each extreme sum
    // having just one combination.
    tapAll(*helper, 0, {24, 3});
    ASSERT_TRUE(helper->onBetconfirm());
    EXPECT_EQ(wires(), (std::vector<std::string>{"012:2", "789:2"}));

    bet().clearStakes();
    helper->setPlayMethod(2);
    tapAll(*helper, 0, {13});
    // 75 ordered three-digit numbers have the digit sum 13. Each becomes its own line, from 049 up
    // to 940.
    EXPECT_EQ(helper->stackNum(), 75);
    ASSERT_TRUE(helper->onBetconfirm());
    EXPECT_EQ(bet().getStakeCount(), 75u);
    EXPECT_EQ(bet().getBetNumFromStakeAtIndex(0), "049:0");
    EXPECT_EQ(bet().getBetNumFromStakeAtIndex(74), "940:0");
}

TEST_F(HelperTest, AllDirectSumsReachTheLimitExactly) {
    auto helper = BettingHelper3D::create(2);
    for (int s = 0; s <= 27; ++s) ASSERT_TRUE(tap(*helper, 0, s)) << s;
    // Sums 0 to 27 cover all 1000 numbers, which cost exactly 2000 yuan. The limit itself is
    // allowed.
    EXPECT_EQ(helper->stackNum(), 1000);
    EXPECT_EQ(helper->money(), 2000);

    auto doubled = BettingHelper3D::create(2);
    // Set after the helper was made, so the helper has to read the multiplier when a number is
    // tapped.
    bet().setMultiNum(2);
    std::int64_t before = 0;
    int s = 0;
    // Stops at the first refused sum and leaves it in s. At multiplier 2 a stake costs 4 yuan, so
    // 500 stakes fit; sums 0 to 13 make exactly 500 and sum 14 is refused.
    for (; s <= 27 && tap(*doubled, 0, s); ++s) before = doubled->stackNum();
    ASSERT_LE(s, 27);
    EXPECT_EQ(doubled->lastErrorTip(), "单注最高2000元");
    EXPECT_EQ(doubled->stackNum(), before);
    EXPECT_LE(before * 4, 2000);
    EXPECT_FALSE(doubled->bettingItemsArray()[0]->range[std::size_t(s)].isSelected);
}

TEST_F(HelperTest, LoadingALineForEditing) {
    auto helper = BettingHelper3D::create(1);
    tapAll(*helper, 0, {9});
    auto group3 = createStakeFromStr(2, "122:1");
    helper->adoptStake(*group3);
    EXPECT_EQ(helper->playMethod(), 3);
    // The repeated 2 selects one ball, so the rows hold 1 and 2, and the helper counts both 112
    // and 122. Adopting the line does not change the line itself.
    EXPECT_EQ(helper->stackNum(), 2);
    EXPECT_EQ(helper->bettingItemsArray()[0]->getValidBallArray(), (std::vector<int>{1, 2}));
    EXPECT_EQ(group3->getBetNum(), "122:1");

    // The same play method: the earlier selection goes first.
    tapAll(*helper, 0, {7});
    helper->adoptStake(*createStakeFromStr(2, "344:1"));
    EXPECT_EQ(helper->bettingItemsArray()[0]->getValidBallArray(), (std::vector<int>{3, 4}));

    helper->adoptStake(*createStakeFromStr(2, "507:0"));
    // A direct line switches the helper from one row to three, one digit in each.
    EXPECT_EQ(helper->bettingItemsArray().size(), 3u);
    EXPECT_EQ(helper->bettingItemsArray()[2]->getValidBallArray(), std::vector<int>{7});

    auto ssc = BettingHelperSSCBase::create(14, 7);
    // The unplayed positions come back as -1 rows and must leave their rows unselected, while 3
    // lands in the third.
    ssc->adoptStake(*createStakeFromStr(14, "2:-,-,3,-,-"));
    EXPECT_EQ(ssc->playMethod(), 17);
    EXPECT_EQ(ssc->bettingItemsArray()[2]->getValidBallArray(), std::vector<int>{3});
    EXPECT_FALSE(ssc->bettingItemsArray()[0]->ballCount());
}

TEST_F(HelperTest, TimeLotteryMethods) {
    auto helper = BettingHelperSSCBase::create(14, -1);
    EXPECT_EQ(helper->playMethod(), 7);
    EXPECT_EQ(helper->lotteryName(), "三星直选");
    EXPECT_EQ(helper->playMethodCount(), 12);
    EXPECT_EQ(helper->bettingItemsArray()[0]->title, "百位");

    helper->setPlayMethod(4);
    tapAll(*helper, 0, {1});
    EXPECT_FALSE(helper->onBetconfirm());
    EXPECT_EQ(helper->lastErrorTip(), "选择2-7个号码");
    tapAll(*helper, 0, {2, 3, 4, 5, 6, 7});
    // Any two of seven numbers: C(7,2) = 21.
    EXPECT_EQ(helper->stackNum(), 21);
    EXPECT_FALSE(tap(*helper, 0, 8));
    EXPECT_EQ(helper->lastErrorTip(), "最多选7个球");
    EXPECT_EQ(helper->stackNum(), 21);

    // Each change of play method starts with empty rows, so only the taps that follow count.
    helper->setPlayMethod(1);
    tapAll(*helper, 0, {3, 7});
    ASSERT_TRUE(helper->onBetconfirm());
    // Under this method each number is sent as its own line, in the last position.
    EXPECT_EQ(wires(), (std::vector<std::string>{"1:-,-,-,-,3", "1:-,-,-,-,7"}));

    bet().clearStakes();
    helper->setPlayMethod(9);
    tapAll(*helper, 0, {1, 2, 3});
    EXPECT_EQ(helper->stackNum(), 6);
    ASSERT_TRUE(helper->onBetconfirm());
    EXPECT_EQ(wires(), (std::vector<std::string>{"6:-,-,1,1,2", "6:-,-,1,2,2", "6:-,-,1,1,3", "6:-,-,1,3,3",
                                                 "6:-,-,2,2,3", "6:-,-,2,3,3"}));

    bet().clearStakes();
    helper->setPlayMethod(17);
    tapAll(*helper, 0, {5});
    tapAll(*helper, 4, {6});
    // Here one position is enough for a stake, so the picks add up, 1 + 1, and each becomes its
    // own line with dashes elsewhere.
    EXPECT_EQ(helper->stackNum(), 2);
    ASSERT_TRUE(helper->onBetconfirm());
    EXPECT_EQ(wires(), (std::vector<std::string>{"2:5,-,-,-,-", "2:-,-,-,-,6"}));

    helper->setPlayMethod(18);
    tapAll(*helper, 2, {1, 2});
    // Two numbers in one position are not enough; two different positions must be played.
    EXPECT_FALSE(helper->onBetconfirm());
    EXPECT_EQ(helper->lastErrorTip(), "至少选择2个位数");
    tapAll(*helper, 4, {3, 4, 5});
    // 2 picks in one position times 3 in the other.
    EXPECT_EQ(helper->stackNum(), 6);

    helper->setPlayMethod(16);
    EXPECT_TRUE(helper->bettingItemsArray()[0]->range[0].isDXDS);
    // These balls are indexes 0 to 3 and are shown as words. 1 * 2 picks give two stakes, and the
    // label closes each row with two spaces.
    tapAll(*helper, 0, {0});
    tapAll(*helper, 1, {2, 3});
    EXPECT_EQ(helper->stackNum(), 2);
    RecordingLabel label;
    helper->resetTopLabelContent(label);
    EXPECT_EQ(label.text(), "大  单双  ");
}

TEST_F(HelperTest, OldTimeLotteryLinesAndRandomStakes) {
    auto helper = BettingHelperSSCBase::create(17, 2);
    EXPECT_EQ(helper->lotteryName(), "二星直选");
    tapAll(*helper, 0, {4});
    tapAll(*helper, 1, {5});
    ASSERT_TRUE(helper->onBetconfirm());
    auto line = bet().getStakeAtIndex(0);
    EXPECT_TRUE(std::dynamic_pointer_cast<StakeInfoCQSSC>(line));
    // A two-position line fills the last two of the five fields and puts dashes in the others.
    EXPECT_EQ(line->getBetNum(), "1:-,-,-,4,5");
    EXPECT_EQ(line->getBetStackText(), "二星直选 1注");
    auto random = helper->createRandonStakeFromInstance();
    EXPECT_EQ(random->lotteryType(), 17);
    EXPECT_EQ(random->subItemArray().size(), 2u);
    auto group3 = BettingHelperSSCBase::createRandonStakeWithPlayMethod(17, 9);
    // The random line keeps the two chosen digits, not three with one repeated as the three-digit
    // lottery does, and counts both ways of doubling one: 2 stakes.
    EXPECT_EQ(group3->subItemArray()[0].size(), 2u);
    EXPECT_EQ(group3->stakeCount(), 2);
}

TEST_F(HelperTest, ElevenChooseFive) {
    auto helper = BettingHelperSYYDJ::create(-1);
    EXPECT_EQ(helper->playMethod(), 4);
    tapAll(*helper, 0, {1, 2, 3, 4});
    EXPECT_FALSE(helper->onBetconfirm());
    EXPECT_EQ(helper->lastErrorTip(), "至少选择5个球");
    tapAll(*helper, 0, {5, 6});
    // C(6,5) = 6.
    EXPECT_EQ(helper->stackNum(), 6);

    helper->setPlayMethod(7);
    tapAll(*helper, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    // This method needs exactly eight numbers, so there is one stake and a ninth is refused.
    EXPECT_EQ(helper->stackNum(), 1);
    EXPECT_FALSE(tap(*helper, 0, 9));
    EXPECT_EQ(helper->lastErrorTip(), "任选八只支持选8个号");
    EXPECT_EQ(helper->stackNum(), 1);

    helper->setPlayMethod(9);
    EXPECT_EQ(helper->bettingItemsArray()[1]->title, "千位");
    tapAll(*helper, 0, {3});
    tapAll(*helper, 1, {3});
    // A number can stand in only one position: tapping 3 in the second row takes it out of the
    // first, which then has nothing to confirm.
    EXPECT_EQ(helper->bettingItemsArray()[0]->ballCount(), 0);
    EXPECT_EQ(helper->bettingItemsArray()[1]->getValidBallArray(), std::vector<int>{3});
    EXPECT_FALSE(helper->onBetconfirm());
    EXPECT_EQ(helper->lastErrorTip(), "每项至少选择1个球");
    tapAll(*helper, 0, {1, 2});
    EXPECT_EQ(helper->stackNum(), 2);
    ASSERT_TRUE(helper->onBetconfirm());
    EXPECT_EQ(bet().getBetNumbers(), "01 02|03:142");

    // A refused positional tap changes no row.
    bet().setMultiNum(999);
    EXPECT_FALSE(tap(*helper, 1, 1));
    EXPECT_EQ(helper->bettingItemsArray()[0]->getValidBallArray(), (std::vector<int>{1, 2}));
    EXPECT_EQ(helper->bettingItemsArray()[1]->getValidBallArray(), std::vector<int>{3});
}

TEST_F(HelperTest, RandomStakesHaveTheirShapes) {
    std::uint32_t next = 0;
    // A source that steps by 7 makes the draws repeatable; the loop checks the shape of the lines
    // and not their numbers.
    BettingUtils::setRandomSource([&next] { return next += 7; });
    for (int i = 0; i < 20; ++i) {
        auto ssq = BettingHelperSSQ::createRandonStake();
        const auto& reds = ssq->subItemArray()[0];
        EXPECT_EQ(reds.size(), 6u);
        EXPECT_TRUE(std::is_sorted(reds.begin(), reds.end()));
        EXPECT_EQ(std::adjacent_find(reds.begin(), reds.end()), reds.end());
        EXPECT_EQ(ssq->stakeCount(), 1);
        EXPECT_TRUE(isSurpportStake(1, ssq->getBetNum()));

        auto group3 = BettingHelper3D::createRandonStakeWithPlayMethod(3);
        const auto& d = group3->subItemArray()[0];
        ASSERT_EQ(d.size(), 3u);
        // The doubled digit comes first and is the smaller one, so the three digits are in
        // ascending order.
        EXPECT_EQ(d[0], d[1]);
        EXPECT_LT(d[1], d[2]);

        auto front3 = BettingHelperSYYDJ::createRandonStakeWithPlayMethod(11);
        ASSERT_EQ(front3->subItemArray().size(), 3u);
        // One number per row, rising from row to row.
        EXPECT_LT(front3->subItemArray()[0][0], front3->subItemArray()[1][0]);
        EXPECT_LT(front3->subItemArray()[1][0], front3->subItemArray()[2][0]);

        auto anyTwo = BettingHelperSSCBase::createRandonStakeWithPlayMethod(14, 18);
        int played = 0;
        // Unplayed positions hold -1, so counting values from 0 up gives the positions played.
        for (const auto& g : anyTwo->subItemArray()) played += g[0] >= 0;
        EXPECT_EQ(played, 2);
    }
}

TEST_F(HelperTest, CreatorLabelsAndMoney) {
    // The creator makes no helper for type 17, although BettingHelperSSCBase::create accepts that
    // type directly.
    EXPECT_FALSE(BettingCreater::createBettingHelperBase(17, -1));
    EXPECT_FALSE(BettingCreater::createBettingHelperBase(16, -1));
    EXPECT_FALSE(BettingCreater::createBettingHelperBase(99, -1));
    EXPECT_EQ(BettingCreater::createBettingHelperBase(15, -1)->playMethodCount(), 12);
    EXPECT_EQ(BettingCreater::getClassNameWithLotteryType(14), "BettingHelperJXSSC");
    EXPECT_EQ(BettingCreater::GetTitleNameByLotteryType(99), "更多彩种");
    EXPECT_EQ(BettingCreater::GetImageNameByLotteryType(82), "lottery_logo_noticeInHall");
    EXPECT_TRUE(BettingCreater::isSurpportLottery(20));
    EXPECT_FALSE(BettingCreater::isSurpportLottery(17));
    EXPECT_TRUE(BettingCreater::isPickspal(24));

    auto helper = BettingHelperQXC::create();
    helper->setStackNum(7);
    bet().setMultiNum(3);
    // 7 stakes * 2 yuan * 3 = 42. The stake count is set by hand, so no number is selected.
    EXPECT_EQ(helper->money(), 42);
    RecordingLabel label;
    EXPECT_TRUE(helper->resetLabelContent(label));
    EXPECT_EQ(label.text(), "2元 x 7注 x 3倍 = 42元");
    helper->resetBottomLabelContent(label);
    EXPECT_EQ(label.text(), "7注 x 3倍 = 42元");
    helper->resetTopLabelContent(label);
    // With nothing selected the top label shows the hint for a random pick in place of numbers.
    EXPECT_EQ(label.runs, (ColouredText{{"摇一摇机选一注", 0xA30D0D, 12}}));
    EXPECT_TRUE(BettingCreater::createBettingHelperBase(15, -1)->hasTimerBar());
    EXPECT_FALSE(helper->hasTimerBar());
}

// Keeps the last text given to it so that a test can read it back.
class RecordingBar : public CPBettingPromptBar {
public:
    void setPromptText(const std::string& text) override { shown = text; }
    std::string shown;
};

class BarMaker : public BettingPromptBarMaker {
public:
    Ref<CPBettingPromptBar> makePromptBar(const gfx::Rect& frame, const std::string& text) override {
        made = frame;
        auto bar = std::make_shared<RecordingBar>();
        bar->setPromptText(text);
        return bar;
    }
    gfx::Rect made;
};

TEST_F(HelperTest, PromptBar) {
    auto helper = BettingHelperSYYDJ::create(12);
    // Without a maker there is no bar, which is why this check comes before one is installed.
    EXPECT_FALSE(helper->promptViewWithFrame({0, 0, 320, 30}));
    auto maker = std::make_shared<BarMaker>();
    setBettingPromptBarMaker(maker);
    auto bar = std::dynamic_pointer_cast<RecordingBar>(helper->promptViewWithFrame({0, 0, 320, 30}));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->shown, "至少选择3个球");
    helper->switchToPlayMethodWithIndex(10);
    helper->refreshPromptBar(bar.get());
    // The bar keeps its old text after a change of method until refreshPromptBar writes the new
    // one.
    EXPECT_EQ(bar->shown, "每项至少选择1个球");
    // The maker is set for the whole program, so it is taken out again; left in place, it would
    // break the first check of this test on a repeated run.
    setBettingPromptBarMaker({});
}

}  // namespace
