/*
 * Decides for each grey image whether a trained planar pattern is in it. The image fills the
 * pyramid, the strongest keypoints are taken from it, the ferns classifier assigns each a model
 * point, and a robust homography is fitted to the resulting pairs. The steps hand over through
 * fields of the detector, so they must run in the order plaDetect gives them. A model has to be
 * set, or a pattern learned, before detection can succeed.
 */
#include "ar/engine/PlanarDetector.h"

#include "ar/engine/ARRandom.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>

namespace zm::ar {

namespace {

constexpr fnd::Logger kPlanarDetectorLog{"ar.detector"};

// exp() of a class score, kept inside the float range.
float matchProbability(float classScore) {
    // exp(80) is about 5.5e34, below the float limit of about 3.4e38. Scores above 80 all become
    // equal, and scores below about -104 underflow to 0.
    return static_cast<float>(std::exp(std::min(static_cast<double>(classScore), 80.0)));
}

} // namespace

std::unique_ptr<PlanarDetector> plaCreate(std::shared_ptr<ARRandom> random) {
    auto d = std::make_unique<PlanarDetector>();
    d->random = random ? std::move(random) : std::make_shared<ARSeededRandom>();
    // The generator is created from the random source, so that must be in place first.
    d->generator = arAffineCreate(*d->random);
    d->keypointDetector = yapeCreate();
    d->estimator = homoCreate();
    kPlanarDetectorLog.debug("plaCreate: keypoint limit %d", d->keyPointLimit);
    return d;
}

void plaSetModel(PlanarDetector& d, PlanarDetectorModel model) {
    d.cornerU = model.cornerU;
    d.cornerV = model.cornerV;
    d.patchSize = model.patchSize;
    d.yapeRadius = model.yapeRadius;
    d.numberOfOctaves = model.numberOfOctaves;
    // Built from the three settings just copied, so it has to follow them.
    d.pyramid = pyrCreate(d.yapeRadius, d.patchSize, d.numberOfOctaves, 0);
    d.modelPoints = std::move(model.modelPoints);
    d.numberOfModelPoints = static_cast<int32_t>(d.modelPoints.size());
    d.classifier = std::move(model.classifier);
    d.classifier->ready = true;
    homoSetCapacity(d.estimator, d.numberOfModelPoints);
    d.homography = std::make_unique<ARMat>(arMatCreate(3, 3));
    // Keypoints and the verdict of an earlier model mean nothing for the new one.
    d.frameKeyPointCount = 0;
    d.detected = false;
}

void plaDetectKeyPoints(PlanarDetector& d) {
    d.frameKeyPoints.assign(static_cast<size_t>(d.keyPointLimit), KeyPoint{});
    d.frameKeyPointCount = yapeDetect(d.keypointDetector, *d.pyramid, d.frameKeyPoints);
}

// Gives each model point at most one frame keypoint: when several are classified as the same
// point, the most probable one keeps it.
void plaMatchKeyPoints(PlanarDetector& d) {
    for (KeyPoint& m : d.modelPoints) {
        m.match = -1;
        m.classScore = 0;
    }
    for (int32_t i = 0; i < d.frameKeyPointCount; ++i) {
        KeyPoint& k = d.frameKeyPoints[static_cast<size_t>(i)];
        fernsClassifierClassify(*d.classifier, *d.pyramid, k);
        // A class no model point owns never matches.
        if (k.index < 0 || k.index >= d.numberOfModelPoints)
            continue;
        KeyPoint& m = d.modelPoints[static_cast<size_t>(k.index)];
        const float p = matchProbability(k.classScore);
        // The strict comparison leaves a tie with the earlier keypoint, which is the stronger one
        // because yapeDetect sorts by score. A probability that underflowed to 0 claims nothing.
        if (p > m.classScore) {
            m.match = i;
            m.classScore = p;
        }
    }
}

int32_t plaEstimateHomography(PlanarDetector& d) {
    for (const KeyPoint& m : d.modelPoints) {
        if (!(m.classScore > 0) || m.match < 0)
            continue;
        const KeyPoint& k = d.frameKeyPoints[static_cast<size_t>(m.match)];
        // Both ends are given in full-resolution pixels, so pairs from different octaves fit one
        // homography. If the estimator refuses a pair, the estimate goes ahead with those already
        // added.
        if (!homoAddCorrespondence(d.estimator, keyPointFullU(m), keyPointFullV(m), keyPointFullU(k),
                                   keyPointFullV(k), m.classScore)) {
            break;
        }
    }
    return homoEstimate(d.estimator, *d.homography, PlanarDetector::kInlierThreshold,
                        PlanarDetector::kMaximumIterations, PlanarDetector::kConfidence, *d.random);
}

bool plaDetect(PlanarDetector& d, const ARImage& image) {
    // Cleared first so that an early return does not leave the previous image's answer standing.
    d.detected = false;
    if (!image.isGray() || !d.classifier || !d.pyramid || !d.homography)
        return false;
    if (!pyrSetImage(*d.pyramid, image))
        return false;
    plaDetectKeyPoints(d);
    plaMatchKeyPoints(d);
    return plaDecide(d);
}

bool plaDecide(PlanarDetector& d) {
    // plaEstimateHomography only appends pairs, so without this reset those of the previous frame
    // would take part again.
    d.estimator.count = 0;
    d.detected = plaEstimateHomography(d) > PlanarDetector::kMinimumInliers;
    return d.detected;
}

} // namespace zm::ar
