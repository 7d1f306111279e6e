#include "scanner/engine/RowRuns.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zm {

namespace {

// Bit k set for each of the eight bytes k that is non-zero (any non-zero byte is a dark pixel).
uint64_t nonZeroBitsOfEight(const uint8_t* bytes)
{
    constexpr uint64_t kLows = 0x7f7f7f7f7f7f7f7full;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    // A byte's high bit, set when any of its bits is: the low seven carry into it when not all zero.
    const uint64_t flags = ((((word & kLows) + kLows) | word) & kHighs) >> 7;
    // Bytes of 0 or 1 gathered into the top byte, byte k to bit k.
    return (flags * 0x0102040810204080ull) >> 56;
}

} // namespace

int rowRunEnds(const uint8_t* line, int from, int to, int* ends)
{
    if (to <= from) {
        return 0;
    }
    uint64_t carry = line[from] != 0 ? 1 : 0; // no edge at the first pixel
    int count = 0;
    for (int first = from; first < to; first += 64) {
        const int pixels = std::min(64, to - first);
        uint64_t dark = 0;
        int k = 0;
        for (; k + 8 <= pixels; k += 8) {
            dark |= nonZeroBitsOfEight(line + first + k) << k;
        }
        for (; k < pixels; ++k) {
            dark |= uint64_t{line[first + k] != 0} << k;
        }
        // A pixel unlike the one before it ends a run; past the last pixel the bits tell nothing.
        const uint64_t inside = pixels == 64 ? ~uint64_t{0} : (uint64_t{1} << pixels) - 1;
        uint64_t edges = (dark ^ ((dark << 1) | carry)) & inside;
        carry = dark >> 63;
        while (edges != 0) {
            ends[count++] = first + std::countr_zero(edges);
            edges &= edges - 1;
        }
    }
    ends[count++] = to;
    return count;
}

} // namespace zm
