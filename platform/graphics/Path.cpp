/*
 * Builds vector outlines as one list of move, line, curve and close elements, and measures, tests
 * and prints them. The shape calls append through moveTo, lineTo, curveTo and close, which keep
 * the current point and the sub-path's start in step with the list. Circular arcs go through
 * curveArcSegment, which draws from wherever the current point is, so its callers first bring that
 * point to the arc's start. length and contains cut each curve into 16 straight lines, while
 * boundingBox works on the stored points alone.
 */
#include "platform/graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gfx {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Cubic approximation of a quarter circle: the control points lie this far along the tangents.
constexpr double kKappa = 0.5522847498307936;

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point mul(Point a, double k) { return {a.x * k, a.y * k}; }
double norm(Point a) { return std::hypot(a.x, a.y); }

// The four weights sum to 1; t = 0 gives exactly p0 and t = 1 exactly p1, so neighbouring pieces
// meet.
Point cubicAt(Point p0, Point c1, Point c2, Point p1, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
}

// The path as closed polygons, curves cut into short lines.
std::vector<std::vector<Point>> flatten(const std::vector<Path::Element>& elements) {
    std::vector<std::vector<Point>> polygons;
    Point current;
    for (const auto& e : elements) {
        switch (e.kind) {
        case Path::Kind::Move:
            polygons.push_back({e.points[0]});
            current = e.points[0];
            break;
        case Path::Kind::Line:
            if (polygons.empty())
                polygons.push_back({current});
            polygons.back().push_back(e.points[0]);
            current = e.points[0];
            break;
        case Path::Kind::Curve:
            if (polygons.empty())
                polygons.push_back({current});
            // Counts from 1 because the curve's start is already in the polygon. current has to
            // stay at that start until all 16 points are made.
            for (int i = 1; i <= 16; ++i)
                polygons.back().push_back(cubicAt(current, e.points[0], e.points[1], e.points[2], i / 16.0));
            current = e.points[2];
            break;
        // Nothing to add, since contains joins each polygon's last point to its first.
        case Path::Kind::Close:
            break;
        }
    }
    return polygons;
}

}  // namespace

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::roundedRect(const Rect& r, const CornerRadii& radii) {
    Path p;
    p.addRoundedRect(r, radii);
    return p;
}

void Path::moveTo(Point p) {
    m_elements.push_back({Kind::Move, {p}});
    m_current = m_subpathStart = p;
    m_hasCurrent = true;
}

void Path::lineTo(Point p) {
    if (!m_hasCurrent) {
        moveTo(p);
        return;
    }
    m_elements.push_back({Kind::Line, {p}});
    m_current = p;
}

void Path::curveTo(Point c1, Point c2, Point p) {
    // Without a current point the curve starts at its own first control point.
    if (!m_hasCurrent)
        moveTo(c1);
    m_elements.push_back({Kind::Curve, {c1, c2, p}});
    m_current = p;
}

// A quadratic curve is exactly the cubic whose control points lie two thirds of the way from each
// end to c. From (0, 0) by (3, 3) to (6, 0) they are (2, 2) and (4, 2).
void Path::quadCurveTo(Point c, Point p) {
    if (!m_hasCurrent)
        moveTo(c);
    const Point p0 = m_current;
    curveTo(add(p0, mul(sub(c, p0), 2.0 / 3)), add(p, mul(sub(c, p), 2.0 / 3)), p);
}

// One cubic for the arc from a0 to a1, its control points lying along the tangents at both ends.
// The start point is not added, so the current point must already be there. A quarter turn gives k
// = 0.5523 * radius, the same share as kKappa. When a1 is below a0, k is negative and the arc runs
// the other way.
void Path::curveArcSegment(Point center, double radius, double a0, double a1) {
    const double k = 4.0 / 3 * std::tan((a1 - a0) / 4) * radius;
    const Point p0{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)};
    const Point p1{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)};
    const Point c1{p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)};
    const Point c2{p1.x + k * std::sin(a1), p1.y - k * std::cos(a1)};
    curveTo(c1, c2, p1);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    radius = std::abs(radius);
    const Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    lineTo(start);
    double sweep = endAngle - startAngle;
    // The sweep's sign has to match the direction. From 0 to -pi/2 clockwise, -pi/2 becomes 3pi/2;
    // anticlockwise it stays as it is.
    if (clockwise && sweep < 0)
        sweep = std::fmod(sweep, 2 * kPi) + 2 * kPi;
    else if (!clockwise && sweep > 0)
        sweep = std::fmod(sweep, 2 * kPi) - 2 * kPi;
    // More than one full turn would only retrace the circle.
    if (std::abs(sweep) > 2 * kPi)
        sweep = std::copysign(2 * kPi, sweep);
    if (radius == 0 || sweep == 0)
        return;
    // One curve for each quarter turn begun. The small subtraction keeps rounding noise in an
    // exact quarter from adding a second curve, and max gives a tiny sweep its one.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
    for (int i = 0; i < segments; ++i)
        curveArcSegment(center, radius, startAngle + sweep * i / segments, startAngle + sweep * (i + 1) / segments);
}

void Path::addArcToPoint(Point p1, Point p2, double radius) {
    if (!m_hasCurrent) {
        moveTo(p1);
        return;
    }
    const Point d0 = sub(m_current, p1), d1 = sub(p2, p1);
    const double l0 = norm(d0), l1 = norm(d1);
    const double cross = d0.x * d1.y - d0.y * d1.x;
    // The cross product is both lengths times the sine of the angle, so this tests the angle
    // whatever the scale. Past it theta is neither 0 nor pi, where the divisions below would break
    // down.
    if (radius <= 0 || l0 == 0 || l1 == 0 || std::abs(cross) < 1e-9 * l0 * l1) {
        lineTo(p1);
        return;
    }
    // The arc's centre lies on the bisector of the corner. From (0, 0) by (10, 0) to (10, 10) with
    // radius 2, theta is pi/2 and tangent 2, so the arc runs from (8, 0) to (10, 2) around (8, 2).
    const Point u = mul(d0, 1 / l0), v = mul(d1, 1 / l1);
    const double theta = std::acos(std::clamp(u.x * v.x + u.y * v.y, -1.0, 1.0));
    const double tangent = radius / std::tan(theta / 2);
    const Point t0 = add(p1, mul(u, tangent)), t1 = add(p1, mul(v, tangent));
    const Point bisector = add(u, v);
    const Point center = add(p1, mul(bisector, radius / std::sin(theta / 2) / norm(bisector)));
    const double a0 = std::atan2(t0.y - center.y, t0.x - center.x);
    double a1 = std::atan2(t1.y - center.y, t1.x - center.x);
    // atan2 jumps at pi, so the difference is brought back to the short way round: 170 to -170
    // degrees becomes 170 to 190.
    if (a1 - a0 > kPi)
        a1 -= 2 * kPi;
    else if (a1 - a0 < -kPi)
        a1 += 2 * kPi;
    lineTo(t0);
    curveArcSegment(center, radius, a0, a1);
}

void Path::addRect(const Rect& r) {
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addEllipse(const Rect& r) {
    const double rx = r.width() / 2, ry = r.height() / 2, cx = r.midX(), cy = r.midY();
    const double kx = rx * kKappa, ky = ry * kKappa;
    // Starts at the right-hand end and, with y pointing down, runs clockwise on screen through the
    // bottom.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

void Path::addRoundedRect(const Rect& r, const CornerRadii& radii) {
    const double limit = std::min(r.width(), r.height()) / 2;
    // std::clamp needs an upper bound no lower than the lower one, hence the inner max for
    // negative sides. A 100 by 20 box with radius 30 gets 10, so its short ends become half
    // circles.
    auto clampR = [&](double v) { return std::clamp(v, 0.0, std::max(0.0, limit)); };
    const double tl = clampR(radii.topLeft), tr = clampR(radii.topRight), br = clampR(radii.bottomRight),
                 bl = clampR(radii.bottomLeft);
    // Each corner is a quarter circle drawn clockwise on screen.
    auto corner = [&](double radius, Point center, double startAngle) {
        // With a zero radius the two neighbouring lines already meet in the corner.
        if (radius > 0)
            curveArcSegment(center, radius, startAngle, startAngle + kPi / 2);
    };
    moveTo({r.minX() + tl, r.minY()});
    lineTo({r.maxX() - tr, r.minY()});
    corner(tr, {r.maxX() - tr, r.minY() + tr}, -kPi / 2);
    lineTo({r.maxX(), r.maxY() - br});
    corner(br, {r.maxX() - br, r.maxY() - br}, 0);
    lineTo({r.minX() + bl, r.maxY()});
    corner(bl, {r.minX() + bl, r.maxY() - bl}, kPi / 2);
    lineTo({r.minX(), r.minY() + tl});
    corner(tl, {r.minX() + tl, r.minY() + tl}, kPi);
    close();
}

void Path::addPath(const Path& other) {
    for (const auto& e : other.m_elements)
        m_elements.push_back(e);
    // Later calls go on from the end of the added path; an empty one leaves this path's current
    // point alone.
    if (!other.m_elements.empty()) {
        m_current = other.m_current;
        m_subpathStart = other.m_subpathStart;
        m_hasCurrent = other.m_hasCurrent;
    }
}

void Path::close() {
    if (!m_hasCurrent)
        return;
    m_elements.push_back({Kind::Close, {}});
    // The current point stays set, so a lineTo after closing goes on from the sub-path's start
    // without a new Move.
    m_current = m_subpathStart;
}

bool Path::isFinite() const {
    for (const auto& e : m_elements)
        for (const auto& p : e.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
    return true;
}

Rect Path::boundingBox() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& e : m_elements) {
        // Counts just the points the kind uses, since the spare slots hold no position of the path
        // and would stretch the box.
        const int n = e.kind == Kind::Curve ? 3 : e.kind == Kind::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            const Point p = e.points[i];
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect::zero();
}

Path Path::transformed(const AffineTransform& t) const {
    Path out = *this;
    for (auto& e : out.m_elements)
        for (auto& p : e.points)
            p = t.apply(p);
    // The current point and sub-path start move along, so that drawing can go on from the
    // transformed end.
    out.m_current = t.apply(m_current);
    out.m_subpathStart = t.apply(m_subpathStart);
    return out;
}

double Path::length() const {
    double total = 0;
    Point current, start;
    for (const auto& e : m_elements) {
        Point previous = current;
        switch (e.kind) {
        case Kind::Move: current = start = e.points[0]; break;
        case Kind::Line:
            total += norm(sub(e.points[0], current));
            current = e.points[0];
            break;
        case Kind::Curve:
            for (int i = 1; i <= 16; ++i) {
                const Point next = cubicAt(current, e.points[0], e.points[1], e.points[2], i / 16.0);
                total += norm(sub(next, previous));
                previous = next;
            }
            current = e.points[2];
            break;
        case Kind::Close:
            // addRect stores three lines, so for 10 by 5 they give 25 and this closing line adds
            // the last 5.
            total += norm(sub(start, current));
            current = start;
            break;
        }
    }
    return total;
}

bool Path::contains(Point p, bool evenOdd) const {
    int winding = 0;
    int crossings = 0;
    for (const auto& polygon : flatten(m_elements)) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            // Counting one end of the edge but not the other makes a ray through a shared corner
            // cross once, not twice. It also skips level edges, which would divide by zero below.
            if ((a.y <= p.y) == (b.y <= p.y))
                continue;
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            // Counts the edges that a ray to the right meets, +1 going down the screen and -1
            // going up. Inside two nested boxes drawn the same way, winding is 2 (inside) but
            // crossings is 2 too, which even-odd calls outside.
            if (x > p.x) {
                ++crossings;
                winding += b.y > a.y ? 1 : -1;
            }
        }
    }
    return evenOdd ? (crossings % 2) == 1 : winding != 0;
}

std::string Path::describe() const {
    std::string out;
    auto number = [](double v) {
        char buf[32];
        // Values that would round to zero are set to 0.0 first, so a tiny negative does not print
        // as "-0".
        std::snprintf(buf, sizeof buf, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
        std::string s = buf;
        // "2.50" becomes "2.5" and "100.00" becomes "100": the decimal point stops the loop before
        // it reaches the whole number's zeros.
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
        return s;
    };
    auto point = [&](Point p) { return number(p.x) + " " + number(p.y); };
    for (const auto& e : m_elements) {
        if (!out.empty())
            out += ' ';
        switch (e.kind) {
        case Kind::Move: out += "M " + point(e.points[0]); break;
        case Kind::Line: out += "L " + point(e.points[0]); break;
        case Kind::Curve:
            out += "C " + point(e.points[0]) + " " + point(e.points[1]) + " " + point(e.points[2]);
            break;
        case Kind::Close: out += "Z"; break;
        }
    }
    return out;
}

}  // namespace gfx
