/*
 * Checks the image and matrix primitives against values worked out by hand or by a slower
 * reference. The image tests cover allocation, region copies, smoothing, intensity, gray
 * conversion and bitmap import; the matrix tests cover multiplication and singular value
 * decomposition. Small images are built from literal bytes so that results can be compared
 * exactly, and several cases also check that a refused call leaves its destination as it was.
 */
#include "ar/engine/ARImage.h"

#include "ar/engine/ARMat.h"
#include "ar/engine/tests/ArTestImages.h"
#include "platform/media/FrameView.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

namespace zm::ar {
namespace {

using media::FrameView;
using media::PixelFormat;
using testing::makeGray;
using testing::makeGrayFrom;

TEST(ARImageTest, CreateComputesSizesAndRefusesUnknownDepths) {
    // The third argument is a depth code and the fourth the channel count: code 4 gives 4 bytes a
    // pixel, so a row is 100 * 4 = 400 bytes and the image 400 * 50 = 20000.
    auto image = arImageCreate(100, 50, 4, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bytesPerPixel, 4);
    EXPECT_EQ(image->rowStride, 400);
    EXPECT_EQ(image->byteSize, 20000);
    EXPECT_EQ(image->data.size(), 20000u);
    EXPECT_EQ(image->colourOrder, kARColourOrderUnset);

    EXPECT_FALSE(arImageCreate(10, 10, 7, 1));
    EXPECT_FALSE(arImageCreate(10, 10, -1, 1));
    EXPECT_FALSE(arImageCreate(-1, 10, 0, 1));
    EXPECT_FALSE(arImageCreate(70000, 70000, 0, 4)); // beyond 2^31 bytes
}

TEST(ARImageTest, CopyIntoRegionKeepsTheRestAndWholeCopyTakesTheShape) {
    auto small = makeGray(16, 16, 200);
    auto large = makeGray(48, 48, 7);
    // The region has the same 16x16 size as the source, which is what makes the copy go into it
    // instead of replacing the whole image.
    large->roi = ARROI{16, 16, 16, 16};
    ASSERT_TRUE(arImageCopy(*small, *large));
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 48; ++x) {
            const bool inside = x >= 16 && x < 32 && y >= 16 && y < 32;
            ASSERT_EQ(large->row(y)[x], inside ? 200 : 7) << x << "," << y;
        }
    }

    // 32 * 8 and 16 * 16 are both 256 bytes, so without a region the copy succeeds and the
    // destination takes over the source's width, height and stride.
    auto wide = makeGray(32, 8, 1);
    ASSERT_TRUE(arImageCopy(*small, *wide)); // equal byte sizes
    EXPECT_EQ(wide->width, 16);
    EXPECT_EQ(wide->height, 16);
    EXPECT_EQ(wide->rowStride, 16);
    EXPECT_EQ(wide->row(15)[15], 200);

    auto other = makeGray(20, 20, 3);
    other->roi = ARROI{10, 10, 16, 16}; // right size, but reaching outside the image
    EXPECT_FALSE(arImageCopy(*small, *other));
    // Inside the image this time, but 15 columns cannot take a source 16 wide, so region and
    // source sizes have to match exactly.
    other->roi = ARROI{0, 0, 15, 16};
    EXPECT_FALSE(arImageCopy(*small, *other));
}

TEST(ARImageTest, ReplaceValueAndCloneAreExact) {
    auto image = makeGrayFrom(3, 1, {128, 5, 128});
    // Cloned before the replacement, so the untouched 128s in the copy prove that it has its own
    // pixels.
    auto copy = arImageClone(*image);
    arImageReplaceValue(*image, 128, 127);
    EXPECT_EQ(image->data, (std::vector<uint8_t>{127, 5, 127}));
    EXPECT_EQ(copy->data, (std::vector<uint8_t>{128, 5, 128}));
}

TEST(ARImageTest, Smooth3OfAnImpulseIsBitExact) {
    std::vector<uint8_t> pixels(25, 0);
    // Index 12 is row 2, column 2, the centre. The kernel 1 2 1 in both directions divides by 16,
    // so 160 gives 160 * 4 / 16 = 40 there, 20 beside it and 10 diagonally. The outermost pixels
    // repeat the nearest position where the kernel fits: (0, 0) takes the 10 of (1, 1).
    pixels[12] = 160;
    auto image = makeGrayFrom(5, 5, pixels);
    auto out = makeGray(5, 5);
    arImageSmooth3(*image, *out);
    const std::vector<uint8_t> expected = {10, 10, 20, 10, 10, //
                                           10, 10, 20, 10, 10, //
                                           20, 20, 40, 20, 20, //
                                           10, 10, 20, 10, 10, //
                                           10, 10, 20, 10, 10};
    EXPECT_EQ(out->data, expected);
}

// One filter with its one-dimensional kernel. The shift belongs to the two-dimensional product, so
// the squared kernel sum must equal 1 << shift: smooth7 sums to 64, and 64 * 64 = 4096 = 1 << 12.
// A row that breaks this would no longer keep flat images flat.
struct FilterCase {
    const char* name;
    void (*filter)(const ARImage&, ARImage&);
    std::vector<int32_t> kernel;
    int shift;
};

const FilterCase kFilters[] = {
    {"smooth3", arImageSmooth3, {1, 2, 1}, 4},
    {"smooth5", arImageSmooth5, {1, 4, 6, 4, 1}, 8},
    {"smooth7", arImageSmooth7, {2, 7, 14, 18, 14, 7, 2}, 12},
    {"smooth3A", arImageSmooth3A, {59, 138, 59}, 16},
    {"smooth3B", arImageSmooth3B, {65, 126, 65}, 16},
    {"smooth5B", arImageSmooth5B, {14, 63, 102, 63, 14}, 16},
};

// The two-pass filter equals the rounded 2-D kernel evaluated at the position clamped into the part
// of the image the kernel fits in.
uint8_t referenceFilter(const ARImage& in, const FilterCase& f, int32_t x, int32_t y) {
    // Half the kernel's width. The image must be at least 2 * k + 1 pixels on each side, or the
    // clamp bounds below would cross; 13x11 leaves room for the widest kernel, where x is held to
    // 3..9 and y to 3..7.
    const int32_t k = static_cast<int32_t>(f.kernel.size() / 2);
    const int32_t cx = std::clamp(x, k, in.width - k - 1);
    const int32_t cy = std::clamp(y, k, in.height - k - 1);
    int64_t sum = 0;
    for (int32_t j = -k; j <= k; ++j) {
        for (int32_t i = -k; i <= k; ++i)
            sum += int64_t{f.kernel[j + k]} * f.kernel[i + k] * in.row(cy + j)[cx + i];
    }
    // Adding half the divisor before the shift rounds to nearest. The sum is 64 bits wide and is
    // rounded just once, so a filter that rounded after its first pass could differ from it.
    return static_cast<uint8_t>((sum + (int64_t{1} << (f.shift - 1))) >> f.shift);
}

TEST(ARImageTest, EveryFilterMatchesTheRounded2DKernelAndLeavesConstantsAlone) {
    // A fixed seed keeps the pixels the same on each run, so a mismatch can be reproduced.
    std::mt19937 rng(5);
    std::vector<uint8_t> pixels(13 * 11);
    for (auto& p : pixels)
        p = static_cast<uint8_t>(rng() % 256);
    for (const FilterCase& f : kFilters) {
        SCOPED_TRACE(f.name);
        auto image = makeGrayFrom(13, 11, pixels);
        auto out = makeGray(13, 11);
        f.filter(*image, *out);
        for (int32_t y = 0; y < 11; ++y) {
            for (int32_t x = 0; x < 13; ++x)
                ASSERT_EQ(out->row(y)[x], referenceFilter(*image, f, x, y)) << x << "," << y;
        }
        // In place gives the same.
        f.filter(*image, *image);
        // A filter that read pixels it had already overwritten would differ here from the separate
        // output.
        EXPECT_EQ(image->data, out->data);

        // 0 and 255 are the ends of the byte range, where a rounding slip would wrap around
        // instead of being off by one.
        for (uint8_t level : {0, 77, 128, 255}) {
            auto flat = makeGray(9, 9, level);
            f.filter(*flat, *flat);
            EXPECT_EQ(flat->data, std::vector<uint8_t>(81, level));
        }
        // Smaller than the kernel: copied unchanged.
        auto tiny = makeGrayFrom(2, 2, {1, 2, 3, 4});
        auto tinyOut = makeGray(2, 2);
        f.filter(*tiny, *tinyOut);
        EXPECT_EQ(tinyOut->data, tiny->data);
    }
}

TEST(ARImageTest, IntensityChangeTruncatesAndSaturates) {
    struct Case {
        uint8_t in;
        float contrast, brightness;
        uint8_t out;
    };
    // 255 * 1.2 + 10 = 316 saturates to 255 and 5 * 0.8 - 10 = -6 to 0, while 100.9 is cut to 100,
    // not rounded to 101. A contrast that is not a number has to end as 0.
    const Case cases[] = {{255, 1.2f, 10, 255}, {5, 0.8f, -10, 0},   {100, 1.0f, 0.9f, 100},
                          {100, 1.1f, 0, 110},  {10, 0.5f, 0.0f, 5}, {3, std::nanf(""), 0, 0}};
    for (const Case& c : cases) {
        auto image = makeGrayFrom(1, 1, {c.in});
        arImageChangeIntensity(*image, *image, c.contrast, c.brightness);
        EXPECT_EQ(image->data[0], c.out) << int(c.in) << " * " << c.contrast << " + " << c.brightness;
    }
}

TEST(ARImageTest, GrayConversionUsesFixedPointLumaOnAlphaFirstFramesOnly) {
    auto frame = arImageCreate(4, 1, 0, 4);
    // With this colour order the bytes lie as blue, green, red, alpha: the first pixel is pure red
    // and gives 0.299 * 255 = 76. Green gives 149, not the 150 that rounding 149.7 would give. The
    // last pixel is white with alpha 0 and still gives 255, so alpha plays no part.
    frame->data = {0, 0, 255, 9, /**/ 0, 255, 0, 9, /**/ 255, 0, 0, 9, /**/ 255, 255, 255, 0};
    auto gray = makeGray(4, 1, 42);
    EXPECT_FALSE(arConvertToGray(*frame, *gray)); // colour order not set
    // The 42 filled in beforehand shows that a refused conversion writes nothing.
    EXPECT_EQ(gray->data, std::vector<uint8_t>(4, 42));
    frame->colourOrder = kARColourOrderAlphaFirst;
    ASSERT_TRUE(arConvertToGray(*frame, *gray));
    EXPECT_EQ(gray->data, (std::vector<uint8_t>{76, 149, 29, 255}));
    auto wrongSize = makeGray(3, 1);
    EXPECT_FALSE(arConvertToGray(*frame, *wrongSize));
}

TEST(ARImageTest, BitmapConversionPacksPaddedRowsAndSetsColourOrder) {
    // Each row holds two 4-byte pixels and two padding bytes, which makes the view's stride 10. An
    // 0xEE in the result would mean that padding was copied as pixels.
    const std::vector<uint8_t> rows = {1, 2,  3,  4,  5,  6,  7,  8,  0xEE, 0xEE, //
                                       9, 10, 11, 12, 13, 14, 15, 16, 0xEE, 0xEE};
    FrameView view{rows.data(), 2, 2, 10, PixelFormat::BGRA32};
    auto image = arImageFromBitmap(view);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->channels, 4);
    EXPECT_EQ(image->rowStride, 8);
    EXPECT_EQ(image->colourOrder, kARColourOrderAlphaFirst);
    EXPECT_EQ(image->data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    view.format = PixelFormat::RGBA32;
    EXPECT_EQ(arImageFromBitmap(view)->colourOrder, kARColourOrderOther);
    // The same bytes read as one byte a pixel: width 2 keeps only 1, 2 and 9, 10, the starts of
    // the two rows.
    view.format = PixelFormat::Gray8;
    auto gray = arImageFromBitmap(view);
    EXPECT_EQ(gray->colourOrder, kARColourOrderUnset);
    EXPECT_EQ(gray->data, (std::vector<uint8_t>{1, 2, 9, 10}));
    view.format = PixelFormat::BGRA32;
    view.rowStride = 7; // shorter than a row
    EXPECT_FALSE(arImageFromBitmap(view));
}

TEST(ARMatTest, MultiplyChecksShapes) {
    ARMat a = arMatCreate(2, 3);
    ARMat b = arMatCreate(3, 1);
    a.data = {1, 2, 3, 4, 5, 6};
    b.data = {1, 0, -1};
    ARMat d = arMatCreate(2, 1);
    ASSERT_TRUE(arMatMultiply(a, b, d));
    // 1 * 1 + 3 * -1 = -2 and 4 * 1 + 6 * -1 = -2. The product of a 2x3 and a 3x1 matrix needs a
    // 2x1 destination, so the 1x2 one below is refused although it also holds two values.
    EXPECT_EQ(d.data, (std::vector<float>{-2, -2}));
    ARMat wrong = arMatCreate(1, 2);
    wrong.data = {9, 9};
    EXPECT_FALSE(arMatMultiply(a, b, wrong));
    EXPECT_EQ(wrong.data, (std::vector<float>{9, 9}));
}

TEST(ARMatTest, SvdOfARankEightSystemGivesItsNullVectorLast) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-1, 1);
    // Eight equations in nine unknowns leave one direction that all rows map to zero. It has no
    // singular value of its own among the eight, and is expected in the last column of v.
    ARMat a = arMatCreate(8, 9);
    for (float& v : a.data)
        v = value(rng);
    ARMat s = arMatCreate(8, 1);
    ARMat v = arMatCreate(9, 9);
    ASSERT_TRUE(arMatSVD(a, s, v));
    // Descending order is what lets a caller find the null vector by its position.
    for (int i = 1; i < 8; ++i)
        EXPECT_GE(s.data[i - 1], s.data[i]);
    double norm = 0;
    for (int r = 0; r < 9; ++r)
        norm += double(v.at(r, 8)) * v.at(r, 8);
    // Unit length rules out the zero vector, which would pass the product check below trivially.
    EXPECT_NEAR(norm, 1.0, 1e-5);
    for (int r = 0; r < 8; ++r) {
        double sum = 0;
        for (int c = 0; c < 9; ++c)
            sum += double(a.at(r, c)) * v.at(c, 8);
        EXPECT_NEAR(sum, 0.0, 1e-5);
    }
    ARMat wrongS = arMatCreate(9, 1);
    EXPECT_FALSE(arMatSVD(a, wrongS, v));
}

} // namespace
} // namespace zm::ar
