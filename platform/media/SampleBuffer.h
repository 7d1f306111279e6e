#pragma once
// Frames that outlive the call that delivered them: a PixelBuffer owns packed rows of one pixel format,
// and a SampleBuffer pairs an immutable pixel buffer with its timing, as the camera outputs hand them on.
// Copies of a SampleBuffer share the pixels.

#include "platform/foundation/Clock.h"
#include "platform/media/FrameView.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace media {

// Converts count pixels from one layout to another, as PixelBuffer::copyOf does.
void convertPixels(const uint8_t* in, PixelFormat from, uint8_t* out, PixelFormat to, size_t count);

class PixelBuffer {
public:
    // A zeroed buffer of packed rows; none (an empty buffer) for a size that is not positive.
    PixelBuffer(int32_t width, int32_t height, PixelFormat format);
    PixelBuffer() = default;

    // A packed copy of the frame's pixels converted to `format` (grey is BT.601 luma; grey spreads to
    // the three colour bytes with alpha 255). An empty buffer when the frame is not valid.
    static PixelBuffer copyOf(const FrameView& frame, PixelFormat format);

    bool isEmpty() const { return m_bytes.empty(); }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t bytesPerRow() const { return m_width * bytesPerPixel(m_format); }
    PixelFormat format() const { return m_format; }
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    uint8_t* row(int32_t y) { return m_bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow()); }
    FrameView view() const { return {m_bytes.data(), m_width, m_height, bytesPerRow(), m_format}; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    PixelFormat m_format = PixelFormat::BGRA32;
    std::vector<uint8_t> m_bytes;
};

// When a frame was taken: its arrival on the clock and its number since its session started running.
struct SampleTiming {
    fnd::TimeInterval presentationTime = 0;
    int64_t frameNumber = 0;
    bool operator==(const SampleTiming&) const = default;
};

class SampleBuffer {
public:
    SampleBuffer() = default;
    SampleBuffer(PixelBuffer pixels, SampleTiming timing)
        : m_pixels(std::make_shared<const PixelBuffer>(std::move(pixels))), m_timing(timing) {}

    bool isEmpty() const { return !m_pixels || m_pixels->isEmpty(); }
    // An invalid view when the buffer is empty.
    FrameView frame() const { return m_pixels ? m_pixels->view() : FrameView{}; }
    const SampleTiming& timing() const { return m_timing; }

private:
    std::shared_ptr<const PixelBuffer> m_pixels;
    SampleTiming m_timing;
};

}  // namespace media
