#pragma once
// Immutable images: RGBA pixels (not premultiplied), a scale (pixels per point), animation frames with
// their delays, and cap insets for stretching. Decodes PNG, JPEG and GIF; encodes PNG and JPEG.

#include "platform/foundation/Result.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/PixelBytes.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

class Image;
using ImageRef = std::shared_ptr<const Image>;

class Image {
public:
    struct Frame {
        PixelBytes rgba;  // pixelWidth x pixelHeight x 4
        double delay = 0;                // seconds before the next frame
    };

    // Pixels must hold width x height x 4 bytes; an image of the wrong size answers none.
    static ImageRef create(int pixelWidth, int pixelHeight, PixelBytes rgba, double scale = 1);
    // Pixels held in other memory are copied.
    template <class Allocator>
        requires(!std::same_as<Allocator, PixelBytes::allocator_type>)
    static ImageRef create(int pixelWidth, int pixelHeight, const std::vector<std::uint8_t, Allocator>& rgba,
                           double scale = 1) {
        return create(pixelWidth, pixelHeight, PixelBytes(rgba.begin(), rgba.end()), scale);
    }
    static ImageRef createAnimated(int pixelWidth, int pixelHeight, std::vector<Frame> frames, double scale = 1);
    // PNG, JPEG or GIF, told apart by their signatures.
    static fnd::Result<ImageRef> decode(const std::vector<std::uint8_t>& bytes, double scale = 1);
    static fnd::Result<ImageRef> imageWithContentsOfFile(const std::string& path);

    // Images of the application bundle by name: "name@2x.ext" is preferred on a 2x screen, and a name
    // without an extension means ".png". Found images are cached; none when missing.
    static ImageRef imageNamed(const std::string& name);
    // The name imageNamed found it by (kept by its stretchable copies); empty for other images.
    const std::string& name() const { return m_name; }
    static void setBundleDirectory(std::string directory);  // also clears the cache
    static const std::string& bundleDirectory();
    static void setScreenScale(double scale);
    static double screenScale();

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    double scale() const { return m_scale; }
    Size size() const { return {m_width / m_scale, m_height / m_scale}; }
    const PixelBytes& rgba() const { return m_frames.front().rgba; }
    std::uint32_t pixelAt(int x, int y) const;  // 0xRRGGBBAA of the first frame; 0 outside
    const std::vector<Frame>& frames() const { return m_frames; }
    double duration() const;  // sum of the frame delays

    // Stretchable copies: the caps stay, the middle stretches.
    ImageRef stretchableImage(int leftCapWidth, int topCapHeight) const;
    ImageRef resizableImage(EdgeInsets capInsets) const;
    int leftCapWidth() const { return static_cast<int>(m_capInsets.left); }
    int topCapHeight() const { return static_cast<int>(m_capInsets.top); }
    const EdgeInsets& capInsets() const { return m_capInsets; }

    fnd::Result<std::vector<std::uint8_t>> pngRepresentation(
        codecs::PngCompression compression = codecs::PngCompression::Small) const;
    // quality from 0 (smallest) to 1 (best).
    fnd::Result<std::vector<std::uint8_t>> jpegRepresentation(double quality) const;

private:
    Image() = default;

    int m_width = 0;
    int m_height = 0;
    double m_scale = 1;
    std::vector<Frame> m_frames;
    EdgeInsets m_capInsets;
    std::string m_name;
};

}  // namespace gfx
