#include "scanner/engine/RowRuns.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zm {

namespace {

// Bit k set for each of the sixteen bytes k that is non-zero (any non-zero byte is a dark pixel).
uint64_t nonZeroBitsOfSixteen(const uint8_t* bytes)
{
#if defined(__SSE2__)
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const auto light = static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, _mm_setzero_si128())));
    return ~light & 0xffff;
#else
    constexpr uint64_t kLows = 0x7f7f7f7f7f7f7f7full;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    uint64_t bits = 0;
    for (int half = 0; half < 2; ++half) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + 8 * half, sizeof word);
        // A byte's high bit, set when any of its bits is: the low seven carry into it when not all zero.
        const uint64_t flags = ((((word & kLows) + kLows) | word) & kHighs) >> 7;
        // Bytes of 0 or 1 gathered into the top byte, byte k to bit k.
        bits |= ((flags * 0x0102040810204080ull) >> 56) << (8 * half);
    }
    return bits;
#endif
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
        for (; k + 16 <= pixels; k += 16) {
            dark |= nonZeroBitsOfSixteen(line + first + k) << k;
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
