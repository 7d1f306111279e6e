/*
 * Turns flagged pictures upright and carries rectangles of the shown picture back to the stored
 * pixels. storedRectForShownRect holds the geometry of the flags, and uprightImage asks it about
 * each target pixel as a one-by-one rectangle, so the two agree. isQuarterTurn decides where width
 * and height trade places and must match the cases there that swap w and h.
 */
#include "platform/graphics/ImageOrientation.h"

#include <cstring>

namespace gfx {

// An enum over int can hold a number outside the named flags, so the value itself is checked; a
// new flag needs the upper bound raised.
bool isValidImageOrientation(ImageOrientation orientation) {
    const int value = static_cast<int>(orientation);
    return value >= 0 && value <= 7;
}

bool isQuarterTurn(ImageOrientation orientation) {
    switch (orientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return true;
    default:
        return false;
    }
}

Size OrientedImage::size() const {
    if (!bitmap)
        return {};
    const Size stored = bitmap->size();
    return isQuarterTurn(orientation) ? Size{stored.height, stored.width} : stored;
}

// An axis that runs backwards is measured from the far edge, so the rectangle's own length is
// subtracted too, which gives its smaller corner. For Right in a shown 300 by 400, {10, 20, 30,
// 40} becomes {20, 260, 40, 30}, as 300 - 30 - 10 = 260.
Rect storedRectForShownRect(const Rect& shown, ImageOrientation orientation, Size shownSize) {
    const double x = shown.x(), y = shown.y(), w = shown.width(), h = shown.height();
    const double W = shownSize.width, H = shownSize.height;
    switch (orientation) {
    case ImageOrientation::Down:
        return {W - w - x, H - h - y, w, h};
    case ImageOrientation::Left:
        return {H - h - y, x, h, w};
    case ImageOrientation::Right:
        return {y, W - w - x, h, w};
    // A mirrored picture is the plain turn of the picture flipped left to right.
    case ImageOrientation::UpMirrored:
        return {W - w - x, y, w, h};
    case ImageOrientation::DownMirrored:
        return {x, H - h - y, w, h};
    case ImageOrientation::LeftMirrored:
        return {H - h - y, W - w - x, h, w};
    case ImageOrientation::RightMirrored:
        return {y, x, h, w};
    case ImageOrientation::Up:
    default:
        return shown;
    }
}

fnd::Result<ImageRef> uprightImage(const OrientedImage& image) {
    if (!image.bitmap || image.bitmap->pixelWidth() == 0 || image.bitmap->pixelHeight() == 0)
        return fnd::makeError("gfx.image", 1, "no picture to turn");
    // Checked before the loop, because storedRectForShownRect treats an unknown flag like Up.
    if (!isValidImageOrientation(image.orientation))
        return fnd::makeError("gfx.image", 4, kInvalidImageOrientationMessage);
    const Image& stored = *image.bitmap;
    if (image.orientation == ImageOrientation::Up)
        return image.bitmap;
    const int sw = stored.pixelWidth(), sh = stored.pixelHeight();
    const bool swap = isQuarterTurn(image.orientation);
    const int width = swap ? sh : sw, height = swap ? sw : sh;
    const auto& from = stored.rgba();
    PixelBytes pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The stored pixel shown at (x, y): the one-pixel rectangle there, carried back.
            const Rect source = storedRectForShownRect({double(x), double(y), 1, 1}, image.orientation,
                                                       {double(width), double(height)});
            // Right shows a stored 3 by 2 as 2 by 3: shown (0, 0) comes from stored (0, 1), byte
            // (1 * 3 + 0) * 4 = 12.
            const std::size_t at = (static_cast<std::size_t>(source.y()) * sw + static_cast<std::size_t>(source.x())) * 4;
            std::memcpy(&pixels[(static_cast<std::size_t>(y) * width + x) * 4], &from[at], 4);
        }
    }
    auto upright = Image::create(width, height, std::move(pixels), stored.scale());
    if (!upright)
        return fnd::makeError("gfx.image", 2, "the turned picture could not be made");
    return upright;
}

}  // namespace gfx
