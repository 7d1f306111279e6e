/*
 * Swings a flat mesh about its body line by sweeping one angle back and forth between two limits.
 * initializeAnimation must run while enabled, since that is when it copies the mesh; animate then
 * rebuilds each animated vertex from the untouched base copy, so rounding errors do not build up.
 */
#include "ar/render/GLButterflyAnimation.h"

#include "platform/foundation/Log.h"

#include <cmath>

namespace zm::ar {

namespace {
constexpr fnd::Logger kGLButterflyAnimationLog{"ar.render"};
}  // namespace

GLButterflyAnimation::~GLButterflyAnimation() {
    kGLButterflyAnimationLog.debug("DEALLOC - gl butterfly animation");
}

void GLButterflyAnimation::initializeAnimation(const Vertex* vertices, std::size_t count) {
    kGLButterflyAnimationLog.debug("ButterflyAnimation::initializeAnimation");
    m_angleHigh = kAngleHigh;
    m_angleLow = kAngleLow;
    m_downstroke = true;
    m_elapsed = 0;
    m_halfPeriod = kHalfPeriod;
    m_wingAngle = m_angleHigh;
    if (!m_enabled)
        return;
    m_baseVertices.assign(vertices, vertices + count);
    m_animatedVertices = m_baseVertices;
}

void GLButterflyAnimation::animate(double dt) {
    if (!m_enabled)
        return;
    m_elapsed += dt;
    // Time beyond the half-beat is dropped, so a long dt cannot push the angle past its limit.
    if (m_elapsed > m_halfPeriod) {
        m_downstroke = !m_downstroke;
        m_elapsed = 0;
    }
    const float from = m_downstroke ? m_angleHigh : m_angleLow;
    const float to = m_downstroke ? m_angleLow : m_angleHigh;
    // Halfway through the downstroke, at 0.11 s, 18° and -72° give -27°.
    const float angle = static_cast<float>(from + (m_elapsed / m_halfPeriod) * (to - from));
    m_wingAngle = angle;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (std::size_t i = 0; i < m_baseVertices.size(); ++i) {
        const Vertex& b = m_baseVertices[i];
        Vertex& a = m_animatedVertices[i];
        const float r = std::sqrt(b.x * b.x + b.z * b.z);  // distance from the body line
        a = b;
        a.x = b.x > 0 ? r * c : -r * c;
        a.y = b.y;
        a.z = r * s;
    }
}

}  // namespace zm::ar
