#include "scanner/engine/FinderSearch.h"

#include "scanner/engine/PixelLoops.h"
#include "scanner/engine/RowRuns.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <utility>

namespace zm {

namespace {

// Five runs in the proportions 1:1:3:1:1 of modules total / 7 pixels wide, off by under two modules in all:
// in sevenths of a pixel, so in integers, and without a branch.
bool ratiosFit(int a, int b, int c, int d, int e)
{
    const int total = a + b + c + d + e;
    const int deviation = std::abs(total - 7 * a) + std::abs(total - 7 * b) + std::abs(3 * total - 7 * c)
        + std::abs(total - 7 * d) + std::abs(total - 7 * e);
    return (total >= 7) & (deviation < 2 * total);
}

} // namespace

void FinderRows::reset(PlaneView image)
{
    m_image = image;
    m_rows.assign(static_cast<std::size_t>(std::max(image.height, 0)), {-1, -1});
    m_sightings.clear();
}

std::span<const FinderRows::Sighting> FinderRows::sightings(int row) const
{
    const auto [first, last] = m_rows[static_cast<std::size_t>(row)];
    return std::span<const Sighting>(m_sightings).subspan(static_cast<std::size_t>(first),
                                                          static_cast<std::size_t>(last - first));
}

void FinderRows::markRead(int row, std::size_t firstSighting)
{
    m_rows[static_cast<std::size_t>(row)] = {static_cast<int>(firstSighting), static_cast<int>(m_sightings.size())};
}

FinderSearch::FinderSearch(PlaneView image, RowStep rowStep, FinderRows* sharedRows)
    : m_image(image)
    , m_rowStep(rowStep)
    , m_sharedRows(sharedRows != nullptr && sharedRows->keeps(image) ? sharedRows : nullptr)
    , m_runEnds(static_cast<std::size_t>(std::max(image.width, 0)) + kRowRunSlack)
    , m_runLengths(m_runEnds.size())
    , m_fits(m_runEnds.size() + kFitsSlack)
    , m_rowRead(static_cast<std::size_t>(std::max(image.height, 0)))
{
}

int FinderSearch::readRowRuns(const uint8_t* line)
{
    const int count = rowRunEnds(line, 0, m_image.width, m_runEnds.data());
    const int* ends = m_runEnds.data();
    int* lengths = m_runLengths.data();
    lengths[0] = ends[0];
    for (int j = 1; j < count; ++j) {
        lengths[j] = ends[j] - ends[j - 1];
    }
    return count;
}

ZM_PIXEL_LOOPS void FinderSearch::markFits(int runs)
{
    // checkRatios for the five runs from every run on (runs are never empty), without a branch: windows from
    // light runs are tested too (no pattern starts at one), since a loop over every run is done several
    // windows at a time. The entries after the last window are clear.
    const int* length = m_runLengths.data();
    uint8_t* fits = m_fits.data();
    const int windows = std::max(runs - 4, 0);
    for (int j = 0; j < windows; ++j) {
        fits[j] = static_cast<uint8_t>(ratiosFit(length[j], length[j + 1], length[j + 2], length[j + 3], length[j + 4]));
    }
    std::fill_n(fits + windows, kFitsSlack, uint8_t{0});
}

std::span<const FinderPattern> FinderSearch::find()
{
    m_count = 0;
    std::fill(m_rowRead.begin(), m_rowRead.end(), 0);
    if (m_image.width <= 0 || m_image.data == nullptr) {
        return candidates();
    }
    for (int row = firstRow(); row < m_image.height; row = nextRow(row)) {
        readRow(row);
    }
    return candidates();
}

std::span<const FinderPattern> FinderSearch::findOnEveryRow()
{
    if (m_image.width <= 0 || m_image.data == nullptr) {
        return candidates();
    }
    for (int row = 0; row < m_image.height; ++row) {
        if (m_rowRead[static_cast<std::size_t>(row)] == 0) {
            readRow(row);
        }
    }
    // In the order a search of every row sees them first: rows top to bottom, each left to right.
    std::array<int, kMaxCandidates> order{};
    std::iota(order.begin(), order.begin() + m_count, 0);
    std::stable_sort(order.begin(), order.begin() + m_count,
                     [&](int a, int b) { return m_firstSighting[a] < m_firstSighting[b]; });
    const auto patterns = m_candidates;
    const auto sightings = m_firstSighting;
    for (int i = 0; i < m_count; ++i) {
        m_candidates[i] = patterns[order[i]];
        m_firstSighting[i] = sightings[order[i]];
    }
    return candidates();
}

void FinderSearch::readRow(int row)
{
    m_rowRead[static_cast<std::size_t>(row)] = 1;
    if (m_sharedRows != nullptr && m_sharedRows->wasRead(row)) {
        for (const FinderRows::Sighting& sighting : m_sharedRows->sightings(row)) {
            addSighting(sighting, row);
        }
        return;
    }
    const std::size_t firstShared = m_sharedRows != nullptr ? m_sharedRows->sightingCount() : 0;
    // The row as its runs, found from 64-pixel words of bits, and the ratio test of every five runs in one
    // loop: on busy and blurred frames most runs are a few pixels long, and a run-by-run state machine
    // mispredicted its branches at nearly every one.
    const uint8_t* line = m_image.data + static_cast<std::size_t>(row) * m_image.width;
    const int runs = readRowRuns(line);
    // A pattern's five runs start with a dark one. After a candidate the search goes on from the first dark
    // run past its light run, as the pixel-by-pixel count starts afresh there.
    const int firstDark = line[0] != 0 ? 0 : 1;
    markFits(runs);
    for (int j = firstDark; j + 4 < runs;) {
        // Few windows fit: the flags of four dark runs' windows at a time (every second byte), the first
        // that fits found by its bit.
        uint64_t flags = 0;
        std::memcpy(&flags, m_fits.data() + j, sizeof flags);
        flags &= 0x0001000100010001ull;
        if (flags == 0) {
            j += 8;
            continue;
        }
        j += std::countr_zero(flags) / 8;
        const auto at = static_cast<std::size_t>(j);
        const Counts counts
            = {m_runLengths[at], m_runLengths[at + 1], m_runLengths[at + 2], m_runLengths[at + 3], m_runLengths[at + 4]};
        const auto sighting = crossChecked(counts, row, m_runEnds[at + 4]);
        if (!sighting) {
            j += 2;
            continue;
        }
        if (m_sharedRows != nullptr) {
            m_sharedRows->add(*sighting);
        }
        addSighting(*sighting, row);
        j += 6;
    }
    if (m_sharedRows != nullptr) {
        m_sharedRows->markRead(row, firstShared);
    }
}

int FinderSearch::firstRow()
{
    m_denseUntil = -1;
    m_newPatternTop = m_image.height;
    m_frontier = -1;
    m_beforeFrontier = -1;
    m_stepBelowFirst = spacedStep();
    return m_rowStep == RowStep::kEveryRow ? 0 : spacedStep() - 1;
}

int FinderSearch::spacedStep() const
{
    return std::max(kRowStepMinimum, (3 * m_image.height) / (4 * kModuleLimit));
}

int FinderSearch::nextRow(int row)
{
    if (m_rowStep == RowStep::kEveryRow) {
        return row + 1;
    }
    if (m_rowStep == RowStep::kDenseBelowFirst) {
        return row + m_stepBelowFirst;
    }
    const int newPatternTop = std::exchange(m_newPatternTop, m_image.height);
    if (row < m_frontier) {
        // Going back over rows the spaced step skipped: on to the row last reached, then past it.
        return row + 2 < m_frontier ? row + 2 : m_frontier + 2;
    }
    m_beforeFrontier = m_frontier;
    m_frontier = row;
    // A pattern first seen here may have been crossed by skipped rows above: they are read too, so that
    // it is seen as often as the rows through its centre allow.
    const int back = std::max(newPatternTop, m_beforeFrontier + 1);
    if (back < row) {
        return back;
    }
    // Rows stay dense only while they may still cross a pattern's centre: clutter found early in a frame no
    // longer makes the search read every second row of the rest.
    return row + (row + 2 <= m_denseUntil ? 2 : spacedStep());
}

bool FinderSearch::checkRatios(const Counts& counts)
{
    return std::all_of(counts.begin(), counts.end(), [](int count) { return count != 0; })
        && ratiosFit(counts[0], counts[1], counts[2], counts[3], counts[4]);
}

bool FinderSearch::handleCandidate(const Counts& counts, int row, int end)
{
    const auto sighting = crossChecked(counts, row, end);
    if (sighting) {
        addSighting(*sighting, row);
    }
    return sighting.has_value();
}

std::optional<FinderRows::Sighting> FinderSearch::crossChecked(const Counts& counts, int row, int end) const
{
    const int total = counts[0] + counts[1] + counts[2] + counts[3] + counts[4];
    const float centreX = (end - counts[4] - counts[3]) - counts[2] / 2.0f;
    const auto centreY = crossCheckDown(row, static_cast<int>(centreX), counts[2], total);
    if (!centreY) {
        return std::nullopt;
    }
    const auto centreX2 = crossCheckAcross(static_cast<int>(centreX), static_cast<int>(*centreY), counts[2], total);
    if (!centreX2) {
        return std::nullopt;
    }
    return FinderRows::Sighting{*centreX2, *centreY, total / 7.0f, end, counts[0]};
}

void FinderSearch::addSighting(const FinderRows::Sighting& sighting, int row)
{
    const float size = sighting.moduleSize;
    const int end = sighting.end;
    // Rows through the centre's three modules cross the pattern with its proportions.
    m_denseUntil = std::max(m_denseUntil, static_cast<int>(sighting.y + 2 * size));
    m_stepBelowFirst = end == m_image.width ? sighting.firstRun : 2;
    for (int i = 0; i < m_count; ++i) {
        FinderPattern& known = m_candidates[i];
        const float sizeDifference = std::abs(size - known.moduleSize);
        if (std::abs(sighting.y - known.y) <= size && std::abs(sighting.x - known.x) <= size
            && (sizeDifference <= 1 || sizeDifference <= known.moduleSize)) {
            const float n = static_cast<float>(known.sightings);
            known.x = (n * known.x + sighting.x) / (n + 1);
            known.y = (n * known.y + sighting.y) / (n + 1);
            known.moduleSize = (n * known.moduleSize + size) / (n + 1);
            ++known.sightings;
            m_firstSighting[i] = std::min(m_firstSighting[i], std::pair{row, end});
            return;
        }
    }
    if (m_count < kMaxCandidates) {
        m_firstSighting[m_count] = {row, end};
        m_candidates[m_count++] = FinderPattern{{sighting.x, sighting.y}, size, 1};
        m_newPatternTop = std::min(m_newPatternTop, static_cast<int>(sighting.y - 1.5f * size));
    }
}

std::optional<float> FinderSearch::crossCheckDown(int startRow, int column, int maxCount, int expectedTotal) const
{
    const auto offset = crossCheck(column, startRow, 0, 1, maxCount, expectedTotal, 2);
    return offset ? std::optional<float>(startRow + *offset) : std::nullopt;
}

std::optional<float> FinderSearch::crossCheckAcross(int startColumn, int row, int maxCount, int expectedTotal) const
{
    const auto offset = crossCheck(startColumn, row, 1, 0, maxCount, expectedTotal, 1);
    return offset ? std::optional<float>(startColumn + *offset) : std::nullopt;
}

std::optional<float> FinderSearch::crossCheck(int x, int y, int dx, int dy, int maxCount, int expectedTotal,
                                              int tolerance) const
{
    if (!m_image.contains(x, y)) {
        return std::nullopt;
    }
    // Steps along a row or a column: inside the image from step `lowest` to `highest`, `stride` bytes apart.
    const int lowest = dx != 0 ? -x : -y;
    const int highest = dx != 0 ? m_image.width - 1 - x : m_image.height - 1 - y;
    const std::ptrdiff_t stride = dx != 0 ? dx : static_cast<std::ptrdiff_t>(dy) * m_image.width;
    const uint8_t* const start = m_image.data + static_cast<std::ptrdiff_t>(y) * m_image.width + x;
    auto inside = [&](int k) { return k >= lowest && k <= highest; };
    auto dark = [&](int k) { return start[k * stride] != 0; };
    // A centre run this long already makes the total too far off: a bar of a barcode stops here instead
    // of being followed to its end.
    auto tooLong = [&](int centre) { return 5 * (centre - expectedTotal) >= tolerance * expectedTotal; };
    Counts c{};
    int k = 0;
    while (inside(k) && dark(k)) {
        if (tooLong(++c[2])) {
            return std::nullopt;
        }
        --k;
    }
    if (!inside(k)) {
        return std::nullopt;
    }
    while (inside(k) && !dark(k) && c[1] <= maxCount) {
        ++c[1];
        --k;
    }
    if (!inside(k) || c[1] > maxCount) {
        return std::nullopt;
    }
    while (inside(k) && dark(k) && c[0] <= maxCount) {
        ++c[0];
        --k;
    }
    if (c[0] > maxCount) {
        return std::nullopt;
    }
    k = 1;
    while (inside(k) && dark(k)) {
        if (tooLong(++c[2])) {
            return std::nullopt;
        }
        ++k;
    }
    if (!inside(k)) {
        return std::nullopt;
    }
    while (inside(k) && !dark(k) && c[3] < maxCount) {
        ++c[3];
        ++k;
    }
    if (!inside(k) || c[3] >= maxCount) {
        return std::nullopt;
    }
    while (inside(k) && dark(k) && c[4] < maxCount) {
        ++c[4];
        ++k;
    }
    if (c[4] >= maxCount) {
        return std::nullopt;
    }
    const int total = c[0] + c[1] + c[2] + c[3] + c[4];
    if (5 * std::abs(total - expectedTotal) >= tolerance * expectedTotal || !checkRatios(c)) {
        return std::nullopt;
    }
    return static_cast<float>(k - c[4] - c[3]) - c[2] / 2.0f;
}

} // namespace zm
