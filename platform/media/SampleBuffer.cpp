#include "platform/media/SampleBuffer.h"

#include <algorithm>

namespace media {

namespace {

// BT.601 luma in 16-bit fixed point, as the camera's grey plane.
uint8_t luma(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint8_t>((19595u * r + 38469u * g + 7472u * b) >> 16); }

}  // namespace

// One loop per pair of layouts with the format's choice made once: previews convert every camera frame,
// and a choice per pixel cost more than the copy itself.
void convertPixels(const uint8_t* in, PixelFormat from, uint8_t* out, PixelFormat to, size_t count) {
    if (from == to) {
        std::copy(in, in + count * static_cast<size_t>(bytesPerPixel(from)), out);
        return;
    }
    if (from == PixelFormat::Gray8) {  // grey spreads to the colour bytes with an opaque alpha
        for (size_t i = 0; i < count; ++i, out += 4) {
            out[0] = out[1] = out[2] = in[i];
            out[3] = 255;
        }
        return;
    }
    const int red = from == PixelFormat::BGRA32 ? 2 : 0, blue = 2 - red;
    if (to == PixelFormat::Gray8) {
        for (size_t i = 0; i < count; ++i, in += 4)
            out[i] = luma(in[red], in[1], in[blue]);
        return;
    }
    for (size_t i = 0; i < count; ++i, in += 4, out += 4) {  // BGRA and RGBA: red and blue trade places
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = in[3];
    }
}

PixelBuffer::PixelBuffer(int32_t width, int32_t height, PixelFormat format) : m_format(format) {
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    m_bytes.assign(static_cast<size_t>(bytesPerRow()) * static_cast<size_t>(height), 0);
}

PixelBuffer PixelBuffer::copyOf(const FrameView& frame, PixelFormat format) {
    if (!frame.isValid())
        return PixelBuffer({}, {}, format);
    PixelBuffer out(frame.width, frame.height, format);
    for (int32_t y = 0; y < frame.height; ++y)
        convertPixels(frame.data + static_cast<size_t>(y) * static_cast<size_t>(frame.rowStride), frame.format,
                      out.row(y), format, static_cast<size_t>(frame.width));
    return out;
}

}  // namespace media
