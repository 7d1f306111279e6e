// Training of the planar detector: stable model points from random views, then the ferns.
#include "ar/engine/PlanarDetector.h"

#include "ar/engine/ARRandom.h"
#include "ar/engine/KeyPointList.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace zm::ar {

namespace {

constexpr fnd::Logger kPlanarDetectorTrainingLog{"ar.detector"};
// A starting size rather than a limit, as kplAppend doubles a full list.
constexpr int32_t kCandidateCapacity = 2000;
constexpr int32_t kPlanarDetectorTrainingLargestPatchSize = 256;

fnd::Status trainingError(std::string message) {
    return fnd::makeError("ar.detector", 1, std::move(message));
}

// Runs before plaLearnPattern touches the detector, which is what keeps a refused call free of
// side effects. Zero training views pass, whereas zero selection views or model points do not.
fnd::Status checkParameters(const ARImage& pattern, const PlanarTrainingParameters& p) {
    if (!pattern.isGray() || pattern.width <= 0 || pattern.height <= 0) {
        return trainingError("the pattern image is not a grey image");
    }
    if (p.modelPoints <= 0 || p.selectionViews <= 0 || p.trainingViews < 0) {
        return trainingError("model points and views must be positive");
    }
    if (p.patchSize < 2 || p.patchSize > kPlanarDetectorTrainingLargestPatchSize)
        return trainingError("patch size out of range");
    if (!pyrTypeHasDetectionLevel(p.yapeRadius))
        return trainingError("keypoint radius is not a detection pyramid type");
    if (p.numberOfOctaves < 1 || p.numberOfOctaves > FernsClassifier::kOctaveSlots) {
        return trainingError("number of octaves out of range");
    }
    // A negative buffer size is how an unusable combination of classes, ferns and tests shows
    // itself here.
    if (fernsBufferSize(p.modelPoints, p.numberOfFerns, p.numberOfTestsPerFern) < 0) {
        return trainingError("ferns shape out of range");
    }
    return fnd::Status::success();
}

} // namespace

// Works in two passes over generated views: the first finds which points of the pattern reappear
// reliably, the second teaches the classifier what those points look like. The corners, pyramid
// and generator settings must be in place before the first pass, and the model points before the
// second.
fnd::Status plaLearnPattern(PlanarDetector& d, const ARImage& pattern, const PlanarTrainingParameters& p) {
    if (fnd::Status status = checkParameters(pattern, p); !status)
        return status;
    d.modelImage = arImageClone(pattern);
    d.cornerU = {static_cast<float>(p.left), static_cast<float>(p.right), static_cast<float>(p.right),
                 static_cast<float>(p.left)};
    d.cornerV = {static_cast<float>(p.top), static_cast<float>(p.top), static_cast<float>(p.bottom),
                 static_cast<float>(p.bottom)};
    d.patchSize = p.patchSize;
    d.yapeRadius = p.yapeRadius;
    d.numberOfOctaves = p.numberOfOctaves;

    arAffineSetImage(*d.generator, pattern, -1, -1);
    arAffineSetMask(*d.generator, p.left, p.top, p.right, p.bottom);
    arAffineSetTransformRange(*d.generator, p.range);
    // This pyramid serves the selection pass and later detection; the ferns pass builds its own.
    d.pyramid = pyrCreate(d.yapeRadius, d.patchSize, d.numberOfOctaves, 0);
    plaDetectMostStableModelPoints(d, p.modelPoints, p.selectionViews, p.minimumFraction);
    for (const KeyPoint& m : d.modelPoints)
        kPlanarDetectorTrainingLog.debug("model point %d: (%g, %g) scale %g score %g", m.index, m.u, m.v,
                                         m.scale, m.score);

    // A patch size of 32 gives test offsets from -16 to 16 on both axes.
    const int32_t half = d.patchSize / 2;
    // Sized for the requested number of points, although selection may find fewer. The surplus
    // classes get no samples, and plaMatchKeyPoints ignores a keypoint classified as one of them.
    d.classifier = createFernsClassifier(p.modelPoints, p.numberOfFerns, p.numberOfTestsPerFern, -half, half,
                                         -half, half, *d.random);
    fernsClassifierReset(*d.classifier, 1);
    fernsClassifierTrain(*d.classifier, d.modelPoints, d.numberOfModelPoints, d.numberOfOctaves, d.yapeRadius,
                         p.trainingViews, *d.generator, *d.random);
    // Turns the collected samples into probabilities, so it must come after the last sample and
    // before the classifier is marked ready.
    fernsClassifierComputeProbabilities(*d.classifier);
    d.classifier->ready = true;
    // Ready to detect at once, as after loading the detector's file.
    homoSetCapacity(d.estimator, d.numberOfModelPoints);
    d.homography = std::make_unique<ARMat>(arMatCreate(3, 3));
    return fnd::Status::success();
}

// Detects keypoints in many generated views, maps each back onto the pattern and counts how often
// the same spot returns. The spots with the highest counts become the model points.
void plaDetectMostStableModelPoints(PlanarDetector& d, int32_t n, int32_t views, float fraction) {
    KeyPointList candidates = kplCreate(kCandidateCapacity);
    AffineImageGenerator& g = *d.generator;
    // The background setting stays with the generator; fernsClassifierTrain switches it on again
    // for its own views.
    arAffineDisableRandomBackground(g);
    // Caps what one view can contribute: for 100 wanted points, the 200 strongest keypoints.
    std::vector<KeyPoint> found(static_cast<size_t>(2 * n));
    const float left = d.cornerU[0], right = d.cornerU[1], top = d.cornerV[0], bottom = d.cornerV[3];
    for (int32_t i = 0; i < views; ++i) {
        if (i == 0) {
            arAffineGenerateIDImage(g, *d.random);
        } else {
            arAffineGenerateRandomImage(g, *d.random);
        }
        if (!pyrSetImage(*d.pyramid, *g.view))
            continue;
        const int32_t count = yapeDetect(d.keypointDetector, *d.pyramid, found);
        for (int32_t j = 0; j < count; ++j) {
            const KeyPoint& k = found[static_cast<size_t>(j)];
            float x0 = 0, y0 = 0;
            // The view's own transform is undone here, so this must happen before the next view
            // replaces it.
            arAffineInverseTransformPoint(g.transform, keyPointFullU(k), keyPointFullV(k), x0, y0);
            // Written as a negated range test so that a NaN coordinate is dropped too, along with
            // points outside the pattern region.
            if (!(left <= x0 && x0 <= right && top <= y0 && y0 <= bottom))
                continue;
            // Back to octave units, in which candidates are stored and compared: (80, 40) in
            // octave 2 becomes (20, 10). The two-pixel merge distance there spans eight
            // full-resolution pixels.
            const float octaveScale = static_cast<float>(1 << static_cast<int32_t>(k.scale));
            kplAddObservation(candidates, k, x0 / octaveScale, y0 / octaveScale);
        }
    }
    kplSortByCount(candidates);
    // Truncated, so a fraction of 0.25 over 10 views asks for 2 sightings. A fraction of 0 lets
    // every candidate qualify.
    const int32_t minimumCount = static_cast<int32_t>(fraction * static_cast<float>(views));
    d.modelPoints.clear();
    for (int32_t i = 0; i < candidates.count && static_cast<int32_t>(d.modelPoints.size()) < n; ++i) {
        // The list is sorted by count, so no later candidate can qualify either. The model may
        // then hold fewer than n points, even none.
        if (candidates.counts[static_cast<size_t>(i)] < minimumCount)
            break;
        const KeyPoint& c = candidates.keypoints[static_cast<size_t>(i)];
        KeyPoint m;
        m.u = c.u;
        m.v = c.v;
        m.scale = c.scale;
        m.score = c.score;
        // The index equals the position in modelPoints. Training uses it as the class number and
        // plaMatchKeyPoints uses the class to index the vector, so the two must stay equal.
        m.index = static_cast<int32_t>(d.modelPoints.size());
        d.modelPoints.push_back(m);
    }
    d.numberOfModelPoints = static_cast<int32_t>(d.modelPoints.size());
}

// For each random view, projects every model point into it and records which leaf each fern
// reaches there as one sample of that point's class. No keypoint detection runs here; the known
// transform supplies the positions.
void fernsClassifierTrain(FernsClassifier& classifier, const std::vector<KeyPoint>& modelPoints,
                          int32_t numberOfModelPoints, int32_t octaves, int32_t pyramidType, int32_t views,
                          AffineImageGenerator& generator, ARRandom& random) {
    // Made with the classifier's largest test offset, where the detector's pyramid takes the patch
    // size.
    auto pyramid = pyrCreate(pyramidType, classifier.largestOffset, octaves, 0);
    arAffineEnableRandomBackground(generator);
    std::vector<int32_t> leaves(static_cast<size_t>(classifier.numberOfFerns));
    // The smaller of the two keeps the loop inside the vector if the count passed in is larger.
    const int32_t points = std::min<int32_t>(numberOfModelPoints, static_cast<int32_t>(modelPoints.size()));
    for (int32_t view = 0; view < views; ++view) {
        arAffineGenerateRandomImage(generator, random);
        if (!pyrSetImage(*pyramid, *generator.view))
            continue;
        for (int32_t i = 0; i < points; ++i) {
            const KeyPoint& m = modelPoints[static_cast<size_t>(i)];
            const int32_t scale = static_cast<int32_t>(m.scale);
            float x = 0, y = 0;
            arAffineTransformPoint(generator.transform, keyPointFullU(m), keyPointFullV(m), x, y);
            const float octaveScale = static_cast<float>(1 << scale);
            // Adding a half before truncating rounds to the nearest pixel: x = 50.4 in octave 2 is
            // 12.6 and becomes 13.
            const int32_t u = static_cast<int32_t>(x / octaveScale + 0.5f);
            const int32_t v = static_cast<int32_t>(y / octaveScale + 0.5f);
            // When no leaves can be computed at this position, the view adds no sample for the
            // point and the others carry on.
            if (fernsComputeLeaves(classifier, *pyramid, u, v, pyrLevelIndex(pyramidType, scale), leaves)) {
                fernsClassifierAddSample(classifier, m.index, leaves);
            }
        }
    }
}

} // namespace zm::ar
