#pragma once
// The random-ferns classifier: per fern a fixed list of pixel comparisons around a keypoint gives a leaf;
// every leaf holds per class a training count and a log-probability ratio; classification adds the
// ratios of the reached leaves and takes the best class.
//
// Tables are fern-major: the entry of fern f, leaf l and class c is at f * (K * L) + l * K + c.

#include "ar/engine/KeyPoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zm::ar {

class ARRandom;
struct ARPyramid;

struct FernsClassifier {
    static constexpr int32_t kOctaveSlots = 10;
    static constexpr int32_t kMaximumTestsPerFern = 20;

    int32_t numberOfClasses = 0;      // K
    int32_t numberOfFerns = 0;        // F
    int32_t numberOfTestsPerFern = 0; // T
    int32_t leavesPerFern = 0;        // L = 2^T
    // F * T entries each, entry f * T + t for test t of fern f; the reserved arrays hold zeros.
    std::vector<int32_t> dx1, dy1, reserved1, dx2, dy2, reserved2;
    int32_t largestOffset = 0; // M

    struct OffsetCache {
        int32_t width = -1;
        int32_t height = -1;
        std::vector<int32_t> offsets; // per test: dx1 + dy1 * stride, dx2 + dy2 * stride
    };
    std::array<OffsetCache, kOctaveSlots> offsetCache;

    std::vector<int16_t> leafCounts;     // K * F * L
    std::vector<float> logProbabilities; // K * F * L
    std::vector<int32_t> classCounts;    // K
    int32_t prior = 1;
    int32_t fernsUsed = -1;         // -1: all
    std::vector<float> accumulator; // K
    std::vector<int32_t> leaves;    // F, work space of classification
    int32_t bufferSize = 0;         // K * F * L
    bool ready = false;

    size_t entry(int32_t fern, int32_t leaf, int32_t cls) const {
        return static_cast<size_t>(fern) * static_cast<size_t>(numberOfClasses) *
                   static_cast<size_t>(leavesPerFern) +
               static_cast<size_t>(leaf) * static_cast<size_t>(numberOfClasses) + static_cast<size_t>(cls);
    }
};

// K * F * 2^T, or -1 when the shape is not allowed (non-positive counts, T above the maximum, or more
// than 2^31 - 1 entries).
int64_t fernsBufferSize(int32_t classes, int32_t ferns, int32_t tests);

// A classifier of that shape with zero tests, leaf counts at the prior 1 and class counts 0; none for a
// shape fernsBufferSize refuses.
std::unique_ptr<FernsClassifier> fernsClassifierAllocate(int32_t classes, int32_t ferns, int32_t tests);
// A classifier with random tests drawn in the given ranges, tables allocated (leaf counts at the prior
// 1, class counts 0). None for a shape fernsBufferSize refuses.
std::unique_ptr<FernsClassifier> createFernsClassifier(int32_t classes, int32_t ferns, int32_t tests,
                                                       int32_t dxMin, int32_t dxMax, int32_t dyMin,
                                                       int32_t dyMax, ARRandom& random);
// Recomputes the largest offset from the four offset arrays and forgets cached offsets.
void fernsClassifierUpdateOffsets(FernsClassifier& classifier);
void fernsClassifierReset(FernsClassifier& classifier, int32_t prior);
// The leaf of every fern for the point (x, y) in border-free octave coordinates of the level, into
// `leaves` (F entries); false when the patch does not fit in the level or the level is absent.
bool fernsComputeLeaves(FernsClassifier& classifier, const ARPyramid& pyramid, int32_t x, int32_t y,
                        int32_t levelIndex, std::span<int32_t> leaves);
// One training sample of class `cls` reaching `leaves` (counts saturate at the int16 maximum).
void fernsClassifierAddSample(FernsClassifier& classifier, int32_t cls, std::span<const int32_t> leaves);
// Log-probabilities from the counts. A class without samples gets a uniform leaf distribution (finite
// entries) and is never chosen by classification.
void fernsClassifierComputeProbabilities(FernsClassifier& classifier);
// Writes the keypoint's class (or -1) and its class score (or -100000).
void fernsClassifierClassify(FernsClassifier& classifier, const ARPyramid& pyramid, KeyPoint& keypoint);

} // namespace zm::ar
