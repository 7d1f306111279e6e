/*
 * Builds 4 x 4 matrices for row vectors, chains them and flattens the result to 2-D. The factories
 * start from the identity and fill in the entries they need: translation in the last row,
 * perspective in the last column. A tilted layer needs its rotation concatenated before the
 * perspective, since points of the plane z = 0 have no depth for a perspective to act on. project
 * divides by w, and affineApproximation samples it at three points.
 */
#include "platform/graphics/Transform3D.h"

#include <cmath>

namespace gfx {

Transform3D Transform3D::translation(double tx, double ty, double tz) {
    Transform3D t;
    t.m[3][0] = tx;
    t.m[3][1] = ty;
    t.m[3][2] = tz;
    return t;
}

Transform3D Transform3D::scale(double sx, double sy, double sz) {
    Transform3D t;
    t.m[0][0] = sx;
    t.m[1][1] = sy;
    t.m[2][2] = sz;
    return t;
}

Transform3D Transform3D::rotation(double angle, double x, double y, double z) {
    Transform3D t;
    const double len = std::sqrt(x * x + y * y + z * z);
    // A zero axis gives the identity; normalising it would fill the matrix with NaN.
    if (len == 0)
        return t;
    x /= len;
    y /= len;
    z /= len;
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    // Rows for row vectors: the transpose of the usual column-vector rotation matrix.
    const double r[3][3] = {{c + x * x * k, x * y * k + z * s, x * z * k - y * s},
                            {x * y * k - z * s, c + y * y * k, y * z * k + x * s},
                            {x * z * k + y * s, y * z * k - x * s, c + z * z * k}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = r[i][j];
    return t;
}

Transform3D Transform3D::perspective(double eyeDistance) {
    Transform3D t;
    if (eyeDistance > 0)
        t.m[2][3] = -1 / eyeDistance;
    return t;
}

Transform3D Transform3D::fromAffine(const AffineTransform& a) {
    Transform3D t;
    t.m[0][0] = a.a;
    t.m[0][1] = a.b;
    t.m[1][0] = a.c;
    t.m[1][1] = a.d;
    t.m[3][0] = a.tx;
    t.m[3][1] = a.ty;
    return t;
}

bool Transform3D::operator==(const Transform3D& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

Transform3D Transform3D::concat(const Transform3D& o) const {
    Transform3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double v = 0;
            for (int k = 0; k < 4; ++k)
                v += m[i][k] * o.m[k][j];
            r.m[i][j] = v;
        }
    return r;
}

Point Transform3D::project(Point p) const {
    const double x = p.x * m[0][0] + p.y * m[1][0] + m[3][0];
    const double y = p.x * m[0][1] + p.y * m[1][1] + m[3][1];
    double w = p.x * m[0][3] + p.y * m[1][3] + m[3][3];
    // Keeps a point whose w vanishes from dividing by zero.
    if (std::abs(w) < 1e-9)
        w = 1e-9;
    return {x / w, y / w};
}

// Looks at the w column alone, so a rotation about y still counts as affine: its flat picture is
// just narrowed by the cosine.
bool Transform3D::isAffine() const {
    return m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1;
}

AffineTransform Transform3D::affineApproximation(const Rect& r) const {
    if (isAffine())
        return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]};
    const Point c = project(r.center());
    const Point right = project({r.maxX(), r.midY()});
    const Point bottom = project({r.midX(), r.maxY()});
    const double hw = r.width() / 2, hh = r.height() / 2;
    AffineTransform t;
    // Slopes from the centre to an edge's middle: if x = 50 stays and x = 100 lands on 90, a = 40
    // / 50 = 0.8. An empty side has no slope and takes the identity's entries.
    t.a = hw > 0 ? (right.x - c.x) / hw : 1;
    t.b = hw > 0 ? (right.y - c.y) / hw : 0;
    t.c = hh > 0 ? (bottom.x - c.x) / hh : 0;
    t.d = hh > 0 ? (bottom.y - c.y) / hh : 1;
    // The centre of the rectangle lands on the projected centre.
    t.tx = c.x - (t.a * r.midX() + t.c * r.midY());
    t.ty = c.y - (t.b * r.midX() + t.d * r.midY());
    return t;
}

// t is not clamped. Halfway from the identity to a half turn about z, m[0][0] is 1 + (-1 - 1) *
// 0.5 = 0, so the picture collapses.
Transform3D Transform3D::interpolate(const Transform3D& a, const Transform3D& b, double t) {
    Transform3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][j] + (b.m[i][j] - a.m[i][j]) * t;
    return r;
}

}  // namespace gfx
