/*
 * Builds projective mappings between four-point shapes and applies them to points. The unit square
 * is the common middle step: one shape is mapped back to the square by an adjugate, then on to the
 * other shape by a matrix product. The square-to-shape step refuses degenerate shapes, and the
 * later steps check again for overflow. Overall matrix scale doesn't matter, because mapping a
 * point divides it out.
 */
#include "scanner/engine/PerspectiveMap.h"

#include <cmath>

namespace zm {

namespace {

// Relative size below which a denominator counts as zero.
constexpr float kNearZero = 1e-6f;

} // namespace

std::optional<PerspectiveMap> PerspectiveMap::squareToQuadrilateral(const Quad& quad)
{
    const auto [x0, y0] = quad[0];
    const auto [x1, y1] = quad[1];
    const auto [x2, y2] = quad[2];
    const auto [x3, y3] = quad[3];
    const float dx3 = x0 - x1 + x2 - x3;
    const float dy3 = y0 - y1 + y2 - y3;
    PerspectiveMap m;
    // The points form an exact parallelogram, so x3 - x0 equals x2 - x1 and no perspective terms
    // are needed.
    if (dx3 == 0 && dy3 == 0) {
        m = {x1 - x0, y1 - y0, 0, x2 - x1, y2 - y1, 0, x0, y0, 1};
    } else {
        const float dx1 = x1 - x2;
        const float dx2 = x3 - x2;
        const float dy1 = y1 - y2;
        const float dy2 = y3 - y2;
        const float denominator = dx1 * dy2 - dx2 * dy1;
        // The negated comparison also refuses NaN. Points (0,0), (2,0), (1,1), (0,2) have their
        // last three on one line: 1 * 1 - (-1) * (-1) = 0, so there is no mapping.
        if (!(std::abs(denominator) > kNearZero * (std::abs(dx1 * dy2) + std::abs(dx2 * dy1)))) {
            return std::nullopt;
        }
        // Sending (1,1) to the third point requires a13 * dx1 + a23 * dx2 = dx3, and the same in
        // y; Cramer's rule solves the pair. For (0,0), (1,0), (2,2), (0,1), both terms are 1 / -3.
        const float a13 = (dx3 * dy2 - dx2 * dy3) / denominator;
        const float a23 = (dx1 * dy3 - dx3 * dy1) / denominator;
        m = {x1 - x0 + a13 * x1, y1 - y0 + a13 * y1, a13, x3 - x0 + a23 * x3, y3 - y0 + a23 * y3, a23, x0, y0, 1};
    }
    if (!m.isFinite() || m.isSingular()) {
        return std::nullopt;
    }
    return m;
}

std::optional<PerspectiveMap> PerspectiveMap::quadrilateralToSquare(const Quad& quad)
{
    const auto toQuad = squareToQuadrilateral(quad);
    if (!toQuad) {
        return std::nullopt;
    }
    // The adjugate is the inverse times the determinant, a factor that cancels in map(). Its
    // products can overflow even when the inputs are finite.
    const PerspectiveMap m = toQuad->adjugate();
    return m.isFinite() ? std::optional<PerspectiveMap>(m) : std::nullopt;
}

std::optional<PerspectiveMap> PerspectiveMap::quadrilateralToQuadrilateral(const Quad& source, const Quad& destination)
{
    const auto toSquare = quadrilateralToSquare(source);
    const auto fromSquare = squareToQuadrilateral(destination);
    if (!toSquare || !fromSquare) {
        return std::nullopt;
    }
    const PerspectiveMap m = toSquare->followedBy(*fromSquare);
    return m.isFinite() ? std::optional<PerspectiveMap>(m) : std::nullopt;
}

std::optional<ResultPoint> PerspectiveMap::map(float u, float v) const
{
    const float d = a13 * u + a23 * v + a33;
    const float scale = std::abs(a13 * u) + std::abs(a23 * v) + std::abs(a33);
    // Measured against the terms' own size, so scaling the whole matrix doesn't change the
    // outcome. With a13 = a23 = -1/3 and a33 = 1, the point (1,2) gives d of about 0 and has no
    // image.
    if (!(std::abs(d) > kNearZero * scale)) {
        return std::nullopt;
    }
    const ResultPoint point{(a11 * u + a21 * v + a31) / d, (a12 * u + a22 * v + a32) / d};
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return std::nullopt;
    }
    return point;
}

PerspectiveMap PerspectiveMap::adjugate() const
{
    // Rows of the matrix are (a11 a12 a13), (a21 a22 a23), (a31 a32 a33); the adjugate is the transposed
    // cofactor matrix.
    return {a22 * a33 - a23 * a32, a13 * a32 - a12 * a33, a12 * a23 - a13 * a22,
            a23 * a31 - a21 * a33, a11 * a33 - a13 * a31, a13 * a21 - a11 * a23,
            a21 * a32 - a22 * a31, a12 * a31 - a11 * a32, a11 * a22 - a12 * a21};
}

// Order matters: this mapping is applied first, t second.
PerspectiveMap PerspectiveMap::followedBy(const PerspectiveMap& t) const
{
    // Row vector (u, v, 1) times this matrix, then times t's.
    return {a11 * t.a11 + a12 * t.a21 + a13 * t.a31, a11 * t.a12 + a12 * t.a22 + a13 * t.a32,
            a11 * t.a13 + a12 * t.a23 + a13 * t.a33,
            a21 * t.a11 + a22 * t.a21 + a23 * t.a31, a21 * t.a12 + a22 * t.a22 + a23 * t.a32,
            a21 * t.a13 + a22 * t.a23 + a23 * t.a33,
            a31 * t.a11 + a32 * t.a21 + a33 * t.a31, a31 * t.a12 + a32 * t.a22 + a33 * t.a32,
            a31 * t.a13 + a32 * t.a23 + a33 * t.a33};
}

bool PerspectiveMap::isSingular() const
{
    const float terms[6] = {a11 * a22 * a33, a12 * a23 * a31, a13 * a21 * a32,
                            a13 * a22 * a31, a11 * a23 * a32, a12 * a21 * a33};
    const float determinant = terms[0] + terms[1] + terms[2] - terms[3] - terms[4] - terms[5];
    float scale = 0;
    for (float term : terms) {
        scale += std::abs(term);
    }
    // Both sides are cubic in the entries, so the test ignores matrix scale. An all-zero matrix
    // compares 0 > 0 and counts as singular, as does NaN.
    return !(std::abs(determinant) > kNearZero * scale);
}

bool PerspectiveMap::isFinite() const
{
    for (float a : {a11, a12, a13, a21, a22, a23, a31, a32, a33}) {
        if (!std::isfinite(a)) {
            return false;
        }
    }
    return true;
}

} // namespace zm
