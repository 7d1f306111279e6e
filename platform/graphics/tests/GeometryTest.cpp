/*
 * Checks the arithmetic of rectangles, affine transforms and colours on small values worked out by
 * hand. Inverted and rotated points are compared within 1e-9, the other geometry exactly.
 */
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gfx::Rect;

TEST(Geometry, RectOperations) {
    const Rect r(10, 10, 100, 50);
    EXPECT_TRUE(r.contains(gfx::Point{10, 10}));
    EXPECT_FALSE(r.contains(gfx::Point{110, 30}));  // right edge is outside
    EXPECT_EQ(r.inset(5, 10), Rect(15, 20, 90, 30));
    // The insets run top, left, bottom, right: x is 10 + 2, y is 10 + 1, the width 100 - 2 - 4 =
    // 94 and the height 50 - 1 - 3 = 46.
    EXPECT_EQ(r.inset(gfx::EdgeInsets{1, 2, 3, 4}), Rect(12, 11, 94, 46));
    EXPECT_EQ(r.unionWith(Rect(0, 0, 5, 5)), Rect(0, 0, 110, 60));
    // The empty rectangle adds nothing; counting its origin would stretch the result to (0, 0).
    EXPECT_EQ(r.unionWith(Rect::zero()), r);
    EXPECT_EQ(r.intersection(Rect(100, 50, 50, 50)), Rect(100, 50, 10, 10));
    EXPECT_EQ(r.intersection(Rect(200, 0, 5, 5)), Rect::zero());
    EXPECT_TRUE(r.contains(Rect(20, 20, 10, 10)));
}

TEST(Geometry, TransformsComposeAndInvert) {
    const auto t = gfx::AffineTransform::scale(2, 3).translated(5, 0);  // translate, then scale
    // x is (1 + 5) x 2 = 12; scaling first would give 7.
    EXPECT_EQ(t.apply(gfx::Point{1, 1}), (gfx::Point{12, 3}));
    const auto back = t.inverted().apply(gfx::Point{12, 3});
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 1, 1e-9);
    const auto quarter = gfx::AffineTransform::rotation(M_PI / 2).apply(gfx::Point{1, 0});
    EXPECT_NEAR(quarter.x, 0, 1e-9);
    EXPECT_NEAR(quarter.y, 1, 1e-9);
    EXPECT_EQ(gfx::AffineTransform::scale(2, 2).apply(Rect(1, 1, 2, 2)), Rect(2, 2, 4, 4));
}

TEST(Color, ComponentsAndNames) {
    const auto c = gfx::Color::rgb255(245, 138, 0);
    EXPECT_EQ(c.describe(), "rgba(245,138,0,1)");
    // 0.5 x 255 = 127.5 rounds up to 128.
    EXPECT_EQ(gfx::Color::white(0.5, 0.2).describe(), "rgba(128,128,128,0.2)");
    EXPECT_EQ(*gfx::Color::named("clear"), gfx::Color::clear());
    EXPECT_FALSE(gfx::Color::named("nope"));
    EXPECT_EQ(gfx::Color::rgba(2, -1, 0.5).redComponent(), 1);
}

}  // namespace
