/*
 * Checks the operations on a single match and the filter that decides which matches are listed.
 * The first tests build a match with makeMatch and read back its odds, bet text, result and banker
 * flags as the picks change. The filter tests load leagues and sport types from day lists, change
 * ticks or band flags, then compare two views of the same state: what evaluate accepts and the
 * predicate text the filter writes. The tick entries returned by the filter are live, so editing
 * one changes the next evaluate call. A filter that has not been loaded accepts the match it is
 * given.
 */
#include "lottery/sports/MatchFilter.h"
#include "lottery/sports/tests/SportsTestSupport.h"

#include <cmath>

namespace {

using namespace sportstest;

TEST(MatchOperationsTest, OddsCodesAndBetText) {
    auto match = makeMatch("7", "31", {1.85f, 3.20f, 4.0f});
    // Picks "31" cover home 1.85 and draw 3.20, so those are the lowest and highest odds. The away
    // price of 4.0 is higher but not picked, and must not count.
    const auto& p = *match->matchProportion;
    EXPECT_FLOAT_EQ(getSp(p, false), 1.85f);
    EXPECT_FLOAT_EQ(getSp(p, true), 3.20f);
    EXPECT_EQ(getBetNum(*match), "7:3,1");
    // The banker mark is a '#' between the match order and the colon.
    match->isCourageMatch = true;
    EXPECT_EQ(getBetNum(*match), "7#:3,1");

    const auto none = makeMatch("8");
    // With nothing picked, the highest odds are 0 and the lowest are 2^63. A caller that takes the
    // lowest value must therefore handle the no-pick case itself, or it will work with a huge
    // number.
    EXPECT_EQ(getSp(*none->matchProportion, true), 0.0f);
    EXPECT_EQ(getSp(*none->matchProportion, false), std::ldexp(1.0f, 63));
    EXPECT_EQ(getSpStr(*none->matchProportion, true), "");

    struct Case {
        const char* picks;
        bool homeFirst;
        const char* text;
    };
    // The flag only reverses the order of the codes: "310" gives 3,1,0 with home first and 0,1,3
    // with away first. The order in which the options were picked plays no part.
    for (const Case& c : {Case{"1", true, "1"}, Case{"310", true, "3,1,0"}, Case{"310", false, "0,1,3"},
                          Case{"30", false, "0,3"}}) {
        EXPECT_EQ(getSpStr(*makeMatch("1", c.picks)->matchProportion, c.homeFirst), c.text) << c.picks;
    }
    // Type 20 writes the away code first, so the same two picks that give "3,0" elsewhere become
    // "0,3" in the bet text.
    auto basket = makeMatch("12", "30", {}, 20);
    EXPECT_EQ(getBetNum(*basket), "12:0,3");
    basket = makeMatch("12", "0", {}, 20);
    basket->isCourageMatch = true;
    EXPECT_EQ(getBetNum(*basket), "12#:0");

    clearSelSp(*match->matchProportion);
    EXPECT_EQ(selProportionCount(*match), 0);
}

TEST(MatchOperationsTest, ResultsAndCancelledMatches) {
    auto match = makeMatch("1");
    match->hostTeamFscore = 2;
    match->visTeamFscore = 1;
    // The handicap is added to the home score before comparing: 2 + (-1) - 1 = 0, a level result
    // although the home team scored more.
    match->concedeCount = -1;
    EXPECT_EQ(matchResult(*match), 0.0f);

    auto cancelled = makeMatch("2", "", {}, 16);
    cancelled->hostTeamFscore = -1;
    cancelled->visTeamFscore = -1;
    // Scores of -1 on both sides are not enough for type 16: the match counts as cancelled only
    // once it is also drawn. Type 1 with the same data is not cancelled.
    EXPECT_FALSE(isCancleMatch(*cancelled));
    cancelled->isDrawed = true;
    EXPECT_TRUE(isCancleMatch(*cancelled));
    cancelled->lotteryTypeId = 1;
    EXPECT_FALSE(isCancleMatch(*cancelled));
    // For type 24 the mark shown here is odds of -1 for home and away, together with the drawn
    // flag; no score is set.
    auto winLose = makeMatch("3", "", {-1.0f, 0, -1.0f}, 24);
    winLose->isDrawed = true;
    EXPECT_TRUE(isCancleMatch(*winLose));
}

TEST(MatchOperationsTest, RestoringCopiesOnlyIdPicksAndBankerFlags) {
    auto source = makeMatch("1", "30", {1.1f, 2.2f, 3.3f});
    source->isCourageMatch = true;
    source->isCourageForbiden = true;
    auto target = makeMatch("9", "1", {5.0f, 6.0f, 7.0f});
    target->gameName = "英超";
    // The target keeps its own order, league and odds (home stays 5.0, not 1.1), while its pick
    // "1" is replaced by "3,0". That lets a newly loaded record take over the user's choice
    // without losing its current prices.
    restoreFromMatch(*target, *source);
    EXPECT_EQ(target->matchId, "id1");
    EXPECT_EQ(target->matchOrder, "9");
    EXPECT_EQ(target->gameName, "英超");
    EXPECT_EQ(getSpStr(*target->matchProportion, true), "3,0");
    EXPECT_EQ(target->matchProportion->hostWinSp, 5.0f);
    EXPECT_TRUE(target->isCourageMatch);
    EXPECT_TRUE(target->isCourageForbiden);
    // Clears both the picks and the two banker flags, so nothing of the restored choice is left
    // behind.
    restoreStatus(*target);
    EXPECT_EQ(selProportionCount(*target), 0);
    EXPECT_FALSE(target->isCourageMatch);
    EXPECT_FALSE(target->isCourageForbiden);
}

TEST(MatchOperationsTest, MatchListRequests) {
    struct Case {
        int type;
        int method;
        const char* playType;
    };
    // Only type 20 is shown to depend on the play method here, and its numbers do not run in step:
    // method 1 gives 201 but method 2 gives 200. An unknown method gives an empty play type, while
    // the lottery type is still filled in.
    for (const Case& c : {Case{16, 3, "200"}, Case{21, 1, "200"}, Case{20, 1, "201"}, Case{20, 2, "200"},
                          Case{20, 3, "202"}, Case{20, 4, ""}, Case{24, 0, "311"}}) {
        const auto request = pickspalMatchReqFor(c.type, c.method);
        EXPECT_EQ(request.playType, c.playType) << c.type << "/" << c.method;
        EXPECT_EQ(request.lotteryType, c.type);
    }
}

Ref<CPFootballMatch> leagueMatch(const std::string& order, const std::string& league, Odds odds = {1.2f, 3.0f, 6.0f}) {
    auto match = makeMatch(order, "", odds);
    match->gameName = league;
    return match;
}

// Writes each league as its name plus '+' when ticked or '-' when not, so one comparison covers
// content, order and ticks.
std::vector<std::string> leagues(const CPMatchFilter& filter) {
    std::vector<std::string> names;
    for (const auto& entry : filter.gamePredicateArray())
        names.push_back(entry->gameName + (entry->isSelected ? "+" : "-"));
    return names;
}

TEST(MatchFilterTest, LeagueListFollowsReloads) {
    CPMatchFilter filter;
    EXPECT_TRUE(filter.evaluate(*leagueMatch("1", "英超")));
    // Each of the four criteria contributes one bracketed part, and a criterion that is not in use
    // contributes TRUEPREDICATE, so the joined text stays well formed.
    EXPECT_EQ(filter.getPredicate(), "(TRUEPREDICATE) && (TRUEPREDICATE) && (TRUEPREDICATE) && (TRUEPREDICATE)");

    // Leagues are collected across days in order of first appearance, and new ones start ticked.
    filter.setGamePredicateArrayWithDayMatchs(
        {dayOf("a", {leagueMatch("1", "英超"), leagueMatch("2", "意甲")}), dayOf("b", {leagueMatch("3", "德甲")})});
    EXPECT_EQ(leagues(filter), (std::vector<std::string>{"英超+", "意甲+", "德甲+"}));
    filter.gamePredicateArray()[2]->isSelected = false;
    // Reload: 意甲 is gone, 德甲 keeps its tick, 西甲 arrives ticked at the end.
    filter.setGamePredicateArrayWithDayMatchs(
        {dayOf("a", {leagueMatch("4", "德甲"), leagueMatch("5", "西甲"), leagueMatch("6", "英超")})});
    // Leagues already known keep their old relative order, so 英超 stays first although the reload
    // lists it last.
    EXPECT_EQ(leagues(filter), (std::vector<std::string>{"英超+", "德甲-", "西甲+"}));
    EXPECT_TRUE(filter.evaluate(*leagueMatch("7", "英超")));
    EXPECT_FALSE(filter.evaluate(*leagueMatch("8", "德甲")));
    EXPECT_EQ(filter.getGamePredicateFormat(), "gameName IN {\"英超\",\"西甲\"}");

    // An empty tick list rejects everything. This differs from a filter that was never loaded,
    // which has no league condition at all.
    for (const auto& entry : filter.gamePredicateArray())
        entry->isSelected = false;
    EXPECT_FALSE(filter.evaluate(*leagueMatch("9", "英超")));
    EXPECT_EQ(filter.getGamePredicateFormat(), "gameName IN {}");
}

TEST(MatchFilterTest, HandicapAndOddsBands) {
    struct Case {
        int flag;
        Odds odds;
        bool passes;
    };
    // One of the three prices inside the band is enough. Flag 1 means below 1.5, flag 2 means 1.5
    // to 2.0 with both ends included, and flag 3 means above 2.0. The row 1.49/2.01/4.0 misses
    // flag 2 narrowly on both sides.
    const std::vector<Case> cases = {
        {1, {1.6f, 3.0f, 4.0f}, false}, {1, {1.6f, 0, 4.0f}, true},  // a missing draw counts as below 1.5
        {2, {1.5f, 3.0f, 4.0f}, true},  {2, {2.0f, 3.0f, 4.0f}, true}, {2, {1.49f, 2.01f, 4.0f}, false},
        {3, {1.2f, 2.0f, 1.9f}, false}, {3, {1.2f, 2.01f, 1.9f}, true},
    };
    for (const auto& c : cases) {
        // A new filter for each row keeps the flag of one case from reaching the next.
        CPMatchFilter filter;
        filter.setProportionFlag(c.flag);
        EXPECT_EQ(filter.evaluate(*makeMatch("1", "", c.odds)), c.passes)
            << c.flag << " " << c.odds.home << "/" << c.odds.draw << "/" << c.odds.away;
    }
    CPMatchFilter filter;
    auto handicap = makeMatch("1");
    handicap->concedeCount = 1.5f;
    // Flag 1 keeps matches with a handicap and flag 2 keeps those without, so the same match
    // passes first and fails after the change.
    filter.setConcedeFlag(1);
    EXPECT_TRUE(filter.evaluate(*handicap));
    EXPECT_FALSE(filter.evaluate(*makeMatch("2")));
    EXPECT_EQ(filter.getConcedePredicateFormat(), "concedeCount!=0");
    filter.setConcedeFlag(2);
    EXPECT_FALSE(filter.evaluate(*handicap));
    filter.setProportionFlag(2);
    // The text has no brackets. It reads as three separate ranges because "and" binds tighter than
    // "or".
    EXPECT_EQ(filter.getProportionPredicateFormat(),
              "matchProportion.hostWinSp>=1.5 and matchProportion.hostWinSp<=2.0 or matchProportion.vistorWinSp>=1.5 "
              "and matchProportion.vistorWinSp<=2.0 or matchProportion.deuceSp>=1.5 and matchProportion.deuceSp<=2.0");
}

TEST(MatchFilterTest, NamesAreEscapedAndSportTypesFilter) {
    CPMatchFilter filter;
    // The name holds quotes and a backslash. Each of them needs a backslash in front in the
    // predicate text, or the quoted name would end early.
    auto quoted = leagueMatch("1", "A \"B\" \\C");
    quoted->sportType = "篮球";
    auto other = leagueMatch("2", "D");
    other->sportType = "足球";
    filter.setGamePredicateArrayWithDayMatchs({dayOf("a", {quoted, other})});
    filter.setSporttypePredicateArrayWithDayMatchs({dayOf("a", {quoted, other})});
    // The two unticked entries hit different matches, so each match fails exactly one criterion.
    // Both being rejected shows that the criteria are joined with "and".
    filter.gamePredicateArray()[1]->isSelected = false;
    filter.sporttypePredicateArray()[0]->isSelected = false;
    EXPECT_EQ(filter.getGamePredicateFormat(), "gameName IN {\"A \\\"B\\\" \\\\C\"}");
    EXPECT_EQ(filter.getSporttypePredicateFormat(), "sportType IN {\"足球\"}");
    EXPECT_FALSE(filter.evaluate(*quoted));  // its sport type is unticked
    EXPECT_FALSE(filter.evaluate(*other));   // its league is unticked
}

TEST(MatchFilterTest, BackupRestoreAndReset) {
    CPMatchFilter filter;
    filter.setGamePredicateArrayWithDayMatchs({dayOf("a", {leagueMatch("1", "英超"), leagueMatch("2", "意甲")})});
    filter.setConcedeFlag(1);
    // The backup must hold copies of the tick entries. The edit below changes an entry in place,
    // and a backup sharing that entry would change with it.
    filter.backupFilterOptions();
    // Edit, then go back: the lists and flags are those from before the edit.
    filter.gamePredicateArray()[0]->isSelected = false;
    filter.setConcedeFlag(2);
    filter.setProportionFlag(3);
    filter.restoreFromBackup();
    EXPECT_EQ(leagues(filter), (std::vector<std::string>{"英超+", "意甲+"}));
    EXPECT_EQ(filter.concedeFlag(), 1);
    EXPECT_EQ(filter.proportionFlag(), 0);
    // Unlike going back to the backup, this empties the lists and sets the flags to 0.
    filter.restoreToOriginal();
    EXPECT_TRUE(filter.gamePredicateArray().empty());
    EXPECT_EQ(filter.concedeFlag(), 0);
}

}  // namespace
