#include "platform/media/FrameImage.h"

#include <cstddef>
#include <cstring>

namespace media {

gfx::ImageRef imageFromFrame(const FrameView& frame) {
    if (!frame.isValid())
        return nullptr;
    // Row by row into bytes sized once: a camera preview makes one of these a frame, 30 times a second.
    const auto width = static_cast<std::size_t>(frame.width);
    gfx::PixelBytes rgba(width * static_cast<std::size_t>(frame.height) * 4);
    std::uint8_t* out = rgba.data();
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* row = frame.data + static_cast<std::ptrdiff_t>(y) * frame.rowStride;
        switch (frame.format) {
        case PixelFormat::Gray8:
            for (std::size_t x = 0; x < width; ++x, out += 4) {
                out[0] = out[1] = out[2] = row[x];
                out[3] = 255;
            }
            break;
        case PixelFormat::BGRA32:
            for (const uint8_t* p = row; p != row + width * 4; p += 4, out += 4) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = p[3];
            }
            break;
        case PixelFormat::RGBA32:
            std::memcpy(out, row, width * 4);
            out += width * 4;
            break;
        }
    }
    return gfx::Image::create(frame.width, frame.height, std::move(rgba));
}

}  // namespace media
