/*
 * Checks the flight path made of cubic Bezier segments that Bezier3 chains together.
 * Initialization draws four distinct grid points and sets position and heading; advance then adds
 * speed times the time step to t and evaluates the segment. Once t exceeds 1, a new segment starts
 * at the old end point, with its second point mirrored from the old segment and the last two drawn
 * anew. Scripted generators fix the exact points, while seeded ones test the rules over many
 * paths.
 */
#include "ar/render/Bezier3.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace zm::ar;

bool onGrid(Vector3 p) {
    // The cast drops the fraction, so -6.5 would be found as -6; the floor comparison rejects such
    // values.
    const auto in = [](const auto& table, float v) {
        return std::find(table.begin(), table.end(), static_cast<int>(v)) != table.end() && v == std::floor(v);
    };
    return in(Bezier3::kGridX, p.x) && in(Bezier3::kGridY, p.y) && in(Bezier3::kGridZ, p.z);
}

// A path along -z: (0,0,-6), (0,0,-7), (0,0,-9), (0,0,-10).
std::shared_ptr<PathRandom> straightPath() {
    // The triples are indices into the x, y and z grids: x index 4 and y index 3 are both 0, and z
    // indices 0 to 3 are -6, -7, -9 and -10.
    return std::make_shared<zmtest::ScriptedPathRandom>(
        zmtest::gridDraws({{4, 3, 0}, {4, 3, 1}, {4, 3, 2}, {4, 3, 3}}));
}

// Compares direction and ignores length, because a heading has unit length after initialization
// but not after a joint. Opposite vectors do not pass.
void expectParallel(Vector3 a, Vector3 b) {
    const Vector3 na = normalized(a.x, a.y, a.z);
    const Vector3 nb = normalized(b.x, b.y, b.z);
    EXPECT_NEAR(na.x, nb.x, 1e-5);
    EXPECT_NEAR(na.y, nb.y, 1e-5);
    EXPECT_NEAR(na.z, nb.z, 1e-5);
}

TEST(FlightPathTest, ControlPointsComeFromTheGridsAndNeverCoincide) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Bezier3 path(std::make_shared<SeededPathRandom>(seed));
        Vector3 position, heading;
        path.initializePositionAndHeading(position, heading);
        const auto& p = path.controlPoints();
        for (const Vector3& point : p)
            EXPECT_TRUE(onGrid(point));
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t j = i + 1; j < 4; ++j)
                EXPECT_NE(p[i], p[j]);
        EXPECT_EQ(position, p[0]);
        // A Bezier curve leaves its first point towards the second, so the starting heading is the
        // direction from P0 to P1. Distinct points keep that difference from being zero.
        expectParallel(heading, subtract(p[1], p[0]));
        EXPECT_NEAR(length(heading), 1, 1e-6);
        EXPECT_EQ(path.t(), 0);
        EXPECT_FLOAT_EQ(path.speed(), 0.05f);
    }
}

TEST(FlightPathTest, RepeatedDrawsSkipCoincidingPoints) {
    // P1 repeats P0 once and P3 repeats P2 once before distinct points come.
    Bezier3 path(std::make_shared<zmtest::ScriptedPathRandom>(
        zmtest::gridDraws({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 0, 0}})));
    Vector3 position, heading;
    path.initializePositionAndHeading(position, heading);
    const auto& p = path.controlPoints();
    EXPECT_EQ(p[0], (Vector3{-20, -8, -6}));
    EXPECT_EQ(p[1], (Vector3{-15, -8, -6}));
    EXPECT_EQ(p[2], (Vector3{-10, -8, -6}));
    EXPECT_EQ(p[3], (Vector3{-5, -8, -6}));
}

TEST(FlightPathTest, TimeStepRules) {
    Bezier3 path(straightPath());
    Vector3 position, heading;
    path.initializePositionAndHeading(position, heading);
    path.advance(position, heading, 4);  // t = 0.2
    const float t = path.t();
    EXPECT_NEAR(t, 0.2f, 1e-6);
    const Vector3 before = position;
    const Vector3 headingBefore = heading;

    path.advance(position, heading, 0);
    EXPECT_EQ(path.t(), t);
    EXPECT_EQ(position, before);
    EXPECT_EQ(heading, headingBefore);

    // Backwards, past the segment's start: the same polynomial, no new segment.
    path.advance(position, heading, -10);
    // The speed is 0.05 per second, so -10 s takes t from 0.2 to -0.3. The polynomial there gives
    // z = -5.424, in front of the start at -6.
    EXPECT_NEAR(path.t(), -0.3f, 1e-6);
    EXPECT_GT(position.z, -6);  // behind the start of a path that flies along -z
    // There is no lower limit on t: it goes down to about -50.3 and returns. The wider tolerance
    // afterwards allows for float rounding at that size.
    path.advance(position, heading, -1000);
    path.advance(position, heading, 1000);
    EXPECT_NEAR(path.t(), -0.3f, 1e-4);
    EXPECT_EQ(path.controlPoints()[0], (Vector3{0, 0, -6}));
}

TEST(FlightPathTest, TOfExactlyOneIsTheSegmentsEnd) {
    Bezier3 path(straightPath());
    Vector3 position, heading;
    path.initializePositionAndHeading(position, heading);
    // 20 s times 0.05 is exactly 1, and a new segment needs t above 1, so the path rests on its
    // last point with the old control points in place.
    path.advance(position, heading, 20);
    EXPECT_EQ(path.t(), 1.0f);
    EXPECT_EQ(position, (Vector3{0, 0, -10}));
    expectParallel(heading, {0, 0, -1});
    EXPECT_EQ(path.controlPoints()[3], (Vector3{0, 0, -10}));
}

TEST(FlightPathTest, NewSegmentsJoinSmoothly) {
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        Bezier3 path(std::make_shared<SeededPathRandom>(seed));
        Vector3 position, heading;
        path.initializePositionAndHeading(position, heading);
        for (int segment = 0; segment < 5; ++segment) {
            // A copy and not a reference, because the second advance below replaces the control
            // points.
            const auto old = path.controlPoints();
            // This brings t to 0.995, and the next 0.5 s would make it 1.02. Since the joint
            // resets t to 0, the same two steps cross the end of the following segments as well.
            path.advance(position, heading, 19.9);
            path.advance(position, heading, 0.5);  // past 1: the rest of the step is dropped
            const auto& p = path.controlPoints();
            EXPECT_EQ(path.t(), 0);
            EXPECT_EQ(position, old[3]);
            EXPECT_EQ(p[0], old[3]);
            // Mirroring the old P2 about the old P3 makes P1 - P0 equal to the old P3 - P2, which
            // keeps the tangent continuous. P1 need not lie on a grid, so the grid checks below
            // cover P2 and P3.
            EXPECT_EQ(p[1], subtract(scale(old[3], 2), old[2]));
            EXPECT_EQ(heading, subtract(p[1], p[0]));  // not normalized
            expectParallel(heading, subtract(old[3], old[2]));  // the old segment's end tangent
            EXPECT_GE(distance(p[1], p[2]), Bezier3::kMinimumJointDistance);
            EXPECT_NE(p[3], p[2]);
            EXPECT_TRUE(onGrid(p[2]));
            EXPECT_TRUE(onGrid(p[3]));
        }
    }
}

TEST(FlightPathTest, NewSegmentsTakeTheirXFromTheSecondGenerator) {
    // rand() gives the x indices of the new P2 and P3 (2 and 6); next() their y and z.
    std::deque<std::uint32_t> draws = zmtest::gridDraws({{4, 3, 0}, {4, 3, 1}, {4, 3, 2}, {4, 3, 3}});
    for (std::uint32_t v : {3u, 0u, 3u, 4u})
        draws.push_back(v);
    // 9002 leaves 2 when divided by the nine x entries, so this also checks that large rand()
    // values are reduced to an index. Index 2 is x = -10 and index 6 is x = 10.
    Bezier3 path(std::make_shared<zmtest::ScriptedPathRandom>(draws, std::deque<int>{2 + 9 * 1000, 6}));
    Vector3 position, heading;
    path.initializePositionAndHeading(position, heading);
    path.advance(position, heading, 21);
    const auto& p = path.controlPoints();
    EXPECT_EQ(p[1], (Vector3{0, 0, -11}));
    EXPECT_EQ(p[2], (Vector3{-10, 0, -6}));
    EXPECT_EQ(p[3], (Vector3{10, 0, -12}));
}

TEST(FlightPathTest, ANewSecondPointCloserThanFiveIsDrawnAgain) {
    // The joint's P1 is (0,0,-11); (0,0,-10) and (0,2,-12) are too near, (0,8,-6) is far enough.
    std::deque<std::uint32_t> draws = zmtest::gridDraws({{4, 3, 0}, {4, 3, 1}, {4, 3, 2}, {4, 3, 3}});
    // These are y and z indices in pairs, one pair per candidate, and a rejected candidate uses up
    // an x index too. The distances from P1 are 1, about 2.24 and about 9.43, so the third becomes
    // P2 and the last pair goes to P3.
    for (std::uint32_t v : {3u, 3u, 4u, 4u, 6u, 0u, 0u, 0u})
        draws.push_back(v);
    Bezier3 path(std::make_shared<zmtest::ScriptedPathRandom>(draws, std::deque<int>{4, 4, 4, 0}));
    Vector3 position, heading;
    path.initializePositionAndHeading(position, heading);
    path.advance(position, heading, 21);
    EXPECT_EQ(path.controlPoints()[2], (Vector3{0, 8, -6}));
    EXPECT_EQ(path.controlPoints()[3], (Vector3{-20, -8, -6}));
}

}  // namespace
