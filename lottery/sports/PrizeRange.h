#pragma once
// Hit scenarios of a match bet and their prizes: how many bankers and other picked matches come out as
// picked, priced with the highest picked SPs (the most the bet pays) or the lowest (the least it pays if it
// wins at all). A hit k-match combination pays 2 yuan x the product of its SPs per unit of multiple; sums
// are kept in single precision, as the prize texts are.

#include "lottery/sports/SeriesPass.h"

#include <vector>

namespace zm::lottery {

// The fewest matches a paying combination has: 1 for the single-match lottery, 3 for win-lose pass, else 2.
int allowedMinMatchsOfLottery(int lotteryType);

class CPRewardOfHitedMatchs {
public:
    CPRewardOfHitedMatchs(int hitedCourages, int hitedMatchs) : m_hitedCouragesCount(hitedCourages),
                                                                m_hitedMatchsCount(hitedMatchs) {}

    int hitedCouragesCount() const { return m_hitedCouragesCount; }
    int hitedMatchsCount() const { return m_hitedMatchsCount; }
    float maxReward() const { return m_maxReward; }
    float minReward() const { return m_minReward; }
    int allowedMinMatchs() const { return m_allowedMinMatchs; }
    void setAllowedMinMatchs(int count) { m_allowedMinMatchs = count; }

    // SP lists in ascending order; only the selected passes of `passes` pay.
    void computeMaxRewardWithCourageRewardArray(const std::vector<float>& courageSps, const std::vector<float>& sps,
                                                const std::vector<Ref<CPSeriesPass>>& passes);
    void computeMinRewardWithCourageRewardArray(const std::vector<float>& courageSps, const std::vector<float>& sps,
                                                const std::vector<Ref<CPSeriesPass>>& passes);

private:
    float priceHits(const std::vector<float>& hitCourages, const std::vector<float>& hitOthers,
                    const std::vector<Ref<CPSeriesPass>>& passes) const;

    int m_hitedCouragesCount;
    int m_hitedMatchsCount;
    float m_maxReward = 0;
    float m_minReward = 0;
    int m_allowedMinMatchs = 0;
};

}  // namespace zm::lottery
