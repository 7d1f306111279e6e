/*
 * Draws the image into a new canvas of the asked size, after refusing a missing image or an empty
 * size.
 */
#include "platform/graphics/ImageCropping.h"

#include "platform/graphics/RasterContext.h"

namespace gfx {

fnd::Result<ImageRef> imageByScalingAndCroppingForSize(const ImageRef& image, Size size) {
    if (!image)
        return fnd::makeError("gfx.image", 1, "no image to crop");
    if (size.width <= 0 || size.height <= 0)
        return fnd::makeError("gfx.image", 2, "an empty size to crop to");
    return renderImage(size, image->scale(), false, [&](GraphicsContext& context) {
        // A 200 by 100 picture filling 50 by 50 is drawn 100 by 50, losing 25 at each side.
        context.drawImage(image, Rect{0, 0, size.width, size.height}, ContentMode::ScaleAspectFill);
    });
}

}  // namespace gfx
