#pragma once
// Pictures fitted to a box: scaled to cover it (aspect fill) and cropped in the middle. Contact pictures
// and the picture search use it.

#include "platform/foundation/Result.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace gfx {

// An image of `size` points (at the source's scale): the source scaled by the larger of the two ratios
// so that it covers the size, centred, with what overflows cut off. Fails for no image or an empty size.
fnd::Result<ImageRef> imageByScalingAndCroppingForSize(const ImageRef& image, Size size);

}  // namespace gfx
