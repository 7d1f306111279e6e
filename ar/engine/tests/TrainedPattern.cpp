/*
 * Trains one detector on a textured pattern when it is first asked for and gives the same result
 * to later callers. Fresh detectors are parsed from its serialized bytes, so a test can change its
 * own without touching the shared one. Frames show the pattern through one fixed homography, or a
 * different texture.
 */
#include "ar/engine/tests/TrainedPattern.h"

#include "ar/engine/ARRandom.h"
#include "ar/engine/DetectorFile.h"
#include "ar/engine/tests/ArTestImages.h"

#include <gtest/gtest.h>

namespace zm::ar::testing {

PlanarTrainingParameters smallTraining(int32_t modelPoints) {
    PlanarTrainingParameters p;
    p.modelPoints = modelPoints;
    p.selectionViews = 40;
    p.numberOfOctaves = 3;
    p.numberOfFerns = 8;
    p.numberOfTestsPerFern = 8;
    p.trainingViews = 80;
    p.right = kPatternWidth;
    p.bottom = kPatternHeight;
    return p;
}

const TrainedPattern& trainedPattern() {
    // The static is filled once per program, so a failed expectation in here is reported in
    // whichever test asks first.
    static const TrainedPattern trained = [] {
        TrainedPattern t;
        t.pattern = makeTexturedPattern(kPatternWidth, kPatternHeight, 7);
        t.detector = plaCreate(std::make_shared<ARSeededRandom>(11));
        EXPECT_TRUE(plaLearnPattern(*t.detector, *t.pattern, smallTraining(kPatternModelPoints)));
        auto ldat = DetectorFile::serialize(*t.detector, DetectorFileKind::LogProbabilities);
        auto cdat = DetectorFile::serialize(*t.detector, DetectorFileKind::Counts);
        EXPECT_TRUE(ldat && cdat);
        if (ldat)
            t.ldat = std::move(ldat).value();
        if (cdat)
            t.cdat = std::move(cdat).value();
        return t;
    }();
    return trained;
}

std::unique_ptr<PlanarDetector> loadTrainedDetector() {
    auto model = DetectorFile::parse(trainedPattern().ldat, DetectorFileKind::LogProbabilities);
    EXPECT_TRUE(model);
    auto detector = plaCreate(std::make_shared<ARSeededRandom>(3));
    if (model)
        plaSetModel(*detector, std::move(model).value());
    return detector;
}

ARMat seenThrough() {
    // Reading row by row, the pattern's origin lands at (60, 35). For (200, 160) the divisor is
    // 1.024, which gives about (225, 197), inside 320 x 240.
    return makeHomography({0.95f, -0.12f, 60.0f, 0.10f, 0.92f, 35.0f, 0.0002f, -0.0001f, 1.0f});
}

std::unique_ptr<ARImage> frameWithPattern(int32_t width, int32_t height) {
    return warpPattern(*trainedPattern().pattern, seenThrough(), width, height, 90);
}

std::unique_ptr<ARImage> unrelatedFrame(int32_t width, int32_t height) {
    return makeTexturedPattern(width, height, 99);
}

} // namespace zm::ar::testing
