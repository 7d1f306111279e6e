#pragma once
// An endless chain of cubic Bezier segments whose control points come from fixed integer grids in front
// of the camera (6 to 12 units away). Each segment takes 20 s; the next one leaves a joint in the
// direction the previous one arrived.

#include "ar/render/Path.h"
#include "ar/render/PathRandom.h"

#include <array>
#include <memory>

namespace zm::ar {

class Bezier3 final : public Path {
public:
    static constexpr std::array<int, 9> kGridX{-20, -15, -10, -5, 0, 5, 10, 15, 20};
    static constexpr std::array<int, 7> kGridY{-8, -4, -2, 0, 2, 4, 8};
    static constexpr std::array<int, 5> kGridZ{-6, -7, -9, -10, -12};
    static constexpr float kSpeed = 0.05f;
    // The nearest grid point straight ahead of the camera: in the middle of the screen before it turns.
    static constexpr Vector3 kAhead{0, 0, -6};
    // A new segment's second control point keeps at least this distance from its first.
    static constexpr float kMinimumJointDistance = 5;

    // Draws come from `random` (the system generator when none).
    explicit Bezier3(std::shared_ptr<PathRandom> random = nullptr);

    void initializePositionAndHeading(Vector3& position, Vector3& heading) override;
    // The same, from the grid point `first` instead of a drawn one.
    void initializePositionAndHeadingFrom(const Vector3& first, Vector3& position, Vector3& heading);
    void advance(Vector3& position, Vector3& heading, double dt) override;

    const std::array<Vector3, 4>& controlPoints() const { return m_controlPoints; }
    float speed() const { return m_speed; }
    float t() const { return m_t; }

private:
    // One grid point; the x index comes from rand() when asked, else every index from next().
    Vector3 drawControlPoint(bool xFromRand);

    std::shared_ptr<PathRandom> m_random;
    std::array<Vector3, 4> m_controlPoints{};
    float m_speed = kSpeed;
    float m_t = 0;
};

}  // namespace zm::ar
