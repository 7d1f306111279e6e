#pragma once
// Counting and drawing tools of the number lotteries: distinct random numbers for random stakes, exact
// binomials for stake counts, subsets of a selection, and the digit-sum rules of the three-digit lottery.
// Counts are exact 64-bit integers; nothing here keeps shared state.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

// Where random draws come from: an unsigned 32-bit value per call. Tests install their own.
using RandomSource = std::function<std::uint32_t()>;

class BettingUtils {
public:
    // The source used by genRandomFrom; null puts back the default (the secure random generator).
    static void setRandomSource(RandomSource source);
    static std::uint32_t nextRandom();

    // size distinct numbers from..to inclusive, in draw order; empty when size < 1; none when size is
    // larger than the range (it could never finish) or the range is empty.
    static std::optional<std::vector<int>> genRandomFrom(int from, int to, int size);

    // n x (n-1) x ... x (n-r+1); 1 when r < 1 or r > n.
    static std::int64_t Pn(int n, int r);
    // The exact binomial; 0 when r > n or either is negative.
    static std::int64_t Cn(int n, int r);

    // Every m-subset of 1..n (m cut to n) in lexicographic order.
    static std::vector<std::vector<int>> combineWithNM(int n, int m);
    // Every k-subset of the list, members from the highest position down, the subsets in descending
    // lexicographic order of those positions; empty when k < 1 or k > size.
    static std::vector<std::vector<int>> combinationFromArray(const std::vector<int>& items, int k);
    // Every ordering of every k-subset.
    static std::vector<std::vector<int>> permutationFromArray(const std::vector<int>& items, int k);
    // Every ordering of the list.
    static std::vector<std::vector<int>> totalPermutation(const std::vector<int>& items);
    // The ways to split sum into parts non-decreasing parts of at least fromMin, each at most 9.
    static std::vector<std::vector<int>> divideNumber(int sum, int parts, int fromMin);

    // The list's numbers as one text, "1 2 3" (a debugging aid).
    static std::string printArray(const std::vector<int>& items);

    // Two number lists compared element by element over the first list's length: <0, 0 or >0.
    static int compareNumberLists(const std::vector<int>& a, const std::vector<int>& b);
};

// The three-digit lottery's sum rules. Kind 0 direct, 1 group-3, 2 group-6.
int stakeCountForSum(int sum, int kind);
// The stakes' digits; none for an unknown kind.
std::optional<std::vector<std::vector<int>>> stakeNumbersForSum(int sum, int kind);

}  // namespace zm::lottery
