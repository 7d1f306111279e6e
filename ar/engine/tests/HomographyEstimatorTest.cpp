/*
 * Tests the robust fit of a homography to point pairs, both as a whole and through its separate
 * steps. `pairs` fills an estimator with matches made from `kTruth` plus random outliers, and the
 * estimate is compared with that matrix by entries or by projected points. `ScriptedRandom` fixes
 * which pairs the first sample takes, which makes iteration counts and the effect of the refit
 * predictable. The remaining tests call the plausibility, inlier and iteration-bound functions
 * directly with values on either side of their limits.
 */
#include "ar/engine/HomographyEstimator.h"

#include "ar/engine/ARRandom.h"
#include "ar/engine/tests/ArTestImages.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace zm::ar {
namespace {

using testing::makeHomography;
using testing::project;

// Row-major with a last entry of 1, the scale in which estimates are returned, so entries can be
// compared directly. The model origin maps to (40, 25).
const std::array<float, 9> kTruth = {1.1f, 0.15f, 40.0f, -0.1f, 0.9f, 25.0f, 0.0004f, 0.0002f, 1.0f};

// Draws the scripted values first, then those of a seeded generator.
class ScriptedRandom final : public ARRandom {
  public:
    // Script values serve as pair indexes for the first sample, so they should be distinct and
    // below the number of pairs.
    explicit ScriptedRandom(std::deque<int32_t> script) : m_script(std::move(script)) {}
    int32_t next() override {
        if (m_script.empty())
            return m_rest.next();
        const int32_t v = m_script.front();
        m_script.pop_front();
        return v;
    }

  private:
    std::deque<int32_t> m_script;
    // The fixed seed makes the samples after the script the same in each run.
    ARSeededRandom m_rest{5};
};

// Pairs model -> frame under kTruth at grid positions, then `outliers` pairs sent somewhere else.
HomographyEstimator pairs(int32_t consistent, int32_t outliers, float noise = 0.0f, uint32_t seed = 1) {
    HomographyEstimator e = homoCreate();
    // Capacity comes first, since adding a pair to a full estimator fails.
    homoSetCapacity(e, consistent + outliers);
    const ARMat truth = makeHomography(kTruth);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-noise, noise);
    std::uniform_real_distribution<float> anywhere(0, 300);
    for (int32_t i = 0; i < consistent; ++i) {
        // Spread over 200 x 150 without three in a row among the first few.
        const float x = 10.0f + static_cast<float>((i * 53) % 200);
        // The steps 53 and 97 share no factor with 200 and 150, so positions do not repeat within
        // the counts used here. The first four are (10, 15), (63, 112), (116, 59) and (169, 156).
        const float y = 15.0f + static_cast<float>((i * 97) % 150);
        double u = 0, v = 0;
        project(truth, x, y, u, v);
        EXPECT_TRUE(homoAddCorrespondence(e, x, y, static_cast<float>(u) + jitter(rng),
                                          static_cast<float>(v) + jitter(rng), 1.0f));
    }
    // Outliers are appended last, so an index below `consistent` is always a matching pair. The
    // scripts in the tests rely on this order.
    for (int32_t i = 0; i < outliers; ++i) {
        EXPECT_TRUE(
            homoAddCorrespondence(e, anywhere(rng), anywhere(rng), anywhere(rng), anywhere(rng), 1.0f));
    }
    return e;
}

// Compares projected points, not matrix entries, so `tolerance` is in frame pixels.
void expectNearTruth(const ARMat& h, double tolerance) {
    const ARMat truth = makeHomography(kTruth);
    for (float x : {20.0f, 190.0f}) { // inside the spread of the pairs
        for (float y : {25.0f, 155.0f}) {
            double eu = 0, ev = 0, u = 0, v = 0;
            project(truth, x, y, eu, ev);
            project(h, x, y, u, v);
            EXPECT_NEAR(u, eu, tolerance);
            EXPECT_NEAR(v, ev, tolerance);
        }
    }
}

// A homography has eight degrees of freedom and a pair fixes two, so four pairs are the minimum.
TEST(HomographyEstimatorTest, FewerThanFourPairsGiveNothing) {
    HomographyEstimator e = pairs(3, 0);
    ARMat h = arMatCreate(3, 3);
    ARSeededRandom random;
    EXPECT_EQ(homoEstimate(e, h, 10.0f, 1500, 0.99f, random), 0);
}

TEST(HomographyEstimatorTest, FourExactPairsGiveTheExactHomography) {
    HomographyEstimator e = pairs(4, 0);
    ARMat h = arMatCreate(3, 3);
    ARSeededRandom random;
    EXPECT_EQ(homoEstimate(e, h, 10.0f, 1500, 0.99f, random), 4);
    EXPECT_EQ(h.at(2, 2), 1.0f);
    expectNearTruth(h, 0.05);
}

TEST(HomographyEstimatorTest, TwentyConsistentPairsAmongOutliersGiveTwentyAndTheHomography) {
    for (int32_t outliers : {0, 15}) {
        HomographyEstimator e = pairs(20, outliers);
        ARMat h = arMatCreate(3, 3);
        ARSeededRandom random(outliers + 1);
        EXPECT_EQ(homoEstimate(e, h, 10.0f, 1500, 0.99f, random), 20) << outliers << " outliers";
        EXPECT_EQ(h.at(2, 2), 1.0f);
        // Entries run from 0.0002 to 40, so the tolerance follows each one: about 0.04 for the
        // shift of 40 and 1.2e-6 for 0.0002.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(h.data[i], kTruth[i], std::abs(kTruth[i]) * 1e-3 + 1e-6) << i;
    }
}

TEST(HomographyEstimatorTest, PlausibilityRules) {
    struct Case {
        const char* name;
        std::array<float, 9> h;
        bool valid;
    };
    // The terms 0.0011 and 0.0015 have a length of about 0.00186 and pass, though their sum of
    // 0.0026 exceeds 0.002. The NaN case matters because comparisons with NaN are false, so a
    // check written as "reject if too large" would let it through.
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, true},
        {"mirror", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, false},
        {"scale 4 is the limit", {4, 0, 0, 0, 1, 0, 0, 0, 1}, true},
        {"scale 5 along x", {5, 0, 0, 0, 1, 0, 0, 0, 1}, false},
        {"scale 5 along y", {1, 0, 0, 0, 5, 0, 0, 0, 1}, false},
        {"shrunk below 0.1", {0.05f, 0, 0, 0, 1, 0, 0, 0, 1}, false},
        {"perspective below 0.002", {1, 0, 0, 0, 1, 0, 0.0011f, 0.0015f, 1}, true},
        {"perspective 0.003", {1, 0, 0, 0, 1, 0, 0.003f, 0, 1}, false},
        {"not a number", {std::nanf(""), 0, 0, 0, 1, 0, 0, 0, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(homoIsValid(makeHomography(c.h)), c.valid) << c.name;
}

// The first pair gives 9.9 squared = 98.01, below 100; the second gives exactly 100 and is out.
// The second also proves the rounding: against the unrounded 10.4 it would be 9.6 away and count.
// The mask keeps the order in which pairs were added.
TEST(HomographyEstimatorTest, InliersAreCountedOnRoundedProjectionsUnderTheSquaredThreshold) {
    HomographyEstimator e = homoCreate();
    homoSetCapacity(e, 3);
    const ARMat shift = makeHomography({1, 0, 0.4f, 0, 1, 0, 0, 0, 1});
    ASSERT_TRUE(homoAddCorrespondence(e, 10, 10, 19.9f, 10, 1)); // projects to 10 (10.4 rounded): 9.9 away
    ASSERT_TRUE(homoAddCorrespondence(e, 10, 10, 20.0f, 10, 1)); // exactly 10 away: not below the threshold
    ASSERT_TRUE(homoAddCorrespondence(e, 10, 10, 10.0f, 10, 1));
    EXPECT_FALSE(homoAddCorrespondence(e, 1, 1, 1, 1, 1)); // full
    std::vector<uint8_t> mask;
    EXPECT_EQ(homoCountInliers(e, shift, mask, 10.0f), 2);
    EXPECT_EQ(mask, (std::vector<uint8_t>{1, 0, 1}));
}

TEST(HomographyEstimatorTest, AGoodSampleShrinksTheIterationLimit) {
    // The bound is log(1 - 0.99) / log(1 - (20 / 40)^4) = -4.605 / -0.0645, about 71.4. It can
    // lower the limit passed in but not raise it, hence 50 in the next line. When all pairs agree,
    // no further sample is needed.
    EXPECT_EQ(homoIterationBound(1500, 20, 40, 0.99f), 71);
    EXPECT_EQ(homoIterationBound(50, 20, 40, 0.99f), 50);
    EXPECT_EQ(homoIterationBound(1500, 40, 40, 0.99f), 0);
    EXPECT_EQ(homoIterationBound(1500, 1, 1000, 0.99f), 1500); // a bound beyond any int stays the limit

    // The first sample takes four consistent pairs: half of the pairs agree, so at most 71 samples run.
    HomographyEstimator e = pairs(20, 20);
    ARMat h = arMatCreate(3, 3);
    ScriptedRandom random({0, 5, 11, 17});
    EXPECT_EQ(homoEstimate(e, h, 10.0f, 1500, 0.99f, random), 20);
    EXPECT_EQ(e.iterationLimit, 71);
    EXPECT_EQ(e.iterations, 71);
}

// With 60 of 100 pairs agreeing the bound alone would still allow about 33 samples, so a count of
// one shows that the fifty-inlier rule ended the loop.
TEST(HomographyEstimatorTest, SamplingStopsOnceASampleReachesFiftyInliers) {
    HomographyEstimator e = pairs(60, 40);
    ARMat h = arMatCreate(3, 3);
    ScriptedRandom random({0, 3, 20, 41});
    EXPECT_EQ(homoEstimate(e, h, 10.0f, 1500, 0.99f, random), 60);
    EXPECT_EQ(e.iterations, 1);
}

TEST(HomographyEstimatorTest, TheRefitRecoversPairsTheSampleMissed) {
    // Noisy pairs: a sample of four close noisy pairs fits the rest poorly; the least-squares refit over
    // the inliers fits them all, and the loop repeats while it gains.
    HomographyEstimator e = pairs(36, 10, 3.0f, 4);
    ARMat h = arMatCreate(3, 3);
    ScriptedRandom random({0, 1, 6, 7});
    // A limit of one leaves just the scripted sample, so what is gained beyond its own inliers
    // comes from the refit.
    const int32_t found = homoEstimate(e, h, 10.0f, 1, 0.99f, random); // one sample only
    EXPECT_EQ(found, 36);
    expectNearTruth(h, 3.0);

    // The sample alone explained fewer pairs.
    ASSERT_TRUE(homoNormalize(e));
    // Repeats the sample step by hand with the same four indexes. Each pair takes four floats in
    // `normalisedPoints`: model x and y, then frame x and y.
    float from[8], to[8];
    const int32_t sample[4] = {0, 1, 6, 7};
    for (int i = 0; i < 4; ++i) {
        const float* p = e.normalisedPoints.data() + sample[i] * 4;
        from[2 * i] = p[0];
        from[2 * i + 1] = p[1];
        to[2 * i] = p[2];
        to[2 * i + 1] = p[3];
    }
    ARMat fromSample = arMatCreate(3, 3);
    ASSERT_TRUE(homoFromFourPoints(from, to, fromSample));
    // The fit was made in normalised coordinates, while the inlier threshold is in pixels, so the
    // matrix has to be converted back before counting.
    homoDenormalize(e, fromSample);
    ASSERT_TRUE(homoNormalizeScale(fromSample));
    std::vector<uint8_t> mask;
    EXPECT_LT(homoCountInliers(e, fromSample, mask, 10.0f), 36);
}

// Points on one line do not determine a homography, even though the identity would map all eight
// pairs correctly. The search must use up its samples and report 0 instead of accepting an
// arbitrary fit.
TEST(HomographyEstimatorTest, DegenerateSamplesDoNotStopTheSearch) {
    HomographyEstimator e = homoCreate();
    homoSetCapacity(e, 8);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(homoAddCorrespondence(e, 5.0f * i, 5.0f * i, 5.0f * i, 5.0f * i, 1));
    ARMat h = arMatCreate(3, 3);
    ARSeededRandom random;
    EXPECT_EQ(homoEstimate(e, h, 10.0f, 100, 0.99f, random), 0); // collinear: no plausible model

    // Five identical pairs have no spread at all, so there is no scale to normalise them by, and
    // the answer must again be 0.
    HomographyEstimator same = homoCreate();
    homoSetCapacity(same, 5);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(homoAddCorrespondence(same, 3, 3, 7, 7, 1));
    EXPECT_EQ(homoEstimate(same, h, 10.0f, 100, 0.99f, random), 0);
}

} // namespace
} // namespace zm::ar
