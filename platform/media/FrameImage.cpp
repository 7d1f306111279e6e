#include "platform/media/FrameImage.h"

#include "platform/media/SampleBuffer.h"

#include <cstddef>

namespace media {

gfx::ImageRef imageFromFrame(const FrameView& frame) {
    if (!frame.isValid())
        return nullptr;
    const auto width = static_cast<std::size_t>(frame.width);
    gfx::PixelBytes rgba(width * static_cast<std::size_t>(frame.height) * 4);
    for (int32_t y = 0; y < frame.height; ++y)
        convertPixels(frame.data + static_cast<std::ptrdiff_t>(y) * frame.rowStride, frame.format,
                      rgba.data() + static_cast<std::size_t>(y) * width * 4, PixelFormat::RGBA32, width);
    return gfx::Image::create(frame.width, frame.height, std::move(rgba));
}

}  // namespace media
