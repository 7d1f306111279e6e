/*
 * Finds blob-like and corner-like points in an image pyramid and returns the strongest. For each
 * octave a Laplacian response is computed for one level, and its local extrema are scored and
 * collected with positions freed of the pyramid border. A final sort across octaves decides which
 * fit the caller's output. The response plane and keypoint store belong to the detector and are
 * overwritten by each run, so one detector cannot serve two detections at once.
 */
#include "ar/engine/PyrYape06.h"

#include "ar/engine/ARImage.h"
#include "ar/engine/ARPyramid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zm::ar {

PyrYape06 yapeCreate() {
    PyrYape06 detector;
    detector.keypoints.resize(PyrYape06::kCapacity);
    return detector;
}

// Sums four pixels at the radius and subtracts four times the centre, so flat areas and even ramps
// give 0. A centre of 100 amid ring pixels of 50 gives 200 - 400 = -200: bright spots are
// negative, dark ones positive.
void yapeComputeResponse(PyrYape06& detector, const ARImage& level) {
    const int32_t w = level.width;
    const int32_t h = level.height;
    const int32_t r = PyrYape06::kRadius;
    detector.responseWidth = w;
    detector.responseHeight = h;
    // Every frame rewrites the inside; only the border the radius leaves out is cleared, not the whole plane.
    detector.response.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    int32_t* plane = detector.response.data();
    // Limited to the height so that a level with fewer rows than the radius is not cleared past
    // its end.
    const int32_t edgeRows = std::min(r, h);
    std::fill(plane, plane + static_cast<size_t>(edgeRows) * w, 0);
    std::fill(plane + static_cast<size_t>(h - edgeRows) * w, plane + static_cast<size_t>(h) * w, 0);
    const int32_t edgeColumns = std::min(r, w);
    const int32_t stride = level.rowStride;
    for (int32_t y = r; y < h - r; ++y) {
        const uint8_t* p = level.row(y);
        int32_t* out = plane + static_cast<size_t>(y) * w;
        std::fill(out, out + edgeColumns, 0);
        std::fill(out + w - edgeColumns, out + w, 0);
        // The bounds keep all four ring reads inside the level. Vertical neighbours are reached
        // through the stride, which may differ from the width.
        for (int32_t x = r; x < w - r; ++x) {
            out[x] = p[x - r] + p[x + r] + p[x - r * stride] + p[x + r * stride] - 4 * p[x];
        }
    }
}

// Here l equals dxx + dyy and c is the spread between the two principal curvatures, so the result
// is twice the weaker curvature in magnitude. On a straight edge with dxx = -200 and the rest 0, l
// = -200 and c = 200 give 0. A round spot with dxx = dyy = -100 gives 200. The point must lie at
// least the radius inside the level.
int32_t yapeScore(const ARImage& level, int32_t x, int32_t y, int32_t l) {
    const int32_t r = PyrYape06::kRadius;
    const int32_t d = PyrYape06::kDiagonalRadius;
    auto I = [&](int32_t px, int32_t py) { return static_cast<int32_t>(level.row(py)[px]); };
    const int32_t dxx = I(x + r, y) + I(x - r, y) - 2 * I(x, y);
    const int32_t dyy = I(x, y + r) + I(x, y - r) - 2 * I(x, y);
    const int32_t dxy = I(x + d, y + d) + I(x - d, y - d) - I(x + d, y - d) - I(x - d, y + d);
    // The differences of 8-bit pixels keep the sum under the root near 2 million, well within 32
    // bits.
    const int32_t c =
        static_cast<int32_t>(std::sqrt(static_cast<double>((dxx - dyy) * (dxx - dyy) + 4 * dxy * dxy)));
    return std::min(std::abs(l - c), std::abs(l + c));
}

void yapeFindExtrema(PyrYape06& detector, const ARImage& level, int32_t octave, int32_t totalBorder) {
    const int32_t w = detector.responseWidth;
    const int32_t h = detector.responseHeight;
    const int32_t t = PyrYape06::kThreshold;
    // The border shrinks with the octave: 64 at full resolution is 16 in octave 2, so x = 40 there
    // becomes u = 24.
    const float shift = static_cast<float>(totalBorder >> octave);
    for (int32_t y = 1; y < h - 1; ++y) {
        const int32_t* above = detector.response.data() + static_cast<size_t>(y - 1) * w;
        const int32_t* row = above + w;
        const int32_t* below = row + w;
        for (int32_t x = 1; x < w - 1; ++x) {
            const int32_t l = row[x];
            bool extremum = false;
            // Each sign is compared only in its own direction. Since the comparisons are strict,
            // two equal neighbouring peaks yield no keypoint.
            if (l < -t) {
                extremum = l < row[x - 1] && l < row[x + 1] && l < above[x - 1] && l < above[x] &&
                           l < above[x + 1] && l < below[x - 1] && l < below[x] && l < below[x + 1];
            } else if (l > t) {
                extremum = l > row[x - 1] && l > row[x + 1] && l > above[x - 1] && l > above[x] &&
                           l > above[x + 1] && l > below[x - 1] && l > below[x] && l > below[x + 1];
            }
            if (!extremum)
                continue;
            // A nonzero response lies at least the radius inside the level, so the score reads inside too.
            const int32_t score = yapeScore(level, x, y, l);
            if (score <= PyrYape06::kMinimumScore)
                continue;
            // Once the store is full the rest is dropped in scan order, before any sorting by
            // strength, and later octaves add nothing either.
            if (detector.count >= PyrYape06::kCapacity)
                return;
            KeyPoint& k = detector.keypoints[static_cast<size_t>(detector.count++)];
            k = KeyPoint{};
            k.u = static_cast<float>(x) - shift;
            k.v = static_cast<float>(y) - shift;
            k.scale = static_cast<float>(octave);
            k.score = static_cast<float>(score);
        }
    }
}

int32_t yapeDetect(PyrYape06& detector, const ARPyramid& pyramid, std::span<KeyPoint> output) {
    detector.count = 0;
    if (!pyrTypeHasDetectionLevel(pyramid.type))
        return 0;
    if (detector.keypoints.size() < static_cast<size_t>(PyrYape06::kCapacity)) {
        detector.keypoints.resize(PyrYape06::kCapacity);
    }
    for (int32_t k = 0; k < pyramid.octaves; ++k) {
        // Levels are numbered four to an octave, so octave 2 is read at level 11.
        const ARImage* level = pyramid.level(4 * k + 3);
        if (!level)
            continue;
        // The extrema search reads the plane this call leaves behind, so both must work on the
        // same level, one octave at a time.
        yapeComputeResponse(detector, *level);
        yapeFindExtrema(detector, *level, k, pyramid.totalBorder);
    }
    auto begin = detector.keypoints.begin();
    auto end = begin + detector.count;
    // Stable, so that equal scores keep the scan order and runs are repeatable.
    std::stable_sort(begin, end, [](const KeyPoint& a, const KeyPoint& b) { return a.score > b.score; });
    // With a smaller output the weakest keypoints fall away, because the sort has already run.
    const int32_t n = std::min<int32_t>(detector.count, static_cast<int32_t>(output.size()));
    std::copy(begin, begin + n, output.begin());
    return n;
}

} // namespace zm::ar
