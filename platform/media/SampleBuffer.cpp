#include "platform/media/SampleBuffer.h"

#include <algorithm>

namespace media {

namespace {

struct PixelRgba {
    uint8_t r, g, b, a;
};

PixelRgba readRgbaPixel(const uint8_t* in, PixelFormat format) {
    switch (format) {
    case PixelFormat::Gray8:
        return {in[0], in[0], in[0], 255};
    case PixelFormat::BGRA32:
        return {in[2], in[1], in[0], in[3]};
    case PixelFormat::RGBA32:
        break;
    }
    return {in[0], in[1], in[2], in[3]};
}

void writeRgbaPixel(const PixelRgba& p, uint8_t* out, PixelFormat format) {
    switch (format) {
    case PixelFormat::Gray8:
        // BT.601 luma in 16-bit fixed point, as the camera's grey plane.
        out[0] = static_cast<uint8_t>((19595u * p.r + 38469u * p.g + 7472u * p.b) >> 16);
        return;
    case PixelFormat::BGRA32:
        out[0] = p.b;
        out[1] = p.g;
        out[2] = p.r;
        out[3] = p.a;
        return;
    case PixelFormat::RGBA32:
        out[0] = p.r;
        out[1] = p.g;
        out[2] = p.b;
        out[3] = p.a;
        return;
    }
}

}  // namespace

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
    const int32_t inBpp = bytesPerPixel(frame.format);
    const int32_t outBpp = bytesPerPixel(format);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* in = frame.data + static_cast<size_t>(y) * static_cast<size_t>(frame.rowStride);
        uint8_t* row = out.row(y);
        if (frame.format == format) {
            std::copy(in, in + out.bytesPerRow(), row);
            continue;
        }
        for (int32_t x = 0; x < frame.width; ++x)
            writeRgbaPixel(readRgbaPixel(in + x * inBpp, frame.format), row + x * outBpp, format);
    }
    return out;
}

}  // namespace media
