/*
 * Checks the random draws, the counting and listing of combinations, the order and text of number
 * lists, and the rules for three digits with a given sum. The draw tests replace the global random
 * source with a scripted one, which has to be in place before the draw and removed after the test.
 * The other tests compare pure functions with results worked out by hand.
 */
#include "lottery/betting/BettingUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

namespace {

using namespace zm::lottery;

// Replays a fixed list of raw draws, round and round.
class ScriptedRandom : public ::testing::Test {
protected:
    // Each call restarts the replay at the first value. The list must not be empty, as its size is
    // the divisor that wraps the index round.
    void script(std::vector<std::uint32_t> values) {
        m_values = std::move(values);
        m_next = 0;
        BettingUtils::setRandomSource([this] { return m_values[m_next++ % m_values.size()]; });
    }
    // The installed source captures this fixture, so it has to go before the fixture is destroyed;
    // null brings back the default source.
    void TearDown() override { BettingUtils::setRandomSource(nullptr); }
    std::vector<std::uint32_t> m_values;
    std::size_t m_next = 0;
};

TEST_F(ScriptedRandom, DrawsAreDistinctInDrawOrderAndRepeatsAreDropped) {
    // 33 range: 0 -> 1, 33 -> 1 again (dropped), 5 -> 6, 4000000032 % 33 = 6 -> 7
    script({0, 33, 5, 4000000032u, 10, 11, 12});
    auto drawn = BettingUtils::genRandomFrom(1, 33, 6);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(*drawn, (std::vector<int>{1, 6, 7, 11, 12, 13}));
}

TEST_F(ScriptedRandom, SizesAtAndBeyondTheRange) {
    script({7});
    // A range of one number: 7 % 1 = 0, giving 5. Sizes of zero or below yield an empty list,
    // which differs from the refusals further down, where there is no list at all.
    EXPECT_EQ(*BettingUtils::genRandomFrom(5, 5, 1), std::vector<int>{5});
    EXPECT_TRUE(BettingUtils::genRandomFrom(1, 33, 0)->empty());
    EXPECT_TRUE(BettingUtils::genRandomFrom(1, 33, -2)->empty());
    // Asking for more numbers than the range holds could never finish: refused.
    EXPECT_FALSE(BettingUtils::genRandomFrom(0, 9, 11));
    EXPECT_FALSE(BettingUtils::genRandomFrom(9, 0, 1));
}

TEST(BettingUtils, DefaultSourceGivesDistinctNumbersInRange) {
    BettingUtils::setRandomSource(nullptr);
    // Drawing all 11 numbers of the range makes the outcome independent of the random values:
    // whatever the order, the set must be complete.
    auto drawn = BettingUtils::genRandomFrom(1, 11, 11);
    ASSERT_TRUE(drawn);
    std::set<int> seen(drawn->begin(), drawn->end());
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 11);
}

TEST(BettingUtils, BinomialsAreExactIn64Bits) {
    struct Case {
        // An r above n or a negative argument counts 0, while r = 0 counts 1. C(60, 30) fits in 64
        // bits, but 21! already does not, so the result cannot be computed through full
        // factorials.
        int n, r;
        std::int64_t c;
    } cases[] = {{12, 6, 924}, {11, 5, 462}, {12, 2, 66}, {11, 8, 165}, {5, 6, 0}, {7, 0, 1},
                 {33, 6, 1107568}, {60, 30, 118264581564861424LL}, {-1, 0, 0}, {4, -1, 0}};
    for (const auto& c : cases) EXPECT_EQ(BettingUtils::Cn(c.n, c.r), c.c) << c.n << " " << c.r;
    EXPECT_EQ(BettingUtils::Pn(5, 2), 20);
    EXPECT_EQ(BettingUtils::Pn(5, 0), 1);
    EXPECT_EQ(BettingUtils::Pn(5, 6), 1);
}

TEST(BettingUtils, SubsetsComeFromTheHighestPositionDown) {
    // Positions decide, not values: the last element leads, both within a subset and from one
    // subset to the next. Asking for more elements than there are gives an empty list.
    EXPECT_EQ(BettingUtils::combinationFromArray({10, 11, 12, 13}, 2),
              (std::vector<std::vector<int>>{{13, 12}, {13, 11}, {13, 10}, {12, 11}, {12, 10}, {11, 10}}));
    EXPECT_EQ(BettingUtils::combinationFromArray({1, 2, 3}, 3), (std::vector<std::vector<int>>{{3, 2, 1}}));
    EXPECT_TRUE(BettingUtils::combinationFromArray({1, 2, 3}, 4).empty());
    EXPECT_TRUE(BettingUtils::combinationFromArray({}, 1).empty());
    EXPECT_EQ(BettingUtils::combineWithNM(3, 2), (std::vector<std::vector<int>>{{1, 2}, {1, 3}, {2, 3}}));
    // Here a size above the range is cut to it, so 5 out of 2 gives the one full set, where
    // combinationFromArray returns nothing.
    EXPECT_EQ(BettingUtils::combineWithNM(2, 5), (std::vector<std::vector<int>>{{1, 2}}));
    EXPECT_EQ(BettingUtils::permutationFromArray({1, 2, 3}, 2).size(), 6u);
    // The parts run in ascending order and stop at 9, so the smallest first part is 2: the other
    // two reach at most 18.
    EXPECT_EQ(BettingUtils::totalPermutation({1, 2, 3}).size(), 6u);
    EXPECT_EQ(BettingUtils::divideNumber(20, 3, 0),
              (std::vector<std::vector<int>>{{2, 9, 9}, {3, 8, 9}, {4, 7, 9}, {4, 8, 8}, {5, 6, 9}, {5, 7, 8},
                                             {6, 6, 8}, {6, 7, 7}}));
}

TEST(BettingUtils, NumberListOrder) {
    EXPECT_LT(BettingUtils::compareNumberLists({1, 2}, {1, 3}), 0);
    EXPECT_GT(BettingUtils::compareNumberLists({2, 0}, {1, 9}), 0);
    // Only the common length is compared, so a list equals any longer one that begins with it.
    EXPECT_EQ(BettingUtils::compareNumberLists({1, 2}, {1, 2, 3}), 0);
}

TEST(BettingUtils, NumberListText) {
    EXPECT_EQ(BettingUtils::printArray({}), "");
    EXPECT_EQ(BettingUtils::printArray({3, -1, 10}), "3 -1 10");
}

TEST(SumRules, CountTablesMatchTheDigitTriples) {
    // Mode 0 counts ordered triples, mode 1 unordered ones with exactly two equal digits, mode 2
    // unordered ones with three different digits. Sum 3 in mode 1 is 1, for 0 0 3, because 1 1 1
    // does not count.
    const int direct[] = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 63, 69, 73, 75,
                          75, 73, 69, 63, 55, 45, 36, 28, 21, 15, 10, 6, 3, 1};
    const int group3[] = {1, 2, 1, 3, 3, 3, 4, 5, 4, 5, 5, 4, 5, 5, 4, 5, 5, 4, 5, 4, 3, 3, 3, 1, 2, 1};
    const int group6[] = {1, 1, 2, 3, 4, 5, 7, 8, 9, 10, 10, 10, 10, 9, 8, 7, 5, 4, 3, 2, 1, 1};
    for (int s = 0; s <= 27; ++s) EXPECT_EQ(stakeCountForSum(s, 0), direct[s]) << s;
    // The tables start at the first sum the mode can reach, hence the shifted index: 0 0 1 gives 1
    // in mode 1, 0 1 2 gives 3 in mode 2.
    for (int s = 1; s <= 26; ++s) EXPECT_EQ(stakeCountForSum(s, 1), group3[s - 1]) << s;
    for (int s = 3; s <= 24; ++s) EXPECT_EQ(stakeCountForSum(s, 2), group6[s - 3]) << s;
    EXPECT_EQ(stakeCountForSum(0, 1), 0);
    EXPECT_EQ(stakeCountForSum(28, 0), 0);
    EXPECT_EQ(stakeCountForSum(-1, 0), 0);
    EXPECT_EQ(stakeCountForSum(5, 3), 0);
    EXPECT_FALSE(stakeNumbersForSum(5, 3));
}

TEST(SumRules, TriplesOfASum) {
    EXPECT_EQ(*stakeNumbersForSum(2, 0), (std::vector<std::vector<int>>{{0, 0, 2}, {0, 1, 1}, {0, 2, 0},
                                                                        {1, 0, 1}, {1, 1, 0}, {2, 0, 0}}));
    // Sum 2 has six ordered triples but just two unordered ones, each written in ascending order;
    // the list sizes agree with the count tables above.
    EXPECT_EQ(*stakeNumbersForSum(2, 1), (std::vector<std::vector<int>>{{0, 0, 2}, {0, 1, 1}}));
    EXPECT_EQ(*stakeNumbersForSum(26, 1), (std::vector<std::vector<int>>{{8, 9, 9}}));
    EXPECT_EQ(*stakeNumbersForSum(3, 2), (std::vector<std::vector<int>>{{0, 1, 2}}));
    const auto thirteen = *stakeNumbersForSum(13, 0);
    for (const auto& t : thirteen) EXPECT_EQ(t[0] + t[1] + t[2], 13);
}

}  // namespace
