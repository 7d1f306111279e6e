#pragma once
// Robust plane-to-plane homography (model to frame) from point pairs, most of them possibly wrong:
// random samples of four pairs, a plausibility test, inlier counting, an adaptive iteration limit and a
// least-squares refit.

#include "ar/engine/ARMat.h"

#include <cstdint>
#include <vector>

namespace zm::ar {

class ARRandom;

struct HomographyEstimator {
    int32_t capacity = 0;
    int32_t count = 0;
    std::vector<float> rawPoints;        // per pair: model x1, y1, frame x2, y2
    std::vector<float> normalisedPoints; // the same after normalisation
    std::vector<float> matchScores;
    float modelScale = 0;                // s1
    float frameScale = 0;                // s2
    ARMat t1 = arMatCreate(3, 3);        // model pixels to normalised model points
    ARMat t2Inverse = arMatCreate(3, 3); // normalised frame points to frame pixels
    ARMat work = arMatCreate(3, 3);
    std::vector<uint8_t> bestMask;
    std::vector<uint8_t> currentMask;
    int32_t bestCount = 0;
    ARMat singularValues8 = arMatCreate(8, 1);
    ARMat singularValues9 = arMatCreate(9, 1);
    ARMat singularVectors = arMatCreate(9, 9);
    // Diagnostics of the last estimation: sample iterations run and the final iteration limit.
    int32_t iterations = 0;
    int32_t iterationLimit = 0;
};

HomographyEstimator homoCreate();
void homoSetCapacity(HomographyEstimator& estimator, int32_t n);
// Appends a pair; false (nothing added) when the estimator is full.
bool homoAddCorrespondence(HomographyEstimator& estimator, float x1, float y1, float x2, float y2,
                           float score);
// Number of inliers of the final homography in H, or 0 when none was found.
int32_t homoEstimate(HomographyEstimator& estimator, ARMat& h, float threshold, int32_t maximumIterations,
                     float confidence, ARRandom& random);

// Steps of the estimation, public so that each rule can be checked on its own.
bool homoNormalize(HomographyEstimator& estimator);
void homoRandomSample(int32_t count, int32_t sample[4], ARRandom& random);
// The projective map taking four points (x, y) onto four points (x', y'); false when degenerate.
bool homoFromFourPoints(const float from[8], const float to[8], ARMat& h);
void homoDenormalize(HomographyEstimator& estimator, ARMat& h);
// Divides by h22 so that it becomes 1; false when h22 is 0 or not finite.
bool homoNormalizeScale(ARMat& h);
bool homoIsValid(const ARMat& h);
// The model point through H, each coordinate + 0.5 truncated toward zero.
void homoProject(const ARMat& h, float x, float y, float& px, float& py);
int32_t homoCountInliers(const HomographyEstimator& estimator, const ARMat& h, std::vector<uint8_t>& mask,
                         float threshold);
bool homoRefine(HomographyEstimator& estimator, ARMat& h);
// The sample limit after a model with `inliers` of `count` pairs: min(limit, log(1 - c) / log(1 - w^4)).
int32_t homoIterationBound(int32_t limit, int32_t inliers, int32_t count, float confidence);

} // namespace zm::ar
