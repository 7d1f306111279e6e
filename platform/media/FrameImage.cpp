#include "platform/media/FrameImage.h"

#include <algorithm>
#include <cstddef>

namespace media {

gfx::ImageRef imageFromFrame(const FrameView& frame) {
    if (!frame.isValid())
        return nullptr;
    // Sized once and written row by row: a preview converts every frame of a running camera, so a byte-wise
    // append would cost more than the rest of the frame's work.
    const auto width = static_cast<std::size_t>(frame.width);
    gfx::PixelBytes rgba(width * static_cast<std::size_t>(frame.height) * 4);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* in = frame.data + static_cast<std::ptrdiff_t>(y) * frame.rowStride;
        uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        switch (frame.format) {
        case PixelFormat::Gray8:
            for (std::size_t x = 0; x < width; ++x, out += 4) {
                out[0] = out[1] = out[2] = in[x];
                out[3] = 255;
            }
            break;
        case PixelFormat::BGRA32:
            for (std::size_t x = 0; x < width; ++x, in += 4, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = in[3];
            }
            break;
        case PixelFormat::RGBA32:
            std::copy(in, in + width * 4, out);
            break;
        }
    }
    return gfx::Image::create(frame.width, frame.height, std::move(rgba));
}

}  // namespace media
