#pragma once
// A non-owning view of a camera frame or bitmap: the pixels stay where the producer keeps them.

#include <cstdint>

namespace media {

enum class PixelFormat {
    Gray8,   // one byte per pixel
    BGRA32,  // bytes B, G, R, A: the camera's 32-bit alpha-first word
    RGBA32,  // bytes R, G, B, A (and any other 4-byte layout)
};

inline int32_t bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::Gray8 ? 1 : 4;
}

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

struct FrameView {
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowStride = 0;  // bytes per row, from one row to the next; at least width * bytes per pixel
    PixelFormat format = PixelFormat::BGRA32;

    // Whether the view describes readable rows: rowStride * (height - 1) + width * bpp bytes at data.
    bool isValid() const {
        return data != nullptr && width > 0 && height > 0 &&
               static_cast<int64_t>(rowStride) >= static_cast<int64_t>(width) * bytesPerPixel(format);
    }
    FrameSize size() const { return {width, height}; }
};

}  // namespace media
