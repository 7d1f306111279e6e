#pragma once

#include <cmath>

namespace zm {

// A point of the binary image (x the column, y the row); (0, 0) stands for a point that was not found.
struct ResultPoint {
    float x = 0;
    float y = 0;

    bool isEmpty() const { return x == 0 && y == 0; }
};

// A finder-pattern centre with its estimated module size and the number of sightings merged into it.
struct FinderPattern : ResultPoint {
    float moduleSize = 0;
    int sightings = 1;
};

struct AlignmentPattern : ResultPoint {
    float moduleSize = 0;
};

inline float distance(ResultPoint a, ResultPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace zm
