#pragma once
// The drawable of a GL view: its size in pixels and the picture last presented into it. A GL context
// allocates a renderbuffer of this size from the layer and, on present, reads the pixels back here.

#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

class GLLayer {
public:
    static std::shared_ptr<GLLayer> create() { return std::make_shared<GLLayer>(); }

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    // The size a renderbuffer gets when its storage is allocated from this layer (negative counts as 0).
    void setPixelSize(int width, int height);

    // Presented pixels: RGBA as the renderer left them (premultiplied alpha), top row first.
    int presentedWidth() const { return m_presentedWidth; }
    int presentedHeight() const { return m_presentedHeight; }
    const PixelBytes& presentedPixels() const { return m_pixels; }
    // 0xRRGGBBAA at (x, y) from the top left; 0 outside or before the first present.
    std::uint32_t presentedPixelAt(int x, int y) const;
    // The presented picture as an image, made once a present; none before the first present.
    ImageRef presentedImage() const;
    int presentCount() const { return m_presentCount; }

    // Called by the context: rows arrive bottom row first, as OpenGL reads them, and are stored top first.
    void present(int width, int height, const PixelBytes& bottomUpRgba);

private:
    int m_width = 0;
    int m_height = 0;
    int m_presentedWidth = 0;
    int m_presentedHeight = 0;
    PixelBytes m_pixels;
    mutable ImageRef m_image;  // of the last present, made when first asked for
    int m_presentCount = 0;
};

}  // namespace gfx
