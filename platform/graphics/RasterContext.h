#pragma once
// A drawing context that makes pixels (on cairo, with FreeType glyphs found through fontconfig). It is
// also the image context: draw, then take the result as a gfx::Image. Glyphs come from the faces the text
// metrics measured them with, at the places the metrics give: the system face, then the CJK face for what it
// lacks (Chinese, say), then the colour emoji face, whose sequences (skin tones, joined emoji, flags) HarfBuzz
// joins into one picture each.

#include "platform/foundation/Result.h"
#include "platform/graphics/GraphicsContext.h"

#include <cstdint>
#include <memory>

namespace gfx {

class RasterContext final : public GraphicsContext {
public:
    // A transparent canvas (white when opaque) of size points at scale pixels per point. Fails for an
    // empty size or more pixels than an image may hold.
    static fnd::Result<std::unique_ptr<RasterContext>> create(Size size, double scale = 1, bool opaque = false);
    ~RasterContext() override;

    int pixelWidth() const;
    int pixelHeight() const;
    // The canvas as an image of the context's scale (flushes pending drawing).
    ImageRef makeImage() const;
    // The same without a copy: the canvas's own pixels become the image and the context is spent (draw
    // nothing more into it).
    ImageRef takeImage();
    // The raw canvas for a display: premultiplied 32-bit ARGB words in native byte order, rows of
    // stride bytes. Valid until the context is destroyed.
    const std::uint8_t* pixelData() const;
    int stride() const;

    // The font files glyphs come from (for diagnostics; empty when missing): the system face of a font's
    // weight, the CJK face and the colour emoji face.
    // Lets go of the pictures' copies kept for later frames: a screen left takes its copies along, and the
    // next screen makes its own again from its second frame.
    static void dropKeptPictureCopies();
    static std::string fontFileFor(const Font& font);
    static std::string cjkFontFile();
    static std::string emojiFontFile();

private:
    struct Impl;
    RasterContext(Size size, double scale, std::unique_ptr<Impl> impl);

    void didSave() override;
    void didRestore() override;
    void fillDevicePath(const Path& path, FillRule rule) override;
    void strokeDevicePath(const Path& path) override;
    void clipDevicePath(const Path& path, FillRule rule) override;
    void paintGradient(const GradientDraw& draw) override;
    void paintImage(const ImageRef& image, const Rect& rect, const ImageRef& mask) override;
    void paintGlyphs(const std::vector<PlacedGlyph>& glyphs, const Font& font) override;
    void beginLayer() override;
    void endLayer() override;

    std::unique_ptr<Impl> m_impl;
};

// Draws into a new image context and answers its image.
template <class Draw>
fnd::Result<ImageRef> renderImage(Size size, double scale, bool opaque, Draw&& draw) {
    auto context = RasterContext::create(size, scale, opaque);
    if (!context)
        return context.error();
    draw(static_cast<GraphicsContext&>(**context));
    ImageRef image = (*context)->takeImage();
    if (!image)
        return fnd::makeError("gfx.raster", 3, "the canvas could not become an image");
    return image;
}

}  // namespace gfx
