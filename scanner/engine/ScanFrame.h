#pragma once

#include <cstdint>

namespace zm {

// A camera frame as the engine sees it: a non-owning view of 4-byte pixels (byte 1 green, bytes 0 and 2
// the other two channels, byte 3 ignored). The caller keeps the pixels alive for the call.
struct ScanFrame {
    static constexpr int32_t kMaxSide = 4096;
    static constexpr int64_t kMaxPixels = int64_t{1} << 22;

    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
    const uint8_t* pixels = nullptr;

    // A frame the engine can read without leaving its rows: pixels present, a positive size within the
    // engine's limits, and rows at least 4 * width bytes apart.
    bool isUsable() const
    {
        return pixels != nullptr && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide
            && int64_t{width} * height <= kMaxPixels && int64_t{bytesPerRow} >= int64_t{width} * 4;
    }

    const uint8_t* pixel(int x, int y) const { return pixels + int64_t{y} * bytesPerRow + int64_t{x} * 4; }
};

} // namespace zm
