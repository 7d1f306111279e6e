/*
 * Checks how a GLButterfly is built, posed and moved. Its mesh is handed to a
 * GLButterflyAnimation, which turns the wing vertices by an angle that follows the time
 * accumulated in animate, while the model matrix depends on position and heading. In update the
 * path rewrites position and heading, the matrix is rebuilt from the new values, and the wings
 * advance by the same time step. Expected poses are recomputed here from trigonometry or from a
 * second path with the same draws, so a changed constant or multiplication order shows up as a
 * wrong number.
 */
#include "ar/render/Bezier3.h"
#include "ar/render/GLButterfly.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace zm::ar;

constexpr double kButterflyPi = std::numbers::pi;

TEST(ButterflyTest, ANewButterflyHasTwelveVerticesWithVFlipped) {
    GLButterfly butterfly(42);
    EXPECT_EQ(butterfly.objectId(), 42u);
    EXPECT_TRUE(butterfly.active());
    EXPECT_EQ(butterfly.path(), nullptr);
    ASSERT_EQ(butterfly.vertexCount(), 12u);
    // The mesh table holds v = (y + 1) / 2 and the butterfly stores 1 - v, so a vertex at y = 1
    // has 1 in the table and ends up with 0. The u coordinate is not flipped: x = -1 gives 0 and x
    // = 1 gives 1.
    for (std::size_t i = 0; i < 12; ++i) {
        const Vertex& v = butterfly.vertices()[i];
        const Vertex& table = GLButterfly::kMesh[i];
        EXPECT_EQ(v.x, table.x);
        EXPECT_EQ(v.y, table.y);
        EXPECT_EQ(v.z, 0);
        EXPECT_EQ(v.u, table.u);
        EXPECT_EQ(v.v, 1 - table.v);
        EXPECT_EQ(v.u, (v.x + 1) / 2);
        EXPECT_EQ(v.v, 1 - (v.y + 1) / 2);
        EXPECT_EQ(v.nz, 1);
    }
    const GLButterflyAnimation* animation = butterfly.animation();
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->enabled());
    // No animate call has been made yet, so the animated vertices are still the flat mesh. Even a
    // step of 0 would raise the wings to pi/10.
    EXPECT_EQ(animation->baseVertices(), butterfly.vertices());
    EXPECT_EQ(animation->animatedVertices(), butterfly.vertices());
}

TEST(ButterflyTest, HeadingRules) {
    struct Case {
        Vector3 heading;
        double yaw;
    };
    // The yaw is a + pi/2, where a is the heading's angle in the ground plane, measured from +x
    // towards -z. For {1, 0, -1} a is pi/4, which gives a yaw of 3pi/4.
    const Case cases[] = {
        {{0, 0, -1}, kButterflyPi},     // straight ahead: a = pi/2
        {{0, 0, 1}, 2 * kButterflyPi},  // towards the camera: a = 3pi/2
        {{2e-7f, 0, -1}, kButterflyPi}, // just off the axis: nearly the same
        {{-2e-7f, 0, 1}, 2 * kButterflyPi},
        {{1, 0, 0}, kButterflyPi / 2},                          // along +x
        {{-1, 0, 0}, 3 * kButterflyPi / 2},                     // along -x
        {{1, 0, -1}, kButterflyPi / 4 + kButterflyPi / 2},      // first quadrant
        {{-1, 3, -1}, 3 * kButterflyPi / 4 + kButterflyPi / 2}, // the vertical part plays no role
        {{-1, 0, 1}, 5 * kButterflyPi / 4 + kButterflyPi / 2},
        {{1, 0, 1}, -kButterflyPi / 4 + kButterflyPi / 2},
        {{0, 1, 0}, kButterflyPi / 2}, // no ground-plane part: a stays 0
    };
    const Vector3 position{1, 2, -8};
    for (const Case& c : cases) {
        // Whole matrices are compared instead of angles, so yaws a full turn apart count as equal:
        // a = -pi/4 for {1, 0, 1} would pass as 7pi/4 too.
        const Matrix4 expected = multiply(
            multiply(translation(position.x, position.y, position.z), rotation(static_cast<float>(c.yaw), {0, 1, 0})),
            rotation(GLButterfly::kTilt, {1, 0, 0}));
        const Matrix4 actual = GLButterfly::modelMatrixFor(position, c.heading);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual[i], expected[i], 2e-5) << "heading " << c.heading.x << "," << c.heading.z << " element " << i;
    }
}

TEST(ButterflyTest, TheMeshIsTiltedSixtyDegreesThenTurnedToItsHeading) {
    // Flying straight ahead, the wing tips' top edge leans away from the camera by 60°.
    const Matrix4 m = GLButterfly::modelMatrixFor({0, 0, -8}, {0, 0, -1});
    // The tilt takes (0, 1, 0) to y = 0.5 and z = +0.866, and the half turn then negates z, giving
    // -8.866 after the translation. With the two rotations swapped, z would come out as -7.134.
    const Vector4 top = transform(m, {0, 1, 0, 1});
    EXPECT_NEAR(top.x, 0, 1e-5);
    EXPECT_NEAR(top.y, 0.5, 1e-5);
    EXPECT_NEAR(top.z, -8 - std::sqrt(3.0) / 2, 1e-5);
    const Vector4 side = transform(m, {1, 0, 0, 1});
    EXPECT_NEAR(side.x, -1, 1e-5);  // turned half round: the mesh's right wing is on the left
    EXPECT_NEAR(side.z, -8, 1e-5);
}

TEST(ButterflyTest, WingAngleRunsBetweenItsLimits) {
    GLButterfly butterfly(1);
    GLButterflyAnimation& wings = *butterfly.animation();
    wings.animate(0);
    EXPECT_FLOAT_EQ(wings.wingAngle(), static_cast<float>(kButterflyPi / 10));
    EXPECT_TRUE(wings.downstroke());

    // Half of the downstroke, so the angle is midway between pi/10 and -2pi/5, which is -3pi/20 or
    // about -0.471.
    wings.animate(0.11);
    EXPECT_NEAR(wings.wingAngle(), (kButterflyPi / 10 - 2 * kButterflyPi / 5) / 2, 1e-3);

    // Exactly a half period: the beat reaches its low point without turning.
    GLButterfly other(2);
    // The step has to be the constant itself, because the turn comes as soon as the elapsed time
    // exceeds it; a rounded literal could land just past the limit.
    other.animation()->animate(static_cast<double>(GLButterflyAnimation::kHalfPeriod));
    EXPECT_TRUE(other.animation()->downstroke());
    EXPECT_FLOAT_EQ(other.animation()->wingAngle(), static_cast<float>(-2 * kButterflyPi / 5));

    // Past it: the direction flips and the half-beat restarts at the low point.
    other.animation()->animate(0.001);
    EXPECT_FALSE(other.animation()->downstroke());
    // The time beyond the half period is dropped, not carried into the new stroke, so one long
    // step flips the direction once however many beats it spans.
    EXPECT_EQ(other.animation()->elapsed(), 0);
    EXPECT_FLOAT_EQ(other.animation()->wingAngle(), static_cast<float>(-2 * kButterflyPi / 5));
    other.animation()->animate(0.11);
    EXPECT_NEAR(other.animation()->wingAngle(), (kButterflyPi / 10 - 2 * kButterflyPi / 5) / 2, 1e-3);
    other.animation()->animate(0.11);
    EXPECT_NEAR(other.animation()->wingAngle(), kButterflyPi / 10, 1e-5);
}

TEST(ButterflyTest, WingsTurnAboutTheBodyLineAndBodyVerticesStay) {
    GLButterfly butterfly(1);
    GLButterflyAnimation& wings = *butterfly.animation();
    // The steps add up, so the loop sees the downstroke at 0, 0.05 and 0.15 s, the flip to the low
    // point when 0.2 is added, and the flip back to the top on the 0.3 step.
    for (double step : {0.0, 0.05, 0.1, 0.2, 0.3}) {
        wings.animate(step);
        const float angle = wings.wingAngle();
        for (std::size_t i = 0; i < 12; ++i) {
            // The expected position uses the current angle with the base vertex, so turning the
            // already moved vertices again would fail from the second step on.
            const Vertex& base = wings.baseVertices()[i];
            const Vertex& moved = wings.animatedVertices()[i];
            EXPECT_EQ(moved.y, base.y);
            EXPECT_EQ(moved.u, base.u);
            EXPECT_EQ(moved.v, base.v);
            if (base.x == 0) {
                EXPECT_EQ(moved.x, 0);
                EXPECT_EQ(moved.z, 0);
            } else {
                // Both wings rise and fall together, mirror images of each other.
                EXPECT_NEAR(moved.x, std::copysign(std::cos(angle), base.x), 1e-6);
                EXPECT_NEAR(moved.z, std::sin(angle), 1e-6);
            }
        }
    }
}

TEST(ButterflyTest, ADisabledAnimationStandsStill) {
    GLButterflyAnimation wings;
    EXPECT_FALSE(wings.enabled());
    // The animation has to be enabled before it is initialized, since a disabled one ignores the
    // mesh and stays empty.
    wings.initializeAnimation(GLButterfly::kMesh.data(), GLButterfly::kMesh.size());
    EXPECT_EQ(wings.vertexCount(), 0u);  // nothing copied
    wings.setEnabled(true);
    wings.initializeAnimation(GLButterfly::kMesh.data(), GLButterfly::kMesh.size());
    wings.animate(0.1);
    const auto animated = wings.animatedVertices();
    wings.setEnabled(false);
    // A disabled animation does not accumulate time either, so switching it on again would resume
    // the beat at 0.1 s.
    wings.animate(0.05);
    EXPECT_EQ(wings.animatedVertices(), animated);
    EXPECT_DOUBLE_EQ(wings.elapsed(), 0.1);
}

TEST(ButterflyTest, UpdateMovesAlongThePathThenTurnsAndFlaps) {
    auto random = std::make_shared<zmtest::ScriptedPathRandom>(
        zmtest::gridDraws({{4, 3, 0}, {5, 3, 0}, {6, 3, 1}, {7, 3, 2}}));
    GLButterfly butterfly(3);
    auto path = std::make_unique<Bezier3>(random);
    // The path writes its start straight into the butterfly's own position and heading. This has
    // to happen before setPath, because the move leaves the local pointer empty.
    path->initializePositionAndHeading(butterfly.position(), butterfly.heading());
    butterfly.setPath(std::move(path));
    EXPECT_EQ(butterfly.position(), (Vector3{0, 0, -6}));

    butterfly.update(2);
    // The twin needs a generator of its own with the same script, because the first path has
    // already used up its draws. Two seconds bring t to 0.1, well inside the first segment, so
    // four points are enough.
    Bezier3 twin(std::make_shared<zmtest::ScriptedPathRandom>(
        zmtest::gridDraws({{4, 3, 0}, {5, 3, 0}, {6, 3, 1}, {7, 3, 2}})));
    Vector3 position, heading;
    twin.initializePositionAndHeading(position, heading);
    twin.advance(position, heading, 2);
    EXPECT_EQ(butterfly.position(), position);
    EXPECT_EQ(butterfly.heading(), heading);
    EXPECT_EQ(butterfly.modelMatrix(), GLButterfly::modelMatrixFor(position, heading));
    EXPECT_DOUBLE_EQ(butterfly.animation()->elapsed(), 0);  // 2 s is past a half period: flipped
    EXPECT_FALSE(butterfly.animation()->downstroke());
}

TEST(ButterflyTest, PlacementKeepsBothVectors) {
    GLButterfly butterfly(5);
    butterfly.setPlacement({1, 2, 3}, {4, 5, 6});
    // Adjusting leaves both stored vectors as setPlacement wrote them.
    butterfly.adjustPlacement({9, 9, 9}, {9, 9, 9});
    EXPECT_EQ(butterfly.position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(butterfly.placementExtra(), (Vector3{4, 5, 6}));
}

}  // namespace
