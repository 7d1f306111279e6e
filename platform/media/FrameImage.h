#pragma once
// Camera frames as pictures: the frame's pixels copied into a new gfx::Image (scale 1), whatever the
// frame's pixel format. None for an invalid frame or one beyond the image limits.

#include "platform/graphics/Image.h"
#include "platform/media/FrameView.h"

namespace media {

gfx::ImageRef imageFromFrame(const FrameView& frame);

}  // namespace media
