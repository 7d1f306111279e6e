/*
 * Prices one scenario of hit bankers and other hits by blanking the SPs of missed matches and
 * summing the winning combinations of the selected passes. Maximum and minimum take the same
 * route: keepHits zeroes the misses at one end of each sorted list, then priceHits walks passes,
 * M-sets and k-combinations. Set the allowed minimum of matches before either computation, since
 * priceHits reads it.
 */
#include "lottery/sports/PrizeRange.h"

#include "lottery/betting/BettingUtils.h"

#include <numeric>

namespace zm::lottery {

namespace {

// The list with every value but the `hits` highest (or lowest) replaced by 0, a 0 standing for a miss.
std::vector<float> keepHits(std::vector<float> sps, int hits, bool highest) {
    // Hits are chosen by position, so the input has to be ascending. With {1.5, 2, 3} and 2 hits,
    // highest gives {0, 2, 3} and lowest gives {1.5, 2, 0}.
    const int size = int(sps.size());
    for (int i = 0; i < size; ++i) {
        const bool hit = highest ? i >= size - hits : i < hits;
        if (!hit)
            sps[std::size_t(i)] = 0;
    }
    return sps;
}

std::vector<int> positions(std::size_t count) {
    std::vector<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    return all;
}

}  // namespace

int allowedMinMatchsOfLottery(int lotteryType) {
    switch (lotteryType) {
    case 16:
        return 1;
    case 24:
        return 3;
    default:
        return 2;
    }
}

void CPRewardOfHitedMatchs::computeMaxRewardWithCourageRewardArray(const std::vector<float>& courageSps,
                                                                   const std::vector<float>& sps,
                                                                   const std::vector<Ref<CPSeriesPass>>& passes) {
    m_maxReward = priceHits(keepHits(courageSps, m_hitedCouragesCount, true), keepHits(sps, m_hitedMatchsCount, true),
                            passes);
}

void CPRewardOfHitedMatchs::computeMinRewardWithCourageRewardArray(const std::vector<float>& courageSps,
                                                                   const std::vector<float>& sps,
                                                                   const std::vector<Ref<CPSeriesPass>>& passes) {
    m_minReward = priceHits(keepHits(courageSps, m_hitedCouragesCount, false),
                            keepHits(sps, m_hitedMatchsCount, false), passes);
}

float CPRewardOfHitedMatchs::priceHits(const std::vector<float>& hitCourages, const std::vector<float>& hitOthers,
                                       const std::vector<Ref<CPSeriesPass>>& passes) const {
    // With SPs {0, 2, 3}, no bankers and a selected 2串1, only the set {2, 3} has two hits, so the
    // reward is 2 x 2 x 3 = 12. A combination that lies in several M-sets is added once for each
    // of them.
    float reward = 0;
    const int hits = m_hitedCouragesCount + m_hitedMatchsCount;
    if (hits < m_allowedMinMatchs)
        return reward;
    for (const auto& pass : passes) {
        if (!pass->isSelected())
            continue;
        const int othersPerSet = pass->matchCount() - int(hitCourages.size());
        // Each M-set is the chosen others followed by every banker.
        const auto sets = BettingUtils::combinationFromArray(positions(hitOthers.size()), othersPerSet);
        // isHitMatchCount refuses k = 0 and k above M, so this range may start at an unset minimum
        // of 0 or run past the pass's M.
        for (int k = m_allowedMinMatchs; k <= hits; ++k) {
            if (!pass->isHitMatchCount(k))
                continue;
            for (const auto& chosen : sets) {
                std::vector<float> set;
                for (int position : chosen)
                    set.push_back(hitOthers[std::size_t(position)]);
                set.insert(set.end(), hitCourages.begin(), hitCourages.end());
                // Such a set could only give products of 0, so skipping it leaves the sum
                // unchanged.
                if (std::count_if(set.begin(), set.end(), [](float sp) { return sp != 0; }) < k)
                    continue;
                for (const auto& combination : BettingUtils::combinationFromArray(positions(set.size()), k)) {
                    float product = 2;
                    for (int position : combination)
                        product *= set[std::size_t(position)];
                    reward += product;
                }
            }
        }
    }
    return reward;
}

}  // namespace zm::lottery
