#include "platform/graphics/ImageCropping.h"

#include <gtest/gtest.h>

namespace {

// Three vertical stripes of 2 x 2 pixels: red, green, blue (6 x 2 pixels).
gfx::ImageRef stripes() {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) {
            const int stripe = x / 2;
            px.insert(px.end(), {static_cast<std::uint8_t>(stripe == 0 ? 255 : 0),
                                 static_cast<std::uint8_t>(stripe == 1 ? 255 : 0),
                                 static_cast<std::uint8_t>(stripe == 2 ? 255 : 0), 255});
        }
    return gfx::Image::create(6, 2, std::move(px));
}

TEST(ImageCropping, CoversTheBoxAndKeepsTheMiddle) {
    // 6 x 2 into 2 x 2: the height decides (scale 1), so only the middle (green) stripe remains.
    auto square = gfx::imageByScalingAndCroppingForSize(stripes(), {2, 2});
    ASSERT_TRUE(square.ok());
    EXPECT_EQ((*square)->pixelWidth(), 2);
    EXPECT_EQ((*square)->pixelHeight(), 2);
    for (int x = 0; x < 2; ++x)
        EXPECT_EQ((*square)->pixelAt(x, 1), 0x00ff00ffu) << x;

    // Into 12 x 2: the width decides (scale 2) and the height is cut; every stripe stays, twice as wide.
    auto wide = gfx::imageByScalingAndCroppingForSize(stripes(), {12, 2});
    ASSERT_TRUE(wide.ok());
    EXPECT_EQ((*wide)->pixelAt(0, 0), 0xff0000ffu);
    EXPECT_EQ((*wide)->pixelAt(6, 1), 0x00ff00ffu);
    EXPECT_EQ((*wide)->pixelAt(11, 0), 0x0000ffffu);
}

TEST(ImageCropping, RefusesNoImageAndEmptySizes) {
    EXPECT_FALSE(gfx::imageByScalingAndCroppingForSize(nullptr, {2, 2}).ok());
    EXPECT_FALSE(gfx::imageByScalingAndCroppingForSize(stripes(), {0, 2}).ok());
    EXPECT_FALSE(gfx::imageByScalingAndCroppingForSize(stripes(), {2, -1}).ok());
}

}  // namespace
