#include "ar/engine/FernsClassifier.h"

#include "ar/engine/ARPyramid.h"
#include "ar/engine/ARRandom.h"
#include "ar/engine/tests/ArTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zm::ar {
namespace {

using testing::makeGray;

// A classifier of one fern with the given tests (dx1, dy1, dx2, dy2 each) and a pyramid of a 9 x 9 image
// with border 2, whose classification level the test writes directly.
struct OneFern {
    explicit OneFern(int32_t classes, const std::vector<std::array<int32_t, 4>>& tests) {
        classifier = fernsClassifierAllocate(classes, 1, static_cast<int32_t>(tests.size()));
        for (size_t t = 0; t < tests.size(); ++t) {
            classifier->dx1[t] = tests[t][0];
            classifier->dy1[t] = tests[t][1];
            classifier->dx2[t] = tests[t][2];
            classifier->dy2[t] = tests[t][3];
        }
        fernsClassifierUpdateOffsets(*classifier);
        pyramid = pyrCreate(kARPyramid7, 2, 1, 0);
        EXPECT_TRUE(pyrSetImage(*pyramid, *makeGray(9, 9, 100)));
    }
    ARImage& level() { return *pyramid->levels[3]; }
    // (x, y) in border-free coordinates.
    void set(int32_t x, int32_t y, uint8_t value) { level().row(y + 2)[x + 2] = value; }
    std::optional<int32_t> leaf(int32_t x, int32_t y) {
        int32_t leaves[1] = {-1};
        if (!fernsComputeLeaves(*classifier, *pyramid, x, y, 3, leaves))
            return std::nullopt;
        return leaves[0];
    }

    std::unique_ptr<FernsClassifier> classifier;
    std::unique_ptr<ARPyramid> pyramid;
};

TEST(FernsClassifierTest, ATestSetsItsBitWhenTheFirstPixelIsStrictlyDarker) {
    OneFern fern(1, {{-1, 0, 1, 0}});
    fern.set(3, 4, 10);
    fern.set(5, 4, 20);
    EXPECT_EQ(fern.leaf(4, 4), 1);
    fern.set(5, 4, 10);
    EXPECT_EQ(fern.leaf(4, 4), 0); // equal pixels
    fern.set(5, 4, 5);
    EXPECT_EQ(fern.leaf(4, 4), 0);
}

TEST(FernsClassifierTest, TheFirstTestIsTheMostSignificantBit) {
    OneFern fern(1, {{0, -1, 0, 1}, {-1, 0, 1, 0}, {0, 0, 1, 1}});
    fern.set(4, 3, 10); // above darker than below: 1
    fern.set(4, 5, 50);
    fern.set(3, 4, 90); // left brighter than right: 0
    fern.set(5, 4, 20);
    fern.set(4, 4, 30); // centre darker than lower right: 1
    fern.set(5, 5, 60);
    EXPECT_EQ(fern.leaf(4, 4), 0b101);
}

TEST(FernsClassifierTest, APatchMustFitTheLargestOffsetInsideTheLevel) {
    OneFern fern(1, {{-2, 0, 1, 1}});
    ASSERT_EQ(fern.classifier->largestOffset, 2);
    // Level coordinates are border-free ones plus 2; the level is 13 wide.
    EXPECT_FALSE(fern.leaf(-1, 4)); // x = M - 1
    EXPECT_TRUE(fern.leaf(0, 4));   // x = M
    EXPECT_TRUE(fern.leaf(8, 4));   // x = 10 = width - M - 1
    EXPECT_FALSE(fern.leaf(9, 4));
    EXPECT_FALSE(fern.leaf(4, -1));
    EXPECT_FALSE(fern.leaf(4, 9));
}

TEST(FernsClassifierTest, RandomTestsStayInTheirRangesAndRepeatWithTheSameSeed) {
    ARSeededRandom a(9), b(9);
    auto first = createFernsClassifier(5, 4, 6, -16, 16, -8, 8, a);
    auto second = createFernsClassifier(5, 4, 6, -16, 16, -8, 8, b);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->dx1, second->dx1);
    EXPECT_EQ(first->dy2, second->dy2);
    for (size_t i = 0; i < first->dx1.size(); ++i) {
        EXPECT_LE(std::abs(first->dx1[i]), 16);
        EXPECT_LE(std::abs(first->dy1[i]), 8);
        EXPECT_LE(std::abs(first->dx2[i]), 16);
        EXPECT_LE(std::abs(first->dy2[i]), 8);
        EXPECT_EQ(first->reserved1[i], 0);
    }
    EXPECT_EQ(first->bufferSize, 5 * 4 * 64);
    EXPECT_FALSE(createFernsClassifier(0, 4, 6, -1, 1, -1, 1, a));
    EXPECT_FALSE(createFernsClassifier(5, 4, 40, -1, 1, -1, 1, a));
}

TEST(FernsClassifierTest, SamplesCountInTheFernMajorTable) {
    auto c = fernsClassifierAllocate(3, 2, 2);
    fernsClassifierReset(*c, 1);
    const int32_t leaves[2] = {2, 3};
    fernsClassifierAddSample(*c, 1, leaves);
    fernsClassifierAddSample(*c, 1, leaves);
    EXPECT_EQ(c->classCounts, (std::vector<int32_t>{0, 2, 0}));
    // fern f, leaf l, class k at f * (K * L) + l * K + k
    EXPECT_EQ(c->leafCounts[0 * 12 + 2 * 3 + 1], 3);
    EXPECT_EQ(c->leafCounts[1 * 12 + 3 * 3 + 1], 3);
    int32_t total = 0;
    for (int16_t v : c->leafCounts)
        total += v;
    EXPECT_EQ(total, 24 + 4);
    // Counts saturate instead of wrapping.
    c->leafCounts[c->entry(0, 2, 1)] = 32767;
    fernsClassifierAddSample(*c, 1, leaves);
    EXPECT_EQ(c->leafCounts[c->entry(0, 2, 1)], 32767);
}

TEST(FernsClassifierTest, EqualCountsGiveZeroLogProbabilities) {
    auto c = fernsClassifierAllocate(4, 2, 3);
    fernsClassifierReset(*c, 1);
    std::fill(c->classCounts.begin(), c->classCounts.end(), 5);
    fernsClassifierComputeProbabilities(*c);
    for (float v : c->logProbabilities)
        ASSERT_NEAR(v, 0.0f, 1e-6f);
}

TEST(FernsClassifierTest, ASampleFavoursTheLeavesItReachedAndAnUntrainedClassStaysFinite) {
    auto c = fernsClassifierAllocate(2, 1, 2);
    fernsClassifierReset(*c, 1);
    const int32_t leaves[1] = {3};
    fernsClassifierAddSample(*c, 0, leaves); // class 1 gets no sample
    fernsClassifierComputeProbabilities(*c);
    for (float v : c->logProbabilities)
        ASSERT_TRUE(std::isfinite(v));
    for (int32_t l = 0; l < 3; ++l)
        EXPECT_GT(c->logProbabilities[c->entry(0, 3, 0)], c->logProbabilities[c->entry(0, l, 0)]);
    // Worked out: class 0 has n = (1, 1, 1, 2), class 1 uniform 1/4; leaf 3: (2/5) / ((2 + 1/4) / 6).
    EXPECT_NEAR(c->logProbabilities[c->entry(0, 3, 0)], std::log((2.0 / 5.0) / (2.25 / 6.0)), 1e-6);
}

// Classification of a keypoint at (4, 4) of a OneFern whose single test gives leaf 0.
struct Classified {
    int32_t index;
    float score;
};

Classified classifyWith(const std::vector<float>& leaf0Row, const std::vector<int32_t>& classCounts) {
    OneFern fern(static_cast<int32_t>(classCounts.size()), {{-1, 0, 1, 0}});
    fern.classifier->classCounts = classCounts;
    std::copy(leaf0Row.begin(), leaf0Row.end(), fern.classifier->logProbabilities.begin());
    KeyPoint k;
    k.u = 3.6f; // rounds to 4
    k.v = 4.4f;
    fernsClassifierClassify(*fern.classifier, *fern.pyramid, k);
    return {k.index, k.classScore};
}

TEST(FernsClassifierTest, ClassificationTakesTheFirstOfEqualBestsAndSkipsUntrainedClasses) {
    struct Case {
        std::vector<float> row;
        std::vector<int32_t> counts;
        int32_t index;
        float score;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.1f}, {1, 1, 1}, 0, 0.5f}, // tie: lower class wins
        {{0.5f, 0.7f, 0.7f}, {1, 1, 1}, 1, 0.7f}, // a later class must be strictly greater
        {{0.5f, 9.0f, 0.2f}, {1, 0, 1}, 0, 0.5f}, // an untrained class never wins
        {{-3.0f, -2.0f}, {1, 1}, 1, -2.0f},
        {{1.0f, 2.0f}, {0, 0}, -1, -100000.0f}, // nothing trained: no class
    };
    for (const Case& c : cases) {
        const Classified got = classifyWith(c.row, c.counts);
        EXPECT_EQ(got.index, c.index);
        EXPECT_FLOAT_EQ(got.score, c.score);
    }
}

TEST(FernsClassifierTest, KeypointsTooCloseToTheEdgeAreNotClassified) {
    OneFern fern(1, {{-3, 0, 3, 0}});
    fern.classifier->classCounts = {1};
    KeyPoint k;
    k.u = 0.2f; // level x 2 < M = 3
    k.v = 4.0f;
    fernsClassifierClassify(*fern.classifier, *fern.pyramid, k);
    EXPECT_EQ(k.index, -1);
    EXPECT_FLOAT_EQ(k.classScore, -100000.0f);
}

TEST(FernsClassifierTest, FernsUsedLimitsTheSummedRows) {
    auto c = fernsClassifierAllocate(2, 2, 1);
    c->classCounts = {1, 1};
    // Leaf 0 of fern 0 favours class 0 a little, fern 1 favours class 1 a lot.
    c->logProbabilities[c->entry(0, 0, 0)] = 1.0f;
    c->logProbabilities[c->entry(1, 0, 1)] = 5.0f;
    fernsClassifierUpdateOffsets(*c); // all tests (0, 0) vs (0, 0): leaf 0
    auto pyramid = pyrCreate(kARPyramid7, 0, 1, 0);
    ASSERT_TRUE(pyrSetImage(*pyramid, *makeGray(9, 9, 1)));
    KeyPoint k;
    k.u = k.v = 4;
    fernsClassifierClassify(*c, *pyramid, k);
    EXPECT_EQ(k.index, 1);
    c->fernsUsed = 1;
    fernsClassifierClassify(*c, *pyramid, k);
    EXPECT_EQ(k.index, 0);
    EXPECT_FLOAT_EQ(k.classScore, 1.0f);
}

} // namespace
} // namespace zm::ar
