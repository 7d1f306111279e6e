/*
 * Draws distinct random numbers and enumerates subsets, orderings and digit splits of small
 * integer lists. Subsets and splits come from recursive helpers that fill one working vector and
 * append a finished copy to the output, while the public methods check the bounds first and
 * reorder or expand the result. The three-digit sum rules sit on top: divideNumber yields
 * non-decreasing splits, matchesKind filters them by repeated digits, and permuting turns a split
 * into ordered stakes. The random source is the only state that outlasts a call.
 */
#include "lottery/betting/BettingUtils.h"

#include "platform/security/Random.h"

#include <algorithm>
#include <cstring>

namespace zm::lottery {

namespace {

std::uint32_t secureRandom() {
    auto bytes = sec::randomBytes(sizeof(std::uint32_t));
    std::uint32_t v = 0;
    if (bytes.ok() && bytes.value().size() == sizeof v) {
        std::memcpy(&v, bytes.value().data(), sizeof v);
    }
    return v;
}

RandomSource& randomSource() {
    static RandomSource source;
    return source;
}

// Fills positions from the last slot down, each slot taking a lower position than the one after
// it. Stopping at p >= slot leaves enough lower positions for the remaining slots. With 4 items
// and k = 2 the position pairs come out as 3 2, 3 1, 3 0, 2 1, 2 0, 1 0.
void combineStep(const std::vector<int>& items, int last, int slot, std::vector<int>& positions,
                 std::vector<std::vector<int>>& out) {
    for (int p = last; p >= slot; --p) {
        positions[slot] = p;
        if (slot == 0) {
            std::vector<int> subset;
            for (auto it = positions.rbegin(); it != positions.rend(); ++it) subset.push_back(items[*it]);
            out.push_back(std::move(subset));
        } else {
            combineStep(items, p - 1, slot - 1, positions, out);
        }
    }
}

void divideStep(int rest, int parts, int fromMin, std::vector<int>& current, std::vector<std::vector<int>>& out) {
    if (parts == 1) {
        if (rest >= fromMin && rest <= 9) {
            current.push_back(rest);
            out.push_back(current);
            current.pop_back();
        }
        return;
    }
    // The later parts are at least as large as this one, so it cannot exceed rest / parts. Sum 4
    // in 3 parts from 0 gives 0 0 4, 0 1 3, 0 2 2 and 1 1 2.
    for (int part = fromMin; part <= rest / parts; ++part) {
        current.push_back(part);
        divideStep(rest - part, parts - 1, part, current, out);
        current.pop_back();
    }
}

// Needs sorted digits, so that equal ones are neighbours. Three equal digits such as 5 5 5 set
// both flags and so match neither kind 1 nor kind 2, only kind 0.
bool matchesKind(const std::vector<int>& sorted, int kind) {
    bool pairAB = sorted[0] == sorted[1], pairBC = sorted[1] == sorted[2];
    switch (kind) {
    case 0: return true;
    case 1: return pairAB != pairBC;
    case 2: return !pairAB && !pairBC;
    default: return false;
    }
}

}  // namespace

void BettingUtils::setRandomSource(RandomSource source) { randomSource() = std::move(source); }

std::uint32_t BettingUtils::nextRandom() {
    const auto& source = randomSource();
    return source ? source() : secureRandom();
}

std::optional<std::vector<int>> BettingUtils::genRandomFrom(int from, int to, int size) {
    std::vector<int> drawn;
    if (size < 1) return drawn;
    // Widened to 64 bits because to - from can overflow an int when the ends have opposite signs.
    if (to < from || std::int64_t(size) > std::int64_t(to) - from + 1) return std::nullopt;
    const std::uint32_t span = std::uint32_t(std::int64_t(to) - from + 1);
    while (int(drawn.size()) < size) {
        int v = int(std::int64_t(from) + nextRandom() % span);
        if (std::find(drawn.begin(), drawn.end(), v) == drawn.end()) drawn.push_back(v);
    }
    return drawn;
}

std::int64_t BettingUtils::Pn(int n, int r) {
    if (r < 1 || r > n) return 1;
    std::int64_t p = 1;
    for (int i = 0; i < r; ++i) p *= n - i;
    return p;
}

std::int64_t BettingUtils::Cn(int n, int r) {
    if (n < 0 || r < 0 || r > n) return 0;
    // Choosing r or leaving out r gives the same count, so the shorter loop is taken: Cn(35, 33)
    // needs two steps, 34 and then 34 * 35 / 2 = 595.
    r = std::min(r, n - r);
    std::int64_t c = 1;
    // c stays binom(n - r + i, i) after each step, so the division is exact.
    for (int i = 1; i <= r; ++i) c = c * (n - r + i) / i;
    return c;
}

std::vector<std::vector<int>> BettingUtils::combineWithNM(int n, int m) {
    std::vector<int> numbers;
    for (int i = 1; i <= n; ++i) numbers.push_back(i);
    auto subsets = combinationFromArray(numbers, std::min(m, n));
    // Members arrive highest first; each subset must be ascending before the sort can yield
    // lexicographic order.
    for (auto& s : subsets) std::reverse(s.begin(), s.end());
    std::sort(subsets.begin(), subsets.end());
    return subsets;
}

std::vector<std::vector<int>> BettingUtils::combinationFromArray(const std::vector<int>& items, int k) {
    std::vector<std::vector<int>> out;
    if (k < 1 || k > int(items.size())) return out;
    std::vector<int> positions(std::size_t(k), 0);
    combineStep(items, int(items.size()) - 1, k - 1, positions, out);
    return out;
}

// Permutes positions, not values, so equal items still give separate orderings: 5 5 yields two
// lists. An empty list yields one empty ordering.
std::vector<std::vector<int>> BettingUtils::totalPermutation(const std::vector<int>& items) {
    std::vector<std::vector<int>> out;
    std::vector<int> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    do {
        std::vector<int> one;
        for (int i : order) one.push_back(items[std::size_t(i)]);
        out.push_back(std::move(one));
    } while (std::next_permutation(order.begin(), order.end()));
    return out;
}

std::vector<std::vector<int>> BettingUtils::permutationFromArray(const std::vector<int>& items, int k) {
    std::vector<std::vector<int>> out;
    for (const auto& subset : combinationFromArray(items, k)) {
        auto orderings = totalPermutation(subset);
        out.insert(out.end(), orderings.begin(), orderings.end());
    }
    return out;
}

std::vector<std::vector<int>> BettingUtils::divideNumber(int sum, int parts, int fromMin) {
    std::vector<std::vector<int>> out;
    if (parts < 1) return out;
    std::vector<int> current;
    divideStep(sum, parts, fromMin, current, out);
    return out;
}

std::string BettingUtils::printArray(const std::vector<int>& items) {
    std::string text;
    for (int n : items) {
        if (!text.empty()) text += ' ';
        text += std::to_string(n);
    }
    return text;
}

int BettingUtils::compareNumberLists(const std::vector<int>& a, const std::vector<int>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i >= b.size()) return 1;
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

int stakeCountForSum(int sum, int kind) {
    auto stakes = stakeNumbersForSum(sum, kind);
    return stakes ? int(stakes->size()) : 0;
}

std::optional<std::vector<std::vector<int>>> stakeNumbersForSum(int sum, int kind) {
    if (kind < 0 || kind > 2) return std::nullopt;
    std::vector<std::vector<int>> out;
    if (sum < 0 || sum > 27) return out;
    for (auto& split : BettingUtils::divideNumber(sum, 3, 0)) {
        if (!matchesKind(split, kind)) continue;
        if (kind != 0) {
            out.push_back(split);
            continue;
        }
        // The split starts sorted, so next_permutation visits each distinct ordering once: 0 0 4
        // gives three stakes, 0 1 3 gives six, and sum 4 has 15 direct stakes in all.
        do out.push_back(split);
        while (std::next_permutation(split.begin(), split.end()));
    }
    if (kind == 0) std::sort(out.begin(), out.end());
    return out;
}

}  // namespace zm::lottery
