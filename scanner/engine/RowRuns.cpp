#include "scanner/engine/RowRuns.h"

#include "scanner/engine/PixelLoops.h"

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

#if defined(__SSE2__)
// The positions of the set bits of each byte value, lowest first (the rest 0), and how many there are.
struct BitPositions {
    uint8_t at[256][8];
    uint8_t count[256];
};

constexpr BitPositions kBitPositions = [] {
    BitPositions table{};
    for (int value = 0; value < 256; ++value) {
        for (int bit = 0; bit < 8; ++bit) {
            if ((value >> bit & 1) != 0) {
                table.at[value][table.count[value]++] = static_cast<uint8_t>(bit);
            }
        }
    }
    return table;
}();

// The positions of a word's set bits from `first` on, eight bytes of bits at a time: eight positions are
// written for each byte whatever its count, so sensor noise (an edge every pixel or two) costs no branch
// an edge. Returns past the last one written.
int* writeDenseEnds(uint64_t edges, int first, int* out)
{
    const __m128i zero = _mm_setzero_si128();
    for (int byte = 0; byte < 8; ++byte, edges >>= 8) {
        const auto value = static_cast<uint8_t>(edges);
        const __m128i base = _mm_set1_epi32(first + 8 * byte);
        const __m128i positions = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitPositions.at[value]));
        const __m128i bits = _mm_unpacklo_epi8(positions, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(_mm_unpacklo_epi16(bits, zero), base));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_add_epi32(_mm_unpackhi_epi16(bits, zero), base));
        out += kBitPositions.count[value];
    }
    return out;
}
#endif

} // namespace

ZM_PIXEL_LOOPS int rowRunEnds(const uint8_t* line, int from, int to, int* ends)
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
#if defined(__SSE2__)
        // A word of more ends than bytes: eight positions at a time.
        if (std::popcount(edges) > 8) {
            count = static_cast<int>(writeDenseEnds(edges, first, ends + count) - ends);
            continue;
        }
#endif
        while (edges != 0) {
            ends[count++] = first + std::countr_zero(edges);
            edges &= edges - 1;
        }
    }
    ends[count++] = to;
    return count;
}

} // namespace zm
