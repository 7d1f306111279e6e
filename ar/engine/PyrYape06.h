#pragma once
// The keypoint detector: a ring Laplacian on sub-level 3 of every octave, strict local extrema above a
// threshold, and an edge-rejecting score.

#include "ar/engine/KeyPoint.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zm::ar {

struct ARImage;
struct ARPyramid;

struct PyrYape06 {
    static constexpr int32_t kCapacity = 50000;
    static constexpr int32_t kThreshold = 30;
    static constexpr int32_t kMinimumScore = 25;
    static constexpr int32_t kRadius = 5;
    static constexpr int32_t kDiagonalRadius = 3;

    std::vector<KeyPoint> keypoints; // kCapacity records, reused for every image
    int32_t count = 0;
    std::vector<int32_t> response; // the current level's response, width * height
    int32_t responseWidth = 0;
    int32_t responseHeight = 0;
};

PyrYape06 yapeCreate();
// The strongest keypoints of the pyramid into `output` (at most its size), strongest first; answers
// how many were written. A pyramid whose type makes no sub-level 3 gives none.
int32_t yapeDetect(PyrYape06& detector, const ARPyramid& pyramid, std::span<KeyPoint> output);
// The ring Laplacian of a level into the detector's response image.
void yapeComputeResponse(PyrYape06& detector, const ARImage& level);
// Appends the qualifying extrema of the current response on `level` of octave `octave`.
void yapeFindExtrema(PyrYape06& detector, const ARImage& level, int32_t octave, int32_t totalBorder);
// The edge-rejecting score of a point with response l.
int32_t yapeScore(const ARImage& level, int32_t x, int32_t y, int32_t l);

} // namespace zm::ar
