#pragma once
// Series passes of the match lotteries. A pass "M串N" takes every M-set of the picked matches and splits it
// into its k-match combinations for the k the pass includes; each combination of one option per match is a
// stake, and N is the number of combinations one M-set yields. The table holds, per lottery type and M,
// the passes that exist and the combination counts of each; a pass is one offered row with its choice.

#include "platform/runtime/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

using rt::Ref;

// Stake counts are exact; a count too large for 64 bits saturates at kSaturatedStakes, which is over every
// money cap.
using StakeCount = std::int64_t;
inline constexpr StakeCount kSaturatedStakes = INT64_MAX;

StakeCount saturatingAdd(StakeCount a, StakeCount b);
StakeCount saturatingMultiply(StakeCount a, StakeCount b);

class CPSeriesPass;

class CPSeriesPassTable : public std::enable_shared_from_this<CPSeriesPassTable> {
public:
    // c1..cM of one pass: 0 when k-combinations are not included, else comb(M, k).
    using Row = std::vector<int>;

    // The process-wide table, rebuilt whenever the shared number bet's lottery type differs from its own.
    static Ref<const CPSeriesPassTable> sharedSeriesPassTable();
    // Any type but 16, 20, 21 and 24 gets an empty table with both counts 0.
    static Ref<CPSeriesPassTable> create(int lotteryType);

    // Element M-1: the passes of M matches, row 0 being M串1 (单场 for M = 1).
    const std::vector<std::vector<Row>>& table() const { return m_table; }
    int lotteryType() const { return m_lotteryType; }
    int minMatchCount() const { return m_minMatchCount; }
    int maxMatchCount() const { return m_maxMatchCount; }
    // The row, or none outside the table.
    const Row* rowAt(int matchCount, int index) const;

    // New passes; none when M is outside [minMatchCount, maxMatchCount].
    std::optional<std::vector<Ref<CPSeriesPass>>> getFreeSeriesPassArrayAtMatchCount(int matchCount) const;
    std::optional<std::vector<Ref<CPSeriesPass>>> getMultiSeriesPassArrayAtMatchCount(int matchCount) const;
    std::optional<std::vector<Ref<CPSeriesPass>>> getSeriesPassArrayAtMatchCount(int matchCount) const;
    // Every row of every M from 1 to n (n cut to the table's size); none when n is below minMatchCount.
    std::optional<std::vector<Ref<CPSeriesPass>>> getSeriesPassArrayWithMatchCount(int n) const;

private:
    explicit CPSeriesPassTable(int lotteryType);
    std::optional<std::vector<Ref<CPSeriesPass>>> passesAt(int matchCount, std::size_t first, std::size_t last) const;

    int m_lotteryType;
    int m_minMatchCount = 0;
    int m_maxMatchCount = 0;
    std::vector<std::vector<Row>> m_table;
};

class CPSeriesPass {
public:
    // A pass reads its row from the table that made it, so a pass never outlives the rows it names.
    CPSeriesPass(Ref<const CPSeriesPassTable> table, int matchCount, int seriesPassIndex);

    int matchCount() const { return m_matchCount; }
    int seriesPassIndex() const { return m_seriesPassIndex; }
    const CPSeriesPassTable::Row& row() const;

    // N, the row's sum.
    int getSeriesPassCount() const;
    // "单场" for M = 1, else "M串N".
    std::string getSeriesPassName() const;
    // "1" for M = 1, else "M*N".
    std::string getBetStr() const;
    bool isCheckboxSelect() const { return m_isSelected || m_isCommitSelected; }
    bool isHitMatchCount(int k) const;
    // The fewest hit matches that win anything on this pass.
    int minHitMatchCount() const;
    void resetForbidenStatusWithCourage(int bankers) { m_isForbiden = bankers >= m_matchCount; }
    // Stakes for the option counts (1 to 3) of the non-banker and the banker picks; 0 when the bankers
    // leave no room (r = M - |bankers| <= 0).
    StakeCount computeStakeCountFromSpCountArray(const std::vector<int>& spCounts,
                                                 const std::vector<int>& courageSpCounts) const;
    bool isValidRewardWithCourages(int courages, int hitedCourages) const;
    // How many of one M-set's combinations contain a given match.
    int getExistCountOfOneMatch() const;
    static bool isMultiSpWithSpCountArray(const std::vector<int>& spCounts);

    bool isForbiden() const { return m_isForbiden; }
    void setIsForbiden(bool on) { m_isForbiden = on; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool on) { m_isSelected = on; }
    bool isCommitSelected() const { return m_isCommitSelected; }
    void setIsCommitSelected(bool on) { m_isCommitSelected = on; }

private:
    Ref<const CPSeriesPassTable> m_table;
    int m_matchCount;
    int m_seriesPassIndex;
    bool m_isForbiden = false;
    bool m_isSelected = false;
    bool m_isCommitSelected = false;
};

}  // namespace zm::lottery
