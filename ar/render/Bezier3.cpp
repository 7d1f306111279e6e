/*
 * Moves a point along a chain of cubic Bezier segments drawn from a random source. An initialize
 * call has to come first: it draws four different control points and resets the parameter m_t.
 * Each advance then adds speed times dt to m_t and evaluates the curve and its derivative, or
 * starts a new segment from the old one's last two points once m_t passes 1.
 */
#include "ar/render/Bezier3.h"

#include "platform/foundation/Log.h"

#include <cmath>

namespace zm::ar {

namespace {
constexpr fnd::Logger kLog{"ar.render"};
}  // namespace

Bezier3::Bezier3(std::shared_ptr<PathRandom> random)
    : m_random(random ? std::move(random) : PathRandom::system()) {}

Vector3 Bezier3::drawControlPoint(bool xFromRand) {
    int x = xFromRand ? m_random->nextRand() % 9 : static_cast<int>(m_random->next() % 9);
    if (x < 0)
        x += 9;  // a generator outside 0..RAND_MAX must not index outside the grid
    const auto xi = static_cast<std::size_t>(x);
    const std::size_t yi = m_random->next() % 7;
    const std::size_t zi = m_random->next() % 5;
    return {static_cast<float>(kGridX[xi]), static_cast<float>(kGridY[yi]), static_cast<float>(kGridZ[zi])};
}

void Bezier3::initializePositionAndHeading(Vector3& position, Vector3& heading) {
    kLog.debug("Bezier::initializePositionAndHeading");
    initializePositionAndHeadingFrom(drawControlPoint(false), position, heading);
}

void Bezier3::initializePositionAndHeadingFrom(const Vector3& first, Vector3& position, Vector3& heading) {
    m_speed = kSpeed;
    auto& p = m_controlPoints;
    p[0] = first;
    // Each point is redrawn until it differs from the earlier ones, so the random source must
    // vary: one that repeats a single point would never leave these loops.
    do {
        p[1] = drawControlPoint(false);
    } while (p[1] == p[0]);
    do {
        p[2] = drawControlPoint(false);
    } while (p[2] == p[0] || p[2] == p[1]);
    do {
        p[3] = drawControlPoint(false);
    } while (p[3] == p[0] || p[3] == p[1] || p[3] == p[2]);
    m_t = 0;
    position = p[0];
    // The derivative at t = 0 is 3 (P1 - P0).
    const Vector3 d = scale(subtract(p[1], p[0]), 3);
    heading = normalized(d.x, d.y, d.z);
}

void Bezier3::advance(Vector3& position, Vector3& heading, double dt) {
    m_t = static_cast<float>(m_t + static_cast<double>(m_speed) * dt);
    auto& p = m_controlPoints;
    // At exactly 1 the curve is still evaluated and gives p[3]; the next positive step starts the
    // new segment at that same point.
    if (m_t <= 1) {
        const float t = m_t;
        const float u = 1 - t;
        const float b0 = std::pow(u, 3.0f);
        const float b1 = 3 * std::pow(u, 2.0f) * t;
        const float b2 = 3 * u * std::pow(t, 2.0f);
        const float b3 = std::pow(t, 3.0f);
        position = add(add(scale(p[0], b0), scale(p[1], b1)), add(scale(p[2], b2), scale(p[3], b3)));
        const float t2 = std::pow(t, 2.0f);
        const float d0 = -3 * std::pow(u, 2.0f);
        const float d1 = 9 * t2 - 12 * t + 3;
        const float d2 = 6 * t - 9 * t2;
        const float d3 = 3 * t2;
        const Vector3 d = add(add(scale(p[0], d0), scale(p[1], d1)), add(scale(p[2], d2), scale(p[3], d3)));
        heading = normalized(d.x, d.y, d.z);
        return;
    }
    // The segment is done: continue smoothly through its end point; the rest of the step is dropped.
    m_t = 0;
    const Vector3 joint = p[3];
    // Reflecting p[2] through the joint keeps the direction of travel. With p[2] = (5, 0, -6) and
    // a joint of (10, 2, -7) the result is (15, 4, -8), which need not be a grid point.
    const Vector3 mirrored = subtract(scale(joint, 2), p[2]);
    p[0] = joint;
    p[1] = mirrored;
    // The distance is measured from the mirrored point, not from the joint.
    do {
        p[2] = drawControlPoint(true);
    } while (distance(p[1], p[2]) < kMinimumJointDistance);
    do {
        p[3] = drawControlPoint(true);
    } while (p[3] == p[2]);
    position = p[0];
    heading = subtract(p[1], p[0]);
}

}  // namespace zm::ar
