#pragma once
// Picture helpers of the screens: scaling, cropping, covering a box, rounded corners, mirroring,
// resizable pictures by system version and one-colour pictures. Every result is a new picture; a
// picture that cannot be made (no source, an empty or oversized size) answers none.

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace zm {

// The picture drawn into exactly size (whole pixels, scale 1).
gfx::ImageRef rescaleImageToSize(const gfx::ImageRef& image, gfx::Size size);
// The part of the picture's pixels inside rect (pixels), with its scale.
gfx::ImageRef cropImageToRect(const gfx::ImageRef& image, const gfx::Rect& rect);
// Scaled to size, then crop cut out of the scaled picture (top-left origin), in one drawing.
gfx::ImageRef rescaleAndCropImage(const gfx::ImageRef& image, gfx::Size size, const gfx::Rect& crop);
// The scaled size whose shorter side fits the box (it covers a box of the picture's orientation).
gfx::Size calculateNewSizeForCroppingBox(gfx::Size imageSize, gfx::Size box);
// Covers size, then keeps the centre.
gfx::ImageRef cropCenterAndScaleImageToSize(const gfx::ImageRef& image, gfx::Size size);
// Rounded corners (oval corner x corner) inside a transparent border of border pixels.
gfx::ImageRef roundedCornerImage(const gfx::ImageRef& image, int corner, int border);
// Adds a rounded rectangle with elliptic corners of ovalWidth x ovalHeight (a plain rectangle when
// either is 0) to the context's path.
void addRoundedRectToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect, double ovalWidth, double ovalHeight);
// Pictures here always carry an alpha channel; hasAlpha tells whether any pixel uses it.
bool hasAlpha(const gfx::Image& image);
// The picture drawn at its origin into width x height, clipped to a rounded rectangle of radius.
gfx::ImageRef imageWithRadius(const gfx::ImageRef& image, double radius, double width, double height);
// Flipped left to right, at the screen's scale.
gfx::ImageRef mirrorImage(const gfx::ImageRef& image);
// From system version 5.0 on a resizable picture with the insets; before, a stretchable one with the
// left and top insets (truncated) as its caps. The version is the configured device's.
gfx::ImageRef resizeImageWithCapInsets(const gfx::ImageRef& image, gfx::EdgeInsets insets);
// A 1 x 1 picture of the colour.
gfx::ImageRef imageWithColor(const gfx::Color& color);

}  // namespace zm
