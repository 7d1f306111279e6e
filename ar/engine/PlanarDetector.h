#pragma once
// The planar pattern detector: the pattern's model points, the ferns classifier that recognises them,
// the keypoint detector and pyramid, and the robust homography that decides whether the pattern is seen.

#include "ar/engine/ARImage.h"
#include "ar/engine/ARMat.h"
#include "ar/engine/ARPyramid.h"
#include "ar/engine/AffineImageGenerator.h"
#include "ar/engine/FernsClassifier.h"
#include "ar/engine/HomographyEstimator.h"
#include "ar/engine/KeyPoint.h"
#include "ar/engine/PyrYape06.h"
#include "platform/foundation/Result.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zm::ar {

class ARRandom;

struct PlanarDetector {
    static constexpr int32_t kKeyPointLimit = 500;
    static constexpr float kInlierThreshold = 10.0f;
    static constexpr int32_t kMaximumIterations = 1500;
    static constexpr float kConfidence = 0.99f;
    static constexpr int32_t kMinimumInliers = 10; // seen when more inliers than this

    std::shared_ptr<ARRandom> random; // every draw of training and estimation
    std::unique_ptr<ARImage> modelImage;
    int32_t patchSize = 0;
    int32_t yapeRadius = 0; // also the pyramid type
    int32_t numberOfOctaves = 0;
    std::unique_ptr<AffineImageGenerator> generator;
    std::unique_ptr<ARMat> homography; // model to frame, full-resolution pixels
    HomographyEstimator estimator;
    std::unique_ptr<FernsClassifier> classifier;
    std::vector<KeyPoint> modelPoints;
    int32_t numberOfModelPoints = 0;
    std::vector<KeyPoint> frameKeyPoints;
    int32_t frameKeyPointCount = 0;
    int32_t keyPointLimit = kKeyPointLimit;
    PyrYape06 keypointDetector;
    std::array<float, 4> cornerU{}; // top-left, top-right, bottom-right, bottom-left
    std::array<float, 4> cornerV{};
    std::unique_ptr<ARPyramid> pyramid;
    bool detected = false;
};

// A trained pattern as a detector file carries it.
struct PlanarDetectorModel {
    std::array<float, 4> cornerU{};
    std::array<float, 4> cornerV{};
    int32_t patchSize = 0;
    int32_t yapeRadius = 0;
    int32_t numberOfOctaves = 0;
    std::vector<KeyPoint> modelPoints;
    std::unique_ptr<FernsClassifier> classifier;
};

// An empty detector drawing from `random` (a repeatable seeded generator when none is given).
std::unique_ptr<PlanarDetector> plaCreate(std::shared_ptr<ARRandom> random = nullptr);
// Makes the detector ready for detection with a loaded model: new pyramid, classifier and model points,
// estimator sized for the model points, zero homography.
void plaSetModel(PlanarDetector& detector, PlanarDetectorModel model);
// Whether the pattern is in the grey image; also stored as `detected`. NO for an image that is not grey
// and for a detector without a loaded model.
bool plaDetect(PlanarDetector& detector, const ARImage& image);
void plaDetectKeyPoints(PlanarDetector& detector);
void plaMatchKeyPoints(PlanarDetector& detector);
int32_t plaEstimateHomography(PlanarDetector& detector);
// The homography from the current matches, and the answer: seen when more than kMinimumInliers pairs agree
// with it. Also stored as `detected`.
bool plaDecide(PlanarDetector& detector);

// Training (the settings the program's training entry uses are in ARPatternDetector).
struct PlanarTrainingParameters {
    AffineTransformRange range;
    int32_t modelPoints = 100;
    int32_t selectionViews = 100;
    float minimumFraction = 0.0f;
    int32_t patchSize = 32;
    int32_t yapeRadius = kARPyramid7;
    int32_t numberOfOctaves = 4;
    int32_t numberOfFerns = 10;
    int32_t numberOfTestsPerFern = 11;
    int32_t trainingViews = 100;
    int32_t left = 0, top = 0, right = 0, bottom = 0; // pattern region
};

// Trains the detector on a grey pattern image. An error, with the detector unchanged, for a pattern
// that is not grey or settings the detector cannot use.
fnd::Status plaLearnPattern(PlanarDetector& detector, const ARImage& pattern,
                            const PlanarTrainingParameters& p);
void plaDetectMostStableModelPoints(PlanarDetector& detector, int32_t n, int32_t views, float fraction);
void fernsClassifierTrain(FernsClassifier& classifier, const std::vector<KeyPoint>& modelPoints,
                          int32_t numberOfModelPoints, int32_t octaves, int32_t pyramidType, int32_t views,
                          AffineImageGenerator& generator, ARRandom& random);

} // namespace zm::ar
