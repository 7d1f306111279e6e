/*
 * Keeps one frame at a time: a present replaces the pixels and drops the cached image, and the
 * readers work from what is left.
 */
#include "platform/graphics/GLLayer.h"

#include <algorithm>
#include <cstring>

namespace gfx {

void GLLayer::setPixelSize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

std::uint32_t GLLayer::presentedPixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_presentedWidth || y >= m_presentedHeight)
        return 0;
    // The row is widened to size_t before multiplying, so a large frame does not overflow int.
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_presentedWidth + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

ImageRef GLLayer::presentedImage() const {
    if (m_presentCount == 0)
        return nullptr;
    if (!m_image)
        m_image = Image::create(m_presentedWidth, m_presentedHeight, PixelBytes(m_pixels));
    return m_image;
}

void GLLayer::present(int width, int height, const PixelBytes& bottomUpRgba) {
    const std::size_t row = static_cast<std::size_t>(std::max(width, 0)) * 4;
    const std::size_t rows = static_cast<std::size_t>(std::max(height, 0));
    // A short buffer leaves the previous frame and the count untouched.
    if (bottomUpRgba.size() < row * rows)
        return;
    m_pixels.resize(row * rows);
    // Flips the rows: with three rows, stored row 0 comes from source row 2.
    for (std::size_t y = 0; y < rows; ++y)
        std::memcpy(&m_pixels[y * row], &bottomUpRgba[(rows - 1 - y) * row], row);
    m_presentedWidth = static_cast<int>(width);
    m_presentedHeight = static_cast<int>(height);
    m_image.reset();
    ++m_presentCount;
}

}  // namespace gfx
