/*
 * Turns a picture file into pixels that OpenGL can take as a texture. loadImage decodes the file,
 * chooses the buffer size, stretches the picture over it and keeps the result in m_imageData,
 * while the returned description carries only sizes and format. imageBytes points into that same
 * buffer, so its pointer ends with releaseImage or the next loadImage. After a failed load it is
 * null, which is how a caller can tell.
 */
#include "ar/render/ResourceManager.h"

#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>

namespace zm::ar {

std::unique_ptr<IResourceManager> createResourceManager() {
    return std::make_unique<ResourceManager>();
}

// The shifts copy the highest set bit into all lower ones, and adding 1 carries to the next power.
// For 300, 299 becomes 511 and the result is 512. Subtracting 1 first keeps exact powers: 256
// becomes 255 and returns to 256. Zero wraps to all ones and back to 0.
std::uint32_t ResourceManager::nextPowerOfTwo(std::uint32_t n) {
    n -= 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

std::vector<std::uint8_t> ResourceManager::stretchPremultiplied(std::span<const std::uint8_t> rgba, int width,
                                                                int height, int bufferWidth, int bufferHeight) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bufferWidth) * bufferHeight * 4, 0);
    // An empty picture, or fewer bytes than its size calls for, gives a fully transparent buffer
    // instead of a read past the end.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return out;
    // A premultiplied channel of a source pixel, as a float 0..255.
    const auto sample = [&](int x, int y, int channel) {
        // Multiplying by alpha before the blend keeps the hidden color of transparent pixels from
        // bleeding into the edges.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return channel == 3 ? static_cast<float>(p[3]) : static_cast<float>(p[channel]) * p[3] / 255.0f;
    };
    const float sx = static_cast<float>(width) / bufferWidth;
    const float sy = static_cast<float>(height) / bufferHeight;
    for (int y = 0; y < bufferHeight; ++y) {
        // Maps pixel centers to pixel centers. With 3 rows over 4, sy is 0.75: row 1 gives 1.5 ·
        // 0.75 - 0.5 = 0.625, a blend of rows 0 and 1 with weight 0.625 on row 1. Row 0 gives
        // -0.125 and row 3 gives 2.125, clamped to 0 and 2.
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(height - 1));
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, height - 1);
        const float wy = fy - y0;
        for (int x = 0; x < bufferWidth; ++x) {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(width - 1));
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, width - 1);
            const float wx = fx - x0;
            std::uint8_t* d = &out[(static_cast<std::size_t>(y) * bufferWidth + x) * 4];
            for (int c = 0; c < 4; ++c) {
                const float top = sample(x0, y0, c) * (1 - wx) + sample(x1, y0, c) * wx;
                const float bottom = sample(x0, y1, c) * (1 - wx) + sample(x1, y1, c) * wx;
                d[c] = static_cast<std::uint8_t>(std::clamp(std::lround(top * (1 - wy) + bottom * wy), 0L, 255L));
            }
        }
    }
    return out;
}

TextureDescription ResourceManager::loadImage(const std::string& path) {
    TextureDescription description;
    description.format = static_cast<int>(TextureFormat::Rgba);
    description.bitsPerComponent = 8;
    description.mipCount = 1;
    // Drops the previous picture first, so a failed load cannot hand out its pixels.
    m_imageData = std::vector<std::uint8_t>();

    auto image = gfx::Image::imageWithContentsOfFile(path);
    if (!image || !*image)
        return description;
    const gfx::Image& picture = **image;
    const auto width = static_cast<std::uint32_t>(picture.pixelWidth());
    const auto height = static_cast<std::uint32_t>(picture.pixelHeight());
    const std::uint32_t bufferWidth = nextPowerOfTwo(width);
    const std::uint32_t bufferHeight = nextPowerOfTwo(height);
    // The limit applies to the rounded side: a width of 4097 would need 8192 and is refused before
    // the buffer is allocated.
    if (width == 0 || height == 0 || bufferWidth > kMaxTextureSide || bufferHeight > kMaxTextureSide)
        return description;
    m_imageData = stretchPremultiplied(picture.rgba(), static_cast<int>(width), static_cast<int>(height),
                                       static_cast<int>(bufferWidth), static_cast<int>(bufferHeight));
    // A 300 × 200 picture gets size 512 × 256, while sourceSize keeps 300 × 200 and so the true
    // proportions.
    description.size = {static_cast<float>(bufferWidth), static_cast<float>(bufferHeight)};
    description.sourceSize = {static_cast<float>(width), static_cast<float>(height)};
    return description;
}

const std::uint8_t* ResourceManager::imageBytes() const {
    return m_imageData && !m_imageData->empty() ? m_imageData->data() : nullptr;
}

}  // namespace zm::ar
