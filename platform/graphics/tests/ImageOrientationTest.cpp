/*
 * Checks that turning a stored picture by its orientation flag moves the pixels to the right
 * places. A picture is written as a string of letters, carried through the turn in the red byte
 * and read back as text, so a misplaced pixel shows up as a wrong letter. The flags are first
 * checked against written-out results; the rectangle mapping is then checked against the upright
 * picture, and bad input comes last.
 */
#include "platform/graphics/ImageOrientation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gfx::ImageOrientation;

// Stored pixels named by letters: each pixel's red byte is its letter.
gfx::ImageRef lettered(const std::string& rows, int width) {
    std::vector<std::uint8_t> rgba;
    for (char letter : rows)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(letter), 0, 0, 255});
    // The height follows from the string, so its length must be a multiple of the width: "abcdef"
    // with width 3 gives 2 rows.
    return gfx::Image::create(width, static_cast<int>(rows.size()) / width, std::move(rgba));
}

// Reads the red byte, the top one of pixelAt, row by row with a slash between rows, so the text
// also shows the shape: "cf/be/ad" is 2 wide and 3 high.
std::string letters(const gfx::Image& image) {
    std::string text;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        if (y > 0)
            text += '/';
        for (int x = 0; x < image.pixelWidth(); ++x)
            text += static_cast<char>(image.pixelAt(x, y) >> 24);
    }
    return text;
}

TEST(ImageOrientation, EachFlagShowsTheStoredPixelsTurned) {
    // Stored:  a b c
    //          d e f
    const auto stored = lettered("abcdef", 3);
    struct Case {
        ImageOrientation orientation;
        const char* shown;
    };
    const Case cases[] = {
        {ImageOrientation::Up, "abc/def"},           {ImageOrientation::Down, "fed/cba"},
        {ImageOrientation::Left, "cf/be/ad"},        {ImageOrientation::Right, "da/eb/fc"},
        {ImageOrientation::UpMirrored, "cba/fed"},   {ImageOrientation::DownMirrored, "def/abc"},
        {ImageOrientation::LeftMirrored, "fc/eb/da"}, {ImageOrientation::RightMirrored, "ad/be/cf"},
    };
    for (const Case& c : cases) {
        const gfx::OrientedImage picture{stored, c.orientation};
        auto upright = gfx::uprightImage(picture);
        ASSERT_TRUE(upright.ok()) << static_cast<int>(c.orientation);
        EXPECT_EQ(letters(**upright), c.shown) << static_cast<int>(c.orientation);
        // The size predicted without turning must agree with the turned one; quarter turns swap 3
        // x 2 into 2 x 3.
        EXPECT_EQ((*upright)->size(), picture.size());
    }
}

TEST(ImageOrientation, ShownRectanglesAreTheStoredPixelsTheyShow) {
    // A 5 x 3 picture; every rectangle of the shown picture, carried back and cut from the stored pixels,
    // turns into the same pixels as the upright picture has there.
    const auto stored = lettered("abcdefghijklmno", 5);
    // Quarter turns show the picture as 3 x 5, so the rectangles stay within the 3 x 3 corner that
    // both shapes have.
    const gfx::Rect shownRects[] = {{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 2, 2}, {1, 1, 1, 2}};
    for (int value = 0; value <= 7; ++value) {
        const gfx::OrientedImage picture{stored, static_cast<ImageOrientation>(value)};
        const auto upright = *gfx::uprightImage(picture);
        for (const gfx::Rect& shown : shownRects) {
            // The size passed is that of the shown picture, not the stored one. With Left, shown
            // {1, 0, 2, 1} is stored {4, 1, 1, 2}, the letters j and o.
            const gfx::Rect cut = gfx::storedRectForShownRect(shown, picture.orientation, picture.size());
            ASSERT_GE(cut.x(), 0) << value;
            ASSERT_GE(cut.y(), 0) << value;
            // The limits are the stored 5 x 3 for every flag, and stopping here keeps the pixel
            // reads below inside the picture.
            ASSERT_LE(cut.maxX(), 5) << value;
            ASSERT_LE(cut.maxY(), 3) << value;
            std::string wanted, got;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    wanted += static_cast<char>(upright->pixelAt(int(shown.x()) + x, int(shown.y()) + y) >> 24);
            std::vector<std::uint8_t> part;
            for (int y = 0; y < cut.height(); ++y)
                for (int x = 0; x < cut.width(); ++x)
                    part.insert(part.end(), {static_cast<std::uint8_t>(stored->pixelAt(int(cut.x()) + x, int(cut.y()) + y) >> 24), 0, 0, 255});
            // The cut piece is still in stored order, so it needs the same turn before its letters
            // can match.
            auto turned = *gfx::uprightImage({gfx::Image::create(int(cut.width()), int(cut.height()), part), picture.orientation});
            for (int y = 0; y < turned->pixelHeight(); ++y)
                for (int x = 0; x < turned->pixelWidth(); ++x)
                    got += static_cast<char>(turned->pixelAt(x, y) >> 24);
            EXPECT_EQ(got, wanted) << "orientation " << value << " rect " << shown.x() << "," << shown.y();
        }
    }
}

TEST(ImageOrientation, FlagsOutsideTheEightAndMissingPixelsFail) {
    const auto stored = lettered("ab", 2);
    auto bad = gfx::uprightImage({stored, static_cast<ImageOrientation>(8)});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "Invalid image orientation");
    EXPECT_FALSE(gfx::uprightImage({stored, static_cast<ImageOrientation>(-1)}).ok());
    EXPECT_FALSE(gfx::uprightImage({nullptr, ImageOrientation::Up}).ok());
    // With no image there are no pixels to measure, and the size must come out as the default one.
    EXPECT_EQ(gfx::OrientedImage{}.size(), gfx::Size{});
}

}  // namespace
