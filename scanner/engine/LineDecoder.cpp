#include "scanner/engine/LineDecoder.h"

#include "scanner/engine/EanSymbology.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace zm {

namespace {

constexpr unsigned kRunLimit = 204;
constexpr unsigned kMaxStartGuardVariance = 106;
constexpr unsigned kMaxGuardVariance = 107;
constexpr unsigned kMaxDigitVariance = 107; // a digit's best variance must stay below this
constexpr int kBlock = 8;

constexpr std::array<int, 3> kGuard = {1, 1, 1};
constexpr std::array<int, 5> kMiddleGuard = {1, 1, 1, 1, 1};
constexpr std::array<int, 6> kUpcEEnd = {1, 1, 1, 1, 1, 1};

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

// Measures a guard at `offset` and returns the offset just past it, or -1.
int matchGuard(const Line& line, int offset, std::span<int> runs, std::span<const int> pattern)
{
    if (!measureRuns(line, offset, runs) || patternVariance(runs, pattern, kRunLimit) > kMaxGuardVariance) {
        return -1;
    }
    return offset + sum(runs);
}

struct StartGuard {
    int start;
    int end;
};

// The first start guard whose first bar begins at or after `from`.
std::optional<StartGuard> findStartGuard(const Line& line, int from)
{
    int i = std::max(0, from);
    while (i < line.length && !line.dark(i)) {
        ++i;
    }
    std::array<int, 3> runs = {0, 0, 0};
    int position = 0;
    int patternStart = i;
    bool colour = true;
    for (; i < line.length; ++i) {
        if (line.dark(i) == colour) {
            ++runs[position];
            continue;
        }
        if (position == 2) {
            if (patternVariance(runs, kGuard, kRunLimit) <= kMaxStartGuardVariance) {
                return StartGuard{patternStart, i};
            }
            patternStart += runs[0] + runs[1];
            runs = {runs[2], 0, 0};
            position = 1;
        } else {
            ++position;
        }
        runs[position] = 1;
        colour = !colour;
    }
    return std::nullopt;
}

// The light zone after an EAN-8 or UPC-E code: as wide as its end pattern, inside the line, all light.
bool hasLightZone(const Line& line, int endPatternStart, int codeEnd)
{
    const int zoneEnd = codeEnd + (codeEnd - endPatternStart);
    if (zoneEnd >= line.length) {
        return false;
    }
    for (int i = codeEnd + 1; i < zoneEnd; ++i) {
        if (line.dark(i)) {
            return false;
        }
    }
    return true;
}

// Whether the digit's edge-to-edge widths (a run and the next, between two edges of the same kind) round to
// those of the pattern it was read as. Blur and ink spread widen bars and narrow spaces alike, which moves a
// digit's runs towards another pattern but leaves these widths as they were.
bool edgesAgree(const LineDecoder::Digit& digit)
{
    const auto& pattern = ean::kDigitPatterns[static_cast<std::size_t>(digit.index)];
    const int total = sum(digit.runs);
    for (int i = 0; i < 2; ++i) {
        // |7 (r_i + r_i+1) / total - (p_i + p_i+1)| < 0.5, in integers.
        const int measured = 14 * (digit.runs[i] + digit.runs[i + 1]);
        const int expected = 2 * total * (pattern[i] + pattern[i + 1]);
        if (std::abs(measured - expected) >= total) {
            return false;
        }
    }
    return true;
}

// Reads `count` digits from `offset` into `text`; returns the offset past them or -1. With the G set,
// `parity` collects bit (count - 1 - i) for each G digit i.
int readDigits(const Line& line, int offset, int count, LineDecoder::PatternSet set, std::string& text, int& parity)
{
    for (int i = 0; i < count; ++i) {
        const auto digit = LineDecoder::decodeDigit(line, offset, set);
        if (!digit || !edgesAgree(*digit)) {
            return -1;
        }
        text.push_back(static_cast<char>('0' + digit->index % 10));
        if (digit->index >= 10) {
            parity |= 1 << (count - 1 - i);
        }
        offset += sum(digit->runs);
    }
    return offset;
}

// Light pixels next to `from` going by `step`, within the line's stored pixels.
int lightRun(const Line& line, int from, int step)
{
    const int end = std::min(line.stored, line.length);
    int count = 0;
    for (int i = from; i >= 0 && i < end && !line.dark(i); i += step) {
        ++count;
    }
    return count;
}

int modulesOf(int subtype)
{
    switch (subtype) {
    case ScanResult::kEAN8: return 67;
    case ScanResult::kUPCE: return 51;
    default: return 95;
    }
}

// The start of the next dark run after the one at `start`.
int nextBar(const Line& line, int start)
{
    int i = start;
    while (i < line.length && line.dark(i)) {
        ++i;
    }
    while (i < line.length && !line.dark(i)) {
        ++i;
    }
    return i;
}

} // namespace

LineDecoder::LineDecoder(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_lineBuffer(static_cast<std::size_t>(kSubpixels) * std::max(width, height) + 2 * kLinePadding)
    , m_mirrorBuffer(m_lineBuffer.size())
    , m_thresholds(static_cast<std::size_t>(std::max(width, height)) / kBlock + 1)
    , m_sharpened(static_cast<std::size_t>(std::max(width, height)) + 1)
    , m_pixelThresholds(m_sharpened.size())
    , m_rowsRead(static_cast<std::size_t>(std::max(height, 0)))
    , m_columnsRead(static_cast<std::size_t>(std::max(width, 0)))
{
    m_text.reserve(16);
    m_readings.reserve(kMaxReadings);
    m_runStarts.reserve(m_lineBuffer.size() + 2);
}

std::optional<LineDecoder::Digit> LineDecoder::decodeDigit(const Line& line, int offset, PatternSet set)
{
    Digit digit{0, {0, 0, 0, 0}};
    if (!measureRuns(line, offset, digit.runs)) {
        return std::nullopt;
    }
    const int patterns = set == PatternSet::L ? 10 : 20;
    unsigned best = kVarianceTooLarge;
    int bestIndex = -1;
    bool tie = false;
    for (int index = 0; index < patterns; ++index) {
        const unsigned variance = patternVariance(digit.runs, ean::kDigitPatterns[index], kRunLimit);
        if (variance < best) {
            best = variance;
            bestIndex = index;
            tie = false;
        } else if (variance == best && variance != kVarianceTooLarge) {
            tie = true;
        }
    }
    if (bestIndex < 0 || tie || best >= kMaxDigitVariance) {
        return std::nullopt;
    }
    digit.index = bestIndex;
    return digit;
}

void LineDecoder::measureLine(const Line& line)
{
    m_runStarts.clear();
    const int stored = std::min(line.stored, line.length);
    bool colour = !line.dark(0);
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

bool LineDecoder::mayStartCode(int k, bool reversed) const
{
    const int runs = static_cast<int>(m_runStarts.size()) - 1;
    // Run i of the line read forwards, or of the line read from its end.
    auto run = [&](int i) {
        const std::size_t at = static_cast<std::size_t>(reversed ? runs - 1 - i : i);
        return m_runStarts[at + 1] - m_runStarts[at];
    };
    // Each of `count` runs from `first` within the guards' individual limit of its share of their total,
    // with a little slack for the rounding of patternVariance's integer units and of whole pixels.
    auto guardFits = [&](int first, int count) {
        if (first < 0 || first + count > runs) {
            return false;
        }
        int64_t total = 0;
        for (int i = first; i < first + count; ++i) {
            total += run(i);
        }
        for (int i = first; i < first + count; ++i) {
            if (256 * std::abs(int64_t{count} * run(i) - total) > int64_t{kRunLimit} * total + 256 * count) {
                return false;
            }
        }
        return true;
    };
    // `count` digits from run `first`, each of four runs, and the guard before them: every digit about as
    // wide as the one before it (the first as 7/3 of the guard), as a code's are however it curves or
    // slants away; print and texture that pass the guards rarely keep such a pace.
    auto digitsFit = [&](int first, int count, int guardRuns) {
        if (first + 4 * count > runs) {
            return false;
        }
        int64_t previous = 0;
        for (int i = first - guardRuns; i < first; ++i) {
            previous += run(i);
        }
        previous = previous * 7 / guardRuns;
        for (int d = 0; d < count; ++d) {
            const int64_t width = run(first + 4 * d) + run(first + 4 * d + 1) + run(first + 4 * d + 2) + run(first + 4 * d + 3);
            // Within a factor of two of the one before, with three pixels to spare for the pixels' rounding.
            if (width > 2 * previous + 3 || 2 * width + 3 < previous) {
                return false;
            }
            previous = width;
        }
        return true;
    };
    // EAN-13: middle guard after 3 + 24 runs, end guard after 3 + 24 + 5 + 24; EAN-8 after 3 + 16 and
    // 3 + 16 + 5 + 16; UPC-E's end pattern after 3 + 24.
    if (!guardFits(k, 3)) {
        return false;
    }
    const bool ean13 = guardFits(k + 27, 5) && guardFits(k + 56, 3) && digitsFit(k + 3, 6, 3) && digitsFit(k + 32, 6, 5);
    // EAN-8 and UPC-E codes end in a light zone as wide as their end pattern, unless the line's light end
    // may hold it.
    auto lightZoneFits = [&](int zone, int patternFirst, int patternRuns) {
        if (zone >= runs - 1) {
            return true;
        }
        int64_t pattern = 0;
        for (int i = patternFirst; i < patternFirst + patternRuns; ++i) {
            pattern += run(i);
        }
        return run(zone) + 2 >= pattern;
    };
    const bool ean8 = guardFits(k + 19, 5) && guardFits(k + 40, 3) && lightZoneFits(k + 43, k + 40, 3)
        && digitsFit(k + 3, 4, 3) && digitsFit(k + 24, 4, 5);
    const bool upcE = guardFits(k + 27, 6) && lightZoneFits(k + 33, k + 27, 6) && digitsFit(k + 3, 6, 3);
    return ean13 || ean8 || upcE;
}

bool LineDecoder::anyCodeMayStart(bool firstDark) const
{
    const int runs = static_cast<int>(m_runStarts.size()) - 1;
    for (int k = 0; k < runs; ++k) {
        // Run k from the start is dark when it has the first run's colour every second run; from the end,
        // likewise with the last run's.
        const bool darkForwards = (k % 2 == 0) == firstDark;
        const bool lastDark = ((runs - 1) % 2 == 0) == firstDark;
        const bool darkBackwards = (k % 2 == 0) == lastDark;
        if ((darkForwards && mayStartCode(k, false)) || (darkBackwards && mayStartCode(k, true))) {
            return true;
        }
    }
    return false;
}

bool LineDecoder::decodeLine(const Line& line)
{
    m_result.kind = ScanResult::kNothing;
    m_quietZonesHold = false;
    measureLine(line);
    std::size_t k = 0;
    // A line through a whole frame crosses print and texture before the code: every start guard is tried,
    // those whose runs cannot hold a code's guards where they would fall skipped.
    for (auto guard = findStartGuard(line, 0); guard; guard = findStartGuard(line, nextBar(line, guard->start))) {
        while (k + 1 < m_runStarts.size() && m_runStarts[k] < guard->start) {
            ++k;
        }
        if (!mayStartCode(static_cast<int>(k), false)) {
            continue;
        }
        if (decodeEan13(line, guard->end, guard->start) || decodeEan8(line, guard->end, guard->start)
            || decodeUpcE(line, guard->end, guard->start)) {
            const int quiet = kQuietModules * m_result.extent / modulesOf(m_result.subtype);
            m_quietZonesHold = lightRun(line, m_codeStart - 1, -1) >= quiet && lightRun(line, m_codeEnd, 1) >= quiet;
            return true;
        }
    }
    return false;
}

bool LineDecoder::finish(std::string_view text, int subtype, int codeStart, int codeEnd)
{
    ScanResult result;
    if (!result.setText(text)) {
        return false;
    }
    result.kind = ScanResult::kLinear;
    result.subtype = subtype;
    result.extent = codeEnd - codeStart + 1;
    m_result = result;
    m_text.assign(text);
    m_codeStart = codeStart;
    m_codeEnd = codeEnd;
    return true;
}

bool LineDecoder::decodeEan13(const Line& line, int offset, int codeStart)
{
    std::string digits;
    int parity = 0;
    offset = readDigits(line, offset, 6, PatternSet::LAndG, digits, parity);
    if (offset < 0) {
        return false;
    }
    const auto first = ean::firstDigitForParity(parity);
    if (!first) {
        return false;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + *first));
    std::array<int, 5> middle{};
    offset = matchGuard(line, offset, middle, kMiddleGuard);
    int unusedParity = 0;
    offset = offset < 0 ? -1 : readDigits(line, offset, 6, PatternSet::L, digits, unusedParity);
    std::array<int, 3> end{};
    offset = offset < 0 ? -1 : matchGuard(line, offset, end, kGuard);
    if (offset < 0 || !ean::hasValidCheckDigit(digits)) {
        return false;
    }
    const int subtype = digits.front() == '0' ? ScanResult::kUPCA : ScanResult::kEAN13;
    return finish(digits, subtype, codeStart, offset);
}

bool LineDecoder::decodeEan8(const Line& line, int offset, int codeStart)
{
    std::string digits;
    int unusedParity = 0;
    offset = readDigits(line, offset, 4, PatternSet::L, digits, unusedParity);
    std::array<int, 5> middle{};
    offset = offset < 0 ? -1 : matchGuard(line, offset, middle, kMiddleGuard);
    offset = offset < 0 ? -1 : readDigits(line, offset, 4, PatternSet::L, digits, unusedParity);
    if (offset < 0) {
        return false;
    }
    const int endPatternStart = offset;
    std::array<int, 3> end{};
    offset = matchGuard(line, offset, end, kGuard);
    if (offset < 0 || !hasLightZone(line, endPatternStart, offset) || !ean::hasValidCheckDigit(digits)) {
        return false;
    }
    return finish(digits, ScanResult::kEAN8, codeStart, offset);
}

bool LineDecoder::decodeUpcE(const Line& line, int offset, int codeStart)
{
    std::string digits;
    int parity = 0;
    offset = readDigits(line, offset, 6, PatternSet::LAndG, digits, parity);
    if (offset < 0) {
        return false;
    }
    const auto system = ean::upcEForParity(parity);
    if (!system) {
        return false;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + system->numberSystem));
    digits.push_back(static_cast<char>('0' + system->checkDigit));
    const int endPatternStart = offset;
    std::array<int, 6> end{};
    offset = matchGuard(line, offset, end, kUpcEEnd);
    if (offset < 0 || !hasLightZone(line, endPatternStart, offset)
        || !ean::hasValidCheckDigit(ean::expandUpcE(digits))) {
        return false;
    }
    return finish(digits, ScanResult::kUPCE, codeStart, offset);
}

std::vector<LineDecoder::BarRun> LineDecoder::findAcrossRuns(PlaneView bars) const
{
    std::vector<BarRun> runs;
    const int across = bars.width;
    for (int c = 2; c < bars.height - 2; ++c) {
        for (int e = 1; e < across - 1;) {
            if (!bars.at(e, c)) {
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
                ++e;
            }
        }
    }
    return runs;
}

std::vector<LineDecoder::BarRun> LineDecoder::findDownRuns(PlaneView bars) const
{
    std::vector<BarRun> runs;
    const int down = bars.height;
    for (int s = 1; s < bars.width - 1; ++s) {
        for (int d = 2; d < down - 2;) {
            if (!bars.at(s, d)) {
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
                ++d;
            }
        }
    }
    return runs;
}

std::vector<LineDecoder::BarRun> LineDecoder::longestFirst(std::vector<BarRun> runs)
{
    // A code turned from the lines is crossed whole only near its middle, where the runs are longest; the
    // first lines through its top or bottom leave it before its end.
    std::stable_sort(runs.begin(), runs.end(), [](const BarRun& a, const BarRun& b) { return a.length > b.length; });
    return runs;
}

void LineDecoder::prepareThresholds(PlaneView blockMeans, int lane, bool vertical)
{
    // A block's threshold: the mean of the block means within kThresholdReachBlocks blocks on either side
    // in the lane of blocks (a row of blocks for rows, a column for columns).
    const int blocksAlong = vertical ? blockMeans.height : blockMeans.width;
    for (int b = 0; b < blocksAlong; ++b) {
        int sum = 0;
        int blocks = 0;
        for (int k = std::max(0, b - kThresholdReachBlocks); k <= std::min(blocksAlong - 1, b + kThresholdReachBlocks); ++k) {
            sum += vertical ? blockMeans.at(lane, k) : blockMeans.at(k, lane);
            ++blocks;
        }
        m_thresholds[static_cast<std::size_t>(b)] = static_cast<uint8_t>(sum / blocks);
    }
    m_thresholdBlocks = blocksAlong;
}

bool LineDecoder::readGreyLine(PlaneView grey, int x, int y, int dx, int dy, int count, int& at)
{
    const bool vertical = dy != 0;
    count = std::min(count, (static_cast<int>(m_lineBuffer.size()) - 2 * kLinePadding) / kSubpixels);
    if (count <= 0 || m_thresholdBlocks <= 0) {
        return false;
    }
    // Sharpened along the line: v = (4 g - the two neighbours) / 2, dark below the block's threshold. The
    // pixels' runs first show whether any code may start on the line, forwards or backwards.
    uint8_t* line = m_lineBuffer.data() + kLinePadding;
    for (int i = 0; i < count; ++i) {
        const int px = x + i * dx;
        const int py = y + i * dy;
        const int v = (4 * grey.clamped(px, py) - grey.clamped(px - dx, py - dy) - grey.clamped(px + dx, py + dy)) / 2;
        const int block = std::min((vertical ? py : px) / kBlock, m_thresholdBlocks - 1);
        m_sharpened[static_cast<std::size_t>(i)] = static_cast<int16_t>(v);
        m_pixelThresholds[static_cast<std::size_t>(i)] = m_thresholds[static_cast<std::size_t>(block)];
        line[i] = v < m_thresholds[static_cast<std::size_t>(block)] ? 1 : 0;
    }
    measureLine(Line{line, count, count});
    if (!anyCodeMayStart(line[0] != 0)) {
        return false;
    }
    // Each pixel becomes kSubpixels samples of v interpolated towards the next pixel's, so that run
    // lengths, and the edge-to-edge widths the digits are checked by, are measured to a fraction of a
    // pixel. Samples cross the threshold where the pixels do, a little sooner or later.
    for (int i = count - 1; i >= 0; --i) {
        const int v = m_sharpened[static_cast<std::size_t>(i)];
        const int next = m_sharpened[static_cast<std::size_t>(std::min(i + 1, count - 1))];
        const int threshold = m_pixelThresholds[static_cast<std::size_t>(i)];
        for (int k = 0; k < kSubpixels; ++k) {
            // v + (next - v) * k / kSubpixels < threshold, in integers.
            line[kSubpixels * i + k] = kSubpixels * v + (next - v) * k < kSubpixels * threshold ? 1 : 0;
        }
    }
    const int samples = kSubpixels * count;
    const Line forward{line, samples, std::max(samples, kSubpixels * m_width)};
    if (decodeLine(forward)) {
        at = (m_codeStart + m_codeEnd) / 2 / kSubpixels;
        m_result.extent = (m_result.extent + kSubpixels / 2) / kSubpixels;
        return true;
    }
    uint8_t* mirrored = m_mirrorBuffer.data() + kLinePadding;
    std::reverse_copy(line, line + samples, mirrored);
    if (decodeLine(Line{mirrored, samples, forward.length})) {
        at = count - 1 - (m_codeStart + m_codeEnd) / 2 / kSubpixels;
        m_result.extent = (m_result.extent + kSubpixels / 2) / kSubpixels;
        return true;
    }
    return false;
}

void LineDecoder::beginFrame()
{
    m_readings.clear();
    m_confirmed = false;
    std::fill(m_rowsRead.begin(), m_rowsRead.end(), 0);
    std::fill(m_columnsRead.begin(), m_columnsRead.end(), 0);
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

ScanResult LineDecoder::scan(PlaneView grey, PlaneView blockMeans, const std::vector<BarRun>& runs, bool vertical,
                             LinePlan plan)
{
    m_runCount = static_cast<int>(runs.size());
    if (runs.size() < 2 || m_confirmed) {
        return currentResult();
    }
    const int along = vertical ? m_height : m_width;
    const int across = vertical ? m_width : m_height;
    for (const BarRun& run : runs) {
        // The run's blocks and a margin on either side for the quiet zones, clipped by the frame.
        const int begin = std::max(0, kBlock * (run.first - kLineMarginBlocks));
        const int end = std::min(along, kBlock * (run.first + run.length + kLineMarginBlocks));
        prepareThresholds(blockMeans, std::min(run.lane, (vertical ? blockMeans.width : blockMeans.height) - 1), vertical);
        for (int t = kBlock * run.lane; t < std::min(kBlock * run.lane + kBlock, across); t += plan.step) {
            if (plan.budget && (*plan.budget)-- <= 0) {
                return currentResult();
            }
            int at = 0;
            const bool read = vertical ? readGreyLine(grey, t, begin, 0, 1, end - begin, at)
                                       : readGreyLine(grey, begin, t, 1, 0, end - begin, at);
            if (!read) {
                continue;
            }
            ScanResult reading = m_result;
            reading.x = vertical ? t : begin + at;
            reading.y = vertical ? begin + at : t;
            addReading(reading, vertical, t);
            if (m_confirmed) {
                return currentResult();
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

ScanResult LineDecoder::scanAcross(PlaneView grey, PlaneView acrossBars, PlaneView blockMeans, LinePlan plan)
{
    return scan(grey, blockMeans, longestFirst(findAcrossRuns(acrossBars)), false, plan);
}

ScanResult LineDecoder::scanDown(PlaneView grey, PlaneView downBars, PlaneView blockMeans, LinePlan plan)
{
    return scan(grey, blockMeans, longestFirst(findDownRuns(downBars)), true, plan);
}

} // namespace zm
