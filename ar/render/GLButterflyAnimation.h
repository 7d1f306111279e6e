#pragma once
// The wing beat: both wings turn together about the body line (x = 0), from 18° above the body plane
// down to 72° below it and back, each half-beat taking 0.22 s.

#include "ar/render/SkeletonAnimation.h"

#include <vector>

namespace zm::ar {

class GLButterflyAnimation final : public SkeletonAnimation {
public:
    static constexpr float kHalfPeriod = 0.22f;
    static constexpr float kAngleHigh = 0.31415927f;  // pi / 10
    static constexpr float kAngleLow = -1.2566371f;   // -2 pi / 5

    GLButterflyAnimation() = default;
    ~GLButterflyAnimation() override;

    // Copies the vertices into the base and animated arrays (only when enabled) and restarts the beat.
    void initializeAnimation(const Vertex* vertices, std::size_t count) override;
    // Moves the beat on by dt seconds and recomputes the animated vertices (only when enabled).
    void animate(double dt) override;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    std::size_t vertexCount() const { return m_baseVertices.size(); }
    const std::vector<Vertex>& baseVertices() const { return m_baseVertices; }
    const std::vector<Vertex>& animatedVertices() const { return m_animatedVertices; }
    bool downstroke() const { return m_downstroke; }
    double elapsed() const { return m_elapsed; }
    // The wing angle of the last animate() (the start angle before it).
    float wingAngle() const { return m_wingAngle; }

private:
    std::vector<Vertex> m_baseVertices;
    std::vector<Vertex> m_animatedVertices;
    bool m_enabled = false;
    bool m_downstroke = true;
    float m_halfPeriod = kHalfPeriod;
    double m_elapsed = 0;
    float m_angleHigh = kAngleHigh;
    float m_angleLow = kAngleLow;
    float m_wingAngle = kAngleHigh;
};

}  // namespace zm::ar
