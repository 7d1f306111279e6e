#include "platform/media/FrameImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace media {
namespace {

// A 2 x 2 frame in each pixel format, its rows padded past their pixels: the picture keeps the pixels only,
// in red, green, blue, alpha order.
TEST(FrameImageTest, EachPixelFormatBecomesTheSamePicture) {
    const std::vector<std::uint8_t> expected = {200, 100, 50, 255, 0, 255, 0, 128, 0, 0, 255, 255, 90, 90, 90, 255};
    const struct {
        const char* name;
        PixelFormat format;
        int32_t stride;
        std::vector<std::uint8_t> rows;
        std::vector<std::uint8_t> rgba;
    } cases[] = {
        {"rgba", PixelFormat::RGBA32, 12,
         {200, 100, 50, 255, 0, 255, 0, 128, 7, 7, 7, 7, 0, 0, 255, 255, 90, 90, 90, 255, 7, 7, 7, 7},
         expected},
        {"bgra", PixelFormat::BGRA32, 12,
         {50, 100, 200, 255, 0, 255, 0, 128, 7, 7, 7, 7, 255, 0, 0, 255, 90, 90, 90, 255, 7, 7, 7, 7},
         expected},
        {"gray", PixelFormat::Gray8, 3, {10, 20, 7, 30, 40, 7},
         {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = imageFromFrame({c.rows.data(), 2, 2, c.stride, c.format});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 2);
        EXPECT_EQ(image->pixelHeight(), 2);
        EXPECT_EQ(std::vector<std::uint8_t>(image->rgba().begin(), image->rgba().end()), c.rgba);
    }
    // Rows shorter than their pixels make no picture.
    const std::vector<std::uint8_t> rows(16);
    EXPECT_FALSE(imageFromFrame({rows.data(), 2, 2, 4, PixelFormat::RGBA32}));
    EXPECT_FALSE(imageFromFrame({nullptr, 2, 2, 8, PixelFormat::RGBA32}));
}

}  // namespace
}  // namespace media
