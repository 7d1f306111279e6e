/*
 * Fits a homography to stored point pairs by trying random samples of four and refitting on the
 * pairs that agree. Pairs are added after homoSetCapacity; homoEstimate then normalises them,
 * builds a candidate from each sample and counts its inliers. Candidates are solved in normalised
 * coordinates but judged in pixels, so homoDenormalize and homoNormalizeScale come before
 * homoIsValid and homoCountInliers. The mask of the best candidate, not its matrix, is what passes
 * to homoRefine.
 */
#include "ar/engine/HomographyEstimator.h"

#include "ar/engine/ARRandom.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace zm::ar {

namespace {

// Sampling stops at this many inliers even when iterations remain.
constexpr int32_t kEnoughInliers = 50;

// The map of the unit square's corners (0,0), (1,0), (1,1), (0,1) onto the quadrilateral p.
Eigen::Matrix3d squareToQuad(const float p[8]) {
    const double x0 = p[0], y0 = p[1], x1 = p[2], y1 = p[3], x2 = p[4], y2 = p[5], x3 = p[6], y3 = p[7];
    const double sx = x0 - x1 + x2 - x3;
    const double sy = y0 - y1 + y2 - y3;
    Eigen::Matrix3d m;
    // Both sums are 0 for a parallelogram, whose map is affine. Handling it here also avoids 0 / 0
    // below when that parallelogram is flat.
    if (sx == 0.0 && sy == 0.0) {
        m << x1 - x0, x2 - x1, x0, y1 - y0, y2 - y1, y0, 0, 0, 1;
        return m;
    }
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    // Zero when corners 1, 2 and 3 lie on one line. The divisions then give infinities or NaN,
    // which homoFromFourPoints tests for.
    const double den = dx1 * dy2 - dx2 * dy1;
    const double g = (sx * dy2 - dx2 * sy) / den;
    const double h = (dx1 * sy - sx * dy1) / den;
    m << x1 - x0 + g * x1, x3 - x0 + h * x3, x0, y1 - y0 + g * y1, y3 - y0 + h * y3, y0, g, h, 1;
    return m;
}

} // namespace

// The capacity starts at 0, so no pair is accepted until homoSetCapacity has been called.
HomographyEstimator homoCreate() {
    return HomographyEstimator{};
}

// Discards the pairs already stored; a negative capacity counts as 0.
void homoSetCapacity(HomographyEstimator& e, int32_t n) {
    n = std::max(n, 0);
    e.capacity = n;
    e.count = 0;
    e.rawPoints.assign(static_cast<size_t>(n) * 4, 0.0f);
    e.normalisedPoints.assign(static_cast<size_t>(n) * 4, 0.0f);
    e.matchScores.assign(static_cast<size_t>(n), 0.0f);
    e.bestMask.assign(static_cast<size_t>(n), 0);
    e.currentMask.assign(static_cast<size_t>(n), 0);
}

bool homoAddCorrespondence(HomographyEstimator& e, float x1, float y1, float x2, float y2, float score) {
    if (e.count >= e.capacity)
        return false;
    float* p = e.rawPoints.data() + static_cast<size_t>(e.count) * 4;
    p[0] = x1;
    p[1] = y1;
    p[2] = x2;
    p[3] = y2;
    e.matchScores[static_cast<size_t>(e.count)] = score;
    ++e.count;
    return true;
}

// Moves each point set to its centroid and scales it to a mean distance of sqrt(2), which keeps
// the equations of homoRefine well conditioned. A mean distance of 100 pixels gives a scale of
// about 0.0141.
bool homoNormalize(HomographyEstimator& e) {
    const int32_t n = e.count;
    if (n <= 0)
        return false;
    double c[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
        for (int j = 0; j < 4; ++j)
            c[j] += e.rawPoints[static_cast<size_t>(i) * 4 + j];
    }
    for (double& v : c)
        v /= n;
    double d1 = 0, d2 = 0;
    for (int32_t i = 0; i < n; ++i) {
        const float* p = e.rawPoints.data() + static_cast<size_t>(i) * 4;
        d1 += std::hypot(p[0] - c[0], p[1] - c[1]);
        d2 += std::hypot(p[2] - c[2], p[3] - c[3]);
    }
    // Negated comparisons so that a NaN sum is refused as well.
    if (!(d1 > 0) || !(d2 > 0))
        return false; // all points in one place: nothing to estimate
    const double s1 = std::sqrt(2.0) * n / d1;
    const double s2 = std::sqrt(2.0) * n / d2;
    e.modelScale = static_cast<float>(s1);
    e.frameScale = static_cast<float>(s2);
    for (int32_t i = 0; i < n; ++i) {
        const float* p = e.rawPoints.data() + static_cast<size_t>(i) * 4;
        float* q = e.normalisedPoints.data() + static_cast<size_t>(i) * 4;
        q[0] = static_cast<float>(s1 * (p[0] - c[0]));
        q[1] = static_cast<float>(s1 * (p[1] - c[1]));
        q[2] = static_cast<float>(s2 * (p[2] - c[2]));
        q[3] = static_cast<float>(s2 * (p[3] - c[3]));
    }
    e.t1 = arMatCreate(3, 3);
    e.t1.at(0, 0) = static_cast<float>(s1);
    e.t1.at(0, 2) = static_cast<float>(-s1 * c[0]);
    e.t1.at(1, 1) = static_cast<float>(s1);
    e.t1.at(1, 2) = static_cast<float>(-s1 * c[1]);
    e.t1.at(2, 2) = 1;
    // The inverse is written directly: undoing q = s2 * (p - c) gives p = q / s2 + c.
    e.t2Inverse = arMatCreate(3, 3);
    e.t2Inverse.at(0, 0) = static_cast<float>(1 / s2);
    e.t2Inverse.at(0, 2) = static_cast<float>(c[2]);
    e.t2Inverse.at(1, 1) = static_cast<float>(1 / s2);
    e.t2Inverse.at(1, 2) = static_cast<float>(c[3]);
    e.t2Inverse.at(2, 2) = 1;
    return true;
}

// Draws four different indices by redrawing repeats. The count must be at least 4, or the loop
// never ends; homoEstimate checks this first.
void homoRandomSample(int32_t count, int32_t sample[4], ARRandom& random) {
    for (int i = 0; i < 4; ++i) {
        bool repeated = true;
        while (repeated) {
            sample[i] = random.next() % count;
            repeated = std::find(sample, sample + i, sample[i]) != sample + i;
        }
    }
}

bool homoFromFourPoints(const float from[8], const float to[8], ARMat& h) {
    const Eigen::Matrix3d model = squareToQuad(from);
    const Eigen::Matrix3d frame = squareToQuad(to);
    const double det = model.determinant();
    if (!std::isfinite(det) || det == 0.0 || !frame.allFinite())
        return false;
    // Goes from the source points back to the unit square and on to the target points.
    const Eigen::Matrix3d m = frame * model.inverse();
    if (!m.allFinite())
        return false;
    h = arMatCreate(3, 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            h.at(r, c) = static_cast<float>(m(r, c));
    }
    return true;
}

// Computes T2^-1 * H * T1. The intermediate product goes to the work matrix, so h is never input
// and output of the same multiplication.
void homoDenormalize(HomographyEstimator& e, ARMat& h) {
    arMatMultiply(h, e.t1, e.work);
    arMatMultiply(e.t2Inverse, e.work, h);
}

bool homoNormalizeScale(ARMat& h) {
    const float h22 = h.at(2, 2);
    if (h22 == 0.0f || !std::isfinite(h22))
        return false;
    // The first eight entries are divided and the ninth is set to exactly 1, free of rounding.
    for (int i = 0; i < 8; ++i)
        h.data[static_cast<size_t>(i)] /= h22;
    h.at(2, 2) = 1.0f;
    return true;
}

// Expects pixel coordinates and h22 = 1, since the limits are absolute. The determinant rule
// refuses mirrored maps, the column lengths bound the scale to 0.1 to 4, and the last rule bounds
// the perspective terms.
bool homoIsValid(const ARMat& h) {
    const double h00 = h.at(0, 0), h01 = h.at(0, 1), h10 = h.at(1, 0), h11 = h.at(1, 1);
    const double h20 = h.at(2, 0), h21 = h.at(2, 1);
    const double column0 = std::sqrt(h00 * h00 + h10 * h10);
    const double column1 = std::sqrt(h01 * h01 + h11 * h11);
    const double perspective = std::sqrt(h20 * h20 + h21 * h21);
    // Each rule is written as what must hold, so that a NaN anywhere fails it.
    return h00 * h11 - h10 * h01 >= 0 && column0 >= 0.1 && column0 <= 4 && column1 >= 0.1 && column1 <= 4 &&
           perspective <= 0.002;
}

void homoProject(const ARMat& h, float x, float y, float& px, float& py) {
    const double w = h.at(2, 0) * x + h.at(2, 1) * y + h.at(2, 2);
    const double u = (h.at(0, 0) * x + h.at(0, 1) * y + h.at(0, 2)) / w;
    const double v = (h.at(1, 0) * x + h.at(1, 1) * y + h.at(1, 2)) / w;
    // Truncation in floating point: no integer conversion of a value that may be huge or NaN.
    px = static_cast<float>(std::trunc(u + 0.5));
    // 2.6 becomes 3, while -1.2 becomes -0.7 and then 0.
    py = static_cast<float>(std::trunc(v + 0.5));
}

int32_t homoCountInliers(const HomographyEstimator& e, const ARMat& h, std::vector<uint8_t>& mask,
                         float threshold) {
    mask.resize(static_cast<size_t>(e.count));
    const float limit = threshold * threshold;
    int32_t inliers = 0;
    for (int32_t i = 0; i < e.count; ++i) {
        const float* p = e.rawPoints.data() + static_cast<size_t>(i) * 4;
        float px = 0, py = 0;
        homoProject(h, p[0], p[1], px, py);
        const float dx = px - p[2];
        const float dy = py - p[3];
        // A point projected to NaN fails this comparison and counts as an outlier.
        const bool inlier = dx * dx + dy * dy < limit;
        mask[static_cast<size_t>(i)] = inlier ? 1 : 0;
        inliers += inlier ? 1 : 0;
    }
    return inliers;
}

// Solves A * h = 0 over the inliers in bestMask, two equations per pair. It needs the points and
// matrices left by homoNormalize, and bestCount must match the mask. On failure h may already be
// overwritten.
bool homoRefine(HomographyEstimator& e, ARMat& h) {
    if (e.bestCount < 4)
        return false;
    ARMat a = arMatCreate(2 * e.bestCount, 9);
    int32_t row = 0;
    for (int32_t i = 0; i < e.count && row < a.rows; ++i) {
        if (!e.bestMask[static_cast<size_t>(i)])
            continue;
        const float* p = e.normalisedPoints.data() + static_cast<size_t>(i) * 4;
        const float x = p[0], y = p[1], xp = p[2], yp = p[3];
        // From y' * (h20 x + h21 y + h22) = h10 x + h11 y + h12; the next row states the same for
        // x'.
        const float ra[9] = {0, 0, 0, -x, -y, -1, yp * x, yp * y, yp};
        const float rb[9] = {x, y, 1, 0, 0, 0, -xp * x, -xp * y, -xp};
        std::copy(ra, ra + 9, &a.at(row++, 0));
        std::copy(rb, rb + 9, &a.at(row++, 0));
    }
    // Four pairs give 8 rows and so only 8 singular values; more pairs give 9.
    ARMat& values = a.rows == 8 ? e.singularValues8 : e.singularValues9;
    if (!arMatSVD(a, values, e.singularVectors))
        return false;
    h = arMatCreate(3, 3);
    for (int i = 0; i < 9; ++i)
        h.data[static_cast<size_t>(i)] = e.singularVectors.at(i, 8);
    homoDenormalize(e, h);
    return homoNormalizeScale(h) && homoIsValid(h);
}

// With confidence 0.99 and 25 of 50 pairs, w^4 is 0.0625 and the bound is 4.605 / 0.0645, cut to
// 71. When all pairs are inliers the divisor is minus infinity and the bound 0, which ends the
// sampling.
int32_t homoIterationBound(int32_t limit, int32_t inliers, int32_t count, float confidence) {
    if (count <= 0)
        return limit;
    const double w = static_cast<double>(inliers) / count;
    const double bound = std::log(1.0 - confidence) / std::log(1.0 - w * w * w * w);
    // Compared in double first, so that a huge bound never overflows the conversion.
    return bound < limit ? static_cast<int32_t>(bound) : limit;
}

int32_t homoEstimate(HomographyEstimator& e, ARMat& h, float threshold, int32_t maximumIterations,
                     float confidence, ARRandom& random) {
    e.iterations = 0;
    e.iterationLimit = maximumIterations;
    e.bestCount = 0;
    if (e.count < 4 || !homoNormalize(e))
        return 0;
    e.bestMask.assign(static_cast<size_t>(e.count), 0);
    e.currentMask.assign(static_cast<size_t>(e.count), 0);
    if (h.rows != 3 || h.columns != 3)
        h = arMatCreate(3, 3);

    int32_t limit = maximumIterations;
    int32_t iteration = 0;
    // A rejected sample still uses up an iteration, so the loop ends even if no sample is usable.
    for (; iteration < limit && e.bestCount < kEnoughInliers; ++iteration) {
        int32_t sample[4];
        homoRandomSample(e.count, sample, random);
        float from[8], to[8];
        for (int i = 0; i < 4; ++i) {
            const float* p = e.normalisedPoints.data() + static_cast<size_t>(sample[i]) * 4;
            from[2 * i] = p[0];
            from[2 * i + 1] = p[1];
            to[2 * i] = p[2];
            to[2 * i + 1] = p[3];
        }
        if (!homoFromFourPoints(from, to, h))
            continue;
        homoDenormalize(e, h);
        if (!homoNormalizeScale(h) || !homoIsValid(h))
            continue;
        const int32_t n = homoCountInliers(e, h, e.currentMask, threshold);
        if (n > e.bestCount) {
            // The limit only ever shrinks, as each bound is capped by the previous one.
            limit = homoIterationBound(limit, n, e.count, confidence);
            e.bestCount = n;
            e.bestMask = e.currentMask;
        }
    }
    e.iterations = iteration;
    e.iterationLimit = limit;

    // Here h holds the last sample tried, which need not be the best; homoRefine rebuilds it from
    // bestMask. Each count rewrites that mask for the next refit, and the loop goes on only while
    // the count grows, so it ends after at most as many rounds as there are pairs. A failed refit
    // in any round returns 0.
    int32_t previous = 0;
    do {
        if (!homoRefine(e, h))
            return 0;
        previous = e.bestCount;
        e.bestCount = homoCountInliers(e, h, e.bestMask, threshold);
    } while (e.bestCount > previous);
    e.bestCount = homoCountInliers(e, h, e.bestMask, threshold);
    return e.bestCount;
}

} // namespace zm::ar
