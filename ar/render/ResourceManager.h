#pragma once
// Pictures as texture buffers: decoded (PNG, JPEG or GIF), stretched over a buffer whose sides are the
// next powers of two, premultiplied RGBA with the picture's top row first.

#include "ar/render/IResourceManager.h"

#include <optional>
#include <span>
#include <vector>

namespace zm::ar {

class ResourceManager final : public IResourceManager {
public:
    // Pictures whose buffer would be larger than this on a side are refused like unreadable files.
    static constexpr std::uint32_t kMaxTextureSide = 4096;

    TextureDescription loadImage(const std::string& path) override;
    const std::uint8_t* imageBytes() const override;
    void releaseImage() override { m_imageData.reset(); }

    // The next power of two at or above n (n itself when it is one; 0 for 0).
    static std::uint32_t nextPowerOfTwo(std::uint32_t n);
    // Stretches straight RGBA pixels over a premultiplied RGBA buffer of the given size (bilinear).
    static std::vector<std::uint8_t> stretchPremultiplied(std::span<const std::uint8_t> rgba, int width,
                                                          int height, int bufferWidth, int bufferHeight);

private:
    std::optional<std::vector<std::uint8_t>> m_imageData;
};

}  // namespace zm::ar
