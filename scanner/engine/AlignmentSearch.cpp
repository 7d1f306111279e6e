/*
 * Reads rows of the window as runs and looks for a dark run that, like the light runs on both
 * sides, is about a module wide. A row only proposes a centre column: the same test along that
 * column has to agree before a pattern is reported, and it supplies the y. Both public searches
 * share this scan and differ in what their callback answers: stop at once, or go on. No search
 * changes the object, so they can run in any order.
 */
#include "scanner/engine/AlignmentSearch.h"

#include "scanner/engine/RowRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zm {

template <typename Found>
void AlignmentSearch::scan(Found found) const
{
    // The window within the image (the callers' windows lie inside it).
    const int left = std::max(m_left, 0);
    const int right = std::min(m_left + m_width, m_image.width);
    if (m_image.data == nullptr || right <= left || m_height <= 0) {
        return;
    }
    std::vector<int> ends(static_cast<std::size_t>(right - left + kRowRunSlack));
    const int middle = m_top + m_height / 2;
    for (int n = 0; n < m_height; ++n) {
        const int half = (n + 1) / 2;
        // Alternates around the middle: a window of 5 rows from row 10 is read as 12, 11, 13, 10,
        // 14. A row outside the image is skipped rather than ending the scan, since the other side
        // may still have rows inside.
        const int row = middle + ((n & 1) == 0 ? half : -half);
        if (row < 0 || row >= m_image.height) {
            continue;
        }
        // Light, dark, light runs about a module each around every dark run but the window's first, whose
        // light run before it is cut by the window. The last light run ends where the window does.
        const uint8_t* line = m_image.data + static_cast<std::size_t>(row) * m_image.width;
        const int runs = rowRunEnds(line, left, right, ends.data());
        for (int i = line[left] != 0 ? 2 : 3; i + 1 < runs; i += 2) {
            const auto at = static_cast<std::size_t>(i);
            const Counts counts = {ends[at - 1] - ends[at - 2], ends[at] - ends[at - 1], ends[at + 1] - ends[at]};
            if (fitsModule(counts)) {
                if (const auto pattern = check(counts, row, ends[at + 1]); pattern && found(*pattern)) {
                    return;
                }
            }
        }
    }
}

std::optional<AlignmentPattern> AlignmentSearch::find() const
{
    std::optional<AlignmentPattern> first;
    scan([&](const AlignmentPattern& pattern) {
        first = pattern;
        return true;
    });
    return first;
}

int AlignmentSearch::findNearest(std::array<AlignmentPattern, kNearestCount>& nearest) const
{
    const ResultPoint middle{m_left + m_width / 2.0f, m_top + m_height / 2.0f};
    int count = 0;
    scan([&](const AlignmentPattern& pattern) {
        // Kept in order of distance; a pattern further than all of a full list is dropped.
        int at = count;
        // Only a strictly nearer pattern moves ahead, so of two equally distant ones the first
        // scanned stays in front.
        while (at > 0 && distance(pattern, middle) < distance(nearest[at - 1], middle)) {
            --at;
        }
        if (at < kNearestCount) {
            // With 4 held and a new pattern for place 1, entries 1 and 2 move to 2 and 3 and the
            // old last one is overwritten. The ranges overlap, hence the move from the back.
            std::move_backward(nearest.begin() + at, nearest.begin() + std::min(count, kNearestCount - 1),
                               nearest.begin() + std::min(count + 1, kNearestCount));
            nearest[at] = pattern;
            count = std::min(count + 1, kNearestCount);
        }
        return false;
    });
    return count;
}

bool AlignmentSearch::fitsModule(const Counts& counts) const
{
    const float allowed = m_moduleSize / 2.0f;
    for (int count : counts) {
        // For modules of 4 pixels, runs of 3 to 5 fit; 2 and 6 do not. The negated test also
        // refuses a NaN module size.
        if (!(std::abs(m_moduleSize - count) < allowed)) {
            return false;
        }
    }
    return true;
}

std::optional<AlignmentPattern> AlignmentSearch::check(const Counts& counts, int row, int end) const
{
    const int total = counts[0] + counts[1] + counts[2];
    // `end` is one past the last light run: runs of 4, 4, 4 ending at 32 put the dark run on
    // columns 24 to 27 and its centre at 26.
    const float centreX = (end - counts[2]) - counts[1] / 2.0f;
    const auto centreY = crossCheckDown(row, static_cast<int>(centreX), 2 * counts[1], total);
    if (!centreY) {
        return std::nullopt;
    }
    return AlignmentPattern{{centreX, *centreY}, total / 3.0f};
}

std::optional<float> AlignmentSearch::crossCheckDown(int startRow, int column, int maxCount, int expectedTotal) const
{
    const int height = m_image.height;
    if (!m_image.contains(column, startRow)) {
        return std::nullopt;
    }
    Counts c{};
    int y = startRow;
    while (y >= 0 && m_image.dark(column, y) && c[1] <= maxCount) {
        ++c[1];
        --y;
    }
    // The dark run must end inside the image. The light runs may be cut by its edge, as their
    // lengths are tested below anyway.
    if (y < 0 || c[1] > maxCount) {
        return std::nullopt;
    }
    while (y >= 0 && !m_image.dark(column, y) && c[0] <= maxCount) {
        ++c[0];
        --y;
    }
    if (c[0] > maxCount) {
        return std::nullopt;
    }
    // The start row was already counted on the way up.
    y = startRow + 1;
    while (y < height && m_image.dark(column, y) && c[1] <= maxCount) {
        ++c[1];
        ++y;
    }
    if (y == height || c[1] > maxCount) {
        return std::nullopt;
    }
    while (y < height && !m_image.dark(column, y) && c[2] <= maxCount) {
        ++c[2];
        ++y;
    }
    if (c[2] > maxCount) {
        return std::nullopt;
    }
    const int total = c[0] + c[1] + c[2];
    // For an expected total of 12, a difference of 4 passes (20 < 24) and 5 fails (25).
    if (5 * std::abs(total - expectedTotal) >= 2 * expectedTotal || !fitsModule(c)) {
        return std::nullopt;
    }
    return static_cast<float>(y - c[2]) - c[1] / 2.0f;
}

} // namespace zm
