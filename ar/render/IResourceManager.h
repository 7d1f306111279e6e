#pragma once
// Loads pictures for textures: a picture file becomes a power-of-two pixel buffer, kept until released.

#include <cstdint>
#include <memory>
#include <string>

namespace zm::ar {

// Pixel formats of a texture description.
enum class TextureFormat : int {
    Alpha = 0,
    LuminanceAlpha = 1,
    Rgb = 2,
    Rgba = 3,
    PvrtcRgb2 = 4,
    PvrtcRgba2 = 5,
    Rgb565 = 8,
};

struct TextureSize {
    float width = 0;
    float height = 0;
    bool operator==(const TextureSize&) const = default;
};

struct TextureDescription {
    int format = static_cast<int>(TextureFormat::Rgba);  // a TextureFormat value; others load nothing
    int bitsPerComponent = 8;
    TextureSize size;        // of the pixel buffer: powers of two
    TextureSize sourceSize;  // of the picture file
    int mipCount = 1;        // levels stored one after another in the pixel buffer
};

class IResourceManager {
public:
    virtual ~IResourceManager() = default;
    // Loads the picture and keeps its pixel buffer; an unreadable file gives sizes 0 and no pixels.
    virtual TextureDescription loadImage(const std::string& path) = 0;
    // The kept pixel buffer, null when none.
    virtual const std::uint8_t* imageBytes() const = 0;
    virtual void releaseImage() = 0;
};

std::unique_ptr<IResourceManager> createResourceManager();

}  // namespace zm::ar
