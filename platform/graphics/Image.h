#pragma once
// Immutable images: pixels, a scale (pixels per point), animation frames with their delays, and cap insets
// for stretching. Decodes PNG, JPEG and GIF; encodes PNG and JPEG. Pixels are kept in the drawing format where
// that keeps every colour as it was given (see `PixelLayout`), so such a picture painted at its own size is drawn
// from its own pixels instead of a converted copy.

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

// How an image holds its pixels, four bytes a pixel, rows without padding.
enum class PixelLayout {
    // A canvas's: premultiplied 32-bit ARGB words in native byte order. Pictures whose every pixel keeps its
    // colour so (opaque ones, clear ones of no colour, a canvas's) are held so.
    Drawing,
    // RGBA bytes, not premultiplied: pictures with colours under a low alpha that premultiplying would round.
    Straight,
};

class Image {
public:
    struct Frame {
        // pixelWidth x pixelHeight x 4: straight RGBA given to createAnimated, the image's layout in frames()
        PixelBytes pixels;
        double delay = 0;  // seconds before the next frame
    };

    // Straight RGBA pixels of width x height x 4 bytes, taken over (and premultiplied in place where that keeps
    // them); an image of the wrong size answers none.
    static ImageRef create(int pixelWidth, int pixelHeight, PixelBytes rgba, double scale = 1);
    // Pixels in the drawing layout (a canvas's), taken over as they are.
    static ImageRef createWithDrawingPixels(int pixelWidth, int pixelHeight, PixelBytes argb, double scale = 1);
    // Pixels held in other memory are copied.
    template <class Allocator>
        requires(!std::same_as<Allocator, PixelBytes::allocator_type>)
    static ImageRef create(int pixelWidth, int pixelHeight, const std::vector<std::uint8_t, Allocator>& rgba,
                           double scale = 1) {
        return create(pixelWidth, pixelHeight, PixelBytes(rgba.begin(), rgba.end()), scale);
    }
    // Frames of straight RGBA, as `create` takes them.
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
    PixelLayout layout() const { return m_layout; }
    // The first frame in the image's layout.
    const PixelBytes& pixels() const { return m_frames->front().pixels; }
    // The first frame as straight RGBA bytes (a copy).
    PixelBytes rgba() const;
    std::uint32_t pixelAt(int x, int y) const;  // 0xRRGGBBAA (straight) of the first frame; 0 outside
    const std::vector<Frame>& frames() const { return *m_frames; }
    // One frame as an image of its own (its pixels copied); none past the last.
    ImageRef frameImage(std::size_t index) const;
    bool isOpaque() const { return m_opaque; }  // every pixel of every frame
    double duration() const;  // sum of the frame delays

    // Stretchable copies (sharing the pixels): the caps stay, the middle stretches.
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
    static ImageRef make(int pixelWidth, int pixelHeight, std::vector<Frame> frames, double scale, PixelLayout layout,
                         bool opaque);

    int m_width = 0;
    int m_height = 0;
    double m_scale = 1;
    std::shared_ptr<const std::vector<Frame>> m_frames;
    PixelLayout m_layout = PixelLayout::Straight;
    bool m_opaque = false;
    EdgeInsets m_capInsets;
    std::string m_name;
};

}  // namespace gfx
