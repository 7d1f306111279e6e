/*
 * Follows a bet from picked matches to the texts shown to the user. Picks decide which passes are
 * offered, ticked and committed passes decide the stake count, and stakes times 2 yuan times the
 * multiple give the money. The prize range and the label texts are then read from that same state.
 * The tests share one bet through the fixture, so order matters: matches are picked before a pass
 * is chosen, and a tick in the pass pop-up has to be committed before it changes the bet.
 */
#include "lottery/sports/tests/SportsTestSupport.h"

namespace {

using namespace sportstest;

class PickspalBettingInfoTest : public SportsTest {
protected:
    std::vector<std::string> selectionOrders() {
        std::vector<std::string> orders;
        for (const auto& match : bet().selectedMatchsArray())
            orders.push_back(match->matchOrder);
        return orders;
    }
    // Ten matches, five with one option and five with two: 2串1 gives 100 stakes.
    void pickHundredStakes() {
        // With five matches of one option and five of two, the pairs give 10×1 + 25×2 + 10×4 = 100
        // stakes.
        MatchList matches;
        for (int i = 0; i < 10; ++i)
            matches.push_back(makeMatch(std::to_string(10 + i), i < 5 ? "3" : "31", {1.5f, 3.0f, 4.0f}));
        pickAll(matches);
        choosePass("2串1");
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // would carry on with a wrong stake count.
        ASSERT_EQ(bet().stackNum(), 100);
    }
};

TEST_F(PickspalBettingInfoTest, NewBetAndPlayMethods) {
    pickspalBettingInfo fresh;
    EXPECT_EQ(fresh.multiNum(), 1);
    // At 2 yuan a stake, a multiple of 2500 brings a single stake to exactly 5000 yuan.
    EXPECT_EQ(fresh.maxMultiNum(), 2500);
    EXPECT_EQ(fresh.money(), 0);
    EXPECT_EQ(fresh.stackNum(), 0);
    // The underscore separates matches from passes and is written even when both sides are empty.
    EXPECT_EQ(fresh.getBetNumbers(), "_");
    EXPECT_FALSE(fresh.getIssueID().has_value());
    EXPECT_FALSE(fresh.getLastBuyTime().has_value());

    useLottery(20);
    // The method number is not the list index: index 0 stands for method 2 and index 1 for method
    // 1, as the switch below shows.
    EXPECT_EQ(bet().playMethod(), 2);
    EXPECT_EQ(bet().getPlayMethodNames(), (std::vector<std::string>{"让分胜负", "胜负"}));
    pickAll({makeMatch("1", "3", {1.5f, 0, 2.5f}, 20), makeMatch("2", "0", {1.5f, 0, 2.5f}, 20)});
    choosePass("2串1");
    EXPECT_EQ(bet().stackNum(), 1);
    // A real change of method returns true and drops the stakes made under the old one. Choosing
    // the current method again, or an index past the two names, returns false.
    EXPECT_EQ(bet().switchToPlayMethodWithIndex(1), std::optional<bool>(true));
    EXPECT_EQ(bet().playMethod(), 1);
    EXPECT_EQ(bet().stackNum(), 0);
    EXPECT_EQ(bet().money(), 0);
    EXPECT_EQ(bet().switchToPlayMethodWithIndex(1), std::optional<bool>(false));
    EXPECT_EQ(bet().switchToPlayMethodWithIndex(7), std::optional<bool>(false));

    useLottery(24);
    // A lottery with a single method still counts one, but has no names to offer, so the count and
    // the size of the name list can differ.
    EXPECT_EQ(bet().playMethodCount(), 1);
    EXPECT_TRUE(bet().getPlayMethodNames()->empty());
    EXPECT_EQ(pickspalBettingInfo::getPlaymethodNameWithLottery(21, 4), "半全场");
    EXPECT_FALSE(pickspalBettingInfo::getPlaymethodNameWithLottery(16, 4).has_value());
}

TEST_F(PickspalBettingInfoTest, SelectionOrderIsPlainTextOrder) {
    // Orders are compared character by character, so "10" and "11" come before "9" although 9 was
    // inserted first.
    for (const char* order : {"9", "10", "11"})
        bet().insertMatch(makeMatch(order, "3"));
    EXPECT_EQ(selectionOrders(), (std::vector<std::string>{"10", "11", "9"}));
    auto replacement = makeMatch("11", "0");
    // A match with an order already in the selection replaces the old record at its place, so an
    // order does not appear twice.
    bet().insertMatch(replacement);
    EXPECT_EQ(bet().selectedMatchsArray()[1], replacement);
    bet().removeMatchWithOrder("10");
    // Removing an order that is not selected changes nothing.
    bet().removeMatchWithOrder("404");
    EXPECT_EQ(selectionOrders(), (std::vector<std::string>{"11", "9"}));
}

TEST_F(PickspalBettingInfoTest, BetStringOrderDataAndRemoval) {
    auto first = makeMatch("101", "31");
    auto second = makeMatch("102", "0");
    auto third = makeMatch("105", "3");
    third->isCourageMatch = true;
    first->buyTime = fnd::Date(2000);
    second->buyTime = fnd::Date(1000);
    // Match 106 has no picks. It is part of the day list but stays out of the selection and the
    // bet text.
    pickAll({first, second, third, makeMatch("106")});
    auto& manager = bet().passManager();
    // Setting the tick alone is a pending edit; the commit below makes both passes part of the
    // bet.
    manager.getSeriesPassAtArrayIndex(0, 0)->setIsSelected(true);
    manager.getSeriesPassAtArrayIndex(0, 1)->setIsSelected(true);
    manager.commitEditedSeriesPass();
    // Matches are joined with '/', passes follow the underscore and are joined with '^'.
    EXPECT_EQ(bet().getBetNumbers(), "101:3,1/102:0/105#:3_2*1^3*1");
    EXPECT_EQ(bet().getIssueID(), "20120611");
    // The earliest buy time among the selected matches limits the whole bet, so 1000 wins over
    // 2000.
    EXPECT_EQ(bet().getLastBuyTime(), fnd::Date(1000));

    // The passes were committed directly on the manager, so the bet has to be told to recount.
    // With 105 as banker, 2串1 gives 2 + 1 = 3 stakes and 3串1 gives 2×1×1 = 2.
    bet().HandleSelectedMatchsEdition();
    const auto stakes = bet().stackNum();
    EXPECT_GT(stakes, 0);
    // The selection holds three matches at indexes 0 to 2, so index 3 is refused.
    EXPECT_FALSE(bet().removeStakeAtIndex(3));
    // Removing 102 also clears its picks in the shared match record, and with two matches left 3串1
    // is no longer offered and leaves the bet text.
    ASSERT_TRUE(bet().removeStakeAtIndex(1));
    EXPECT_EQ(selectionOrders(), (std::vector<std::string>{"101", "105"}));
    EXPECT_EQ(selProportionCount(*second), 0);
    // Two matches with 2串1 leave no room for a banker.
    EXPECT_FALSE(third->isCourageMatch);
    EXPECT_EQ(bet().getBetNumbers(), "101:3,1/105:3_2*1");

    // Raised from 1 so that the reset of the multiple by clearStakes can be seen.
    bet().setMultiNum(4);
    bet().clearStakes();
    EXPECT_TRUE(bet().selectedMatchsArray().empty());
    EXPECT_EQ(bet().multiNum(), 1);
    EXPECT_EQ(bet().stackNum(), 0);
    EXPECT_EQ(bet().money(), 0);
    EXPECT_TRUE(bet().passManager().allSeriesPasses().empty());
    ASSERT_TRUE(bet().dayMatchsArray().has_value());
    // Clearing the stakes removes picks and passes but keeps the loaded matches, so all four are
    // still listed.
    EXPECT_EQ(bet().dayMatchsArray()->front()->matchList.size(), 4u);
    EXPECT_EQ(selProportionCount(*first), 0);
}

TEST_F(PickspalBettingInfoTest, MoneyCapAt5000Yuan) {
    pickHundredStakes();
    // 100 stakes × 2 yuan × 25 = 5000. Exactly the cap is still allowed; multiple 26 gives 5200
    // and is over.
    bet().setMultiNum(25);
    EXPECT_EQ(bet().money(), 5000);
    EXPECT_FALSE(bet().isOverMaxMoney());
    bet().setMultiNum(26);
    EXPECT_EQ(bet().money(), 5200);
    EXPECT_TRUE(bet().isOverMaxMoney());

    // A pass ticked in the pop-up that would pass the cap is not counted, and the alert is shown.
    bet().setMultiNum(25);
    auto& manager = bet().passManager();
    // 3串1 on these picks has 390 stakes, so adding it at multiple 25 would cost another 19500
    // yuan.
    manager.getSeriesPassAtArrayIndex(0, 1)->setIsSelected(true);
    EXPECT_FALSE(bet().HandleSeriesPassClickedAtArrayIndex(0, 1));
    EXPECT_EQ(bet().stackNumSeriesPass(), 0);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"竞彩足球最大投注金额5000元！"});
    EXPECT_EQ(ui::AlertView::visibleAlertViews().front()->title(), "温馨提示");
    // Cancelling returns the ticks to the committed state, in which 3串1 was not chosen.
    bet().cancelSeriesPassSetting();
    EXPECT_FALSE(manager.getSeriesPassAtArrayIndex(0, 1)->isSelected());

    // Unticking the committed pass lowers the edit; committing keeps the new count.
    manager.getSeriesPassAtArrayIndex(0, 0)->setIsSelected(false);
    EXPECT_TRUE(bet().HandleSeriesPassClickedAtArrayIndex(0, 0));
    // The pending count is a signed change against the committed bet: 2串1 had 100 stakes, so
    // unticking it gives -100, and the commit leaves 100 - 100 = 0.
    EXPECT_EQ(bet().stackNumSeriesPass(), -100);
    bet().commitSeriesPassSetting();
    EXPECT_EQ(bet().stackNum(), 0);
    EXPECT_EQ(bet().money(), 0);
}

TEST_F(PickspalBettingInfoTest, OverCapStakesAreSaturatedAndPriceNothing) {
    useLottery(16);
    MatchList matches;
    // For 15串1 alone, 60 matches with three options give C(60,15) × 3^15, about 7.6e20, which does
    // not fit in 64 bits.
    for (int i = 0; i < 60; ++i)
        matches.push_back(makeMatch(std::to_string(100 + i), "310", {1.5f, 3.0f, 4.0f}, 16));
    pickAll(matches);
    auto& manager = bet().passManager();
    for (const auto& pass : manager.allSeriesPasses())
        pass->setIsSelected(true);
    manager.commitEditedSeriesPass();
    bet().HandleSelectedMatchsEdition();
    // The count stops at a fixed top value instead of wrapping round. It therefore still reads as
    // over the cap, and no prize scenario is worked out for such a bet.
    EXPECT_EQ(bet().stackNum(), kSaturatedStakes);
    EXPECT_TRUE(bet().isOverMaxMoney());
    EXPECT_TRUE(bet().hitMatchRewardArray().empty());
    EXPECT_EQ(bet().maxReward(), 0.0f);
}

TEST_F(PickspalBettingInfoTest, BankerAllowanceFollowsThePasses) {
    MatchList matches{makeMatch("1", "3"), makeMatch("2", "3"), makeMatch("3", "3")};
    pickAll(matches);
    auto& manager = bet().passManager();
    // Leaves exactly the given free passes ticked and asks for the allowance. There is no commit,
    // so the allowance follows the pending ticks.
    const auto allowanceWith = [&](std::vector<int> free) {
        for (const auto& pass : manager.allSeriesPasses())
            pass->setIsSelected(false);
        for (int index : free)
            manager.getSeriesPassAtArrayIndex(0, index)->setIsSelected(true);
        return bet().getAllowedMaxCourageCount();
    };
    // A banker has to leave room for another match in the combination, so 2串1 allows 2 - 1 = 1.
    // With 3串1 alone, the three matches already form the only combination and no banker is
    // allowed. With both passes, the smaller one sets the limit of 1.
    EXPECT_EQ(allowanceWith({0}), 1);
    EXPECT_EQ(allowanceWith({1}), 0);
    EXPECT_EQ(allowanceWith({0, 1}), 1);
    // With no pass ticked the number of matches sets the limit: 3 - 1 = 2.
    EXPECT_EQ(allowanceWith({}), 2);

    // Room for one banker: after the first, the others are forbidden.
    allowanceWith({0});
    // The result tells whether a flag was changed. Without bankers and with room for one, there is
    // nothing to change.
    EXPECT_FALSE(bet().resetCourageStatusOfSelectedMatchs());
    matches[0]->isCourageMatch = true;
    EXPECT_TRUE(bet().resetCourageStatusOfSelectedMatchs());
    EXPECT_FALSE(matches[0]->isCourageForbiden);
    EXPECT_TRUE(matches[1]->isCourageForbiden);
    EXPECT_TRUE(matches[2]->isCourageForbiden);
    // No room at all: every banker flag goes.
    allowanceWith({1});
    EXPECT_TRUE(bet().resetCourageStatusOfSelectedMatchs());
    EXPECT_FALSE(matches[0]->isCourageMatch);
    EXPECT_TRUE(matches[0]->isCourageForbiden);
    // Room again: the forbidden non-bankers are allowed.
    allowanceWith({});
    EXPECT_TRUE(bet().resetCourageStatusOfSelectedMatchs());
    for (const auto& match : matches)
        EXPECT_FALSE(match->isCourageForbiden);
}

TEST_F(PickspalBettingInfoTest, BackupIsRestoredAfterAReload) {
    auto kept = makeMatch("1", "3");
    auto dropped = makeMatch("2", "0");
    kept->isCourageMatch = true;
    pickAll({kept, dropped, makeMatch("3", "1")});
    bet().backupSelectedMatchs();
    // The stake list adds a match, then the list is reloaded: match 2 is gone, 1 and 3 come as new records.
    bet().insertMatch(makeMatch("4", "3"));
    // These records carry no picks and new odds, so any pick found on them later must come from
    // the backup.
    auto reloadedKept = makeMatch("1", "", {9.0f, 9.0f, 9.0f});
    auto reloadedThird = makeMatch("3", "");
    auto fresh = makeMatch("5", "3");
    bet().setDayMatchsArray(std::vector<Ref<CPDayMatchList>>{dayOf("a", {reloadedThird}), dayOf("b", {fresh, reloadedKept})});
    // Moved away from the backed-up method to show that the method is restored along with the
    // matches.
    bet().setPlayMethod(3);
    bet().restoreSelectedMathsFromBackup();
    EXPECT_EQ(bet().playMethod(), 1);
    // The restored selection follows the reloaded day lists, where 3 comes before 1, and not the
    // text order that insertMatch keeps. Match 4 is gone because it was added after the backup.
    EXPECT_EQ(selectionOrders(), (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(getSpStr(*reloadedThird->matchProportion, true), "1");
    EXPECT_TRUE(reloadedKept->isCourageMatch);
    EXPECT_EQ(reloadedKept->matchProportion->hostWinSp, 9.0f);
    // This match arrived with a pick but is not in the backup, so the pick is cleared.
    EXPECT_EQ(selProportionCount(*fresh), 0);

    // Confirming an edit drops the matches left without picks.
    bet().insertMatch(makeMatch("7"));
    bet().commitEditedMatchsToSelected();
    EXPECT_EQ(selectionOrders(), (std::vector<std::string>{"3", "1"}));
}

TEST_F(PickspalBettingInfoTest, FilteredListAndLeavingForTheHall) {
    auto handicap = makeMatch("1", "", {1.4f, 3.0f, 5.0f});
    handicap->concedeCount = -1;
    auto plain = makeMatch("2", "3", {1.8f, 3.0f, 4.0f});
    auto other = makeMatch("3", "", {2.5f, 3.0f, 2.6f});
    bet().setDayMatchsArray(std::vector<Ref<CPDayMatchList>>{dayOf("a", {handicap}), dayOf("b", {plain, other})});
    bet().matchFilter().setConcedeFlag(2);
    auto filtered = bet().getFiltedMatchsArray();
    // Flag 2 rejects the handicap match. It was the only one on day "a", so that day is dropped
    // instead of being returned empty.
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0]->matchsDate, "b");
    EXPECT_EQ(filtered[0]->matchList, (MatchList{plain, other}));
    // This getter finds matches by their picks: plain has not been inserted into the selection yet
    // and is still returned.
    EXPECT_EQ(bet().getSelectedMatchsArray(), MatchList{plain});

    bet().insertMatch(plain);
    bet().prepareToLotteryHall();
    // The day list is emptied but still has a value, so reading through it stays valid.
    EXPECT_TRUE(bet().dayMatchsArray()->empty());
    EXPECT_EQ(bet().matchFilter().concedeFlag(), 0);
    EXPECT_EQ(selProportionCount(*plain), 0);
}

TEST_F(PickspalBettingInfoTest, PrizeRangeOfTheWorkedExample) {
    pickAll({makeMatch("1", "3", {1.50f, 3.0f, 5.0f}), makeMatch("2", "31", {2.10f, 3.20f, 3.0f}),
             makeMatch("3", "0", {1.2f, 3.0f, 2.80f})});
    // Without a chosen pass the smallest number of hits that pays is reported as 10, and three
    // picks do not reach it.
    EXPECT_TRUE(bet().hitMatchRewardArray().empty());  // no pass yet, fewer than 10 picks
    choosePass("2串1");
    // The scenarios run from most hits to fewest: all three matches, then two.
    ASSERT_EQ(bet().hitMatchRewardArray().size(), 2u);
    EXPECT_EQ(bet().hitMatchRewardArray()[0]->hitedMatchsCount(), 3);
    EXPECT_EQ(bet().hitMatchRewardArray()[1]->hitedMatchsCount(), 2);
    RecordingLabel label;
    bet().resetTopLabelContent(label);
    // The low end is two hits at the lowest odds: 2 × 1.50 × 2.10 = 6.30. The high end has all
    // three hit, with 3.20 for match 2: 2 × (1.5×3.2 + 1.5×2.8 + 3.2×2.8) = 35.92.
    EXPECT_EQ(label.runs, (ColouredText{{"奖金范围：", 0x8D8D8D, 12}, {"6.30~35.92", 0xFF5000, 12}, {"元", 0x8D8D8D, 12}}));
    bet().setMultiNum(2);
    bet().resetTopLabelContent(label);
    EXPECT_EQ(label.runs[1].text, "12.60~71.84");
}

TEST_F(PickspalBettingInfoTest, PrizeScenariosWithBankersAndSeveralPasses) {
    auto banker = makeMatch("1", "3", {2.0f, 3.0f, 4.0f});
    banker->isCourageMatch = true;
    pickAll({banker, makeMatch("2", "3", {1.5f, 3.0f, 4.0f}), makeMatch("3", "3", {3.0f, 3.0f, 4.0f}),
             makeMatch("4", "3", {5.0f, 3.0f, 4.0f})});
    choosePass("3串1");
    // Every priced scenario has the banker hit; the fewest paying hits are 3 matches with the lowest SPs.
    for (const auto& scenario : bet().hitMatchRewardArray())
        EXPECT_EQ(scenario->hitedCouragesCount(), 1);
    // The low end is 18: banker 2.0 with 1.5 and 3.0. With all four hit, the banker joins three
    // pairs, giving 4 × (4.5 + 7.5 + 15) = 108.
    EXPECT_FLOAT_EQ(bet().minReward(), 2 * 2.0f * 1.5f * 3.0f);
    EXPECT_FLOAT_EQ(bet().maxReward(), 2 * 2.0f * (1.5f * 3.0f + 1.5f * 5.0f + 3.0f * 5.0f));
    // The same pick under two chosen passes pays under both.
    const float before = bet().maxReward();
    // Choosing another pass adds to the ones already chosen. It brings 4 × 9.5 = 38 on top of the
    // 108.
    choosePass("2串1");
    EXPECT_FLOAT_EQ(bet().maxReward(), before + 2 * 2.0f * (1.5f + 3.0f + 5.0f));
}

TEST_F(PickspalBettingInfoTest, FewerPicksThanAPaidCombinationHaveNoRange) {
    // One match cannot fill 2串1, the smallest pass offered here, so there is no scenario. The
    // label then shows zeros instead of staying blank.
    pickAll({makeMatch("1", "3", {1.5f, 3.0f, 4.0f})});
    EXPECT_TRUE(bet().hitMatchRewardArray().empty());
    RecordingLabel label;
    bet().resetTopLabelContent(label);
    EXPECT_EQ(label.runs[1].text, "0.00~0.00");
}

TEST_F(PickspalBettingInfoTest, BottomBarTexts) {
    RecordingLabel label;
    // Returns a copy of the runs, because the same label is written again by the next call.
    const auto runsOf = [&](auto write) {
        write(label);
        return label.runs;
    };
    auto& page = bet().matchPageBottombarDelegate();
    pickAll({makeMatch("1", "3"), makeMatch("2", "31"), makeMatch("3", "310")});
    // Three matches are picked but no pass is chosen, so the top line still shows the hint with
    // the minimum. Once there are stakes it shows the match count, and the bottom line changes to
    // stakes and money.
    EXPECT_EQ(runsOf([&](auto& l) { page.resetTopLabelContent(l); }),
              (ColouredText{{"请至少选择", 0x8D8D8D, 12}, {"2", 0xFF5000, 12}, {"场比赛呦！", 0x8D8D8D, 12}}));
    EXPECT_EQ(runsOf([&](auto& l) { page.resetBottomLabelContent(l); }),
              (ColouredText{{"您已选择", 0x8D8D8D, 12}, {"3", 0xFF5000, 12}, {"场比赛", 0x8D8D8D, 12}}));
    choosePass("2串1");
    bet().setMultiNum(3);
    EXPECT_EQ(runsOf([&](auto& l) { page.resetTopLabelContent(l); }),
              (ColouredText{{"您已选择", 0x8D8D8D, 12}, {"3", 0xFF5000, 12}, {"场比赛", 0x8D8D8D, 12}}));
    // The option counts 1, 2 and 3 give pairs of 2 + 3 + 6 = 11 stakes, and 11 × 3 × 2 yuan = 66.
    EXPECT_EQ(runsOf([&](auto& l) { page.resetBottomLabelContent(l); }),
              (ColouredText{{"11注 ", 0x8D8D8D, 12}, {"x 3倍 =", 0x8D8D8D, 12}, {" 66", 0xA30D0D, 12}, {"元", 0x8D8D8D, 12}}));

    // The stake list's own line: 12 stakes at multiple 3.
    pickAll({makeMatch("1", "31"), makeMatch("2", "31"), makeMatch("3", "31")});
    EXPECT_EQ(bet().stackNum(), 12);
    EXPECT_EQ(runsOf([&](auto& l) { bet().resetBottomLabelContent(l); }),
              (ColouredText{{"12注 ", 0x8D8D8D, 12}, {"x 3倍 =", 0x8D8D8D, 12}, {" 72", 0xFF5000, 12}, {"元", 0x8D8D8D, 12}}));

    // Type 24 asks for three matches because its smallest pass is 3串1.
    useLottery(24);
    EXPECT_EQ(plainText(runsOf([&](auto& l) { bet().matchPageBottombarDelegate().resetTopLabelContent(l); })),
              "请至少选择3场比赛呦！");
    useLottery(20);
    EXPECT_EQ(plainText(runsOf([&](auto& l) { bet().matchPageBottombarDelegate().resetTopLabelContent(l); })),
              "至少选择2场，让分及SP值以出票为准！");
    useLottery(16);
    EXPECT_EQ(plainText(runsOf([&](auto& l) { bet().matchPageBottombarDelegate().resetTopLabelContent(l); })),
              "此页面sp值仅供参考，以开奖sp值为准");

    // Single match: 0.65 of the range, times the multiple.
    pickAll({makeMatch("1", "31", {5.0f, 10.0f, 3.0f}, 16)});
    choosePass("单场");
    bet().setMultiNum(2);
    // Only one of the two options can hit, so the range runs between their odds: 2 × 5.0 × 0.65 ×
    // 2 = 13.00 and 2 × 10.0 × 0.65 × 2 = 26.00.
    EXPECT_EQ(runsOf([&](auto& l) { bet().resetTopLabelContent(l); })[1].text, "13.00~26.00");
}

}  // namespace
