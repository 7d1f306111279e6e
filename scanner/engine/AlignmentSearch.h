#pragma once

#include "scanner/engine/PlaneView.h"
#include "scanner/engine/QRPatterns.h"

#include <array>
#include <optional>

namespace zm {

// The search for an alignment pattern's centre (light, dark, light runs of about one module each) in a
// window of the binary image, rows from the window's middle outwards.
class AlignmentSearch {
public:
    using Counts = std::array<int, 3>;

    AlignmentSearch(PlaneView image, int left, int top, int width, int height, float moduleSize)
        : m_image(image), m_left(left), m_top(top), m_width(width), m_height(height), m_moduleSize(moduleSize)
    {
    }

    // The first pattern found, rows from the window's middle outwards, each row left to right.
    std::optional<AlignmentPattern> find() const;
    // The patterns nearest to the window's middle, nearest first, the whole window searched: where a code is
    // seen at a slant, the first one found may be a neighbour of the one looked for, or a pattern of data
    // modules. Fills `nearest` and returns how many it holds.
    static constexpr int kNearestCount = 4;
    int findNearest(std::array<AlignmentPattern, kNearestCount>& nearest) const;
    std::optional<float> crossCheckDown(int startRow, int column, int maxCount, int expectedTotal) const;

private:
    // Calls `found` with each confirmed pattern, rows from the middle outwards, until it returns true.
    template <typename Found>
    void scan(Found found) const;
    bool fitsModule(const Counts& counts) const;
    std::optional<AlignmentPattern> check(const Counts& counts, int row, int end) const;

    PlaneView m_image;
    int m_left;
    int m_top;
    int m_width;
    int m_height;
    float m_moduleSize;
};

} // namespace zm
