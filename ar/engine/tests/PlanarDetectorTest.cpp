/*
 * Checks planar detection from training to the final yes or no. The first tests run whole images
 * through a trained or loaded detector. The later ones fill in the detector's model points, frame
 * keypoints or matches by hand, so that matching and the decision can be tried on exact numbers.
 * Both ways share the detector's own state, which each call overwrites, so results must be read
 * before the next call. Random generators are seeded to keep the outcomes repeatable.
 */
#include "ar/engine/PlanarDetector.h"

#include "ar/engine/ARRandom.h"
#include "ar/engine/tests/ArTestImages.h"
#include "ar/engine/tests/TrainedPattern.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zm::ar {
namespace {

using namespace zm::ar::testing;

TEST(PlanarDetectorTest, FindsThePatternWarpedByAKnownHomographyWithCornersInPlace) {
    auto detector = loadTrainedDetector();
    const ARMat truth = seenThrough();
    ASSERT_TRUE(plaDetect(*detector, *frameWithPattern()));
    EXPECT_TRUE(detector->detected);
    EXPECT_GT(detector->estimator.bestCount, PlanarDetector::kMinimumInliers);
    for (int i = 0; i < 4; ++i) {
        double eu = 0, ev = 0, fu = 0, fv = 0;
        // Each pattern corner is carried into the frame by the true and by the found map, and the
        // landing points are compared. Matrix entries would not do, since a homography is defined
        // only up to a scale factor.
        project(truth, detector->cornerU[i], detector->cornerV[i], eu, ev);
        project(*detector->homography, detector->cornerU[i], detector->cornerV[i], fu, fv);
        EXPECT_NEAR(fu, eu, 3.0) << "corner " << i;
        EXPECT_NEAR(fv, ev, 3.0) << "corner " << i;
    }
    // Also in a larger frame, where the pattern sits in a corner.
    EXPECT_TRUE(plaDetect(*detector, *frameWithPattern(640, 480)));
}

TEST(PlanarDetectorTest, AnswersNoForUnrelatedBlankAndColourImages) {
    auto detector = loadTrainedDetector();
    EXPECT_FALSE(plaDetect(*detector, *unrelatedFrame()));
    EXPECT_FALSE(plaDetect(*detector, *makeGray(320, 240, 128)));
    // A flat image gives no keypoints, and the estimator's count must not keep a value from the
    // frame before.
    EXPECT_EQ(detector->frameKeyPointCount, 0);
    EXPECT_EQ(detector->estimator.count, 0);

    // A success comes first, so that detected is true and the refusal of the four-channel image
    // below has to clear it.
    ASSERT_TRUE(plaDetect(*detector, *frameWithPattern()));
    const int32_t pyramidWidth = detector->pyramid->width;
    EXPECT_FALSE(plaDetect(*detector, *arImageCreate(100, 80, 0, 4)));
    EXPECT_FALSE(detector->detected);
    EXPECT_EQ(detector->pyramid->width, pyramidWidth); // not touched

    auto empty = plaCreate();
    EXPECT_FALSE(plaDetect(*empty, *frameWithPattern())); // nothing loaded
}

TEST(PlanarDetectorTest, TrainingFillsTheDetectorFromStableViews) {
    const TrainedPattern& trained = trainedPattern();
    const PlanarDetector& d = *trained.detector;
    EXPECT_EQ(d.numberOfModelPoints, kPatternModelPoints);
    EXPECT_EQ(d.classifier->numberOfClasses, kPatternModelPoints);
    // One entry for each class, fern and leaf: 8 tests per fern give 2^8 = 256 leaves, so 60 * 8 *
    // 256 = 122880.
    EXPECT_EQ(d.classifier->bufferSize, kPatternModelPoints * 8 * 256);
    // The corners run around the pattern from the origin: (0, 0), (200, 0), (200, 160), (0, 160).
    EXPECT_EQ(d.cornerU, (std::array<float, 4>{0, 200, 200, 0}));
    EXPECT_EQ(d.cornerV, (std::array<float, 4>{0, 0, 160, 160}));
    for (int32_t i = 0; i < d.numberOfModelPoints; ++i) {
        const KeyPoint& m = d.modelPoints[static_cast<size_t>(i)];
        // The index ties a model point to its classifier class, so it has to equal the position in
        // the array.
        EXPECT_EQ(m.index, i);
        EXPECT_GE(keyPointFullU(m), 0.0f);
        EXPECT_LE(keyPointFullU(m), 200.0f);
        // A class without a single training view would have nothing learned for its model point.
        EXPECT_GT(d.classifier->classCounts[static_cast<size_t>(i)], 0);
    }
    // A trained detector detects at once, as a loaded one does.
    auto detector = plaCreate(std::make_shared<ARSeededRandom>(11));
    ASSERT_TRUE(plaLearnPattern(*detector, *trained.pattern, smallTraining(kPatternModelPoints)));
    EXPECT_EQ(detector->modelPoints[5].u, d.modelPoints[5].u); // the same seed trains the same detector
    EXPECT_TRUE(plaDetect(*detector, *frameWithPattern()));
}

TEST(PlanarDetectorTest, FewerModelPointsThanRequestedStillDetect) {
    auto detector = plaCreate(std::make_shared<ARSeededRandom>(21));
    PlanarTrainingParameters p = smallTraining(300);
    p.minimumFraction = 0.6f; // only points seen in most views
    ASSERT_TRUE(plaLearnPattern(*detector, *trainedPattern().pattern, p));
    ASSERT_LT(detector->numberOfModelPoints, 300);
    // More than ten agreeing pairs are needed for a detection, so fewer points than this would
    // make the last check pointless.
    ASSERT_GT(detector->numberOfModelPoints, 11);
    // The classifier keeps the 300 requested classes even though fewer model points were found;
    // the classes at the end stay untrained.
    EXPECT_EQ(detector->classifier->numberOfClasses, 300);
    EXPECT_EQ(detector->classifier->classCounts[299], 0);
    // The logarithm of a zero count would be minus infinity, so the untrained classes must still
    // get finite values.
    for (float v : detector->classifier->logProbabilities)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_TRUE(plaDetect(*detector, *frameWithPattern()));
}

TEST(PlanarDetectorTest, TrainingRefusesAColourPatternAndLeavesTheDetectorAlone) {
    auto detector = plaCreate();
    auto colour = arImageCreate(50, 40, 0, 3);
    EXPECT_FALSE(plaLearnPattern(*detector, *colour, smallTraining(10)));
    // The refusal has to come before anything is stored: neither a model image nor a classifier
    // may be left behind.
    EXPECT_FALSE(detector->modelImage);
    EXPECT_FALSE(detector->classifier);
    PlanarTrainingParameters noDetectionLevel = smallTraining(10);
    noDetectionLevel.yapeRadius = kARPyramid5;
    EXPECT_FALSE(plaLearnPattern(*detector, *makeGray(50, 40), noDetectionLevel));
}

// Two model points; a one-test fern whose leaf 1 (left darker than right) favours class 0 strongly and
// leaf 0 weakly; class 1 always scores lower.
struct MatchingFixture {
    MatchingFixture() {
        detector = plaCreate();
        PlanarDetectorModel model;
        model.patchSize = 8;
        model.yapeRadius = kARPyramid7;
        model.numberOfOctaves = 1;
        model.modelPoints.resize(2);
        model.modelPoints[1].index = 1;
        model.modelPoints[0].index = 0;
        model.classifier = fernsClassifierAllocate(2, 1, 1);
        FernsClassifier& c = *model.classifier;
        // The single test compares the pixel one to the left of the keypoint with the pixel one to
        // the right.
        c.dx1 = {-1};
        c.dx2 = {1};
        // The offsets depend on dx1 and dx2, so they are renewed after those are set.
        fernsClassifierUpdateOffsets(c);
        c.classCounts = {1, 1};
        // Scores are grouped by leaf, then by class: leaf 0 gives 1.0 and 0.5, leaf 1 gives 2.0
        // and 0.5.
        c.logProbabilities = {1.0f, 0.5f, /* leaf 1 */ 2.0f, 0.5f};
        plaSetModel(*detector, std::move(model));
        // On the flat value 100 left and right are equal, which is not darker, so a keypoint such
        // as (20, 20) reaches leaf 0. Only around (10, 10) does the dark pixel lead to leaf 1.
        auto image = makeGray(40, 40, 100);
        image->row(10)[9] = 10; // left of (10, 10) darker
        EXPECT_TRUE(pyrSetImage(*detector->pyramid, *image));
    }
    // Replaces all frame keypoints, so nothing of an earlier match remains in them. The separate
    // count has to be kept equal to the number of positions.
    void frameKeyPoints(const std::vector<std::pair<float, float>>& positions) {
        detector->frameKeyPoints.assign(positions.size(), KeyPoint{});
        for (size_t i = 0; i < positions.size(); ++i) {
            detector->frameKeyPoints[i].u = positions[i].first;
            detector->frameKeyPoints[i].v = positions[i].second;
        }
        detector->frameKeyPointCount = static_cast<int32_t>(positions.size());
    }
    std::unique_ptr<PlanarDetector> detector;
};

TEST(PlanarDetectorTest, EachModelPointKeepsItsMostProbableKeypoint) {
    MatchingFixture f;
    // Keypoint 0 reaches leaf 0, keypoint 1 leaf 1, keypoint 2 is too near the edge to be classified.
    f.frameKeyPoints({{20, 20}, {10, 10}, {-9, 3}});
    plaMatchKeyPoints(*f.detector);
    const KeyPoint& m0 = f.detector->modelPoints[0];
    // Both classified keypoints choose class 0, with exp(1) = 2.72 for keypoint 0 and exp(2) =
    // 7.39 for keypoint 1, so the later one replaces the earlier.
    EXPECT_EQ(m0.match, 1);
    EXPECT_FLOAT_EQ(m0.classScore, std::exp(2.0f));
    // An index of -1 marks a keypoint that got no class.
    EXPECT_EQ(f.detector->frameKeyPoints[2].index, -1);
    EXPECT_EQ(f.detector->modelPoints[1].match, -1); // never the best class
    EXPECT_EQ(f.detector->modelPoints[1].classScore, 0.0f);

    // Equal probabilities: the earlier keypoint stays.
    f.frameKeyPoints({{20, 20}, {25, 25}});
    plaMatchKeyPoints(*f.detector);
    // Both keypoints lie on the flat part and score exp(1); only a strictly higher score replaces
    // a match. The match of 1 from the previous call is gone too.
    EXPECT_EQ(f.detector->modelPoints[0].match, 0);

    // No model point has a class beyond the model points.
    f.detector->numberOfModelPoints = 0;
    // The classifier still has two classes, so the keypoints are given class numbers for which
    // there is no model point. Matching must drop them, which leaves no pairs to estimate from.
    f.detector->modelPoints.clear();
    plaMatchKeyPoints(*f.detector);
    EXPECT_EQ(plaEstimateHomography(*f.detector), 0);
}

// `agreeing` pairs that follow one projective map and four that do not: the pattern is seen only when more
// than ten pairs agree.
TEST(PlanarDetectorTest, SeenWithMoreThanTenAgreeingPairs) {
    // Returns the decision together with the number of pairs that agreed with the best map.
    const auto seen = [](int agreeing) {
        constexpr int kStray = 4;
        const int total = agreeing + kStray;
        auto detector = plaCreate(std::make_shared<ARSeededRandom>(5));
        PlanarDetectorModel model;
        model.patchSize = 8;
        model.yapeRadius = kARPyramid7;
        model.numberOfOctaves = 1;
        model.modelPoints.resize(static_cast<size_t>(total));
        model.classifier = fernsClassifierAllocate(total, 1, 1);
        plaSetModel(*detector, std::move(model));
        detector->frameKeyPoints.assign(static_cast<size_t>(total), KeyPoint{});
        detector->frameKeyPointCount = total;
        for (int i = 0; i < total; ++i) {
            KeyPoint& m = detector->modelPoints[static_cast<size_t>(i)];
            KeyPoint& k = detector->frameKeyPoints[static_cast<size_t>(i)];
            m.index = i;
            // The multipliers scatter the points over the 200 x 160 pattern, because points on one
            // line would not fix a homography. The first ones are (0, 11), (37, 64) and (74, 117).
            m.u = static_cast<float>((i * 37) % 200);
            m.v = static_cast<float>((i * 53 + 11) % 160);
            // The matches are set directly, so the outcome depends on the geometry alone and not
            // on the blank classifier.
            m.match = i;
            m.classScore = 1.0f;
            if (i < agreeing) {
                // The divisor grows with u and makes the map truly projective. For i = 1, (37, 64)
                // gives w = 1.0148 and lands at (92.1, 77.7), rounded to (92, 78). Rounding moves
                // a point by at most half a pixel on each axis.
                const float w = 1.0f + 0.0004f * m.u;
                k.u = std::round((1.1f * m.u + 0.2f * m.v + 40.0f) / w);
                k.v = std::round((-0.1f * m.u + 0.9f * m.v + 25.0f) / w);
            } else {
                // The map keeps the pattern below u = 270, so even the first stray at 300 is at
                // least 30 pixels off.
                k.u = static_cast<float>(300 + 60 * (i - agreeing));  // far from anything the map reaches
                k.v = static_cast<float>(20 + 90 * (i % 3));
            }
        }
        const bool answer = plaDecide(*detector);
        EXPECT_EQ(detector->detected, answer);
        return std::pair(answer, detector->estimator.bestCount);
    };
    // Ten of 14 pairs agree, which is just not enough; with eleven of 15 the answer turns.
    const auto ten = seen(10);
    EXPECT_FALSE(ten.first);
    EXPECT_EQ(ten.second, 10);
    const auto eleven = seen(11);
    EXPECT_TRUE(eleven.first);
    EXPECT_EQ(eleven.second, 11);
}

} // namespace
} // namespace zm::ar
