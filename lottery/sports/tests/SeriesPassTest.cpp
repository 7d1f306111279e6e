/*
 * Checks the table of passes for each lottery and the stake count of a single pass. A pass named
 * "M串N" is a row that tells how many k-match combinations it uses from M matches; bankers fill
 * places in every M-set and the other matches fill the rest. The counts are tested against worked
 * examples, against a plain enumeration on random picks, and against closed formulas where
 * enumeration would take far too long. Counts too large for 64 bits must end at the saturated
 * value.
 */
#include "lottery/sports/tests/SportsTestSupport.h"

#include "lottery/betting/BettingUtils.h"

#include <cmath>
#include <random>

namespace {

using namespace sportstest;

// Returns null when M is out of range or the name does not occur, so a wrong name shows up in the
// caller.
Ref<CPSeriesPass> passNamed(const CPSeriesPassTable& table, int m, const std::string& name) {
    for (const auto& pass : table.getSeriesPassArrayAtMatchCount(m).value_or(std::vector<Ref<CPSeriesPass>>{})) {
        if (pass->getSeriesPassName() == name)
            return pass;
    }
    return nullptr;
}

std::vector<std::string> namesOf(const std::optional<std::vector<Ref<CPSeriesPass>>>& passes) {
    std::vector<std::string> names;
    for (const auto& pass : passes.value_or(std::vector<Ref<CPSeriesPass>>{}))
        names.push_back(pass->getSeriesPassName());
    return names;
}

// The stake count by visiting every M-set and every k-combination of it, as the counting was first written.
StakeCount enumerated(const CPSeriesPass& pass, const std::vector<int>& others, const std::vector<int>& bankers) {
    // Bankers are in every M-set, so the other matches fill only the remaining r places. If the
    // bankers already take all M places there is no valid set, and the count is 0.
    const int r = pass.matchCount() - int(bankers.size());
    if (r <= 0)
        return 0;
    // Combinations are taken over positions and not over option counts, which keeps two matches
    // with the same count apart.
    std::vector<int> positions(others.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = int(i);
    StakeCount stakes = 0;
    for (const auto& chosen : BettingUtils::combinationFromArray(positions, r)) {
        std::vector<int> set;
        for (int p : chosen)
            set.push_back(others[std::size_t(p)]);
        set.insert(set.end(), bankers.begin(), bankers.end());
        std::vector<int> setPositions(set.size());
        for (std::size_t i = 0; i < set.size(); ++i)
            setPositions[i] = int(i);
        for (int k = 1; k <= pass.matchCount(); ++k) {
            // Only the sizes the pass uses are counted: 3串3 takes the pairs of a set, while 3串4
            // takes the pairs and the triple.
            if (!pass.isHitMatchCount(k))
                continue;
            for (const auto& combination : BettingUtils::combinationFromArray(setPositions, k)) {
                // One stake is needed for each way of taking one option per match, so option
                // counts 2 and 3 give 6 stakes.
                StakeCount product = 1;
                for (int p : combination)
                    product *= set[std::size_t(p)];
                stakes += product;
            }
        }
    }
    return stakes;
}

TEST(SeriesPassTableTest, RangesAndRowsPerLottery) {
    const auto football = CPSeriesPassTable::create(21);
    EXPECT_EQ(football->minMatchCount(), 2);
    EXPECT_EQ(football->maxMatchCount(), 8);
    EXPECT_FALSE(football->getFreeSeriesPassArrayAtMatchCount(1).has_value());
    EXPECT_FALSE(football->getFreeSeriesPassArrayAtMatchCount(9).has_value());
    EXPECT_EQ(namesOf(football->getMultiSeriesPassArrayAtMatchCount(2)), std::vector<std::string>{});
    EXPECT_EQ(namesOf(football->getMultiSeriesPassArrayAtMatchCount(4)),
              (std::vector<std::string>{"4串4", "4串5", "4串6", "4串11"}));
    EXPECT_EQ(namesOf(football->getSeriesPassArrayAtMatchCount(8)),
              (std::vector<std::string>{"8串1", "8串8", "8串9", "8串28", "8串56", "8串70", "8串247"}));
    // Unlike the lookup at one M, this gathers the passes of all M up to the given number.
    EXPECT_EQ(namesOf(football->getSeriesPassArrayWithMatchCount(3)),
              (std::vector<std::string>{"2串1", "3串1", "3串3", "3串4"}));
    EXPECT_FALSE(football->getSeriesPassArrayWithMatchCount(1).has_value());
    // Exactly the smallest M offered: its passes, not nothing.
    EXPECT_EQ(namesOf(football->getSeriesPassArrayWithMatchCount(2)), std::vector<std::string>{"2串1"});
    EXPECT_EQ(namesOf(football->getFreeSeriesPassArrayAtMatchCount(2)), std::vector<std::string>{"2串1"});
    // A number above the range is cut to the largest M, 8, and the terms are the passes for M = 2
    // to 8.
    EXPECT_EQ(namesOf(football->getSeriesPassArrayWithMatchCount(50)).size(), 1u + 3 + 5 + 7 + 9 + 6 + 7);

    const auto single = CPSeriesPassTable::create(16);
    EXPECT_EQ(namesOf(single->getFreeSeriesPassArrayAtMatchCount(1)), std::vector<std::string>{"单场"});
    EXPECT_EQ(namesOf(single->getFreeSeriesPassArrayAtMatchCount(15)), std::vector<std::string>{"15串1"});
    EXPECT_EQ(namesOf(single->getSeriesPassArrayAtMatchCount(6)),
              (std::vector<std::string>{"6串1", "6串7", "6串22", "6串42", "6串57", "6串63"}));
    // Entry k - 1 of a row holds the number of k-match combinations, so 15串1 has a single 1 in the
    // last place.
    EXPECT_EQ(*single->rowAt(15, 0), std::vector<int>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    const auto basketball = CPSeriesPassTable::create(20);
    EXPECT_EQ(namesOf(basketball->getSeriesPassArrayWithMatchCount(8)),
              (std::vector<std::string>{"2串1", "3串1", "4串1", "5串1", "6串1", "7串1", "8串1"}));
    const auto winLose = CPSeriesPassTable::create(24);
    EXPECT_FALSE(winLose->getFreeSeriesPassArrayAtMatchCount(2).has_value());
    EXPECT_EQ(namesOf(winLose->getFreeSeriesPassArrayAtMatchCount(15)), std::vector<std::string>{"15串1"});

    // A type without passes gives an empty table and a range of 0 to 0, not a null table.
    const auto other = CPSeriesPassTable::create(1);
    EXPECT_TRUE(other->table().empty());
    EXPECT_EQ(other->minMatchCount(), 0);
    EXPECT_EQ(other->maxMatchCount(), 0);

    // Every row's counts are 0 or comb(M, k).
    for (int type : {16, 20, 21, 24}) {
        const auto table = CPSeriesPassTable::create(type);
        for (std::size_t m = 1; m <= table->table().size(); ++m) {
            // Rows for M are stored at index M - 1 and have M entries. A pass takes all
            // combinations of a size or none of them, and the counting relies on that.
            for (const auto& row : table->table()[m - 1]) {
                ASSERT_EQ(row.size(), m);
                for (std::size_t k = 1; k <= m; ++k)
                    EXPECT_TRUE(row[k - 1] == 0 || row[k - 1] == BettingUtils::Cn(int(m), int(k))) << type << " " << m;
            }
        }
    }
}

TEST(SeriesPassTableTest, SharedTableFollowsTheNumberBetsType) {
    BettingInfo::sharedBettingInfo().setLotteryType(20);
    EXPECT_EQ(CPSeriesPassTable::sharedSeriesPassTable()->lotteryType(), 20);
    // The same table is returned while the type stays the same. After a change a different one is
    // shared, but this reference keeps the old one alive.
    const auto kept = CPSeriesPassTable::sharedSeriesPassTable();
    EXPECT_EQ(CPSeriesPassTable::sharedSeriesPassTable(), kept);
    BettingInfo::sharedBettingInfo().setLotteryType(16);
    EXPECT_EQ(CPSeriesPassTable::sharedSeriesPassTable()->lotteryType(), 16);
    // A pass made before the change still reads the rows it was made from.
    ASSERT_EQ(namesOf(kept->getFreeSeriesPassArrayAtMatchCount(2)), std::vector<std::string>{"2串1"});
    // The shared object outlives this test, so type 16 must not stay set for the tests that
    // follow.
    BettingInfo::sharedBettingInfo().setLotteryType(-1);
}

TEST(SeriesPassTest, NamesBetTextsAndHitCounts) {
    const auto football = CPSeriesPassTable::create(21);
    const auto pass4x11 = passNamed(*football, 4, "4串11");
    ASSERT_TRUE(pass4x11);
    EXPECT_EQ(pass4x11->getBetStr(), "4*11");
    // 4串11 is made of 6 pairs, 4 triples and 1 four. One match is in 3 + 3 + 1 = 7 of them.
    EXPECT_EQ(pass4x11->getExistCountOfOneMatch(), 7);
    EXPECT_EQ(passNamed(*football, 2, "2串1")->getBetStr(), "2*1");
    // 6串22 has 15 fours, 6 fives and 1 six, so fewer than 4 hits pay nothing.
    EXPECT_EQ(passNamed(*football, 6, "6串22")->minHitMatchCount(), 4);
    const auto pass3x3 = passNamed(*football, 3, "3串3");
    // The question is whether the pass has combinations of exactly that size. 3串3 consists of
    // pairs, so 3 gives false although three hits would win. Sizes 0 and 4 lie outside the row and
    // also give false.
    EXPECT_TRUE(pass3x3->isHitMatchCount(2));
    EXPECT_FALSE(pass3x3->isHitMatchCount(3));
    EXPECT_FALSE(pass3x3->isHitMatchCount(0));
    EXPECT_FALSE(pass3x3->isHitMatchCount(4));
    // The two numbers add up: 1 + 1 reaches the two hits that 3串3 needs, 1 + 0 does not.
    EXPECT_TRUE(pass3x3->isValidRewardWithCourages(1, 1));
    EXPECT_FALSE(pass3x3->isValidRewardWithCourages(1, 0));

    const auto single = CPSeriesPassTable::create(16);
    const auto one = passNamed(*single, 1, "单场");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->getBetStr(), "1");

    auto pass3x1 = passNamed(*football, 3, "3串1");
    // Three bankers fill 3串1 completely, which forbids it and makes its stake count 0. The status
    // is worked out anew at each call, so two bankers allow it again.
    pass3x1->resetForbidenStatusWithCourage(3);
    EXPECT_TRUE(pass3x1->isForbiden());
    EXPECT_EQ(pass3x1->computeStakeCountFromSpCountArray({}, {1, 2, 1}), 0);
    pass3x1->resetForbidenStatusWithCourage(2);
    EXPECT_FALSE(pass3x1->isForbiden());
    EXPECT_TRUE(CPSeriesPass::isMultiSpWithSpCountArray({1, 2}));
    EXPECT_FALSE(CPSeriesPass::isMultiSpWithSpCountArray({1, 1}));
}

TEST(SeriesPassTest, StakeExamples) {
    const auto football = CPSeriesPassTable::create(21);
    struct Case {
        int m;
        const char* name;
        std::vector<int> others;
        std::vector<int> bankers;
        StakeCount stakes;
    };
    // In the first row the pairs give 2 + 2 + 1 and the triple gives 2, so 7. Four matches form 4
    // sets of three with 4 stakes each, so 16; a pair that lies in two sets is paid for twice.
    // With a banker, 2 of the 3 others are chosen, so 3 stakes, or 6 if the banker has two
    // options. One match is too few for 2串1.
    const std::vector<Case> cases = {
        {3, "3串4", {2, 1, 1}, {}, 7},
        {3, "3串4", {1, 1, 1, 1}, {}, 16},
        {3, "3串1", {1, 1, 1}, {1}, 3},
        {3, "3串1", {1, 1, 1}, {2}, 6},
        {2, "2串1", {1}, {}, 0},
    };
    for (const auto& c : cases) {
        const auto pass = passNamed(*football, c.m, c.name);
        EXPECT_EQ(pass->computeStakeCountFromSpCountArray(c.others, c.bankers), c.stakes) << c.name;
        // The slow count is checked against the same numbers, since the random test below relies
        // on it as the reference.
        EXPECT_EQ(enumerated(*pass, c.others, c.bankers), c.stakes) << c.name;
    }
}

TEST(SeriesPassTest, CountsEqualTheEnumerationOnRandomPicks) {
    // The fixed seed gives the same picks on each run, so a failure can be repeated.
    std::mt19937 random(20120611);
    for (int type : {21, 16}) {
        const auto table = CPSeriesPassTable::create(type);
        const auto passes = table->getSeriesPassArrayWithMatchCount(type == 21 ? 8 : 6).value();
        for (int round = 0; round < 20; ++round) {
            // Zero to eight other matches and zero to three bankers include the edge cases: no
            // matches, too few for the pass, and bankers alone filling it.
            const int othersCount = int(random() % 9);
            const int bankersCount = int(random() % 4);
            std::vector<int> others(static_cast<std::size_t>(othersCount));
            std::vector<int> bankers(static_cast<std::size_t>(bankersCount));
            for (int& count : others)
                count = 1 + int(random() % 3);
            for (int& count : bankers)
                count = 1 + int(random() % 3);
            for (const auto& pass : passes) {
                ASSERT_EQ(pass->computeStakeCountFromSpCountArray(others, bankers), enumerated(*pass, others, bankers))
                    << pass->getSeriesPassName() << " others " << othersCount << " bankers " << bankersCount;
            }
        }
    }
}

TEST(SeriesPassTest, LargePicksAreCountedAtOnceAndExactly) {
    // With the same option count x on every match, each M-set yields the sum of c_k x^k.
    const auto football = CPSeriesPassTable::create(21);
    const auto all = passNamed(*football, 8, "8串247");
    // C(60,8) is about 2.6 billion sets, so visiting them one by one is out of the question here.
    const StakeCount sets = BettingUtils::Cn(60, 8);
    EXPECT_EQ(all->computeStakeCountFromSpCountArray(std::vector<int>(60, 1), {}), sets * 247);
    StakeCount perSet = 0;
    // The combinations of 8串247 by size, which add up to 247; singles are not part of it. With
    // three options per match a set gives 4^8 - 1 - 8×3 = 65511 stakes.
    const std::vector<int> row{0, 28, 56, 70, 56, 28, 8, 1};
    for (int k = 1; k <= 8; ++k)
        perSet += row[std::size_t(k - 1)] * StakeCount(std::pow(3, k));
    EXPECT_EQ(all->computeStakeCountFromSpCountArray(std::vector<int>(60, 3), {}), sets * perSet);

    const auto single = CPSeriesPassTable::create(16);
    const auto fifteen = single->getFreeSeriesPassArrayAtMatchCount(15)->front();
    // Fifteen matches form one set, so the count is 3^15 = 14348907. With 40 matches it is about
    // 5.8e17, still below the 64-bit limit of about 9.2e18, so it must be exact.
    EXPECT_EQ(fifteen->computeStakeCountFromSpCountArray(std::vector<int>(15, 3), {}), 14348907);
    EXPECT_EQ(fifteen->computeStakeCountFromSpCountArray(std::vector<int>(40, 3), {}),
              BettingUtils::Cn(40, 15) * 14348907);
    // Far past 64 bits: saturated, which is over every cap.
    EXPECT_EQ(fifteen->computeStakeCountFromSpCountArray(std::vector<int>(2000, 3), {}), kSaturatedStakes);
    // Once saturated, a count stays so under further sums and products. If it wrapped to a small
    // or negative number, the bet would pass the money cap.
    EXPECT_EQ(saturatingAdd(kSaturatedStakes, 5), kSaturatedStakes);
    EXPECT_EQ(saturatingMultiply(kSaturatedStakes, 2), kSaturatedStakes);
}

}  // namespace
