#pragma once
// Vector paths: sub-paths of straight lines and cubic curves. Arcs, ellipses and rounded rectangles are
// turned into cubic curves when added, so every back end (and every recorded operation) sees the same
// few element kinds.

#include "platform/graphics/Geometry.h"

#include <string>
#include <vector>

namespace gfx {

// The radii of a rounded rectangle's corners, clockwise from the top left.
struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
    static CornerRadii all(double r) { return {r, r, r, r}; }
    bool operator==(const CornerRadii&) const = default;
    bool isZero() const { return topLeft <= 0 && topRight <= 0 && bottomRight <= 0 && bottomLeft <= 0; }
};

class Path {
public:
    enum class Kind { Move, Line, Curve, Close };
    struct Element {
        Kind kind;
        Point points[3];  // Move/Line: [0]; Curve: control 1, control 2, end
        bool operator==(const Element&) const = default;
    };

    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    static Path roundedRect(const Rect& r, const CornerRadii& radii);

    void moveTo(Point p);
    // A line from the current point; with no current point it starts a sub-path there.
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point p);
    void quadCurveTo(Point c, Point p);
    // An arc of a circle from start to end angle (radians, y down so positive angles turn clockwise on
    // screen when clockwise is true). A line joins the current point to the arc's start.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // A corner arc tangent to the lines current->p1 and p1->p2; a straight line to p1 when the points
    // are in one line or the radius is zero.
    void addArcToPoint(Point p1, Point p2, double radius);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    // Each radius is limited to half the shorter side.
    void addRoundedRect(const Rect& r, const CornerRadii& radii);
    void addPath(const Path& other);
    void close();

    bool isEmpty() const { return m_elements.empty(); }
    // Whether every coordinate is a finite number.
    bool isFinite() const;
    bool hasCurrentPoint() const { return m_hasCurrent; }
    Point currentPoint() const { return m_current; }
    const std::vector<Element>& elements() const { return m_elements; }
    // The box of every point, control points included (zero for an empty path).
    Rect boundingBox() const;
    Path transformed(const AffineTransform& t) const;
    // The length along every sub-path (curves flattened; closing lines included).
    double length() const;
    // Whether a point lies inside the filled path (curves flattened), by the non-zero or even-odd rule.
    bool contains(Point p, bool evenOdd = false) const;
    // "M 0 0 L 10 0 C ... Z", numbers with up to 2 decimals: for test messages.
    std::string describe() const;

    bool operator==(const Path&) const = default;

private:
    void curveArcSegment(Point center, double radius, double a0, double a1);
    std::vector<Element> m_elements;
    Point m_current;
    Point m_subpathStart;
    bool m_hasCurrent = false;
};

}  // namespace gfx
