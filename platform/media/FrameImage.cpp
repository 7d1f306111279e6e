#include "platform/media/FrameImage.h"

#include <vector>

namespace media {

gfx::ImageRef imageFromFrame(const FrameView& frame) {
    if (!frame.isValid())
        return nullptr;
    gfx::PixelBytes rgba;
    rgba.reserve(static_cast<std::size_t>(frame.width) * frame.height * 4);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* row = frame.data + static_cast<std::ptrdiff_t>(y) * frame.rowStride;
        for (int32_t x = 0; x < frame.width; ++x) {
            switch (frame.format) {
            case PixelFormat::Gray8:
                rgba.insert(rgba.end(), {row[x], row[x], row[x], 255});
                break;
            case PixelFormat::BGRA32: {
                const uint8_t* p = row + x * 4;
                rgba.insert(rgba.end(), {p[2], p[1], p[0], p[3]});
                break;
            }
            case PixelFormat::RGBA32: {
                const uint8_t* p = row + x * 4;
                rgba.insert(rgba.end(), {p[0], p[1], p[2], p[3]});
                break;
            }
            }
        }
    }
    return gfx::Image::create(frame.width, frame.height, std::move(rgba));
}

}  // namespace media
