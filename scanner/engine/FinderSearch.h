#pragma once

#include "scanner/engine/PlaneView.h"
#include "scanner/engine/QRPatterns.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace zm {

// What the rows of one binary image showed a finder search, row by row, for the searches after it: a row's
// sightings depend on the image alone (each search merges them into its own candidates), so a row read once
// is not read again. The image must stay unchanged while its rows are kept.
class FinderRows {
public:
    // A window of five runs that passed its cross-checks: the centre, the module size, where the window
    // ends along its row and the length of its first run.
    struct Sighting {
        float x = 0;
        float y = 0;
        float moduleSize = 0;
        int end = 0;
        int firstRun = 0;
    };

    // Forgets every row; `image` is the one whose rows are kept from now on.
    void reset(PlaneView image);
    bool keeps(PlaneView image) const
    {
        return image.data == m_image.data && image.width == m_image.width && image.height == m_image.height;
    }
    bool wasRead(int row) const { return m_rows[static_cast<std::size_t>(row)].first >= 0; }
    std::span<const Sighting> sightings(int row) const;
    // The row being read: its sightings are added in order, and the row is read once done.
    void add(const Sighting& sighting) { m_sightings.push_back(sighting); }
    void markRead(int row, std::size_t firstSighting);
    std::size_t sightingCount() const { return m_sightings.size(); }

private:
    PlaneView m_image;
    // Each row's sightings [first, second) in m_sightings, first -1 while the row was not read.
    std::vector<std::pair<int, int>> m_rows;
    std::vector<Sighting> m_sightings;
};

// The search for finder patterns (the 1:1:3:1:1 squares in three corners of a QR code) in a binary image.
class FinderSearch {
public:
    static constexpr int kRowStepMinimum = 3;
    static constexpr int kModuleLimit = 57;
    static constexpr int kMaxCandidates = 100;

    using Counts = std::array<int, 5>;

    // kSpaced: rows a few pixels apart, every second row where a pattern found may still be crossed (the
    // skipped rows above a new pattern included); kDenseBelowFirst: rows a few pixels apart until a first
    // pattern, every second row below it (a pattern at a row's end: its first run's length apart); kEveryRow:
    // all rows. On a busy frame kDenseBelowFirst reads about every second row; it sees more of a small code's
    // patterns, which is worth it when a read failed.
    enum class RowStep { kSpaced, kDenseBelowFirst, kEveryRow };

    // With `sharedRows` (kept for this image), rows another search read are not read again, and the rows this
    // one reads are kept there.
    explicit FinderSearch(PlaneView image, RowStep rowStep = RowStep::kSpaced, FinderRows* sharedRows = nullptr);

    // Scans the rows and returns every candidate found, in the order first seen.
    std::span<const FinderPattern> find();
    // Reads the rows that find() did not and adds what they show: the candidates of a search of every row
    // (kEveryRow), in its order, with no row read twice. A pattern turned far from the rows is crossed with
    // the right proportions by few rows, and the rows already read need not be read again for them.
    std::span<const FinderPattern> findOnEveryRow();

    static bool checkRatios(const Counts& counts);
    // Cross-checks a pattern ending at column `end` of `row` and merges or records it. Once the table of
    // candidates is full, new centres are ignored.
    bool handleCandidate(const Counts& counts, int row, int end);
    std::optional<float> crossCheckDown(int startRow, int column, int maxCount, int expectedTotal) const;
    std::optional<float> crossCheckAcross(int startColumn, int row, int maxCount, int expectedTotal) const;

    std::span<const FinderPattern> candidates() const { return {m_candidates.data(), static_cast<std::size_t>(m_count)}; }

    // The rows find() reads, in order: the first, then each next one after a row was read (its candidates
    // handled), the height or beyond at the end.
    int firstRow();
    int nextRow(int row);

private:
    // The cross-checks of handleCandidate(): the sighting, or nothing when either fails.
    std::optional<FinderRows::Sighting> crossChecked(const Counts& counts, int row, int end) const;
    // Merges a sighting on `row` into the candidates or records it (nothing once the table is full).
    void addSighting(const FinderRows::Sighting& sighting, int row);
    // The five runs through (x, y) along the direction (dx, dy); the centre's offset along it from the
    // start, or nothing. A total off by `tolerance`/5 of the expected total or more is refused.
    std::optional<float> crossCheck(int x, int y, int dx, int dy, int maxCount, int expectedTotal, int tolerance) const;

    PlaneView m_image;
    RowStep m_rowStep;
    FinderRows* m_sharedRows;
    std::array<FinderPattern, kMaxCandidates> m_candidates{};
    // The row and end of each candidate's first sighting in reading order (top to bottom, left to right).
    std::array<std::pair<int, int>, kMaxCandidates> m_firstSighting{};
    int m_count = 0;
    // Row planning: dense rows to here; the top of the centre of the patterns first seen on the row being
    // read; the furthest row reached and the one reached before it.
    int m_denseUntil = -1;
    int m_newPatternTop = 0;
    int m_frontier = -1;
    int m_beforeFrontier = -1;
    int m_stepBelowFirst = 0;

    int spacedStep() const;
    // Reads one row and handles the candidates it shows.
    void readRow(int row);
    // The row's runs (rowRunEnds): where each ends and its length, in order; returns their count.
    int readRowRuns(const uint8_t* line);
    // Whether the five runs from each run on pass checkRatios (1 or 0), for every run with four after it,
    // then kFitsSlack clear entries.
    void markFits(int runs);
    static constexpr int kFitsSlack = 8;

    std::vector<int> m_runEnds;
    std::vector<int> m_runLengths;
    std::vector<uint8_t> m_fits;
    std::vector<uint8_t> m_rowRead;
};

} // namespace zm
