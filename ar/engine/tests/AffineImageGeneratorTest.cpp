/*
 * Tests the generator that makes warped, noisy views of a pattern for a given or random affine
 * transform. A view is built by warping the prepared source, filling what is left at the value 128
 * from a table of random bytes, and adding smoothing, intensity change and noise. Most tests
 * switch off some of these steps or call one directly, so that its effect can be compared with
 * exact values. Fixed seeds keep the random draws repeatable.
 */
#include "ar/engine/AffineImageGenerator.h"

#include "ar/engine/ARRandom.h"
#include "ar/engine/tests/ArTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace zm::ar {
namespace {

using testing::makeGray;
using testing::makeGrayFrom;

// Holds a generator with its random source and sets the pattern at once. A view size of -1 gives a
// view as large as the pattern.
struct Generator {
    explicit Generator(const ARImage& pattern, int32_t viewWidth = -1, int32_t viewHeight = -1) : random(17) {
        g = arAffineCreate(random);
        EXPECT_TRUE(arAffineSetImage(*g, pattern, viewWidth, viewHeight));
    }
    // Leaves the warp as the only step that shows, so pixels the pattern does not cover stay at
    // 128.
    void warpOnly() {
        arAffineDisableRandomBackground(*g);
        g->smoothing = g->intensityChange = g->noise = false;
    }
    ARSeededRandom random;
    std::unique_ptr<AffineImageGenerator> g;
};

TEST(AffineImageGeneratorTest, IdentityViewIsThePreparedSource) {
    auto pattern = makeGrayFrom(5, 4, {128, 10,  20,  30,  128, //
                                       40,  128, 50,  60,  70,  //
                                       80,  90,  128, 100, 110, //
                                       1,   2,   3,   4,   5});
    Generator gen(*pattern);
    // In the prepared source 128 means "no pattern here". Pixels outside the mask become 128, and
    // a real 128 inside it becomes 127 so that it is not taken for background, as at (1, 1) and
    // (2, 2) below.
    arAffineSetMask(*gen.g, 1, 0, 3, 2); // columns 1..3, rows 0..2
    gen.warpOnly();
    arAffineGenerateIDImage(*gen.g, gen.random);
    const std::vector<uint8_t> expected = {128, 10,  20,  30,  128, //
                                           128, 127, 50,  60,  128, //
                                           128, 90,  127, 100, 128, //
                                           128, 128, 128, 128, 128};
    EXPECT_EQ(gen.g->view->data, expected);
    // The mask and the change from 128 to 127 must not reach the stored pattern.
    EXPECT_EQ(gen.g->pattern->data, pattern->data);
    EXPECT_FALSE(arAffineSetImage(*gen.g, *arImageCreate(4, 4, 0, 3), -1, -1));
}

TEST(AffineImageGeneratorTest, TransformComposesRotationsAndStretchAndInverts) {
    Generator gen(*makeGray(10, 10));
    // With equal scales and phi at 0 the matrix is just 2 * R(0.5), so its entries can be written
    // down directly.
    arAffineSetTransform(*gen.g, 0.5f, 0.0f, 2.0f, 2.0f, 0, 0);
    EXPECT_NEAR(gen.g->transform.a00, 2 * std::cos(0.5), 1e-6);
    EXPECT_NEAR(gen.g->transform.a01, -2 * std::sin(0.5), 1e-6);
    EXPECT_NEAR(gen.g->transform.a10, 2 * std::sin(0.5), 1e-6);
    // With theta = phi, R(phi) turns the unit vector at angle -phi onto the x axis, where lambda1
    // stretches it: (cos phi, -sin phi) lands at (lambda1, 0) plus the translation.
    arAffineSetTransform(*gen.g, 0.3f, 0.3f, 3.0f, 1.0f, 5.0f, -2.0f);
    float x = 0, y = 0;
    arAffineTransformPoint(gen.g->transform, std::cos(0.3f), -std::sin(0.3f), x, y);
    EXPECT_NEAR(x, 8.0f, 1e-5);
    EXPECT_NEAR(y, -2.0f, 1e-5);
    // Unequal scales, two different angles and a translation together, so the way back fails if
    // any part of the inverse is wrong.
    arAffineSetTransform(*gen.g, 0.4f, 0.1f, 1.3f, 0.7f, 5.0f, -3.0f);
    float u = 0, v = 0;
    arAffineTransformPoint(gen.g->transform, 17.0f, 9.0f, x, y);
    arAffineInverseTransformPoint(gen.g->transform, x, y, u, v);
    EXPECT_NEAR(u, 17.0f, 1e-4);
    EXPECT_NEAR(v, 9.0f, 1e-4);
}

TEST(AffineImageGeneratorTest, WarpRoundsTheSourcePositionHalfUp) {
    auto pattern = makeGrayFrom(6, 1, {10, 20, 30, 40, 50, 60});
    // The view is 8 wide and the source 6, which leaves two columns that show what happens beyond
    // the source's width.
    Generator gen(*pattern, 8, 1);
    gen.warpOnly();
    struct Case {
        float tx;
        std::vector<uint8_t> view;
    };
    // A view pixel x reads source column floor(x - tx + 0.5). For tx = 0.6, x = 0 gives
    // floor(-0.1) = -1, outside the source, so the fill stays, and x = 1 gives column 0. For tx =
    // -1.4, x = 5 gives column 6, one past the end.
    const Case cases[] = {
        {0.5f, {10, 20, 30, 40, 50, 60, 7, 7}}, // x - 0.5 + 0.5 = x
        {0.6f, {7, 10, 20, 30, 40, 50, 7, 7}},  // floor(x - 0.1)
        {-1.4f, {20, 30, 40, 50, 60, 7, 7, 7}}, // floor(x + 1.9): a position past the source keeps the fill
    };
    for (const Case& c : cases) {
        // Refilled for each case, because the warp leaves uncovered pixels alone and they would
        // otherwise keep the previous result.
        std::fill(gen.g->view->data.begin(), gen.g->view->data.end(), 7);
        arAffineSetTransform(*gen.g, 0, 0, 1, 1, c.tx, 0);
        arAffineWarp(*gen.g);
        // View pixels beyond the source's width are never warped.
        EXPECT_EQ(gen.g->view->data, c.view) << "tx " << c.tx;
    }
}

TEST(AffineImageGeneratorTest, RandomTranslationPutsThePatternAgainstViewEdges) {
    Generator same(*makeGray(100, 100, 200));
    AffineTransformRange fixed = arAffineDefaultRange();
    arAffineSetThetaRange(fixed, 0, 0);
    arAffineSetPhiRange(fixed, 0, 0);
    // Scale 1 and no rotation make the pattern as large as its view, so there is no room to move
    // and the translation has to be 0.
    arAffineSetLambdaRange(fixed, 1, 1, 1, 1);
    arAffineSetTransformRange(*same.g, fixed);
    for (int i = 0; i < 8; ++i) {
        arAffineRandomTransform(*same.g, same.random);
        EXPECT_EQ(same.g->transform.tx, 0.0f);
        EXPECT_EQ(same.g->transform.ty, 0.0f);
    }

    Generator half(*makeGray(100, 100, 200));
    half.warpOnly();
    // At half scale the pattern covers 50 of 100 pixels, so touching an edge means a translation
    // of 0 or 100 - 50 = 50.
    arAffineSetLambdaRange(fixed, 0.5f, 0.5f, 0.5f, 0.5f);
    arAffineSetTransformRange(*half.g, fixed);
    std::set<std::pair<float, float>> placements;
    for (int i = 0; i < 24; ++i) {
        arAffineGenerateRandomImage(*half.g, half.random);
        const float tx = half.g->transform.tx, ty = half.g->transform.ty;
        placements.insert({tx, ty});
        ASSERT_TRUE(tx == 0.0f || tx == 50.0f) << tx;
        ASSERT_TRUE(ty == 0.0f || ty == 50.0f) << ty;
        const ARImage& view = *half.g->view;
        // 25 pixels in from the pattern's corner is its middle and must show its value. The row
        // checked next lies in the other half of the view, 75 for a pattern at the top and 25 for
        // one at the bottom, and must not.
        EXPECT_EQ(view.row(static_cast<int32_t>(ty) + 25)[static_cast<int32_t>(tx) + 25], 200);
        EXPECT_NE(view.row(static_cast<int32_t>(ty) == 0 ? 75 : 25)[static_cast<int32_t>(tx) + 25], 200);
    }
    EXPECT_EQ(placements.size(), 4u); // every combination of edges turns up
}

TEST(AffineImageGeneratorTest, BackgroundTakesTableBytesAndRestartsNearTheStart) {
    Generator gen(*makeGray(10, 1));
    AffineImageGenerator& g = *gen.g;
    std::fill(g.view->data.begin(), g.view->data.end(), 128);
    g.view->data[4] = 3; // not background
    const int32_t length = AffineImageGenerator::kTableLength;
    // Three bytes are left in the table. Nine of the ten view pixels are background, so three use
    // up the end and six are taken after the restart, which is how the restart position is
    // recovered below.
    g.backgroundIndex = length - 3;
    arAffineFillBackground(g, gen.random);
    const int32_t restart = g.backgroundIndex - 6; // six background pixels after the wrap
    ASSERT_GE(restart, 1);
    ASSERT_LE(restart, 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g.view->data[i], g.backgroundBytes[length - 3 + i]);
    EXPECT_EQ(g.view->data[3], g.backgroundBytes[restart]);
    EXPECT_EQ(g.view->data[4], 3);
    // Pixel 4 was skipped without using a table byte, so pixel 5 gets the one directly after pixel
    // 3's.
    EXPECT_EQ(g.view->data[5], g.backgroundBytes[restart + 1]);
}

TEST(AffineImageGeneratorTest, NoiseSaturatesAndTablesFollowTheLevel) {
    Generator gen(*makeGray(64, 8));
    AffineImageGenerator& g = *gen.g;
    // The upper end is excluded: noise runs from -20 to 19.
    for (int32_t v : g.noiseValues)
        ASSERT_TRUE(v >= -20 && v < 20);
    for (uint8_t start : {255, 0}) {
        std::fill(g.view->data.begin(), g.view->data.end(), start);
        // No byte equals -1, so no pixel is skipped as background. From 255 the lowest result is
        // 255 - 20 = 235, and from 0 the highest is 19; sums that wrapped instead of saturating
        // would fall outside these limits.
        arAffineAddNoise(g, -1, gen.random);
        for (uint8_t v : g.view->data)
            ASSERT_TRUE(start == 255 ? v >= 235 : v <= 19) << int(v);
    }
    std::fill(g.view->data.begin(), g.view->data.end(), 128);
    arAffineAddNoise(g, 128, gen.random); // background skipped
    EXPECT_EQ(g.view->data, std::vector<uint8_t>(64 * 8, 128));

    arAffineSetNoiseLevel(g, 0, gen.random);
    EXPECT_EQ(g.noiseValues, std::vector<int32_t>(AffineImageGenerator::kTableLength, 0));
    // Two sources with the same seed must give the same tables, so they depend on nothing but the
    // random source passed in.
    ARSeededRandom a(4), b(4);
    auto first = arAffineCreate(a);
    auto second = arAffineCreate(b);
    EXPECT_EQ(first->backgroundBytes, second->backgroundBytes);
    EXPECT_EQ(first->noiseValues, second->noiseValues);
}

TEST(AffineImageGeneratorTest, ALimitedProductRedrawsTheScales) {
    Generator gen(*makeGray(20, 20));
    AffineTransformRange range = arAffineDefaultRange();
    range.limitProduct = 1;
    range.productMin = 0.9f;
    range.productMax = 1.1f;
    arAffineSetTransformRange(*gen.g, range);
    for (int i = 0; i < 20; ++i) {
        arAffineRandomTransform(*gen.g, gen.random);
        const AffineTransform& t = gen.g->transform;
        // Rotations have determinant 1, so the determinant of the matrix is the product of the two
        // scales, whatever the angles drawn. The small margin covers float rounding.
        const float det = t.a00 * t.a11 - t.a01 * t.a10; // lambda1 * lambda2
        EXPECT_GE(det, 0.9f - 1e-5f);
        EXPECT_LE(det, 1.1f + 1e-5f);
    }
}

} // namespace
} // namespace zm::ar
