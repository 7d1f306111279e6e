#include "scanner/engine/LineDecoder.h"

#include "scanner/engine/EanSymbology.h"
#include "scanner/engine/PixelLoops.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>

namespace zm {

namespace {

constexpr unsigned kRunLimit = 204;
constexpr unsigned kMaxStartGuardVariance = 106;
constexpr unsigned kMaxGuardVariance = 107;
constexpr unsigned kMaxDigitVariance = 107; // a digit's best variance must stay below this
constexpr int kBlock = 8;
// Lines of up to this many samples have their guards tested in 32 bits: 256 * 6 and 460 times their
// length fit.
constexpr int kShortLine = 1 << 20;

constexpr std::array<int, 3> kGuard = {1, 1, 1};
constexpr std::array<int, 5> kMiddleGuard = {1, 1, 1, 1, 1};
constexpr std::array<int, 6> kUpcEEnd = {1, 1, 1, 1, 1, 1};

// Where a code's guards after its start guard begin, in runs from the start guard's first (3 runs; digits
// are four runs each, the middle guard five): EAN-13's middle and end guards, EAN-8's, UPC-E's end pattern.
constexpr int kEan13Middle = 3 + 6 * 4;
constexpr int kEan13End = kEan13Middle + 5 + 6 * 4;
constexpr int kEan8Middle = 3 + 4 * 4;
constexpr int kEan8End = kEan8Middle + 5 + 4 * 4;
constexpr int kUpcEEndAt = 3 + 6 * 4;
// In the line's own order, the first run of a guard of `runs` runs `at` runs after a start guard read
// mirrored, from the last run of that start guard (its first in the mirrored view).
constexpr int mirrored(int at, int runs) { return -(at + runs - 1); }

// Measures `runs.size()` runs of alternating colour from `offset`, the first of the colour found there.
// Fails at or past the line's end, or when the line ends before the last run has started.
bool measureRuns(const Line& line, int offset, std::span<int> runs)
{
    if (offset < 0 || offset >= line.length) {
        return false;
    }
    // Pixels past the stored ones are light up to the line's end.
    const int stored = std::min(line.stored, line.length);
    const uint8_t* pixels = line.pixels;
    const int count = static_cast<int>(runs.size());
    bool dark = line.dark(offset);
    int i = offset;
    for (int position = 0; position < count; ++position) {
        const int start = i;
        if (dark) {
            while (i < stored && pixels[i] != 0) {
                ++i;
            }
        } else {
            while (i < stored && pixels[i] == 0) {
                ++i;
            }
            if (i >= stored) {
                i = line.length;
            }
        }
        runs[position] = i - start;
        if (i >= line.length) {
            // The line ended inside this run: only the last run may end with it.
            std::fill(runs.begin() + position + 1, runs.end(), 0);
            return position == count - 1;
        }
        dark = !dark;
    }
    return true;
}

int sum(std::span<const int> runs) { return std::accumulate(runs.begin(), runs.end(), 0); }

// The best pattern for a digit's four runs, of the L patterns and of the L and G patterns: each index, or -1
// when none is close enough or two are equally close. patternVariance against each pattern, with the unit they
// share worked out once (every digit pattern is seven modules wide): this runs for every digit of every line
// tried, and the symbologies read the same runs with either set.
std::array<int, 2> classifyDigit(std::span<const int, 4> runs)
{
    constexpr uint64_t kModules = 7;
    constexpr std::array<int, 2> kNone = {-1, -1};
    uint64_t total = 0;
    for (const int run : runs) {
        if (run < 0) {
            return kNone;
        }
        total += static_cast<uint64_t>(run);
    }
    if (total < kModules) {
        return kNone;
    }
    const uint64_t unit = (total << 8) / kModules;
    const uint64_t allowed = (uint64_t{kRunLimit} * unit) >> 8;
    // The variance is sum / total, floored; two patterns of the same floored variance are a tie. The sums
    // are compared first and only the smallest is divided.
    // Every pattern's four deviations without a branch, so that the loop vectorises.
    std::array<uint64_t, 20> sums{};
    std::array<bool, 20> fitting{};
    for (std::size_t at = 0; at < 20; ++at) {
        const auto& pattern = ean::kDigitPatterns[at];
        uint64_t sum = 0;
        uint64_t worst = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const uint64_t scaledRun = static_cast<uint64_t>(runs[i]) << 8;
            const uint64_t expected = static_cast<uint64_t>(pattern[i]) * unit;
            const uint64_t deviation = scaledRun > expected ? scaledRun - expected : expected - scaledRun;
            sum += deviation;
            worst = std::max(worst, deviation);
        }
        sums[at] = sum;
        fitting[at] = worst <= allowed;
    }
    auto best = [&](int patterns) {
        int bestIndex = -1;
        for (int index = 0; index < patterns; ++index) {
            const auto at = static_cast<std::size_t>(index);
            if (fitting[at] && (bestIndex < 0 || sums[at] < sums[static_cast<std::size_t>(bestIndex)])) {
                bestIndex = index;
            }
        }
        if (bestIndex < 0) {
            return -1;
        }
        const uint64_t variance = sums[static_cast<std::size_t>(bestIndex)] / total;
        if (variance >= kMaxDigitVariance) {
            return -1;
        }
        const uint64_t nextVariance = (variance + 1) * total;
        for (int index = 0; index < patterns; ++index) {
            const auto at = static_cast<std::size_t>(index);
            if (index != bestIndex && fitting[at] && sums[at] < nextVariance) {
                return -1;
            }
        }
        return bestIndex;
    };
    return {best(10), best(20)};
}

int setIndex(LineDecoder::PatternSet set) { return set == LineDecoder::PatternSet::L ? 0 : 1; }

// Whether the digit's edge-to-edge widths (a run and the next, between two edges of the same kind) round to
// those of the pattern it was read as. Blur and ink spread widen bars and narrow spaces alike, which moves a
// digit's runs towards another pattern but leaves these widths as they were.
bool edgesAgree(std::span<const int, 4> runs, int index)
{
    const auto& pattern = ean::kDigitPatterns[static_cast<std::size_t>(index)];
    const int total = sum(runs);
    for (int i = 0; i < 2; ++i) {
        // |7 (r_i + r_i+1) / total - (p_i + p_i+1)| < 0.5, in integers.
        const int measured = 14 * (runs[i] + runs[i + 1]);
        const int expected = 2 * total * (pattern[i] + pattern[i + 1]);
        if (std::abs(measured - expected) >= total) {
            return false;
        }
    }
    return true;
}

int modulesOf(int subtype)
{
    switch (subtype) {
    case ScanResult::kEAN8: return 67;
    case ScanResult::kUPCE: return 51;
    default: return 95;
    }
}

} // namespace

// The runs of a line read from its start or from its end: run i's length and where it starts, counted
// the same way.
int LineDecoder::RunView::start(int i) const
{
    return reversed ? length - starts[count - i] : starts[i];
}

inline bool LineDecoder::RunView::offFlat(int first, int end) const
{
    if (offFlatBefore == nullptr) {
        return true;
    }
    // Samples [start(first), start(end)) in the line's own order, then the pixels they lie in.
    const int from = reversed ? length - start(end) : start(first);
    const int to = reversed ? length - start(first) : start(end);
    return to > from && offFlatBefore[(to - 1) / kSubpixels + 1] > offFlatBefore[from / kSubpixels];
}

int LineDecoder::RunView::knownLength(int i) const
{
    // The part of the run within the stored pixels, in the line's own order.
    const int at = reversed ? count - 1 - i : i;
    return std::max(0, std::min(starts[at + 1], stored) - std::min(starts[at], stored));
}

LineDecoder::LineDecoder(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_thresholds(static_cast<std::size_t>(std::max(width, height)) / kBlock + 1)
    , m_laneFlat(m_thresholds.size())
    , m_laneSums(m_thresholds.size() + 1)
    , m_sharpened(static_cast<std::size_t>(std::max(width, height)) + 1)
    , m_pixelThresholds(m_sharpened.size())
    , m_pixelStarts(m_sharpened.size() + 8)
    , m_gatheredStarts(2 * m_sharpened.size())
    , m_offFlatBefore(m_sharpened.size() + 1)
    , m_rowsRead(static_cast<std::size_t>(std::max(height, 0)))
    , m_columnsRead(static_cast<std::size_t>(std::max(width, 0)))
    , m_rowLanesTried(static_cast<std::size_t>(std::max(height, 0)) / kBlock + 1)
    , m_columnLanesTried(static_cast<std::size_t>(std::max(width, 0)) / kBlock + 1)
{
    m_text.reserve(16);
    m_extremes.reserve(m_sharpened.size());
    m_readings.reserve(kMaxReadings);
    m_runStarts.reserve(static_cast<std::size_t>(kSubpixels) * (std::max(width, height) + 2));
    for (std::vector<int8_t>& digits : m_digits) {
        digits.reserve(m_runStarts.capacity());
    }
    for (std::vector<int>& lengths : m_runLengths) {
        lengths.reserve(m_runStarts.capacity());
    }
    m_guardFits.reserve(m_runStarts.capacity() + 2 * kGuardReach);
    m_mayStart.reserve(m_runStarts.capacity());
}

std::optional<LineDecoder::Digit> LineDecoder::decodeDigit(const Line& line, int offset, PatternSet set)
{
    Digit digit{0, {0, 0, 0, 0}};
    if (!measureRuns(line, offset, digit.runs)) {
        return std::nullopt;
    }
    const int index = classifyDigit(digit.runs)[static_cast<std::size_t>(setIndex(set))];
    if (index < 0) {
        return std::nullopt;
    }
    digit.index = index;
    return digit;
}

void LineDecoder::measureLine(const Line& line)
{
    m_runStarts.clear();
    const int stored = std::min(line.stored, line.length);
    bool colour = line.dark(0);
    m_firstDark = colour;
    for (int i = 0; i < stored; ++i) {
        const bool dark = line.pixels[i] != 0;
        if (dark != colour || i == 0) {
            m_runStarts.push_back(i);
            colour = dark;
        }
    }
    // Light past the stored pixels, up to the line's end.
    if (stored < line.length && (m_runStarts.empty() || colour)) {
        m_runStarts.push_back(stored);
    }
    m_runStarts.push_back(line.length);
}

template <typename Number>
ZM_PIXEL_LOOPS void LineDecoder::markGuardFits(std::span<const int> lengths, uint8_t* fits)
{
    // Each run of a guard within the guards' individual limit of its share of their total, with a little
    // slack for the rounding of patternVariance's integer units and of whole pixels: the longest and the
    // shortest run hold it when every run does. The guards of 3, 5 and 6 runs from one run share their first
    // runs, and each run is tested without a branch, so that the loop runs several at a time. `lengths` is
    // followed by kLongestGuard - 1 more values, whose windows do not fit.
    const int count = static_cast<int>(lengths.size());
    const int* runs = lengths.data();
    for (int i = 0; i < count; ++i) {
        Number total = 0;
        Number longest = runs[i];
        Number shortest = runs[i];
        uint8_t bits = 0;
        for (int j = 0; j < kLongestGuard; ++j) {
            const Number run = runs[i + j];
            total += run;
            longest = std::max(longest, run);
            shortest = std::min(shortest, run);
            const int guard = j + 1;
            if (guard == 3 || guard == 5 || guard == 6) {
                // 256 |guard * run - total| <= kRunLimit * total + 256 * guard for the longest and the shortest.
                const bool fit = (i + guard <= count) & (256 * guard * (longest - 1) <= Number{256 + kRunLimit} * total)
                    & (Number{256 - kRunLimit} * total <= 256 * guard * (shortest + 1));
                bits = static_cast<uint8_t>(bits | (fit ? guardBit(guard) : 0));
            }
        }
        fits[i] = bits;
    }
}

inline bool LineDecoder::RunView::guardsMayStart(int k) const
{
    return k >= 0 && k < count && (reversed ? mayStart[count - 1 - k] & kStartsBackwards : mayStart[k] & kStartsForwards) != 0;
}

template <int count>
bool LineDecoder::RunView::guardAt(int first) const
{
    if (first < 0 || first + count > this->count) {
        return false;
    }
    // The runs first..first + count - 1 of this view are those from the mirrored index in the line's order.
    const int at = reversed ? this->count - first - count : first;
    return (guards[at] & guardBit(count)) != 0;
}

ZM_PIXEL_LOOPS void LineDecoder::markStarts(const uint8_t* __restrict guards, int count, bool firstDark, uint8_t* __restrict mayStart)
{
    // The guards' part of mayStartCode for every run at once, without a branch, so that the loop runs several
    // runs at a time and the test of a line that may hold no code looks at few runs. A guard read mirrored
    // starts at the line's last run of the three, and the others lie before it.
    static_assert(guardBit(3) == 1 && guardBit(5) == 2 && guardBit(6) == 4 && kStartsForwards == 1 && kStartsBackwards == 2);
    static_assert(kGuardReach >= kEan13End + 3 - 1 && kGuardReach >= -mirrored(kEan13End, 3), "the table's empty entries");
    const auto three = [](uint8_t entry) { return entry & 1; };
    const auto five = [](uint8_t entry) { return (entry >> 1) & 1; };
    const auto six = [](uint8_t entry) { return entry >> 2; };
    const int lightParity = firstDark ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* g = guards + i;
        const int forwardsFit = three(g[0])
            & ((five(g[kEan13Middle]) & three(g[kEan13End])) | (five(g[kEan8Middle]) & three(g[kEan8End])) | six(g[kUpcEEndAt]));
        const int backwardsFit = three(g[mirrored(0, 3)])
            & ((five(g[mirrored(kEan13Middle, 5)]) & three(g[mirrored(kEan13End, 3)]))
               | (five(g[mirrored(kEan8Middle, 5)]) & three(g[mirrored(kEan8End, 3)])) | six(g[mirrored(kUpcEEndAt, 6)]));
        const int dark = (i ^ lightParity) & 1;
        mayStart[i] = static_cast<uint8_t>(dark * (forwardsFit | backwardsFit << 1));
    }
}

std::array<LineDecoder::RunView, 2> LineDecoder::views(int length, int stored, const int* offFlatBefore)
{
    const int count = static_cast<int>(m_runStarts.size()) - 1;
    const auto size = static_cast<std::size_t>(std::max(count, 0));
    std::vector<int>& forwards = m_runLengths[0];
    std::vector<int>& backwards = m_runLengths[1];
    forwards.assign(size + kLongestGuard - 1, 0);
    backwards.resize(size);
    for (int i = 0; i < count; ++i) {
        const auto run = static_cast<std::size_t>(i);
        forwards[run] = m_runStarts[run + 1] - m_runStarts[run];
    }
    std::reverse_copy(forwards.begin(), forwards.begin() + static_cast<std::ptrdiff_t>(size), backwards.begin());
    // Which guards fit from each run: every start guard of either direction tests the runs where a code's
    // other guards would fall, and the same runs come up again and again (a guard's test is the same read
    // either way), so each is tested once a line. In 32 bits unless the line is long enough to need more.
    // The table has kGuardReach empty entries on either side, for the guards a start guard looks for
    // beyond the line's runs.
    m_guardFits.assign(size + 2 * kGuardReach, 0);
    uint8_t* guards = m_guardFits.data() + kGuardReach;
    const std::span<const int> runs(forwards.data(), size);
    if (m_runStarts.back() <= kShortLine) {
        markGuardFits<int32_t>(runs, guards);
    } else {
        markGuardFits<int64_t>(runs, guards);
    }
    m_mayStart.resize(size);
    markStarts(guards, count, m_firstDark, m_mayStart.data());
    return {RunView{m_runStarts.data(), forwards.data(), guards, m_mayStart.data(), count, length, stored, false, offFlatBefore},
            RunView{m_runStarts.data(), backwards.data(), guards, m_mayStart.data(), count, length, stored, true, offFlatBefore}};
}

bool LineDecoder::mayStartCode(const RunView& runs, int k)
{
    // `count` digits from run `first`, each of four runs, and the guard before them: every digit about as
    // wide as the one before it (the first as 7/3 of the guard), as a code's are however it curves or
    // slants away; print and texture that pass the guards rarely keep such a pace.
    auto digitsFit = [&](int first, int count, int guardRuns) {
        if (first + 4 * count > runs.count) {
            return false;
        }
        int64_t previous = 0;
        for (int i = first - guardRuns; i < first; ++i) {
            previous += runs.run(i);
        }
        previous = previous * 7 / guardRuns;
        for (int d = 0; d < count; ++d) {
            const int64_t width = runs.start(first + 4 * d + 4) - runs.start(first + 4 * d);
            // Within a factor of two of the one before, with some slack for the rounding of pixels.
            if (width > 2 * previous + 3 * kSubpixels || 2 * width + 3 * kSubpixels < previous) {
                return false;
            }
            previous = width;
        }
        return true;
    };
    // EAN-8 and UPC-E codes end in a light zone as wide as their end pattern, unless the line ends there.
    auto lightZoneFits = [&](int zone, int patternFirst, int patternRuns) {
        if (zone >= runs.count - 1) {
            return true;
        }
        return runs.run(zone) + 2 * kSubpixels >= runs.start(patternFirst + patternRuns) - runs.start(patternFirst);
    };
    if (!runs.guardsMayStart(k)) {
        return false;
    }
    // EAN-13: middle guard after 3 + 24 runs, end guard after 3 + 24 + 5 + 24; EAN-8 after 3 + 16 and
    // 3 + 16 + 5 + 16; UPC-E's end pattern after 3 + 24. Each symbology's test stops at its first failing
    // part, and the next is tried only when it fails: on a blurred or 2-pixel code most start guards pass.
    const auto ean13 = [&] {
        return runs.guardAt<5>(k + kEan13Middle) && runs.guardAt<3>(k + kEan13End) && digitsFit(k + 3, 6, 3)
            && digitsFit(k + 32, 6, 5);
    };
    const auto ean8 = [&] {
        return runs.guardAt<5>(k + kEan8Middle) && runs.guardAt<3>(k + kEan8End) && lightZoneFits(k + kEan8End + 3, k + kEan8End, 3)
            && digitsFit(k + 3, 4, 3) && digitsFit(k + 24, 4, 5);
    };
    const auto upcE = [&] {
        return runs.guardAt<6>(k + kUpcEEndAt) && lightZoneFits(k + kUpcEEndAt + 6, k + kUpcEEndAt, 6) && digitsFit(k + 3, 6, 3);
    };
    return ean13() || ean8() || upcE();
}

bool LineDecoder::decodeLine(const Line& line)
{
    measureLine(line);
    return decodeRuns(views(line.length, std::min(line.stored, line.length), nullptr)[0]);
}

bool LineDecoder::decodeRuns(const RunView& runs)
{
    m_result.kind = ScanResult::kNothing;
    m_quietZonesHold = false;
    for (std::vector<int8_t>& digits : m_digits) {
        digits.assign(static_cast<std::size_t>(std::max(runs.count, 0)), kUnread);
    }
    // Every start guard is tried (a line through a whole label crosses print before the code): each dark
    // run whose next two runs make 1:1:1, when the line goes on after them. Those that cannot be followed
    // by a code's guards where they would fall are not decoded, nor those on a flat surface: sensor noise
    // around its own threshold makes hundreds of such runs a line in a frame's quiet zones and background.
    // Whether the guards fit is known for every run already, and looked at first.
    for (int k = 0; k + 3 < runs.count; ++k) {
        if (!runs.guardsMayStart(k) || !runs.offFlat(k, k + 3)) {
            continue;
        }
        const std::array<int, 3> guard = {runs.run(k), runs.run(k + 1), runs.run(k + 2)};
        if (patternVariance(guard, kGuard, kRunLimit) > kMaxStartGuardVariance || !mayStartCode(runs, k)) {
            continue;
        }
        if (decodeEan13(runs, k) || decodeEan8(runs, k) || decodeUpcE(runs, k)) {
            const int quiet = kQuietModules * (m_codeEnd - m_codeStart) / modulesOf(m_result.subtype);
            m_quietZonesHold = k >= 1 && runs.knownLength(k - 1) >= quiet && m_codeEndRun < runs.count
                && runs.knownLength(m_codeEndRun) >= quiet;
            return true;
        }
    }
    return false;
}

bool LineDecoder::finish(const RunView& runs, std::string_view text, int subtype, int first, int end)
{
    ScanResult result;
    if (!result.setText(text)) {
        return false;
    }
    result.kind = ScanResult::kLinear;
    result.subtype = subtype;
    m_codeStart = runs.start(first);
    m_codeEnd = runs.start(end);
    m_codeEndRun = end;
    result.extent = m_codeEnd - m_codeStart + 1;
    m_result = result;
    m_text.assign(text);
    return true;
}

bool LineDecoder::readDigits(const RunView& runs, int first, int count, PatternSet set, std::string& text, int& parity)
{
    // Digits of four runs each from run `first`; with the G set, `parity` collects bit (count - 1 - i) for
    // each G digit i.
    if (first + 4 * count > runs.count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int index = digitAt(runs, first + 4 * i, set);
        if (index < 0) {
            return false;
        }
        text.push_back(static_cast<char>('0' + index % 10));
        if (index >= 10) {
            parity |= 1 << (count - 1 - i);
        }
    }
    return true;
}

int LineDecoder::digitAt(const RunView& runs, int at, PatternSet set)
{
    const auto run = static_cast<std::size_t>(at);
    if (m_digits[0][run] == kUnread) {
        const std::array<int, 4> digit = {runs.run(at), runs.run(at + 1), runs.run(at + 2), runs.run(at + 3)};
        const std::array<int, 2> indices = classifyDigit(digit);
        for (std::size_t s = 0; s < indices.size(); ++s) {
            m_digits[s][run] = static_cast<int8_t>(indices[s] >= 0 && edgesAgree(digit, indices[s]) ? indices[s] : -1);
        }
    }
    return m_digits[static_cast<std::size_t>(setIndex(set))][run];
}

bool LineDecoder::guardMatches(const RunView& runs, int first, std::span<const int> pattern)
{
    const int count = static_cast<int>(pattern.size());
    if (first + count > runs.count) {
        return false;
    }
    std::array<int, 6> measured{};
    for (int i = 0; i < count; ++i) {
        measured[static_cast<std::size_t>(i)] = runs.run(first + i);
    }
    return patternVariance(std::span<const int>(measured.data(), pattern.size()), pattern, kRunLimit) <= kMaxGuardVariance;
}

bool LineDecoder::lightZoneFollows(const RunView& runs, int patternFirst, int zone)
{
    // As wide as the end pattern, and inside the line: pixels up to that width after the code are light.
    const int width = runs.start(zone) - runs.start(patternFirst);
    return zone < runs.count && runs.start(zone) + width < runs.length && runs.run(zone) >= width;
}

// Each symbology tests its guards (a few runs) before its digits (every pattern against four runs each): on
// lines through blur or print, start guards pass often and the guards after them seldom.
bool LineDecoder::decodeEan13(const RunView& runs, int k)
{
    if (!guardMatches(runs, k + kEan13Middle, kMiddleGuard) || !guardMatches(runs, k + kEan13End, kGuard)) {
        return false;
    }
    std::string digits;
    int parity = 0;
    if (!readDigits(runs, k + 3, 6, PatternSet::LAndG, digits, parity)) {
        return false;
    }
    const auto first = ean::firstDigitForParity(parity);
    if (!first) {
        return false;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + *first));
    int unusedParity = 0;
    if (!readDigits(runs, k + 32, 6, PatternSet::L, digits, unusedParity) || !ean::hasValidCheckDigit(digits)) {
        return false;
    }
    const int subtype = digits.front() == '0' ? ScanResult::kUPCA : ScanResult::kEAN13;
    return finish(runs, digits, subtype, k, k + kEan13End + 3);
}

bool LineDecoder::decodeEan8(const RunView& runs, int k)
{
    if (!guardMatches(runs, k + kEan8Middle, kMiddleGuard) || !guardMatches(runs, k + kEan8End, kGuard)
        || !lightZoneFollows(runs, k + kEan8End, k + kEan8End + 3)) {
        return false;
    }
    std::string digits;
    int unusedParity = 0;
    if (!readDigits(runs, k + 3, 4, PatternSet::L, digits, unusedParity)
        || !readDigits(runs, k + 24, 4, PatternSet::L, digits, unusedParity) || !ean::hasValidCheckDigit(digits)) {
        return false;
    }
    return finish(runs, digits, ScanResult::kEAN8, k, k + kEan8End + 3);
}

bool LineDecoder::decodeUpcE(const RunView& runs, int k)
{
    if (!guardMatches(runs, k + kUpcEEndAt, kUpcEEnd) || !lightZoneFollows(runs, k + kUpcEEndAt, k + kUpcEEndAt + 6)) {
        return false;
    }
    std::string digits;
    int parity = 0;
    if (!readDigits(runs, k + 3, 6, PatternSet::LAndG, digits, parity)) {
        return false;
    }
    const auto system = ean::upcEForParity(parity);
    if (!system) {
        return false;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + system->numberSystem));
    digits.push_back(static_cast<char>('0' + system->checkDigit));
    if (!ean::hasValidCheckDigit(ean::expandUpcE(digits))) {
        return false;
    }
    return finish(runs, digits, ScanResult::kUPCE, k, k + kUpcEEndAt + 6);
}

std::vector<LineDecoder::BarRun> LineDecoder::findAcrossRuns(PlaneView bars) const
{
    std::vector<BarRun> runs;
    const int across = bars.width;
    for (int c = 2; c < bars.height - 2; ++c) {
        // Most blocks are no bar block: those are skipped through the row's own bytes.
        const uint8_t* row = bars.data + static_cast<std::ptrdiff_t>(c) * across;
        for (int e = 1; e < across - 1;) {
            if (!row[e]) {
                ++e;
                continue;
            }
            int i = 0;
            bool extended = true;
            while (extended && e + i < across) {
                extended = false;
                for (int k = 1; k <= 4; ++k) {
                    if (bars.at(e + i + k, c)) {
                        i += k;
                        extended = true;
                        break;
                    }
                }
            }
            if (i > across / 8) {
                runs.push_back({e - 1, c, std::min(across - e, i + 2)});
                e += i;
            } else {
                // Every bar block up to the run's end lies on it and reaches the same end: shorter still.
                e += i + 1;
            }
        }
    }
    return runs;
}

std::vector<LineDecoder::BarRun> LineDecoder::findDownRuns(PlaneView bars) const
{
    std::vector<BarRun> runs;
    const int down = bars.height;
    if (down <= 4) {
        return runs; // no run fits, and a frame shorter than a block has no map to point into
    }
    for (int s = 1; s < bars.width - 1; ++s) {
        const uint8_t* column = bars.data + s;
        for (int d = 2; d < down - 2;) {
            if (!column[static_cast<std::ptrdiff_t>(d) * bars.width]) {
                ++d;
                continue;
            }
            int i = 0;
            bool extended = true;
            while (extended && d + i < down - 3) {
                extended = false;
                for (int k = 1; k <= 4; ++k) {
                    if (bars.at(s, d + i + k)) {
                        i += k;
                        extended = true;
                        break;
                    }
                }
            }
            if (i > bars.width / 8) {
                runs.push_back({d - 1, s, std::min(down - d, i + 2)});
                d += i;
            } else {
                d += i + 1;
            }
        }
    }
    return runs;
}

int LineDecoder::runsIn(PlaneView bars, bool vertical) const
{
    return static_cast<int>((vertical ? findDownRuns(bars) : findAcrossRuns(bars)).size());
}

std::vector<LineDecoder::BarRun> LineDecoder::longestFirst(std::vector<BarRun> runs)
{
    // A code turned from the lines is crossed whole only near its middle, where the runs are longest; the
    // first lines through its top or bottom leave it before its end.
    std::stable_sort(runs.begin(), runs.end(), [](const BarRun& a, const BarRun& b) { return a.length > b.length; });
    return runs;
}

void LineDecoder::prepareLane(BlockMaps maps, int lane, bool vertical, int begin, int count)
{
    // A block's threshold: the mean of the block means within kThresholdReachBlocks blocks on either side
    // in the lane of blocks (a row of blocks for rows, a column for columns).
    const PlaneView blockMeans = maps.means;
    const int blocksAlong = vertical ? blockMeans.height : blockMeans.width;
    // The means' running sums along the lane first, so that each block's window costs two of them.
    m_laneSums[0] = 0;
    for (int b = 0; b < blocksAlong; ++b) {
        const int mean = vertical ? blockMeans.at(lane, b) : blockMeans.at(b, lane);
        m_laneSums[static_cast<std::size_t>(b) + 1] = m_laneSums[static_cast<std::size_t>(b)] + mean;
    }
    for (int b = 0; b < blocksAlong; ++b) {
        const int from = std::max(0, b - kThresholdReachBlocks);
        const int to = std::min(blocksAlong - 1, b + kThresholdReachBlocks) + 1;
        const int sum = m_laneSums[static_cast<std::size_t>(to)] - m_laneSums[static_cast<std::size_t>(from)];
        m_thresholds[static_cast<std::size_t>(b)] = static_cast<uint8_t>(sum / (to - from));
        m_laneFlat[static_cast<std::size_t>(b)] = vertical ? maps.flat.at(lane, b) : maps.flat.at(b, lane);
    }
    m_thresholdBlocks = blocksAlong;
    m_laneHasFlat = std::any_of(m_laneFlat.begin(), m_laneFlat.begin() + blocksAlong, [](uint8_t flat) { return flat != 0; });
    // Every line of the lane spans the same pixels along it, so their pixels' thresholds and flat counts
    // are the lane's: each pixel takes its block's threshold.
    m_laneBegin = begin;
    m_laneCount = std::min(count, static_cast<int>(m_sharpened.size()) - 1);
    if (m_laneCount <= 0 || blocksAlong <= 0) {
        m_laneCount = 0;
        return;
    }
    for (int i = 0; i < m_laneCount;) {
        const int block = std::min((begin + i) / kBlock, blocksAlong - 1);
        const int blockEnd = block + 1 == blocksAlong ? m_laneCount : std::min(m_laneCount, kBlock * (block + 1) - begin);
        std::fill(m_pixelThresholds.begin() + i, m_pixelThresholds.begin() + blockEnd, m_thresholds[static_cast<std::size_t>(block)]);
        i = blockEnd;
    }
    // Per pixel, how many before it lie off flat surfaces (their block statistics, 8 x 8 pixels from one
    // right of and below the block's corner, spread more than sensor noise); none to count in a lane
    // without a flat block (sensor noise everywhere).
    if (m_laneHasFlat) {
        m_offFlatBefore[0] = 0;
        for (int i = 0; i < m_laneCount;) {
            const int block = std::clamp((begin + i - 1) / kBlock, 0, blocksAlong - 1);
            const int blockEnd = block + 1 == blocksAlong ? m_laneCount : std::min(m_laneCount, kBlock * (block + 1) + 1 - begin);
            const int off = m_laneFlat[static_cast<std::size_t>(block)] ? 0 : 1;
            for (; i < blockEnd; ++i) {
                m_offFlatBefore[static_cast<std::size_t>(i) + 1] = m_offFlatBefore[static_cast<std::size_t>(i)] + off;
            }
        }
    }
}

ZM_PIXEL_LOOPS void LineDecoder::classifyPixels(const int16_t* sharpened, const uint8_t* thresholds, int count,
                                               uint8_t* starting)
{
    static_assert(kSubpixels == 4, "the samples of a pixel are spelled out below");
    // Samples and levels fit 16 bits (sharpened values lie within -255..510), which runs twice the pixels.
    const auto sampleDark = [&](int i, int k) {
        const auto sample = static_cast<int16_t>((kSubpixels - k) * sharpened[i] + k * sharpened[i + 1]);
        return static_cast<int16_t>(sample < static_cast<int16_t>(kSubpixels * thresholds[i]) ? 1 : 0);
    };
    const auto turnsAt = [&](int i) {
        const int darkSamples = sampleDark(i, 0) + sampleDark(i, 1) + sampleDark(i, 2) + sampleDark(i, 3);
        return (sampleDark(i, 0) != 0 ? darkSamples : kSubpixels - darkSamples) & (kSubpixels - 1);
    };
    starting[0] = static_cast<uint8_t>(1 | turnsAt(0) << 1);
    for (int i = 1; i < count; ++i) {
        starting[i] = static_cast<uint8_t>((sampleDark(i, 0) ^ sampleDark(i - 1, kSubpixels - 1)) | turnsAt(i) << 1);
    }
}

bool LineDecoder::readGreyLine(PlaneView grey, int line, bool vertical, int& at)
{
    const int count = m_laneCount;
    const int x = vertical ? line : m_laneBegin;
    const int y = vertical ? m_laneBegin : line;
    const int dx = vertical ? 0 : 1;
    const int dy = vertical ? 1 : 0;
    if (count <= 0) {
        return false;
    }
    // The line's pixels lie in the image; past its ends the edge pixels repeat.
    if (!grey.contains(x, y) || !grey.contains(x + (count - 1) * dx, y + (count - 1) * dy)) {
        return false;
    }
    // Sharpened along the line: v = (4 g - the two neighbours) / 2, dark below its pixel's threshold. A row's
    // pixels are adjacent, and its loop is written for that stride apart so that it runs several at a time.
    const std::ptrdiff_t step = dx + static_cast<std::ptrdiff_t>(dy) * grey.width;
    const uint8_t* pixels = grey.data + static_cast<std::ptrdiff_t>(y) * grey.width + x;
    const int beforeLine = grey.clamped(x - dx, y - dy);
    const int afterLine = grey.clamped(x + count * dx, y + count * dy);
    int16_t* sharpened = m_sharpened.data();
    const auto sharpen = [&](std::ptrdiff_t stride) {
        const auto at = [&](int i) { return int{pixels[i * stride]}; };
        sharpened[0] = static_cast<int16_t>((4 * at(0) - beforeLine - (count > 1 ? at(1) : afterLine)) / 2);
        for (int i = 1; i + 1 < count; ++i) {
            sharpened[i] = static_cast<int16_t>((4 * at(i) - at(i - 1) - at(i + 1)) / 2);
        }
        if (count > 1) {
            sharpened[count - 1] = static_cast<int16_t>((4 * at(count - 1) - at(count - 2) - afterLine) / 2);
        }
    };
    if (step == 1) {
        sharpen(1);
    } else {
        sharpen(step);
    }
    const int* offFlatBefore = m_laneHasFlat ? m_offFlatBefore.data() : nullptr;
    // The runs at kSubpixels samples a pixel, v interpolated towards the next pixel's, so that run lengths,
    // and the edge-to-edge widths the digits are checked by, are measured to a fraction of a pixel: a
    // sample is dark when v + (next - v) * k / kSubpixels is below the pixel's threshold. The samples go
    // straight from one value to the other, so a pixel's dark samples are its first few or its last few:
    // it changes colour inside at most once, where their count says, and ends in its last sample's colour.
    // Each pixel is classified on its own first (a loop without a carried value, which the compiler runs
    // several pixels at a time): whether a run starts at its first sample (it differs from the last of the
    // pixel before, or the pixel is the line's first) and the sample inside it that starts the next (0 when
    // none does). Then the run starts are gathered from the pixels where one does, eight pixels a word: a
    // line through print or texture changes colour every few pixels, a blurred or 2-pixel code at nearly
    // every one.
    sharpened[count] = sharpened[count - 1];
    uint8_t* starting = m_pixelStarts.data();
    classifyPixels(sharpened, m_pixelThresholds.data(), count, starting);
    m_firstDark = sharpened[0] < m_pixelThresholds[0];
    constexpr int kWordPixels = 8;
    static_assert(std::endian::native == std::endian::little, "a word's first pixel is its lowest byte");
    std::fill_n(starting + count, kWordPixels, 0);
    // Into a buffer of the most a line can have, then copied: sized to it, the run starts would be cleared
    // first, over twice the line's pixels.
    int* starts = m_gatheredStarts.data();
    int found = 0;
    for (int word = 0; word < count; word += kWordPixels) {
        uint64_t pixels = 0;
        std::memcpy(&pixels, starting + word, sizeof pixels);
        while (pixels != 0) {
            const int byte = std::countr_zero(pixels) / 8;
            const int entry = static_cast<int>(pixels >> (8 * byte)) & 0xff;
            const int sample = kSubpixels * (word + byte);
            starts[found] = sample;
            found += entry & 1;
            starts[found] = sample + (entry >> 1);
            found += entry >> 1 != 0 ? 1 : 0;
            pixels &= ~(uint64_t{0xff} << (8 * byte));
        }
    }
    m_runStarts.assign(starts, starts + found);
    const int samples = kSubpixels * count;
    m_runStarts.push_back(samples);
    // Lines that no code could start on, either way, are refused from their runs. Guards on a flat surface
    // count here, unlike in decodeRuns: a blurred code's lines often pass only through the noise beside it,
    // and only lines that pass are measured again between their extremes, which read such a code.
    const auto [forward, backward] = views(samples, samples, offFlatBefore);
    m_linePromising = false;
    for (int i = 0; i < forward.count && !m_linePromising; ++i) {
        m_linePromising = m_mayStart[static_cast<std::size_t>(i)] != 0
            && (mayStartCode(forward, i) || mayStartCode(backward, forward.count - 1 - i));
    }
    if (!m_linePromising) {
        return false;
    }
    auto decodeEitherWay = [&](const RunView& forwards, const RunView& backwards) {
        for (const RunView& runs : {forwards, backwards}) {
            if (decodeRuns(runs)) {
                const int middle = (m_codeStart + m_codeEnd) / 2 / kSubpixels;
                at = runs.reversed ? count - 1 - middle : middle;
                m_result.extent = (m_result.extent + kSubpixels / 2) / kSubpixels;
                return true;
            }
        }
        return false;
    };
    if (decodeEitherWay(forward, backward)) {
        return true;
    }
    // Blur (or ink spread) fills narrow spaces short of the threshold, and a line through a whole code reads
    // its guards and digits wrong: its edges again, between the line's own extremes, until a line of the
    // lane measured so reads nothing (the lane's other lines would not read either).
    if (!m_laneMeasuredAgain || !measureByExtremes(count)) {
        return false;
    }
    const auto [forwardAgain, backwardAgain] = views(samples, samples, offFlatBefore);
    m_laneMeasuredAgain = decodeEitherWay(forwardAgain, backwardAgain);
    return m_laneMeasuredAgain;
}

bool LineDecoder::measureByExtremes(int count)
{
    const auto value = [&](int i) { return int{m_sharpened[static_cast<std::size_t>(i)]}; };
    // The line's extremes, highest and lowest in turn, each at least kMinSwing from the one before (lesser
    // wiggles are noise); the first is the lowest or highest value before the values first spread that far.
    m_extremes.clear();
    int low = 0;
    int high = 0;
    int i = 1;
    for (; i < count && value(high) - value(low) < kMinSwing; ++i) {
        low = value(i) < value(low) ? i : low;
        high = value(i) > value(high) ? i : high;
    }
    if (value(high) - value(low) < kMinSwing) {
        return false;
    }
    bool towardsHigh = low < high;
    m_extremes.push_back(std::min(low, high));
    int best = std::max(low, high);
    for (; i < count; ++i) {
        if (towardsHigh ? value(i) > value(best) : value(i) < value(best)) {
            best = i;
        } else if (std::abs(value(i) - value(best)) >= kMinSwing) {
            m_extremes.push_back(best);
            best = i;
            towardsHigh = !towardsHigh;
        }
    }
    m_extremes.push_back(best);
    // Inside a wide bar or space the sharpening overshoots at its edges and the values settle back between
    // them: a swing over kMinSwing that stays on its side of the threshold, farther from it than it swings.
    // It is no module of its own; the two extremes around it become the more extreme of them. A narrow
    // space between blurred bars (or a narrow bar between spaces) swings at least as far as it stays short.
    const auto settlesBack = [&](int before, int turn, int after) {
        const int threshold = m_pixelThresholds[static_cast<std::size_t>(turn)];
        const int swing = std::max(std::abs(value(turn) - value(before)), std::abs(value(turn) - value(after)));
        const bool dip = value(turn) < value(before);
        const int shortBy = dip ? value(turn) - threshold : threshold - value(turn);
        return swing < shortBy;
    };
    std::size_t kept = 0;
    for (const int extreme : m_extremes) {
        m_extremes[kept++] = extreme;
        while (kept >= 3 && settlesBack(m_extremes[kept - 3], m_extremes[kept - 2], m_extremes[kept - 1])) {
            const int before = m_extremes[kept - 3];
            const int after = m_extremes[kept - 1];
            const bool high = value(before) > value(m_extremes[kept - 2]);
            m_extremes[kept - 3] = (value(after) > value(before)) == high ? after : before;
            kept -= 2;
        }
    }
    m_extremes.resize(kept);
    if (m_extremes.size() < 2) {
        return false;
    }
    // Each edge where the values cross the pixel's threshold on the way from one extreme to the next, but
    // at least a quarter of the swing from either end: a narrow space between two blurred bars (or a narrow
    // bar between spaces) swings short of the threshold and keeps its colour.
    bool moved = false;
    m_firstDark = value(m_extremes[0]) < value(m_extremes[1]);
    m_runStarts.assign(1, 0);
    for (std::size_t e = 0; e + 1 < m_extremes.size(); ++e) {
        const int from = m_extremes[e];
        const int to = m_extremes[e + 1];
        const bool falling = value(from) > value(to);
        const int bottom = std::min(value(from), value(to));
        const int top = std::max(value(from), value(to));
        const int margin = (top - bottom) / 4;
        int edge = kSubpixels * to;
        for (int p = from; p < to && edge == kSubpixels * to; ++p) {
            const int threshold = m_pixelThresholds[static_cast<std::size_t>(p)];
            const int level = kSubpixels * std::clamp(threshold, bottom + margin, top - margin);
            moved = moved || level != kSubpixels * threshold;
            for (int k = 1; k <= kSubpixels; ++k) {
                const int sample = kSubpixels * value(p) + (value(p + 1) - value(p)) * k;
                if (falling ? sample < level : sample >= level) {
                    edge = kSubpixels * p + k;
                    break;
                }
            }
        }
        m_runStarts.push_back(edge);
    }
    m_runStarts.push_back(kSubpixels * count);
    return moved;
}

void LineDecoder::beginFrame()
{
    m_readings.clear();
    m_confirmed = false;
    std::fill(m_rowsRead.begin(), m_rowsRead.end(), 0);
    std::fill(m_columnsRead.begin(), m_columnsRead.end(), 0);
    m_lanesPlane = nullptr;
    m_promisingLines = 0;
}

void LineDecoder::addReading(ScanResult reading, bool vertical, int lane)
{
    // A row or column read again (through another run, or smoothed) is the same line: it counts once.
    std::vector<uint8_t>& read = vertical ? m_columnsRead : m_rowsRead;
    if (lane < 0 || static_cast<std::size_t>(lane) >= read.size() || read[static_cast<std::size_t>(lane)]) {
        return;
    }
    read[static_cast<std::size_t>(lane)] = 1;
    const std::string_view text = reading.textView();
    auto same = std::find_if(m_readings.begin(), m_readings.end(),
                             [&](const Reading& r) { return r.first.textView() == text; });
    if (same == m_readings.end()) {
        if (m_readings.size() == kMaxReadings) {
            // Lines of yet another text only weigh against the others.
            ++m_readings.back().lines;
            return;
        }
        m_readings.push_back({reading, 0, 0});
        same = m_readings.end() - 1;
    }
    ++same->lines;
    same->quietLines += m_quietZonesHold ? 1 : 0;
    // Confirmed: a second line reads the same digits, one of them with its quiet zones, and no line of the
    // frame read other digits. Texts that disagree are weighed once every line is read (bestReading()).
    m_confirmed = m_readings.size() == 1 && same->lines >= 2 && same->quietLines >= 1;
}

std::optional<LineDecoder::Reading> LineDecoder::bestReading() const
{
    if (m_readings.empty()) {
        return std::nullopt;
    }
    auto best = std::max_element(m_readings.begin(), m_readings.end(),
                                 [](const Reading& a, const Reading& b) { return a.lines < b.lines; });
    return *best;
}

bool LineDecoder::bestIsConfirmed() const
{
    const auto best = bestReading();
    if (!best || best->lines < 2 || best->quietLines < 1) {
        return false;
    }
    // Lines that read other digits: a code read one way on most lines and another on a few is the first,
    // when the others are far fewer.
    int others = 0;
    for (const Reading& r : m_readings) {
        others += r.first.textView() == best->first.textView() ? 0 : r.lines;
    }
    return best->lines >= kOutvoting * others;
}

ScanResult LineDecoder::scan(PlaneView grey, BlockMaps blocks, const std::vector<BarRun>& runs, bool vertical,
                             LinePlan plan)
{
    m_runCount = static_cast<int>(runs.size());
    if (runs.size() < 2 || m_confirmed) {
        return currentResult();
    }
    // The lanes of blocks the runs lie in, the longest run's first, each read once a plane: a line runs
    // the frame's whole width (or height), since a run of bar blocks often covers only part of its code
    // (the rest curved, blurred or lit from the side) and the quiet zones lie beyond it.
    if (grey.data != m_lanesPlane) {
        m_lanesPlane = grey.data;
        std::fill(m_rowLanesTried.begin(), m_rowLanesTried.end(), 0);
        std::fill(m_columnLanesTried.begin(), m_columnLanesTried.end(), 0);
        m_promisingLines = 0;
    }
    std::vector<uint8_t>& tried = vertical ? m_columnLanesTried : m_rowLanesTried;
    const int along = vertical ? m_height : m_width;
    const int across = vertical ? m_width : m_height;
    const int lanes = vertical ? blocks.means.width : blocks.means.height;
    for (const BarRun& run : runs) {
        if (run.lane < 0 || run.lane >= lanes || tried[static_cast<std::size_t>(run.lane)]) {
            continue;
        }
        tried[static_cast<std::size_t>(run.lane)] = 1;
        const int reach = kBlock * std::max(kLineMarginBlocks, 2 * run.length);
        const int begin = std::max(0, kBlock * run.first - reach);
        const int end = std::min(along, kBlock * (run.first + run.length) + reach);
        if (m_measureLane) {
            m_measureLane(run.lane, vertical);
        }
        prepareLane(blocks, run.lane, vertical, begin, end - begin);
        const int laneEnd = std::min(kBlock * run.lane + kBlock, across);
        // Reads line `t` of the lane into the frame's readings: nothing when it read nothing, else whether
        // the frame's reading is confirmed now.
        auto readLine = [&](int t) -> std::optional<bool> {
            int at = 0;
            if (!readGreyLine(grey, t, vertical, at)) {
                return std::nullopt;
            }
            ScanResult reading = m_result;
            reading.x = vertical ? t : begin + at;
            reading.y = vertical ? begin + at : t;
            addReading(reading, vertical, t);
            return m_confirmed;
        };
        int failures = 0;
        m_laneMeasuredAgain = plan.extremes;
        for (int t = kBlock * run.lane; t < laneEnd; t += plan.step) {
            if ((plan.budget && (*plan.budget)-- <= 0) || m_promisingLines >= kMaxPromisingLines) {
                return currentResult();
            }
            const auto read = readLine(t);
            m_promisingLines += m_linePromising ? 1 : 0;
            if (!read) {
                // Lines of a lane look alike: when several that may hold a code read none, the others of
                // the lane will not either.
                failures += m_linePromising ? 1 : 0;
                if (failures >= kLaneFailures) {
                    break;
                }
                continue;
            }
            if (*read) {
                return currentResult();
            }
            // The lines skipped beside one that read are the likeliest to read it again.
            for (const int beside : {t - 1, t + 1}) {
                if (plan.step < 2 || beside < kBlock * run.lane || beside >= laneEnd) {
                    continue;
                }
                if (plan.budget && (*plan.budget)-- <= 0) {
                    return currentResult();
                }
                if (readLine(beside).value_or(false)) {
                    return currentResult();
                }
            }
        }
    }
    m_confirmed = bestIsConfirmed();
    return currentResult();
}

ScanResult LineDecoder::currentResult()
{
    const auto best = bestReading();
    if (!best) {
        m_result = ScanResult{};
        return m_result;
    }
    m_result = best->first;
    m_text.assign(m_result.textView());
    return m_result;
}

ScanResult LineDecoder::scanAcross(PlaneView grey, PlaneView acrossBars, BlockMaps blocks, LinePlan plan)
{
    return scan(grey, blocks, longestFirst(findAcrossRuns(acrossBars)), false, plan);
}

ScanResult LineDecoder::scanDown(PlaneView grey, PlaneView downBars, BlockMaps blocks, LinePlan plan)
{
    return scan(grey, blocks, longestFirst(findDownRuns(downBars)), true, plan);
}

} // namespace zm
