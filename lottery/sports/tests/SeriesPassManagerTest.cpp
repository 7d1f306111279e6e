/*
 * Checks how the list of offered passes follows the picked matches and how a choice of passes is
 * edited. The manager rebuilds its two lists from the picks, and a pass is addressed by list
 * number and index. A tick is only pending until it is committed, and a cancel returns it to the
 * last committed state. Bet text, summary and stake counts are then read from the chosen passes.
 */
#include "lottery/sports/tests/SportsTestSupport.h"

namespace {

using namespace sportstest;

class SeriesPassManagerTest : public SportsTest {
protected:
    // The list number has the same meaning as in getSeriesPassAtArrayIndex: 0 for the free passes,
    // 1 for the multi passes.
    std::vector<std::string> offered(int list) {
        std::vector<std::string> names;
        auto& manager = bet().passManager();
        const auto& passes = list == 0 ? manager.freeSeriesPassArray() : manager.multiSeriesPassArray();
        for (const auto& pass : passes)
            names.push_back(pass->getSeriesPassName());
        return names;
    }
    // Orders start at 101, so they all have three digits and text order equals number order.
    MatchList picks(int n, const std::string& options = "3") {
        MatchList matches;
        for (int i = 1; i <= n; ++i)
            matches.push_back(makeMatch(std::to_string(100 + i), options, {1.5f, 3.0f, 4.0f}));
        return matches;
    }
};

TEST_F(SeriesPassManagerTest, PassesGrowAndShrinkWithThePicks) {
    auto& manager = bet().passManager();
    manager.updateSeriesPassArrayWithSelectedMatchs(picks(1));
    EXPECT_TRUE(offered(0).empty());
    manager.updateSeriesPassArrayWithSelectedMatchs(picks(2));
    EXPECT_EQ(offered(0), std::vector<std::string>{"2串1"});
    EXPECT_TRUE(offered(1).empty());
    manager.updateSeriesPassArrayWithSelectedMatchs(picks(3));
    EXPECT_EQ(offered(0), (std::vector<std::string>{"2串1", "3串1"}));
    EXPECT_EQ(offered(1), (std::vector<std::string>{"3串3", "3串4"}));
    // Ten picks are counted as 8, the largest M of this lottery. That gives seven free passes from
    // 2串1 to 8串1, and the sum below adds the multi passes for M = 3 to 8.
    manager.updateSeriesPassArrayWithSelectedMatchs(picks(10));
    EXPECT_EQ(offered(0).size(), 7u);
    EXPECT_EQ(offered(0).back(), "8串1");
    EXPECT_EQ(offered(1).size(), 2u + 4 + 6 + 8 + 5 + 6);
    EXPECT_EQ(manager.curMatchsCount(), 8);

    // A chosen pass survives while its M stays offered.
    manager.getSeriesPassAtArrayIndex(0, 0)->setIsSelected(true);
    // The commit comes before the list shrinks, since the check below is on the committed choice.
    manager.commitEditedSeriesPass();
    manager.updateSeriesPassArrayWithSelectedMatchs(picks(7));
    EXPECT_EQ(offered(0).back(), "7串1");
    EXPECT_EQ(offered(1).back(), "7串120");
    EXPECT_TRUE(manager.getSeriesPassAtArrayIndex(0, 0)->isCommitSelected());
    // Matches without picks do not count.
    MatchList some = picks(3);
    some.push_back(makeMatch("200"));
    manager.updateSeriesPassArrayWithSelectedMatchs(some);
    EXPECT_EQ(manager.curMatchsCount(), 3);
}

TEST_F(SeriesPassManagerTest, OtherLotteriesOfferOnlyAllMatchPasses) {
    struct Case {
        int type;
        int picks;
        std::vector<std::string> free;
    };
    // Each lottery has its own smallest pass: 3串1 for type 24 and a single match for type 16. The
    // table of type 16 does hold multi passes, but the manager does not offer them.
    const std::vector<Case> cases = {
        {20, 4, {"2串1", "3串1", "4串1"}},
        {24, 4, {"3串1", "4串1"}},
        {16, 3, {"单场", "2串1", "3串1"}},
    };
    for (const auto& c : cases) {
        useLottery(c.type);
        // The manager is fetched again after each change of lottery, so no reference from the
        // previous case is used.
        bet().passManager().updateSeriesPassArrayWithSelectedMatchs(picks(c.picks));
        EXPECT_EQ(offered(0), c.free) << c.type;
        EXPECT_TRUE(offered(1).empty()) << c.type;
    }
}

TEST_F(SeriesPassManagerTest, BankersForbidPassesUpToTheirCount) {
    MatchList matches = picks(4);
    matches[0]->isCourageMatch = true;
    matches[1]->isCourageMatch = true;
    auto& manager = bet().passManager();
    manager.updateSeriesPassArrayWithSelectedMatchs(matches);
    EXPECT_EQ(CPSeriesPassManager::calCourageCountFromSelectedMatchs(matches), 2);
    // With two bankers a pass of M = 2 has no place left for another match, so it is forbidden; M
    // = 3 and 4 still have one.
    for (const auto& pass : manager.allSeriesPasses())
        EXPECT_EQ(pass->isForbiden(), pass->matchCount() <= 2) << pass->getSeriesPassName();
}

TEST_F(SeriesPassManagerTest, TwoLayerChoiceSummaryAndBetText) {
    auto& manager = bet().passManager();
    // With no pass chosen the smallest M is 100 and the largest is 0. A minimum above the maximum
    // marks the empty choice, so these values must not be used as real match counts.
    EXPECT_EQ(manager.curMinM(), 100);
    EXPECT_EQ(manager.curMaxM(), 0);
    EXPECT_EQ(manager.curMinHitMatchCount(), 10);
    EXPECT_EQ(manager.getPassBetStr(), "");
    EXPECT_EQ(manager.selectSeriesPassArraytoString(), "过关方式" + std::string(8, ' '));
    EXPECT_FALSE(manager.isValidRewardWithCourages(0, 0));

    const MatchList matches = picks(3);
    manager.updateSeriesPassArrayWithSelectedMatchs(matches);
    // Ticked in the pop-up, then cancelled: unticked again.
    manager.getSeriesPassAtArrayIndex(0, 0)->setIsSelected(true);
    EXPECT_TRUE(manager.getSeriesPassAtArrayIndex(0, 0)->isCheckboxSelect());
    manager.clearEditedSeriesPass();
    EXPECT_FALSE(manager.getSeriesPassAtArrayIndex(0, 0)->isCheckboxSelect());

    // The pairs are list and index: 2串1, 3串1 and, from the multi list, 3串4.
    for (auto [list, index] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 1}})
        manager.getSeriesPassAtArrayIndex(list, index)->setIsSelected(true);
    manager.commitEditedSeriesPass();
    EXPECT_EQ(manager.getPassBetStr(), "2*1^3*1^3*4");
    EXPECT_EQ(manager.selectSeriesPassArraytoString(), "2串1,3串1,3串4");
    EXPECT_EQ(manager.selectSeriesPassCount(), 3);
    EXPECT_EQ(manager.curMinM(), 2);
    EXPECT_EQ(manager.curMaxM(), 3);
    EXPECT_EQ(manager.curMinHitMatchCount(), 2);
    // Three matches with one option each: 3 pairs, 1 triple, and for 3串4 the same 3 pairs and
    // triple again. Passes are counted separately, even where their combinations are the same.
    EXPECT_EQ(manager.computeStakeCountFromSelectedMatchs(matches), 3 + 1 + 4);

    // A committed pass unticked in the pop-up and then cancelled is ticked again and still counts.
    manager.getSeriesPassAtArrayIndex(1, 1)->setIsSelected(false);
    // For a committed pass that is unticked, the count is the change it would make to the bet, so
    // it is negative.
    EXPECT_EQ(manager.getSeriesPassStakeCountAtArrayIndex(1, 1, matches), -4);
    manager.clearEditedSeriesPass();
    EXPECT_EQ(manager.getSeriesPassStakeCountAtArrayIndex(1, 1, matches), 4);
    EXPECT_EQ(manager.computeStakeCountFromSelectedMatchs(matches), 8);

    // A wrong list, a negative index and an index past the end all give a null pass, and the stake
    // count for such a place is 0.
    EXPECT_EQ(manager.getSeriesPassAtArrayIndex(2, 0), nullptr);
    EXPECT_EQ(manager.getSeriesPassAtArrayIndex(0, -1), nullptr);
    EXPECT_EQ(manager.getSeriesPassAtArrayIndex(1, 2), nullptr);
    EXPECT_EQ(manager.getSeriesPassStakeCountAtArrayIndex(0, 9, matches), 0);
}

}  // namespace
