/*
 * Makes pictures either by drawing or by copying. The drawing functions pass a callback to
 * drawnPicture, which renders it into a fresh bitmap, while cropImageToRect copies pixel rows
 * directly. cropCenterAndScaleImageToSize chains both: it scales first and then cuts out the
 * middle. A null from one step is passed on to the caller.
 */
#include "shell/screens/ImageHelpers.h"

#include "shell/common/Quartz2DHelper.h"

#include "platform/foundation/Device.h"
#include "platform/graphics/RasterContext.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

gfx::ImageRef drawnPicture(gfx::Size size, double scale, const std::function<void(gfx::GraphicsContext&)>& draw) {
    // The test is a negated "at least 1", so a NaN side, which compares false, is refused as well.
    if (!(size.width >= 1 && size.height >= 1))
        return nullptr;
    auto image = gfx::renderImage(size, scale, false, draw);
    return image ? *image : nullptr;
}

}  // namespace

gfx::ImageRef rescaleImageToSize(const gfx::ImageRef& image, gfx::Size size) {
    if (!image)
        return nullptr;
    // Canvas and drawing rectangle share the truncated size: 66.7 x 50 gives 66 x 50, and 0.5 x 10
    // becomes 0 x 10, which drawnPicture refuses.
    const gfx::Size whole{std::trunc(size.width), std::trunc(size.height)};
    return drawnPicture(whole, 1, [&](gfx::GraphicsContext& ctx) { ctx.drawImage(image, {{0, 0}, whole}); });
}

gfx::ImageRef cropImageToRect(const gfx::ImageRef& image, const gfx::Rect& rect) {
    if (!image)
        return nullptr;
    // The rectangle grows outward to whole pixels and is then clamped to the picture: x from 2.5
    // to 7.5 keeps columns 2 to 7, six pixels.
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.minX())));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.minY())));
    const int x1 = std::min(image->pixelWidth(), static_cast<int>(std::ceil(rect.maxX())));
    const int y1 = std::min(image->pixelHeight(), static_cast<int>(std::ceil(rect.maxY())));
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    gfx::PixelBytes pixels;
    pixels.reserve(static_cast<std::size_t>(x1 - x0) * (y1 - y0) * 4);
    const auto& source = image->rgba();
    for (int y = y0; y < y1; ++y) {
        // Pixels take four bytes and rows follow each other without padding: in a picture 200
        // wide, y = 1 and x0 = 50 start at byte (200 + 50) * 4 = 1000.
        const auto row = source.begin() + (static_cast<std::ptrdiff_t>(y) * image->pixelWidth() + x0) * 4;
        pixels.insert(pixels.end(), row, row + static_cast<std::ptrdiff_t>(x1 - x0) * 4);
    }
    return gfx::Image::create(x1 - x0, y1 - y0, std::move(pixels), image->scale());
}

gfx::ImageRef rescaleAndCropImage(const gfx::ImageRef& image, gfx::Size size, const gfx::Rect& crop) {
    if (!image)
        return nullptr;
    // The canvas has only the crop's size; shifting the scaled picture by the negative crop origin
    // brings the wanted part to (0, 0).
    return drawnPicture(crop.size, 1, [&](gfx::GraphicsContext& ctx) {
        ctx.drawImage(image, {{-crop.x(), -crop.y()}, size});
    });
}

gfx::Size calculateNewSizeForCroppingBox(gfx::Size imageSize, gfx::Size box) {
    if (imageSize.width <= 0 || imageSize.height <= 0)
        return {};
    // Portrait pictures take the box's width, square and landscape ones its height, and the other
    // side follows the ratio.
    if (imageSize.width < imageSize.height)
        return {box.width, box.width * (imageSize.height / imageSize.width)};
    return {box.height * (imageSize.width / imageSize.height), box.height};
}

gfx::ImageRef cropCenterAndScaleImageToSize(const gfx::ImageRef& image, gfx::Size size) {
    if (!image)
        return nullptr;
    auto covering = rescaleImageToSize(image, calculateNewSizeForCroppingBox(image->size(), size));
    if (!covering)
        return nullptr;
    // The scaled picture has scale 1, so its size is also its pixel count, the unit
    // cropImageToRect takes. A 100 x 50 picture cut to 50 x 50 starts at x = 25.
    const gfx::Size got = covering->size();
    return cropImageToRect(covering, {(got.width - size.width) / 2, (got.height - size.height) / 2, size.width,
                                      size.height});
}

void addRoundedRectToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect, double ovalWidth, double ovalHeight) {
    ZMQuartz2DHelper::addRoundedRectToPath(ctx, rect, ovalWidth, ovalHeight);
}

gfx::ImageRef roundedCornerImage(const gfx::ImageRef& image, int corner, int border) {
    if (!image)
        return nullptr;
    // Pixel dimensions at scale 1 make corner and border count in pixels whatever the source's
    // scale is.
    const gfx::Size size{static_cast<double>(image->pixelWidth()), static_cast<double>(image->pixelHeight())};
    return drawnPicture(size, 1, [&](gfx::GraphicsContext& ctx) {
        ctx.beginPath();
        addRoundedRectToPath(ctx, {double(border), double(border), size.width - 2 * border, size.height - 2 * border},
                             corner, corner);
        ctx.closePath();
        // Clipping limits only what is drawn later, so it must come before drawImage; the picture
        // fills the whole canvas and the inset path keeps the border clear.
        ctx.clip();
        ctx.drawImage(image, {{0, 0}, size});
    });
}

bool hasAlpha(const gfx::Image& image) {
    const auto& pixels = image.rgba();
    // Alpha is the fourth byte of a pixel. The scan stops at the first value below 255, so an
    // opaque picture is read to its end.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 255)
            return true;
    return false;
}

gfx::ImageRef imageWithRadius(const gfx::ImageRef& image, double radius, double width, double height) {
    if (!image)
        return nullptr;
    return drawnPicture({width, height}, image->scale(), [&](gfx::GraphicsContext& ctx) {
        ctx.beginPath();
        ctx.addRoundedRect({0, 0, width, height}, gfx::CornerRadii::all(radius));
        ctx.clip();
        // Drawn at its own size, not stretched to width x height: a larger picture is cut off.
        ctx.drawImage(image, {{0, 0}, image->size()});
    });
}

gfx::ImageRef mirrorImage(const gfx::ImageRef& image) {
    if (!image)
        return nullptr;
    const gfx::Size size = image->size();
    return drawnPicture(size, gfx::Image::screenScale(), [&](gfx::GraphicsContext& ctx) {
        // Together the two steps map x to width - x. Scaling first would turn the shift round and
        // move the picture off the canvas.
        ctx.translate(size.width, 0);
        ctx.scaleBy(-1, 1);
        ctx.drawImage(image, {{0, 0}, size});
    });
}

gfx::ImageRef resizeImageWithCapInsets(const gfx::ImageRef& image, gfx::EdgeInsets insets) {
    if (!image)
        return nullptr;
    if (fnd::Device::current().compareSystemVersion("5.0") >= 0)
        return image->resizableImage(insets);
    return image->stretchableImage(static_cast<int>(insets.left), static_cast<int>(insets.top));
}

gfx::ImageRef imageWithColor(const gfx::Color& color) {
    return drawnPicture({1, 1}, 1, [&](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(color);
        ctx.fillRect({0, 0, 1, 1});
    });
}

}  // namespace zm
