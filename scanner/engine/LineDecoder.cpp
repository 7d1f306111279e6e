#include "scanner/engine/LineDecoder.h"

#include "scanner/engine/EanSymbology.h"

#include <algorithm>
#include <cstddef>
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

std::optional<StartGuard> findStartGuard(const Line& line)
{
    int i = 0;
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

// Reads `count` digits from `offset` into `text`; returns the offset past them or -1. With the G set,
// `parity` collects bit (count - 1 - i) for each G digit i.
int readDigits(const Line& line, int offset, int count, LineDecoder::PatternSet set, std::string& text, int& parity)
{
    for (int i = 0; i < count; ++i) {
        const auto digit = LineDecoder::decodeDigit(line, offset, set);
        if (!digit) {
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

} // namespace

LineDecoder::LineDecoder(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_lineImage(static_cast<std::size_t>(width) * height)
    , m_lineBuffer(static_cast<std::size_t>(width) + kLinePadding)
    , m_dirtyBegin(0)
    , m_dirtyEnd(0)
{
    m_text.reserve(16);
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

bool LineDecoder::decodeLine(const Line& line)
{
    m_result.kind = ScanResult::kNothing;
    const auto guard = findStartGuard(line);
    if (!guard) {
        return false;
    }
    return decodeEan13(line, guard->end, guard->start) || decodeEan8(line, guard->end, guard->start)
        || decodeUpcE(line, guard->end, guard->start);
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

bool LineDecoder::readMirrored(const uint8_t* from, int count, int step)
{
    std::fill(m_lineBuffer.begin(), m_lineBuffer.end(), 0);
    const int room = static_cast<int>(m_lineBuffer.size()) - kLinePadding;
    count = std::min(count, room);
    for (int k = 0; k < count; ++k) {
        m_lineBuffer[kLinePadding + k] = from[static_cast<std::ptrdiff_t>(k) * step];
    }
    return decodeLine(Line{m_lineBuffer.data() + kLinePadding, room, m_width});
}

std::vector<LineDecoder::BarRun> LineDecoder::longestFirst(std::vector<BarRun> runs)
{
    // A code turned from the lines is crossed whole only near its middle, where the runs are longest; the
    // first lines through its top or bottom leave it before its end.
    std::stable_sort(runs.begin(), runs.end(), [](const BarRun& a, const BarRun& b) { return a.length > b.length; });
    return runs;
}

void LineDecoder::clearLineImage()
{
    // Only the rows written since the last clearing can hold dark pixels.
    if (m_dirtyEnd > m_dirtyBegin) {
        std::fill(m_lineImage.begin() + static_cast<std::ptrdiff_t>(m_dirtyBegin) * m_width,
                  m_lineImage.begin() + static_cast<std::ptrdiff_t>(m_dirtyEnd) * m_width, 0);
    }
    m_dirtyBegin = m_height;
    m_dirtyEnd = 0;
}

void LineDecoder::markWritten(int rowBegin, int rowEnd)
{
    m_dirtyBegin = std::min(m_dirtyBegin, rowBegin);
    m_dirtyEnd = std::max(m_dirtyEnd, rowEnd);
}

ScanResult LineDecoder::scanAcross(PlaneView grey, PlaneView acrossBars, PlaneView blockMeans)
{
    m_result = ScanResult{};
    clearLineImage();
    const std::vector<BarRun> runs = longestFirst(findAcrossRuns(acrossBars));
    m_runCount = static_cast<int>(runs.size());
    if (runs.size() < 2) {
        return ScanResult{};
    }
    for (const BarRun& run : runs) {
        const int xs = kBlock * run.first;
        const int xe = std::min(kBlock * (run.first + run.length), m_width - 1);
        const int rowEnd = std::min(kBlock * run.lane + kBlock, m_height - 1);
        int meanSum = 0;
        for (int b = run.first - 1; b <= run.first + run.length; ++b) {
            meanSum += blockMeans.at(b, run.lane);
        }
        const int threshold = meanSum / (run.length + 2);
        markWritten(kBlock * run.lane, rowEnd);
        for (int y = kBlock * run.lane; y < rowEnd; ++y) {
            uint8_t* row = m_lineImage.data() + static_cast<std::size_t>(y) * m_width;
            for (int x = xs; x < xe; ++x) {
                const int v = (4 * grey.clamped(x, y) - grey.clamped(x - 1, y) - grey.clamped(x + 1, y)) / 2;
                row[x] = v < threshold ? 1 : 0;
            }
            if (decodeLine(Line{row + xs, xe - xs, m_width}) || readMirrored(row + xe, xe - xs, -1)) {
                m_result.x = (xe + xs) / 2;
                m_result.y = y;
                return m_result;
            }
        }
    }
    return ScanResult{};
}

ScanResult LineDecoder::scanDown(PlaneView grey, PlaneView downBars, PlaneView blockMeans)
{
    m_result = ScanResult{};
    clearLineImage();
    const std::vector<BarRun> runs = longestFirst(findDownRuns(downBars));
    m_runCount = static_cast<int>(runs.size());
    if (runs.size() < 2) {
        return ScanResult{};
    }
    for (const BarRun& run : runs) {
        const int xs = kBlock * run.lane;
        const int xe = std::min(xs + kBlock, m_width - 1);
        const int ys = kBlock * run.first;
        const int ye = std::min(kBlock * (run.first + run.length), m_height - 1);
        int meanSum = 0;
        for (int b = run.first; b < run.first + run.length; ++b) {
            meanSum += blockMeans.at(run.lane, b);
        }
        const int threshold = meanSum / run.length;
        markWritten(ys, ye);
        for (int y = ys; y < ye; ++y) {
            uint8_t* row = m_lineImage.data() + static_cast<std::size_t>(y) * m_width;
            for (int x = xs; x < xe; ++x) {
                const int v = (4 * grey.clamped(x, y) - grey.clamped(x, y - 1) - grey.clamped(x, y + 1)) / 2;
                row[x] = v < threshold ? 1 : 0;
            }
        }
        for (int x = xs; x < xs + kBlock && x < m_width; ++x) {
            const uint8_t* column = m_lineImage.data() + x;
            // Forwards: 50 light pixels, then the column from ys down.
            std::fill(m_lineBuffer.begin(), m_lineBuffer.end(), 0);
            const int count = std::min(ye - ys, static_cast<int>(m_lineBuffer.size()) - kLinePadding);
            for (int k = 0; k < count; ++k) {
                m_lineBuffer[kLinePadding + k] = column[static_cast<std::size_t>(ys + k) * m_width];
            }
            const bool read = decodeLine(Line{m_lineBuffer.data(), static_cast<int>(m_lineBuffer.size()), m_width})
                || readMirrored(column + static_cast<std::size_t>(ye) * m_width, ye - ys, -m_width);
            if (read) {
                m_result.x = x;
                m_result.y = (ye + ys) / 2;
                return m_result;
            }
        }
    }
    return ScanResult{};
}

} // namespace zm
