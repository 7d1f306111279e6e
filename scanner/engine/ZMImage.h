#pragma once

#include "scanner/engine/ScanFrame.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zm {

// A picture's 4-byte pixels (green in byte 1), as a camera frame delivers them.
struct ZMPicture {
    std::span<const uint8_t> pixels;
    int32_t bytesPerRow = 0;
};

// A copy of a picture's pixels with the engine's frame over it.
class ZMImage {
public:
    // Without a picture the image has no frame. The frame's width and height are `size` truncated; a
    // picture whose bytes do not cover that size gives no frame either.
    ZMImage(const ZMPicture* picture, float width, float height);
    ZMImage(const ZMImage&) = delete;
    ZMImage& operator=(const ZMImage&) = delete;

    const ScanFrame* zmImg() const { return m_frame ? &*m_frame : nullptr; }

private:
    std::vector<uint8_t> m_data;
    std::optional<ScanFrame> m_frame;
};

} // namespace zm
