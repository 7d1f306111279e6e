/*
 * Tests the image pyramid and the keypoint detector that runs on it. The pyramid tests set an
 * image, then compare level sizes, the repeated border and the halving between octaves with exact
 * bytes. The keypoint tests draw dots, edges and discs, build a pyramid with a border of 16 and
 * look at where keypoints appear, how strong they are and in which octave. A level is addressed as
 * 4 * octave + sub-level throughout.
 */
#include "ar/engine/ARPyramid.h"

#include "ar/engine/PyrYape06.h"
#include "ar/engine/tests/ArTestImages.h"

#include <gtest/gtest.h>

namespace zm::ar {
namespace {

using testing::makeGray;
using testing::makeGrayFrom;

TEST(ARPyramidTest, OctaveSizesHalveFromTheBorderedImage) {
    auto pyramid = pyrCreate(kARPyramid7, 32, 4, 0);
    ASSERT_TRUE(pyrSetImage(*pyramid, *makeGray(480, 360, 50)));
    // The border of 32 is added on both sides before any halving: 480 + 64 = 544 and 360 + 64 =
    // 424. The last octave is 544 / 8 = 68 by 424 / 8 = 53.
    EXPECT_EQ(pyramid->fullWidth, 544);
    EXPECT_EQ(pyramid->fullHeight, 424);
    const int32_t sizes[4][2] = {{544, 424}, {272, 212}, {136, 106}, {68, 53}};
    for (int k = 0; k < 4; ++k) {
        for (int s : {0, 3}) {
            const ARImage* level = pyramid->level(4 * k + s);
            ASSERT_TRUE(level) << k << "/" << s;
            EXPECT_EQ(level->width, sizes[k][0]);
            EXPECT_EQ(level->height, sizes[k][1]);
        }
        EXPECT_FALSE(pyramid->level(4 * k + 1)); // type 7 makes only sub-levels 0 and 3
        EXPECT_FALSE(pyramid->level(4 * k + 2));
    }
    auto full = pyrCreate(kARPyramid1357, 32, 2, 0);
    ASSERT_TRUE(pyrSetImage(*full, *makeGray(480, 360, 50)));
    // Type 1357 fills all four sub-levels, so two octaves give indices 0 to 7 without gaps.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(full->level(i)) << i;
}

TEST(ARPyramidTest, BorderRepeatsEdgeRowsThenEdgeColumns) {
    auto image = makeGrayFrom(3, 2, {1, 2, 3, 4, 5, 6});
    auto pyramid = pyrCreate(kARPyramid7, 2, 1, 0);
    ASSERT_TRUE(pyrSetImage(*pyramid, *image));
    const ARImage& base = *pyramid->level(0);
    // A border of 2 turns 3x2 into 7x6. Corners take the nearest corner pixel, here 1, 3, 4 and 6.
    const std::vector<uint8_t> expected = {1, 1, 1, 2, 3, 3, 3, //
                                           1, 1, 1, 2, 3, 3, 3, //
                                           1, 1, 1, 2, 3, 3, 3, //
                                           4, 4, 4, 5, 6, 6, 6, //
                                           4, 4, 4, 5, 6, 6, 6, //
                                           4, 4, 4, 5, 6, 6, 6};
    EXPECT_EQ(base.data, expected);
}

TEST(ARPyramidTest, NextOctavesTakeEverySecondPixelOfTheirSource) {
    std::vector<uint8_t> pixels(16 * 12);
    // Neighbouring pixels get different values, so taking the wrong row or column shows up as a
    // mismatch.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i * 37) % 251);
    auto level = makeGrayFrom(16, 12, pixels);
    auto next = makeGray(8, 6);
    pyrDecimate(*level, *next);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(next->row(y)[x], level->row(2 * y)[2 * x]);
    }
    auto smoothed = makeGray(16, 12);
    arImageSmooth5(*level, *smoothed);
    // Downsampling smooths first, so it is compared with the even pixels of the smoothed level,
    // not with those of the level itself.
    pyrDownsample(*level, *next);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(next->row(y)[x], smoothed->row(2 * y)[2 * x]);
    }
    // Type 1357 decimates sub-level 2 (smooth5 of the base) for the next base.
    auto pyramid = pyrCreate(kARPyramid1357, 0, 2, 0);
    ASSERT_TRUE(pyrSetImage(*pyramid, *level));
    // Index 4 is octave 1, sub-level 0. With a border of 0 the base is the image itself, so the
    // result equals the downsampled bytes left in next above.
    EXPECT_EQ(pyramid->level(4)->data, next->data);
}

// Computing only the kept pixels gives exactly the bytes of smoothing the whole level and then keeping
// every second pixel, at every size (odd, tiny, and next octaves too large to fill).
TEST(ARPyramidTest, DownsampleMatchesWholeLevelSmoothingByteForByte) {
    // Sizes with a side under 5 are too small for the five-tap kernel, and odd sizes make the
    // rounded-down and rounded-up halves differ.
    const std::pair<int, int> sizes[] = {{5, 5}, {6, 7}, {17, 13}, {64, 48}, {101, 77}, {4, 9}, {9, 4}, {3, 3}, {1, 1}};
    uint32_t state = 7;
    for (const auto& [w, h] : sizes) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        // A small generator with a fixed start, so each run uses the same pixels. The top byte is
        // taken because the low bits of such a generator repeat after short periods.
        for (uint8_t& p : pixels)
            p = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
        const auto level = makeGrayFrom(w, h, pixels);
        // Half rounded down, half rounded up, and one column more than half. For 6x7 these are
        // 3x3, 3x4 and 4x3, and the 4th column would need source column 6, which does not exist.
        const std::pair<int, int> nexts[] = {{w / 2, h / 2}, {(w + 1) / 2, (h + 1) / 2}, {w / 2 + 1, h / 2}};
        for (const auto& [nw, nh] : nexts) {
            // Both outputs start at 77, so pixels that neither method fills stay equal, and a
            // write by only one of them is very likely to be seen.
            auto expected = makeGray(nw, nh, 77);
            auto smoothed = arImageClone(*level);
            arImageSmooth5(*level, *smoothed);
            pyrDecimate(*smoothed, *expected);
            auto actual = makeGray(nw, nh, 77);
            pyrDownsample(*level, *actual);
            EXPECT_EQ(actual->data, expected->data) << w << "x" << h << " to " << nw << "x" << nh;
        }
    }
}

TEST(ARPyramidTest, LevelIndexIsTheDetectionSubLevelForEveryDetectingType) {
    // Octave 2 starts at index 8. Types 3 and 5 detect on sub-levels 1 and 2, giving 9 and 10; the
    // others use sub-level 3, giving 11.
    EXPECT_EQ(pyrLevelIndex(kARPyramid3, 2), 9);
    EXPECT_EQ(pyrLevelIndex(kARPyramid5, 2), 10);
    for (int32_t type : {kARPyramid7, kARPyramid1333, kARPyramid1357})
        EXPECT_EQ(pyrLevelIndex(type, 2), 11);
    // Each octave doubles the scale, so 3 in octave 2 is 3 * 4 = 12 in octave 0.
    EXPECT_FLOAT_EQ(pyrConvertCoordinate(3.0f, 2, 0), 12.0f);
    EXPECT_FLOAT_EQ(pyrConvertCoordinate(12.0f, 0, 2), 3.0f);
    EXPECT_FLOAT_EQ(pyrConvertCoordinate(5.0f, 1, 1), 5.0f);
}

TEST(ARPyramidTest, UnknownTypeBuildsNothingAndNewSizesReallocate) {
    auto bad = pyrCreate(4, 8, 2, 0);
    EXPECT_FALSE(pyrSetImage(*bad, *makeGray(20, 20)));
    EXPECT_TRUE(bad->levels.empty());

    auto pyramid = pyrCreate(kARPyramid7, 4, 2, 0);
    ASSERT_TRUE(pyrSetImage(*pyramid, *makeGray(20, 20)));
    ASSERT_TRUE(pyrSetImage(*pyramid, *makeGray(30, 10)));
    // The second image decides the size: 30 + 2 * 4 = 38 by 10 + 2 * 4 = 18. Levels kept from the
    // 20x20 image would still be 28 wide.
    EXPECT_EQ(pyramid->level(0)->width, 38);
    EXPECT_EQ(pyramid->level(0)->height, 18);
    EXPECT_FALSE(pyrSetImage(*pyramid, *arImageCreate(30, 10, 0, 4))); // not grey
}

// Keypoint detection on a single octave, border 16.
std::vector<KeyPoint> detect(const ARImage& image, int32_t octaves = 1, size_t maximum = 500,
                             int32_t type = kARPyramid7) {
    auto pyramid = pyrCreate(type, 16, octaves, 0);
    EXPECT_TRUE(pyrSetImage(*pyramid, image));
    PyrYape06 yape = yapeCreate();
    // The vector's size is the limit on keypoints. The detector fills it from the front and
    // returns the count, and the vector is then cut to that count.
    std::vector<KeyPoint> out(maximum);
    out.resize(static_cast<size_t>(yapeDetect(yape, *pyramid, out)));
    return out;
}

// Draws 3x3 squares centred on each {x, y, value}. A centre must be at least one pixel from the
// image edge, as nothing here clips the square.
std::unique_ptr<ARImage> withDots(uint8_t background, const std::vector<std::array<int32_t, 3>>& dots) {
    auto image = makeGray(64, 64, background);
    for (const auto& [x, y, value] : dots) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx)
                image->row(y + dy)[x + dx] = static_cast<uint8_t>(value);
        }
    }
    return image;
}

TEST(PyrYape06Test, ADotGivesOneKeypointAtItsPlaceInOctavePixels) {
    // A dark dot on light ground and a light dot on dark ground, since both signs of contrast must
    // be found.
    for (const auto& [background, value] : {std::pair{200, 20}, std::pair{30, 230}}) {
        const auto keypoints = detect(*withDots(static_cast<uint8_t>(background), {{30, 27, value}}));
        ASSERT_EQ(keypoints.size(), 1u) << "background " << background;
        // The position is in the image's own pixels: the border of 16 is already taken off. A
        // scale of 0 means octave 0.
        EXPECT_FLOAT_EQ(keypoints[0].u, 30.0f);
        EXPECT_FLOAT_EQ(keypoints[0].v, 27.0f);
        EXPECT_FLOAT_EQ(keypoints[0].scale, 0.0f);
        EXPECT_GT(keypoints[0].score, 25.0f);
    }
}

TEST(PyrYape06Test, FlatImagesEdgesAndEqualNeighboursGiveNoKeypoints) {
    EXPECT_TRUE(detect(*makeGray(64, 64, 90)).empty());
    auto edge = makeGray(64, 64, 40);
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 32; x < 64; ++x)
            edge->row(y)[x] = 220;
    }
    EXPECT_TRUE(detect(*edge).empty());
    // A dot two pixels wide: two equal responses side by side, neither strictly the largest.
    auto pair = makeGray(64, 64, 200);
    pair->row(30)[30] = 0;
    pair->row(30)[31] = 0;
    EXPECT_TRUE(detect(*pair).empty());
}

TEST(PyrYape06Test, ReturnsTheStrongestFirstAndAtMostTheAskedNumber) {
    std::vector<std::array<int32_t, 3>> dots;
    // A 4x4 grid with 14 pixels between centres, which keeps the dots apart. Their values run from
    // 0 to 150 on 220, so the contrast falls from 220 to 70 and the dots differ in strength.
    for (int32_t i = 0; i < 16; ++i)
        dots.push_back({10 + (i % 4) * 14, 10 + (i / 4) * 14, 10 * i});
    auto image = withDots(220, dots);
    const auto all = detect(*image);
    ASSERT_EQ(all.size(), 16u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1].score, all[i].score);
    const auto five = detect(*image, 1, 5);
    ASSERT_EQ(five.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // A smaller limit must keep the strongest of the full list, not the first ones met while
        // scanning.
        EXPECT_EQ(five[i].u, all[i].u);
        EXPECT_EQ(five[i].v, all[i].v);
    }
    EXPECT_TRUE(detect(*image, 1, 500, kARPyramid5).empty()); // type 5 has no sub-level 3
}

TEST(PyrYape06Test, CoarseOctavesReportPositionsWithTheirShiftedBorder) {
    // A large dark disc resolves in octave 1; its keypoint there is at half the full-resolution position.
    auto image = makeGray(96, 96, 210);
    for (int32_t y = 0; y < 96; ++y) {
        for (int32_t x = 0; x < 96; ++x) {
            // A disc of radius 4 around (48, 40), which is about (24, 20) in octave 1.
            if ((x - 48) * (x - 48) + (y - 40) * (y - 40) <= 16)
                image->row(y)[x] = 10;
        }
    }
    const auto keypoints = detect(*image, 2);
    bool seenInOctave1 = false;
    for (const KeyPoint& k : keypoints) {
        if (k.scale != 1.0f)
            continue;
        seenInOctave1 = true;
        // The position is scaled back to full resolution, and the tolerance of 2 is one pixel of
        // octave 1.
        EXPECT_NEAR(keyPointFullU(k), 48.0f, 2.0f);
        EXPECT_NEAR(keyPointFullV(k), 40.0f, 2.0f);
    }
    // Without this flag the test would pass when octave 1 gave no keypoints at all.
    EXPECT_TRUE(seenInOctave1);
}

} // namespace
} // namespace zm::ar
