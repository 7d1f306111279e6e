/*
 * Checks the vector and matrix functions against values worked out by hand. The tests go from
 * single operations over matrix layout and rotation to the full projection into a window, so a
 * failure in an early one can explain those after it. Results that involve angles are compared
 * with a tolerance, simple sums and products exactly.
 */
#include "ar/render/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace zm::ar;

constexpr float kPi = std::numbers::pi_v<float>;

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Sets w to 1 so that translations count, and drops the resulting w, which is right for rotations
// and translations but not for a projection.
Vector3 apply(const Matrix4& m, Vector3 p) {
    const Vector4 v = transform(m, {p.x, p.y, p.z, 1});
    return {v.x, v.y, v.z};
}

TEST(ArVectorMathTest, VectorOperations) {
    const Vector3 a = vectorMake(1, 2, 3);
    const Vector3 b = vectorMake(4, 6, 3);
    EXPECT_EQ(add(a, b), (Vector3{5, 8, 6}));
    EXPECT_EQ(subtract(b, a), (Vector3{3, 4, 0}));
    EXPECT_EQ(scale(a, 2), (Vector3{2, 4, 6}));
    EXPECT_FLOAT_EQ(length({3, 4, 0}), 5);
    // The difference is (3, 4, 0), so the length is 5.
    EXPECT_FLOAT_EQ(distance(a, b), 5);
    expectNear(normalized(0, 3, 4), {0, 0.6f, 0.8f});
}

TEST(ArVectorMathTest, MatricesAreColumnMajorAndApplyTheRightFactorFirst) {
    const Matrix4 t = translation(1, 2, 3);
    EXPECT_EQ(t[12], 1);
    EXPECT_EQ(t[13], 2);
    EXPECT_EQ(t[14], 3);
    // In a row-major layout the x offset would sit here instead of at 12.
    EXPECT_EQ(t[3], 0);
    // translation · rotation: the point is turned first, then moved.
    const Matrix4 m = multiply(t, rotation(kPi / 2, {0, 0, 1}));
    // (1, 0, 0) turns into (0, 1, 0) and moves by (1, 2, 3) to (1, 3, 3). In the opposite order it
    // would end at (-2, 2, 3).
    expectNear(apply(m, {1, 0, 0}), {1, 3, 3});
    expectNear(apply(multiply(identity(), m), {1, 0, 0}), {1, 3, 3});
    // Exact equality holds because rotate performs the same multiplication.
    EXPECT_EQ(rotate(t, kPi / 2, {0, 0, 1}), m);
}

TEST(ArVectorMathTest, RotationIsRightHandedAboutAnyAxis) {
    struct Case {
        float angle;
        Vector3 axis, point, expected;
    };
    // Positive angles must take x to y about z, y to z about x, and z to x about y; the last case
    // turns the other way.
    const Case cases[] = {
        {kPi / 2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {kPi / 2, {0, 0, 7}, {1, 0, 0}, {0, 1, 0}},  // the axis is normalized first
        {kPi / 2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {kPi / 2, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {2 * kPi / 3, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},  // a third of a turn about the diagonal
        {-kPi / 2, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
        expectNear(apply(rotation(c.angle, c.axis), c.point), c.expected);
    // Column 0 holds the image of the x axis.
    const Matrix4 r = rotation(kPi / 2, {0, 0, 1});
    // The signs at 1 and 4 would be swapped in a transposed matrix or a left-handed turn.
    EXPECT_NEAR(r[1], 1, 1e-6);
    EXPECT_NEAR(r[4], -1, 1e-6);
}

TEST(ArVectorMathTest, FrustumMapsNearAndFarPlanes) {
    // Width 4, height 6 and near 5 give 2 · 5 / 4 = 2.5 and 10 / 6; the depth terms divide by 100
    // - 5 = 95.
    const Matrix4 f = frustum(-2, 2, -3, 3, 5, 100);
    EXPECT_FLOAT_EQ(f[0], 2.5f);
    EXPECT_FLOAT_EQ(f[5], 10.0f / 6);
    EXPECT_FLOAT_EQ(f[8], 0);
    EXPECT_FLOAT_EQ(f[10], -105.0f / 95);
    EXPECT_FLOAT_EQ(f[11], -1);
    EXPECT_FLOAT_EQ(f[14], -1000.0f / 95);
    EXPECT_EQ(f[15], 0);
    // Only an off-center frustum fills these two: (4 + 0) / 4 = 1 and (3 + 1) / 2 = 2.
    const Matrix4 offCentre = frustum(0, 4, 1, 3, 5, 100);
    EXPECT_FLOAT_EQ(offCentre[8], 1);
    EXPECT_FLOAT_EQ(offCentre[9], 2);
}

TEST(ArVectorMathTest, ProjectToWindowFollowsTheViewportMapping) {
    const Matrix4 projection = frustum(-2, 2, -3, 3, 5, 100);
    // The origin is not 0, so a mapping that forgets the viewport's x and y fails.
    const Viewport viewport{10, 20, 320, 480};
    Vector3 out;
    // The right top corner of the near plane.
    ASSERT_TRUE(projectToWindow({2, 3, -5}, identity(), projection, viewport, out));
    // The corner is 1 in both directions after the division, so it lands at 10 + 320 and 20 + 480,
    // with depth 0 on the near plane.
    expectNear(out, {330, 500, 0}, 1e-3f);
    ASSERT_TRUE(projectToWindow({0, 0, -100}, identity(), projection, viewport, out));
    // A point on the axis lands in the middle, 10 + 160 and 20 + 240, with depth 1 on the far
    // plane.
    expectNear(out, {170, 260, 1}, 1e-3f);
    // The model-view applies before the projection.
    ASSERT_TRUE(projectToWindow({0, 0, 0}, translation(-2, -3, -5), projection, viewport, out));
    // The translation carries the origin to the near plane's bottom left corner, which is the
    // viewport's own origin.
    expectNear(out, {10, 20, 0}, 1e-3f);
}

TEST(ArVectorMathTest, ProjectToWindowWithZeroWLeavesTheOutputAlone) {
    const Matrix4 projection = frustum(-2, 2, -3, 3, 5, 100);
    // Values unlike the defaults, so that clearing the output would show as well.
    Vector3 out{7, 8, 9};
    // A point in the camera's plane has clip w = 0.
    EXPECT_FALSE(projectToWindow({1, 1, 0}, identity(), projection, {0, 0, 320, 480}, out));
    EXPECT_EQ(out, (Vector3{7, 8, 9}));
}

}  // namespace
