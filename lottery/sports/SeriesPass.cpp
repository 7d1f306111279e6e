/*
 * Builds the table of passes for a lottery type and counts the stakes a pass makes from the picked
 * options. A table hands out pass objects that hold a reference to it plus M and a row index, and
 * a pass looks its row up again on each query. Names, hit tests and stake counts all derive from
 * that row. Stake counting uses symmetric sums and binomials instead of listing combinations, in
 * saturating arithmetic so that huge bets stay ordered above small ones.
 */
#include "lottery/sports/SeriesPass.h"

#include "lottery/betting/BettingInfo.h"

#include <algorithm>

namespace zm::lottery {

namespace {

using Row = CPSeriesPassTable::Row;

// The football rows for M = 2..8 (M = 1 has none), each M's rows in the order they are offered.
const std::vector<std::vector<Row>>& footballRows() {
    // A pass stores its index into these lists, and row 0 is served as the free pass, so M串1 has
    // to stay first. In {0, 3, 1} for M = 3, the 3 stands for the three pairs and the 1 for the
    // single triple, which makes 3串4.
    static const std::vector<std::vector<Row>> rows = {
        {},
        {{0, 1}},
        {{0, 0, 1}, {0, 3, 0}, {0, 3, 1}},
        {{0, 0, 0, 1}, {0, 0, 4, 0}, {0, 0, 4, 1}, {0, 6, 0, 0}, {0, 6, 4, 1}},
        {{0, 0, 0, 0, 1}, {0, 0, 0, 5, 0}, {0, 0, 0, 5, 1}, {0, 10, 0, 0, 0}, {0, 0, 10, 5, 1},
         {0, 10, 10, 0, 0}, {0, 10, 10, 5, 1}},
        {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 6, 0}, {0, 0, 0, 0, 6, 1}, {0, 15, 0, 0, 0, 0}, {0, 0, 20, 0, 0, 0},
         {0, 0, 0, 15, 6, 1}, {0, 0, 20, 15, 6, 1}, {0, 15, 20, 15, 0, 0}, {0, 15, 20, 15, 6, 1}},
        {{0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 7, 0}, {0, 0, 0, 0, 0, 7, 1}, {0, 0, 0, 0, 21, 0, 0},
         {0, 0, 0, 35, 0, 0, 0}, {0, 21, 35, 35, 21, 7, 1}},
        {{0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 8, 0}, {0, 0, 0, 0, 0, 0, 8, 1}, {0, 0, 0, 0, 0, 28, 0, 0},
         {0, 0, 0, 0, 56, 0, 0, 0}, {0, 0, 0, 70, 0, 0, 0, 0}, {0, 28, 56, 70, 56, 28, 8, 1}},
    };
    return rows;
}

// The single-match rows for M = 1..6; from 7 on only M串1.
const std::vector<std::vector<Row>>& singleMatchRows() {
    static const std::vector<std::vector<Row>> rows = {
        {{1}},
        {{0, 1}, {2, 1}},
        {{0, 0, 1}, {0, 3, 1}, {3, 3, 1}},
        {{0, 0, 0, 1}, {0, 0, 4, 1}, {0, 6, 4, 1}, {4, 6, 4, 1}},
        {{0, 0, 0, 0, 1}, {0, 0, 0, 5, 1}, {0, 0, 10, 5, 1}, {0, 10, 10, 5, 1}, {5, 10, 10, 5, 1}},
        {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 6, 1}, {0, 0, 0, 15, 6, 1}, {0, 0, 20, 15, 6, 1}, {0, 15, 20, 15, 6, 1},
         {6, 15, 20, 15, 6, 1}},
    };
    return rows;
}

// M串1: M-1 zeros and a final 1.
Row allMatchesRow(int matchCount) {
    // Needs matchCount of at least 1, because back() on an empty row is undefined.
    Row row(std::size_t(matchCount), 0);
    row.back() = 1;
    return row;
}

// Entries 1..maxM, those below minM empty and the others the one row M串1.
std::vector<std::vector<Row>> onlyAllMatchesTable(int minM, int maxM) {
    // Entries below minM stay in place as empty lists so that index M-1 still finds the rows of M.
    std::vector<std::vector<Row>> table(static_cast<std::size_t>(maxM));
    for (int m = minM; m <= maxM; ++m)
        table[std::size_t(m - 1)].push_back(allMatchesRow(m));
    return table;
}

// Counting runs in 128 bits with saturation: every term is non-negative, so a saturated intermediate can only
// make the result larger, and anything at or above 2^63 is answered as kSaturatedStakes.
using Wide = unsigned __int128;
// Serves as the saturation mark. It survives later additions and multiplication by anything but 0,
// which rightly gives 0.
constexpr Wide kWideMax = ~Wide(0);

Wide addWide(Wide a, Wide b) {
    Wide sum;
    return __builtin_add_overflow(a, b, &sum) ? kWideMax : sum;
}

Wide multiplyWide(Wide a, Wide b) {
    Wide product;
    return __builtin_mul_overflow(a, b, &product) ? kWideMax : product;
}

// comb(n, k); exact while it fits, saturated otherwise (C(a, i) only grows towards C(n, k)).
Wide binomial(long long n, long long k) {
    if (k < 0 || n < 0 || k > n)
        return 0;
    // C(n, k) equals C(n, n-k), so the smaller of the two keeps the loop short.
    k = std::min(k, n - k);
    Wide result = 1;
    for (long long i = 1; i <= k; ++i) {
        const Wide grown = multiplyWide(result, Wide(n - k + i));
        // Return before the division, which would turn the saturation mark into an ordinary, too
        // small number.
        if (grown == kWideMax)
            return kWideMax;
        // The division leaves no remainder, because result becomes C(n-k+i, i) after step i. For
        // C(5, 2) it goes 1 x 4 / 1 = 4, then 4 x 5 / 2 = 10.
        result = grown / Wide(i);
    }
    return result;
}

// The elementary symmetric sums e_0..e_top of the counts.
std::vector<Wide> elementarySums(const std::vector<int>& counts, int top) {
    // e_t is the number of ways to choose t matches and one option in each. Counts {2, 3} give e =
    // 1, 5, 6: five single options and six pairs.
    std::vector<Wide> e(std::size_t(top) + 1, 0);
    e[0] = 1;
    for (int count : counts) {
        const Wide x = Wide(std::max(count, 0));
        // Runs downwards so that e[t-1] still excludes the current count; upwards, one match could
        // be used twice in a combination.
        for (int t = top; t >= 1; --t)
            e[std::size_t(t)] = addWide(e[std::size_t(t)], multiplyWide(e[std::size_t(t - 1)], x));
    }
    return e;
}

StakeCount narrow(Wide value) {
    return value >= Wide(kSaturatedStakes) ? kSaturatedStakes : StakeCount(value);
}

}  // namespace

StakeCount saturatingAdd(StakeCount a, StakeCount b) {
    StakeCount sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both operands have the same sign, so the sign of a settles the
    // direction. The lower bound is -kSaturatedStakes, not INT64_MIN, so it can be negated again.
    return a > 0 ? kSaturatedStakes : -kSaturatedStakes;
}

StakeCount saturatingMultiply(StakeCount a, StakeCount b) {
    StakeCount product;
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    // An overflowing product has two non-zero factors, so comparing their signs is enough.
    return (a < 0) != (b < 0) ? -kSaturatedStakes : kSaturatedStakes;
}

Ref<const CPSeriesPassTable> CPSeriesPassTable::sharedSeriesPassTable() {
    static Ref<const CPSeriesPassTable> shared;
    const int type = BettingInfo::sharedBettingInfo().lotteryType();
    // Replacing the table does not disturb passes made earlier, since each holds its own reference
    // to the table it came from.
    if (!shared || shared->lotteryType() != type)
        shared = create(type);
    return shared;
}

Ref<CPSeriesPassTable> CPSeriesPassTable::create(int lotteryType) {
    // Tables must be owned by a Ref from the start, because passesAt calls shared_from_this, which
    // throws on an unowned object.
    return Ref<CPSeriesPassTable>(new CPSeriesPassTable(lotteryType));
}

CPSeriesPassTable::CPSeriesPassTable(int lotteryType) : m_lotteryType(lotteryType) {
    // In each case the maximum match count equals the number of entries in m_table. passesAt
    // indexes by M after checking only the two limits, so keep them in step when adding a type.
    switch (lotteryType) {
    case 21:
        m_table = footballRows();
        m_minMatchCount = 2;
        m_maxMatchCount = 8;
        break;
    case 16:
        m_table = singleMatchRows();
        // singleMatchRows ends at M = 6, so these nine rows carry the table on to entry 15.
        for (int m = 7; m <= 15; ++m)
            m_table.push_back({allMatchesRow(m)});
        m_minMatchCount = 1;
        m_maxMatchCount = 15;
        break;
    case 20:
        m_table = onlyAllMatchesTable(2, 8);
        m_minMatchCount = 2;
        m_maxMatchCount = 8;
        break;
    case 24:
        m_table = onlyAllMatchesTable(3, 15);
        m_minMatchCount = 3;
        m_maxMatchCount = 15;
        break;
    default:
        break;
    }
}

// The pointer leads into m_table and is valid only while this table lives.
const CPSeriesPassTable::Row* CPSeriesPassTable::rowAt(int matchCount, int index) const {
    if (matchCount < 1 || std::size_t(matchCount) > m_table.size() || index < 0)
        return nullptr;
    const auto& rows = m_table[std::size_t(matchCount - 1)];
    return std::size_t(index) < rows.size() ? &rows[std::size_t(index)] : nullptr;
}

std::optional<std::vector<Ref<CPSeriesPass>>> CPSeriesPassTable::passesAt(int matchCount, std::size_t first,
                                                                          std::size_t last) const {
    if (matchCount < m_minMatchCount || matchCount > m_maxMatchCount)
        return std::nullopt;
    const std::size_t rows = m_table[std::size_t(matchCount - 1)].size();
    std::vector<Ref<CPSeriesPass>> passes;
    // A range past the last row gives an empty list, not nullopt: football with M = 2 has only
    // 2串1, so its multi list is empty. The passes are new objects on each call, with all selection
    // flags off.
    for (std::size_t i = first; i < std::min(last, rows); ++i)
        passes.push_back(std::make_shared<CPSeriesPass>(shared_from_this(), matchCount, int(i)));
    return passes;
}

std::optional<std::vector<Ref<CPSeriesPass>>> CPSeriesPassTable::getFreeSeriesPassArrayAtMatchCount(
    int matchCount) const {
    return passesAt(matchCount, 0, 1);
}

std::optional<std::vector<Ref<CPSeriesPass>>> CPSeriesPassTable::getMultiSeriesPassArrayAtMatchCount(
    int matchCount) const {
    return passesAt(matchCount, 1, SIZE_MAX);
}

std::optional<std::vector<Ref<CPSeriesPass>>> CPSeriesPassTable::getSeriesPassArrayAtMatchCount(
    int matchCount) const {
    return passesAt(matchCount, 0, SIZE_MAX);
}

std::optional<std::vector<Ref<CPSeriesPass>>> CPSeriesPassTable::getSeriesPassArrayWithMatchCount(int n) const {
    // Football with n = 10 is cut to 8. With n = 3 it yields four passes, one for M = 2 and three
    // for M = 3, as the entry for M = 1 is empty.
    n = std::min(n, int(m_table.size()));
    if (n < m_minMatchCount)
        return std::nullopt;
    std::vector<Ref<CPSeriesPass>> passes;
    for (int m = 1; m <= n; ++m) {
        for (std::size_t i = 0; i < m_table[std::size_t(m - 1)].size(); ++i)
            passes.push_back(std::make_shared<CPSeriesPass>(shared_from_this(), m, int(i)));
    }
    return passes;
}

CPSeriesPass::CPSeriesPass(Ref<const CPSeriesPassTable> table, int matchCount, int seriesPassIndex)
    : m_table(std::move(table)), m_matchCount(matchCount), m_seriesPassIndex(seriesPassIndex) {}

const CPSeriesPassTable::Row& CPSeriesPass::row() const {
    // One shared empty row stands in for a missing one, so the other methods need no null check
    // and answer 0 or false.
    static const CPSeriesPassTable::Row none;
    const CPSeriesPassTable::Row* found = m_table ? m_table->rowAt(m_matchCount, m_seriesPassIndex) : nullptr;
    return found ? *found : none;
}

int CPSeriesPass::getSeriesPassCount() const {
    int n = 0;
    for (int count : row())
        n += count;
    return n;
}

std::string CPSeriesPass::getSeriesPassName() const {
    if (m_matchCount == 1)
        return "单场";
    return std::to_string(m_matchCount) + "串" + std::to_string(getSeriesPassCount());
}

std::string CPSeriesPass::getBetStr() const {
    if (m_matchCount < 2)
        return std::to_string(m_matchCount);
    return std::to_string(m_matchCount) + "*" + std::to_string(getSeriesPassCount());
}

bool CPSeriesPass::isHitMatchCount(int k) const {
    const auto& counts = row();
    // Column k-1 holds the k-match combinations. The row {0, 3, 1} accepts k = 2 and k = 3 but not
    // k = 1.
    if (k <= 0 || k > m_matchCount || std::size_t(k) > counts.size())
        return false;
    return counts[std::size_t(k - 1)] != 0;
}

int CPSeriesPass::minHitMatchCount() const {
    const auto& counts = row();
    for (std::size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] != 0)
            return int(k) + 1;
    }
    // Reached for a row with no combinations, so 0 means that the pass cannot win.
    return 0;
}

StakeCount CPSeriesPass::computeStakeCountFromSpCountArray(const std::vector<int>& spCounts,
                                                           const std::vector<int>& courageSpCounts) const {
    // Each k-combination of an M-set S = X + bankers holds j bankers and k-j others T; T lies in
    // comb(|O| - (k-j), r - (k-j)) of the r-sets X. Summing over T and the banker part gives
    // e_j(B) x e_(k-j)(O) x that binomial, the same total as visiting every M-set.
    const long long others = static_cast<long long>(spCounts.size());
    const long long bankers = static_cast<long long>(courageSpCounts.size());
    // r is the number of places in an M-set left for non-bankers.
    const long long r = m_matchCount - bankers;
    if (r <= 0)
        return 0;
    // Example with the row {0, 3, 1}, others {2, 1, 1} and one banker {1}, so r = 2. The sums are
    // 1, 4, 5, 2 for the others and 1, 1 for the banker. For k = 2 the terms are 1 x 5 x C(1, 0) =
    // 5 and 1 x 4 x C(2, 1) = 8; for k = 3 the one term is 1 x 5 x C(1, 0) = 5. The result is 18
    // stakes.
    const auto& counts = row();
    const std::vector<Wide> eOthers = elementarySums(spCounts, m_matchCount);
    const std::vector<Wide> eBankers = elementarySums(courageSpCounts, m_matchCount);
    Wide stakes = 0;
    for (std::size_t index = 0; index < counts.size(); ++index) {
        if (counts[index] == 0)
            continue;
        const long long k = static_cast<long long>(index) + 1;
        for (long long j = 0; j <= std::min(k, bankers); ++j) {
            const long long t = k - j;
            // T has to fit into the r free places and cannot exceed the matches there are.
            if (t > r || t > others)
                continue;
            Wide term = multiplyWide(eBankers[std::size_t(j)], eOthers[std::size_t(t)]);
            // With fewer others than r, binomial gets k > n and returns 0, so a pass too large for
            // the picks has no stakes.
            term = multiplyWide(term, binomial(others - t, r - t));
            stakes = addWide(stakes, term);
        }
    }
    return narrow(stakes);
}

bool CPSeriesPass::isValidRewardWithCourages(int courages, int hitedCourages) const {
    const auto& counts = row();
    const bool pays = std::any_of(counts.begin(), counts.end(), [](int count) { return count != 0; });
    // All bankers must hit. The hits among the other matches are not considered here.
    return pays && hitedCourages >= courages;
}

int CPSeriesPass::getExistCountOfOneMatch() const {
    const auto& counts = row();
    int total = 0;
    for (std::size_t index = 0; index < counts.size(); ++index) {
        if (counts[index] != 0)
            total += int(binomial(m_matchCount - 1, static_cast<long long>(index)));
    }
    return total;
}

bool CPSeriesPass::isMultiSpWithSpCountArray(const std::vector<int>& spCounts) {
    return std::any_of(spCounts.begin(), spCounts.end(), [](int count) { return count > 1; });
}

}  // namespace zm::lottery
