/*
 * Learns which class the patch around a keypoint belongs to, from counts of simple pixel
 * comparisons, and looks it up again. The offsets are set first, then samples pass through
 * fernsComputeLeaves and fernsClassifierAddSample, and fernsClassifierComputeProbabilities turns
 * the counts into the table that fernsClassifierClassify sums. New counts do not reach that table
 * until it is computed again. The offset cache, accumulator and leaf work space live in the
 * classifier, so even classification writes to it and one object cannot serve two threads at once.
 */
#include "ar/engine/FernsClassifier.h"

#include "ar/engine/ARPyramid.h"
#include "ar/engine/ARRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zm::ar {

namespace {

constexpr float kNoClassScore = -100000.0f;
// The smallest ratio a table entry represents; keeps entries finite when a count is 0.
constexpr double kSmallestRatio = 1e-30;

// Both ends are included: -3 to 3 gives a span of 7, and a remainder of 6 yields 3. An empty range
// returns the minimum without drawing, so it does not advance the random sequence.
int32_t drawOffset(ARRandom& random, int32_t minimum, int32_t maximum) {
    const int32_t span = maximum - minimum + 1;
    return span > 0 ? minimum + random.next() % span : minimum;
}

} // namespace

int64_t fernsBufferSize(int32_t classes, int32_t ferns, int32_t tests) {
    // The cap on tests also keeps the shift below within range.
    if (classes <= 0 || ferns <= 0 || tests <= 0 || tests > FernsClassifier::kMaximumTestsPerFern)
        return -1;
    // The factors come from files: every product is checked, not just the last.
    int64_t size = 0;
    if (__builtin_mul_overflow(static_cast<int64_t>(classes), static_cast<int64_t>(ferns), &size) ||
        __builtin_mul_overflow(size, int64_t{1} << tests, &size)) {
        return -1;
    }
    // The size is later stored in the int32 bufferSize, hence the tighter limit than int64.
    return size <= std::numeric_limits<int32_t>::max() ? size : -1;
}

std::unique_ptr<FernsClassifier> fernsClassifierAllocate(int32_t classes, int32_t ferns, int32_t tests) {
    const int64_t size = fernsBufferSize(classes, ferns, tests);
    if (size < 0)
        return nullptr;
    auto c = std::make_unique<FernsClassifier>();
    c->numberOfClasses = classes;
    c->numberOfFerns = ferns;
    c->numberOfTestsPerFern = tests;
    c->leavesPerFern = 1 << tests;
    c->bufferSize = static_cast<int32_t>(size);
    const size_t n = static_cast<size_t>(ferns) * static_cast<size_t>(tests);
    // With all offsets 0 each test compares a pixel with itself, so every fern yields leaf 0 until
    // real offsets are filled in and fernsClassifierUpdateOffsets is called.
    for (auto* array : {&c->dx1, &c->dy1, &c->reserved1, &c->dx2, &c->dy2, &c->reserved2})
        array->assign(n, 0);
    // This start value has to match the default of the prior field.
    c->leafCounts.assign(static_cast<size_t>(size), 1);
    c->logProbabilities.assign(static_cast<size_t>(size), 0.0f);
    c->classCounts.assign(static_cast<size_t>(classes), 0);
    c->accumulator.assign(static_cast<size_t>(classes), 0.0f);
    c->leaves.assign(static_cast<size_t>(ferns), 0);
    return c;
}

std::unique_ptr<FernsClassifier> createFernsClassifier(int32_t classes, int32_t ferns, int32_t tests,
                                                       int32_t dxMin, int32_t dxMax, int32_t dyMin,
                                                       int32_t dyMax, ARRandom& random) {
    auto c = fernsClassifierAllocate(classes, ferns, tests);
    if (!c)
        return nullptr;
    // The drawing order decides which tests a given random state produces; swapping these lines
    // changes the classifier.
    for (size_t i = 0; i < c->dx1.size(); ++i) {
        c->dx1[i] = drawOffset(random, dxMin, dxMax);
        c->dy1[i] = drawOffset(random, dyMin, dyMax);
        c->dx2[i] = drawOffset(random, dxMin, dxMax);
        c->dy2[i] = drawOffset(random, dyMin, dyMax);
    }
    fernsClassifierUpdateOffsets(*c);
    return c;
}

// Has to run after any change to the offset arrays, because fernsComputeLeaves relies on
// largestOffset for its bounds check and on the cache for its pixel addresses. Offsets of -7 and 5
// give a largest offset of 7. An emptied slot has width -1, which matches no level and so forces a
// rebuild.
void fernsClassifierUpdateOffsets(FernsClassifier& classifier) {
    int32_t m = 0;
    for (const auto* array : {&classifier.dx1, &classifier.dy1, &classifier.dx2, &classifier.dy2}) {
        for (int32_t d : *array)
            m = std::max(m, std::abs(d));
    }
    classifier.largestOffset = m;
    for (auto& slot : classifier.offsetCache)
        slot = FernsClassifier::OffsetCache{};
}

// The clamped prior is the one remembered: 40000 is stored as 32767. The log-probabilities keep
// their old values until they are recomputed.
void fernsClassifierReset(FernsClassifier& classifier, int32_t prior) {
    const int16_t value =
        static_cast<int16_t>(std::clamp<int32_t>(prior, 0, std::numeric_limits<int16_t>::max()));
    std::fill(classifier.leafCounts.begin(), classifier.leafCounts.end(), value);
    std::fill(classifier.classCounts.begin(), classifier.classCounts.end(), 0);
    classifier.prior = value;
}

bool fernsComputeLeaves(FernsClassifier& classifier, const ARPyramid& pyramid, int32_t x, int32_t y,
                        int32_t levelIndex, std::span<int32_t> leaves) {
    // Four consecutive level indices share an octave, and with it a cache slot: 0 to 3 use slot 0,
    // 4 to 7 use slot 1.
    const int32_t octave = levelIndex / 4;
    const ARImage* level = pyramid.level(levelIndex);
    if (!level || octave >= FernsClassifier::kOctaveSlots ||
        leaves.size() < static_cast<size_t>(classifier.numberOfFerns)) {
        return false;
    }
    const int32_t tests = classifier.numberOfTestsPerFern;
    const size_t n = static_cast<size_t>(classifier.numberOfFerns) * static_cast<size_t>(tests);
    FernsClassifier::OffsetCache& slot = classifier.offsetCache[static_cast<size_t>(octave)];
    if (slot.width != level->width || slot.height != level->height) {
        slot.offsets.resize(2 * n);
        for (size_t i = 0; i < n; ++i) {
            slot.offsets[2 * i] = classifier.dx1[i] + classifier.dy1[i] * level->rowStride;
            slot.offsets[2 * i + 1] = classifier.dx2[i] + classifier.dy2[i] * level->rowStride;
        }
        slot.width = level->width;
        slot.height = level->height;
    }
    // The border shrinks by half per octave: a total border of 32 adds 8 at octave 2.
    x += pyramid.totalBorder >> octave;
    y += pyramid.totalBorder >> octave;
    const int32_t m = classifier.largestOffset;
    // Every test pixel lies within m of the centre on both axes, so this one check covers all
    // reads below. With m = 7 and width 100, x may run from 7 to 92, and 92 + 7 is the last
    // column.
    if (m > x || m > y || x >= level->width - m || y >= level->height - m)
        return false;
    const uint8_t* centre = level->row(y) + x;
    const int32_t* offset = slot.offsets.data();
    for (int32_t f = 0; f < classifier.numberOfFerns; ++f) {
        int32_t leaf = 0;
        for (int32_t t = 0; t < tests; ++t, offset += 2) {
            // The first test ends up as the highest bit: results 1, 0, 1 give leaf 5. Equal pixels
            // count as 0.
            leaf = (leaf << 1) + (centre[offset[0]] < centre[offset[1]] ? 1 : 0);
        }
        leaves[static_cast<size_t>(f)] = leaf;
    }
    return true;
}

// An unknown class or too short a leaf list is ignored. The leaf values themselves are not checked
// and must lie in 0 to L - 1, as fernsComputeLeaves produces them.
void fernsClassifierAddSample(FernsClassifier& classifier, int32_t cls, std::span<const int32_t> leaves) {
    if (cls < 0 || cls >= classifier.numberOfClasses ||
        leaves.size() < static_cast<size_t>(classifier.numberOfFerns)) {
        return;
    }
    if (classifier.classCounts[static_cast<size_t>(cls)] < std::numeric_limits<int32_t>::max()) {
        ++classifier.classCounts[static_cast<size_t>(cls)];
    }
    for (int32_t f = 0; f < classifier.numberOfFerns; ++f) {
        int16_t& count = classifier.leafCounts[classifier.entry(f, leaves[static_cast<size_t>(f)], cls)];
        if (count < std::numeric_limits<int16_t>::max())
            ++count;
    }
}

// Each entry is log(P(leaf | class) / P(leaf)), worked out per fern. Example with two leaves,
// prior 1 and two classes of 8 samples, each falling wholly in its own leaf: counts 9 and 1 become
// 1.125 and 0.125, the class total is 1.25 and the leaf share 0.5. The ratio is 1.8 (log 0.588)
// for the matching class and 0.2 (log -1.609) for the other.
void fernsClassifierComputeProbabilities(FernsClassifier& c) {
    const int32_t K = c.numberOfClasses;
    const int32_t L = c.leavesPerFern;
    c.logProbabilities.resize(static_cast<size_t>(c.bufferSize));
    std::vector<double> normalised(static_cast<size_t>(K) * static_cast<size_t>(L));
    std::vector<double> leafTotals(static_cast<size_t>(L));
    std::vector<double> classTotals(static_cast<size_t>(K));
    for (int32_t f = 0; f < c.numberOfFerns; ++f) {
        double total = 0;
        std::fill(leafTotals.begin(), leafTotals.end(), 0.0);
        std::fill(classTotals.begin(), classTotals.end(), 0.0);
        for (int32_t l = 0; l < L; ++l) {
            for (int32_t k = 0; k < K; ++k) {
                const int32_t samples = c.classCounts[static_cast<size_t>(k)];
                // A class without samples has no leaf statistics: give it the uniform distribution.
                const double n = samples > 0 ? static_cast<double>(c.leafCounts[c.entry(f, l, k)]) / samples
                                             : 1.0 / static_cast<double>(L);
                normalised[static_cast<size_t>(l) * K + k] = n;
                leafTotals[static_cast<size_t>(l)] += n;
                // Leaf counts include the prior but class counts do not, so these shares can add
                // up to more than 1; dividing by this total corrects that.
                classTotals[static_cast<size_t>(k)] += n;
                total += n;
            }
        }
        for (int32_t l = 0; l < L; ++l) {
            const double p = leafTotals[static_cast<size_t>(l)] / total;
            for (int32_t k = 0; k < K; ++k) {
                const double ratio =
                    normalised[static_cast<size_t>(l) * K + k] / classTotals[static_cast<size_t>(k)] / p;
                // Written so that a NaN ratio (every count 0) also takes the floor.
                c.logProbabilities[c.entry(f, l, k)] =
                    static_cast<float>(std::log(ratio > kSmallestRatio ? ratio : kSmallestRatio));
            }
        }
    }
}

void fernsClassifierClassify(FernsClassifier& c, const ARPyramid& pyramid, KeyPoint& keypoint) {
    // Set before anything can fail, so each early return leaves the keypoint marked as having no
    // class.
    keypoint.index = -1;
    keypoint.classScore = kNoClassScore;
    const int32_t K = c.numberOfClasses;
    std::fill(c.accumulator.begin(), c.accumulator.end(), 0.0f);
    const int32_t x = static_cast<int32_t>(keypoint.u + 0.5f);
    const int32_t y = static_cast<int32_t>(keypoint.v + 0.5f);
    const int32_t scale = static_cast<int32_t>(keypoint.scale);
    if (scale < 0 || !fernsComputeLeaves(c, pyramid, x, y, pyrLevelIndex(pyramid, scale), c.leaves))
        return;
    // Any value outside 1 to F means all ferns. The score is a plain sum, so scores compare only
    // between runs using the same number of ferns.
    const int32_t used = c.fernsUsed >= 1 && c.fernsUsed <= c.numberOfFerns ? c.fernsUsed : c.numberOfFerns;
    float* acc = c.accumulator.data();
    for (int32_t f = 0; f < used; ++f) {
        // The class is the innermost index, so the K values of one leaf lie side by side.
        const float* row = c.logProbabilities.data() + c.entry(f, c.leaves[static_cast<size_t>(f)], 0);
        for (int32_t k = 0; k < K; ++k)
            acc[k] += row[k];
    }
    int32_t best = -1;
    for (int32_t k = 0; k < K; ++k) {
        if (c.classCounts[static_cast<size_t>(k)] <= 0)
            continue; // a class never trained never wins
        // The first candidate must not be NaN. After that the strict comparison rejects NaN and
        // lets the lowest class index win a tie.
        if (best < 0 ? !std::isnan(acc[k]) : acc[k] > acc[best])
            best = k;
    }
    if (best < 0)
        return;
    keypoint.index = best;
    keypoint.classScore = acc[best];
}

} // namespace zm::ar
