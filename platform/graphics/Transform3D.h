#pragma once
// 3-D transforms of layers (row vectors, like the 2-D AffineTransform: p' = p x M), with a perspective
// term for flips. A 2-D back end draws a 3-D transformed layer through affineApproximation().

#include "platform/graphics/Geometry.h"

namespace gfx {

struct Transform3D {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Transform3D identity() { return {}; }
    static Transform3D translation(double tx, double ty, double tz = 0);
    static Transform3D scale(double sx, double sy, double sz = 1);
    // A rotation by angle (radians) about the axis (x, y, z).
    static Transform3D rotation(double angle, double x, double y, double z);
    // The perspective seen from eyeDistance points in front of the plane z = 0 (m34 = -1 / distance).
    static Transform3D perspective(double eyeDistance);
    static Transform3D fromAffine(const AffineTransform& t);

    bool operator==(const Transform3D& o) const;
    bool isIdentity() const { return *this == Transform3D{}; }
    // this, then other.
    Transform3D concat(const Transform3D& other) const;
    // The projection of a point of the plane z = 0 (divided by w).
    Point project(Point p) const;
    bool isAffine() const;
    // The affine transform that agrees with this one at the centre of a rectangle and at the middles
    // of its right and bottom edges: exact for 2-D transforms, close for a flip.
    AffineTransform affineApproximation(const Rect& around) const;
    // Each entry interpolated (a fair in-between for animations that do not rotate far).
    static Transform3D interpolate(const Transform3D& a, const Transform3D& b, double t);
};

}  // namespace gfx
