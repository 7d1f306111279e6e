#pragma once

#include "scanner/engine/QRPatterns.h"

#include <array>
#include <optional>

namespace zm {

// A projective mapping: (u, v) maps to x = (a11 u + a21 v + a31) / d, y = (a12 u + a22 v + a32) / d with
// d = a13 u + a23 v + a33. Degenerate shapes and points that map to infinity are failures, never values.
struct PerspectiveMap {
    using Quad = std::array<ResultPoint, 4>;

    float a11 = 1, a12 = 0, a13 = 0;
    float a21 = 0, a22 = 1, a23 = 0;
    float a31 = 0, a32 = 0, a33 = 1;

    // The unit square's corners (0,0), (1,0), (1,1), (0,1) onto the quadrilateral's four points in order.
    static std::optional<PerspectiveMap> squareToQuadrilateral(const Quad& quad);
    static std::optional<PerspectiveMap> quadrilateralToSquare(const Quad& quad);
    // The source quadrilateral's points onto the destination's, in order.
    static std::optional<PerspectiveMap> quadrilateralToQuadrilateral(const Quad& source, const Quad& destination);

    // The mapped point, or nothing when the denominator is (nearly) zero or the result is not finite.
    std::optional<ResultPoint> map(float u, float v) const;

    // The adjugate (the inverse up to scale) and the mapping `this` followed by `then`.
    PerspectiveMap adjugate() const;
    PerspectiveMap followedBy(const PerspectiveMap& then) const;
    bool isFinite() const;
    // True when the mapping collapses the plane onto a line or a point (determinant nearly zero).
    bool isSingular() const;
};

} // namespace zm
