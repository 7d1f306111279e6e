/*
 * Computes rectangle overlap, insets and rounding, and builds, combines and inverts affine
 * transforms. Rectangles are compared by their edges and rebuilt as origin plus size. The
 * transform factories feed concat, on which the header's rotated, scaled and translated also rest.
 * The text forms nest, a rectangle's being made from those of its point and size.
 */
#include "platform/graphics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace gfx {

bool Rect::contains(const Rect& r) const {
    // Edges may coincide here, unlike in the test for a point, so a rectangle contains itself.
    return r.minX() >= minX() && r.minY() >= minY() && r.maxX() <= maxX() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const {
    // The comparisons are strict, so rectangles that only share an edge do not intersect; an empty
    // one meets nothing.
    return !isEmpty() && !r.isEmpty() && r.minX() < maxX() && minX() < r.maxX() && r.minY() < maxY() &&
           minY() < r.maxY();
}

Rect Rect::intersection(const Rect& r) const {
    if (!intersects(r))
        return {};
    const double x0 = std::max(minX(), r.minX());
    const double y0 = std::max(minY(), r.minY());
    return {x0, y0, std::min(maxX(), r.maxX()) - x0, std::min(maxY(), r.maxY()) - y0};
}

Rect Rect::unionWith(const Rect& r) const {
    if (r.isEmpty())
        return *this;
    if (isEmpty())
        return r;
    const double x0 = std::min(minX(), r.minX());
    const double y0 = std::min(minY(), r.minY());
    return {x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0};
}

Rect Rect::inset(double dx, double dy) const {
    // Negative amounts grow the rectangle. Too large an inset gives a negative size, which
    // isEmpty() reports as empty.
    return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
}

Rect Rect::inset(const EdgeInsets& e) const {
    return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
}

Rect Rect::integral() const {
    // Rounds outwards so the result covers the original: x 0.5 with width 1 becomes x 0 with width
    // 2.
    const double x0 = std::floor(minX()), y0 = std::floor(minY());
    return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
}

AffineTransform AffineTransform::rotation(double r) {
    const double c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    // Order matters: translation by 10 then scale by 2 gives tx 20, while scale then translation
    // gives tx 10.
    return {a * o.a + b * o.c,           a * o.b + b * o.d,           c * o.a + d * o.c,
            c * o.b + d * o.d,           tx * o.a + ty * o.c + o.tx,  tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const {
    const double det = a * d - b * c;
    // Avoids dividing by a determinant near zero; callers get no other sign that the inverse does
    // not exist.
    if (std::fabs(det) < 1e-12)
        return identity();
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed because rotation or mirroring can make any of them the extreme
    // one. A quarter turn takes (0, 0, 2, 1) to (-1, 0, 1, 2), up to rounding.
    const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                        apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

static std::string num(double v) {
    char buf[32];
    // Prints six significant digits, so nearby values can give the same text.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string toString(Point p) { return "{" + num(p.x) + ", " + num(p.y) + "}"; }
std::string toString(Size s) { return "{" + num(s.width) + ", " + num(s.height) + "}"; }
std::string toString(const Rect& r) { return "{" + toString(r.origin) + ", " + toString(r.size) + "}"; }
std::ostream& operator<<(std::ostream& out, Point p) { return out << toString(p); }
std::ostream& operator<<(std::ostream& out, Size s) { return out << toString(s); }
std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << toString(r); }

}  // namespace gfx
