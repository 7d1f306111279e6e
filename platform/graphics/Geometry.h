/*
 * Defines plain value types that are copied freely and compared member by member, exactly and
 * without tolerance. A rectangle stores an origin and a size and derives its edges and centre from
 * them on each call. Transforms act on points, sizes and rectangles, and each operation returns a
 * new value, leaving its operands as they were.
 */
#pragma once
// Geometry values in points: point, size, rect, edge insets and affine transforms.

#include <iosfwd>
#include <string>

namespace gfx {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
    // Negative sizes count as empty too, so one test covers an inset that went too far.
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// Brace initialisation follows the member order: top, left, bottom, right.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    static Rect zero() { return {}; }

    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    // Not normalised: with a negative width maxX() lies left of minX().
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }

    bool isEmpty() const { return size.isEmpty(); }
    // Half-open: the right and bottom edges are outside.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Includes shared edges, so a rectangle ending exactly at maxX() is still contained.
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const;
    Rect intersection(const Rect& r) const;  // zero rect when they do not meet
    Rect unionWith(const Rect& r) const;     // an empty rect adds nothing
    Rect inset(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;
    Rect offset(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect integral() const;
};

// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // The defaults make the identity, which identity() and isIdentity() rely on.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform rotation(double radians);
    static AffineTransform scale(double sx, double sy);
    static AffineTransform translation(double tx, double ty);

    bool operator==(const AffineTransform&) const = default;
    // Exact comparison: a rotation forth and back may miss the identity by a rounding error.
    bool isIdentity() const { return *this == AffineTransform{}; }
    // this, then other.
    AffineTransform concat(const AffineTransform& other) const;
    // This and the next two put the new step before the existing transform. Scaling a translation
    // by 10 with factor 2 takes x = 1 to 2, then to 12.
    AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }
    AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
    AffineTransform inverted() const;  // identity when not invertible
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A size is a displacement, so the translation is left out. Mirroring or rotation can make the
    // result negative.
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    Rect apply(const Rect& r) const;  // the bounding box of the transformed corners
};

// The stream operators print exactly these strings, nested for a rectangle: {{0, 0}, {10, 20}}.
std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);
std::ostream& operator<<(std::ostream& out, Point p);
std::ostream& operator<<(std::ostream& out, Size s);
std::ostream& operator<<(std::ostream& out, const Rect& r);

}  // namespace gfx
