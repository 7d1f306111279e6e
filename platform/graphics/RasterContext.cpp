#include "platform/graphics/RasterContext.h"

#include "platform/graphics/ImageCodecs.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace gfx {

namespace {

// --- fonts: one FreeType face per font file, shared by every context of the process ---

struct Face {
    std::string file;
    FT_Face ft = nullptr;
    cairo_font_face_t* cairo = nullptr;
    struct Glyph {
        unsigned index = 0;
        double advanceEm = 0;
    };
    std::unordered_map<char32_t, Glyph> glyphs;

    Glyph glyph(char32_t c) {
        auto it = glyphs.find(c);
        if (it != glyphs.end())
            return it->second;
        Glyph g;
        g.index = FT_Get_Char_Index(ft, c);
        if (g.index && FT_Load_Glyph(ft, g.index, FT_LOAD_NO_SCALE) == 0 && ft->units_per_EM > 0)
            g.advanceEm = static_cast<double>(ft->glyph->advance.x) / ft->units_per_EM;
        glyphs.emplace(c, g);
        return g;
    }
};

class FontLibrary {
public:
    static FontLibrary& shared() {
        static FontLibrary instance;  // lives as long as the process: cairo faces point into it
        return instance;
    }

    std::mutex mutex;

    Face* faceFor(const Font& font) {
        const std::string family = familyOf(font);
        const std::string key = family + (font.isBold() ? ":bold" : "");
        auto it = m_byFont.find(key);
        if (it != m_byFont.end())
            return it->second;
        Face* face = open(match(family + (font.isBold() ? ":weight=bold" : "")));
        if (!face)
            face = open(match(std::string("sans-serif") + (font.isBold() ? ":weight=bold" : "")));
        m_byFont[key] = face;
        return face;
    }

    Face* cjkFace() {
        if (!m_cjkLooked) {
            m_cjkLooked = true;
            m_cjk = open(match("WenQuanYi Micro Hei", "WenQuanYi Micro Hei"));
            if (!m_cjk)
                m_cjk = open(match("sans-serif:lang=zh-cn"));
        }
        return m_cjk;
    }

private:
    FontLibrary() {
        FcInit();
        m_ftReady = FT_Init_FreeType(&m_ft) == 0;
    }

    // The family part of a font name: "Helvetica-Bold" asks for Helvetica.
    static std::string familyOf(const Font& font) {
        std::string name = font.fontName();
        const auto dash = name.find('-');
        if (dash != std::string::npos)
            name.resize(dash);
        return name.empty() ? "sans-serif" : name;
    }

    // The file fontconfig picks for a pattern; with requiredFamily, only a font of that family.
    static std::pair<std::string, int> match(const std::string& pattern, const std::string& requiredFamily = {}) {
        std::pair<std::string, int> found{"", 0};
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
        if (!pat)
            return found;
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* best = FcFontMatch(nullptr, pat, &result);
        if (best) {
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            int index = 0;
            const bool familyOk = requiredFamily.empty() ||
                                  (FcPatternGetString(best, FC_FAMILY, 0, &family) == FcResultMatch &&
                                   requiredFamily == reinterpret_cast<const char*>(family));
            if (familyOk && FcPatternGetString(best, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(best, FC_INDEX, 0, &index);
                found = {reinterpret_cast<const char*>(file), index};
            }
            FcPatternDestroy(best);
        }
        FcPatternDestroy(pat);
        return found;
    }

    Face* open(const std::pair<std::string, int>& file) {
        if (file.first.empty() || !m_ftReady)
            return nullptr;
        const std::string key = file.first + "#" + std::to_string(file.second);
        auto it = m_byFile.find(key);
        if (it != m_byFile.end())
            return &it->second;
        FT_Face ft = nullptr;
        if (FT_New_Face(m_ft, file.first.c_str(), file.second, &ft) != 0)
            return nullptr;
        Face& face = m_byFile[key];
        face.file = file.first;
        face.ft = ft;
        face.cairo = cairo_ft_font_face_create_for_ft_face(ft, 0);
        return &face;
    }

    FT_Library m_ft = nullptr;
    bool m_ftReady = false;
    std::map<std::string, Face> m_byFile;
    std::map<std::string, Face*> m_byFont;
    Face* m_cjk = nullptr;
    bool m_cjkLooked = false;
};

// --- images: cairo copies of gfx images, kept while the image lives (a few dozen at most) ---

struct Premultiplied {
    std::weak_ptr<const Image> image;
    cairo_surface_t* surface = nullptr;
};

// Opaque images become surfaces without alpha, which cairo paints as plain copies.
cairo_surface_t* toSurface(const Image& image) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const std::uint8_t* src = image.rgba().data();
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    bool opaque = true;
    for (std::size_t i = 0; i < pixels && opaque; ++i)
        opaque = src[i * 4 + 3] == 255;
    cairo_surface_t* surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < w; ++x, src += 4) {
            const std::uint32_t a = src[3];
            if (a == 255) {
                row[x] = 0xFF000000u | (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
                continue;
            }
            const std::uint32_t r = (src[0] * a + 127) / 255, g = (src[1] * a + 127) / 255, b = (src[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

class SurfaceCache {
public:
    static SurfaceCache& shared() {
        static SurfaceCache instance;
        return instance;
    }
    ~SurfaceCache() {
        for (auto& entry : m_entries)
            cairo_surface_destroy(entry.surface);
    }
    // A new reference to the image's surface.
    cairo_surface_t* surfaceFor(const ImageRef& image) {
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->image.expired()) {  // its image is gone: nobody can ask for it again
                cairo_surface_destroy(it->surface);
                it = m_entries.erase(it);
            } else if (it->image.lock() == image) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return cairo_surface_reference(it->surface);
            } else {
                ++it;
            }
        }
        m_entries.push_front({image, toSurface(*image)});
        while (m_entries.size() > kLimit) {
            cairo_surface_destroy(m_entries.back().surface);
            m_entries.pop_back();
        }
        return cairo_surface_reference(m_entries.front().surface);
    }

private:
    static constexpr std::size_t kLimit = 64;
    std::mutex m_mutex;
    std::list<Premultiplied> m_entries;
};

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

cairo_operator_t toCairo(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    }
    return CAIRO_OPERATOR_OVER;
}

// Box-blurs the alpha of a premultiplied surface in place (two passes each way look close to a
// Gaussian of the shadow's blur).
void blurAlpha(cairo_surface_t* surface, int radius) {
    if (radius <= 0 || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || w <= 0 || h <= 0)
        return;
    std::vector<int> alpha(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<std::size_t>(y) * w + x] =
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x] >> 24;
    std::vector<int> line(std::max(w, h));
    auto pass = [&](int count, int step, int lines, int lineStep) {
        for (int l = 0; l < lines; ++l) {
            int* base = alpha.data() + static_cast<std::size_t>(l) * lineStep;
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < count) ? base[static_cast<std::size_t>(i) * step] : 0;
            for (int i = 0; i < count; ++i) {
                line[i] = sum / (2 * radius + 1);
                const int out = i - radius, in = i + radius + 1;
                if (out >= 0)
                    sum -= base[static_cast<std::size_t>(out) * step];
                if (in < count)
                    sum += base[static_cast<std::size_t>(in) * step];
            }
            for (int i = 0; i < count; ++i)
                base[static_cast<std::size_t>(i) * step] = line[i];
        }
    };
    for (int k = 0; k < 2; ++k) {
        pass(w, 1, h, w);
        pass(h, w, w, 1);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x] =
                static_cast<std::uint32_t>(alpha[static_cast<std::size_t>(y) * w + x]) << 24;
    cairo_surface_mark_dirty(surface);
}

}  // namespace

struct RasterContext::Impl {
    // The canvas's pixels, owned here so that an image can take them over without a copy.
    PixelBytes pixels;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    // Added to every device position while a shadow is drawn.
    Point offset;

    ~Impl() {
        if (cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
    }

    void deviceMatrix() const {
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, offset.x, offset.y);
        cairo_set_matrix(cr, &m);
    }

    void userMatrix(const AffineTransform& ctm) const {
        const cairo_matrix_t m = toCairo(ctm.concat(AffineTransform::translation(offset.x, offset.y)));
        cairo_set_matrix(cr, &m);
    }

    void setPath(const Path& path) const {
        deviceMatrix();
        cairo_new_path(cr);
        for (const auto& e : path.elements()) {
            switch (e.kind) {
            case Path::Kind::Move: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
            case Path::Kind::Line: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
            case Path::Kind::Curve:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case Path::Kind::Close: cairo_close_path(cr); break;
            }
        }
    }

    // Sets a colour (or a repeating pattern image) as the source, in user space.
    void setSource(const Color& color, const AffineTransform& ctm) const {
        if (!color.pattern()) {
            cairo_set_source_rgba(cr, color.redComponent(), color.greenComponent(), color.blueComponent(),
                                  color.alpha());
            return;
        }
        userMatrix(ctm);
        cairo_surface_t* surface = SurfaceCache::shared().surfaceFor(color.pattern());
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        cairo_surface_destroy(surface);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, color.pattern()->scale(), color.pattern()->scale());
        cairo_pattern_set_matrix(pattern, &m);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
    }

    // Limits the following drawing to whole device pixels around area, grown by margin on every side.
    void clipToDeviceArea(const Rect& area, double margin) const {
        cairo_identity_matrix(cr);
        const double x0 = std::floor(area.minX() - margin), y0 = std::floor(area.minY() - margin);
        const double x1 = std::ceil(area.maxX() + margin), y1 = std::ceil(area.maxY() + margin);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
    }

    // Runs a drawing with the state's shadow, alpha and blend mode. draw marks with the OVER operator
    // unless it is the only pass. reach, when given, holds in device space every pixel draw can mark:
    // the intermediate surfaces of the shadow and of a translucent drawing then cover that area (with
    // the blur's spread) instead of the whole canvas; the pixels are the same.
    template <class Draw>
    void withEffects(const GraphicsState& st, double scale, Draw&& draw, const std::optional<Rect>& reach = {}) {
        if (st.blendMode == BlendMode::Clear) {
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            draw();
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            return;
        }
        if (st.shadow && st.shadow->color.alpha() > 0 && st.alpha > 0) {
            offset = {st.shadow->offset.width * scale, st.shadow->offset.height * scale};
            const int radius = static_cast<int>(std::lround(st.shadow->blur * scale / 2));
            cairo_save(cr);
            // The blur's two box passes each way spread the shape by up to twice its radius.
            if (reach)
                clipToDeviceArea(reach->offset(offset.x, offset.y), 2.0 * radius + 1);
            cairo_push_group(cr);
            draw();
            cairo_pattern_t* shape = cairo_pop_group(cr);
            offset = {};
            cairo_surface_t* target = nullptr;
            if (cairo_pattern_get_surface(shape, &target) == CAIRO_STATUS_SUCCESS)
                blurAlpha(target, radius);
            deviceMatrix();
            const Color& c = st.shadow->color;
            cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha() * st.alpha);
            cairo_set_operator(cr, toCairo(st.blendMode));
            cairo_mask(cr, shape);
            cairo_pattern_destroy(shape);
            cairo_restore(cr);
        }
        if (st.alpha >= 1) {
            cairo_set_operator(cr, toCairo(st.blendMode));
            draw();
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            return;
        }
        cairo_save(cr);
        if (reach)
            clipToDeviceArea(*reach, 1);
        cairo_push_group(cr);
        draw();
        cairo_pop_group_to_source(cr);
        deviceMatrix();
        cairo_set_operator(cr, toCairo(st.blendMode));
        cairo_paint_with_alpha(cr, st.alpha);
        cairo_restore(cr);
    }
};

fnd::Result<std::unique_ptr<RasterContext>> RasterContext::create(Size size, double scale, bool opaque) {
    if (size.isEmpty() || !(scale > 0))
        return fnd::makeError("gfx.raster", 1, "an image context needs a size and a scale");
    const double pw = std::ceil(size.width * scale), ph = std::ceil(size.height * scale);
    if (pw * ph > static_cast<double>(codecs::kMaxPixels) || pw > 32767 || ph > 32767)
        return fnd::makeError("gfx.raster", 2, "an image context may not hold that many pixels");
    auto impl = std::make_unique<Impl>();
    const int w = static_cast<int>(pw), h = static_cast<int>(ph);
    // Rows without padding (always so for 32-bit pixels), as an image's rows are.
    const int rowBytes = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    if (rowBytes != w * 4)
        return fnd::makeError("gfx.raster", 2, "the canvas could not be made");
    impl->pixels.resize(static_cast<std::size_t>(rowBytes) * h);
    impl->surface = cairo_image_surface_create_for_data(impl->pixels.data(), CAIRO_FORMAT_ARGB32, w, h, rowBytes);
    if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS)
        return fnd::makeError("gfx.raster", 2, "the canvas could not be made");
    impl->cr = cairo_create(impl->surface);
    if (opaque) {
        cairo_set_source_rgb(impl->cr, 1, 1, 1);
        cairo_paint(impl->cr);
    }
    return std::unique_ptr<RasterContext>(new RasterContext(size, scale, std::move(impl)));
}

RasterContext::RasterContext(Size size, double scale, std::unique_ptr<Impl> impl)
    : GraphicsContext(size, scale), m_impl(std::move(impl)) {}

RasterContext::~RasterContext() = default;

int RasterContext::pixelWidth() const { return cairo_image_surface_get_width(m_impl->surface); }
int RasterContext::pixelHeight() const { return cairo_image_surface_get_height(m_impl->surface); }

const std::uint8_t* RasterContext::pixelData() const {
    cairo_surface_flush(m_impl->surface);
    return cairo_image_surface_get_data(m_impl->surface);
}

int RasterContext::stride() const { return cairo_image_surface_get_stride(m_impl->surface); }

namespace {

// Premultiplied native-order ARGB words to straight RGBA bytes. Each word is read before its four bytes
// are written, so out may be the words' own memory.
void unpremultiplyPixels(const std::uint8_t* words, std::uint8_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, words += 4, out += 4) {
        std::uint32_t p;
        std::memcpy(&p, words, sizeof p);
        const std::uint32_t a = p >> 24;
        if (a == 255) {  // most of a screen: no division
            out[0] = static_cast<std::uint8_t>(p >> 16);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p);
            out[3] = 255;
            continue;
        }
        auto unpremultiply = [a](std::uint32_t v) {
            return static_cast<std::uint8_t>(a ? std::min<std::uint32_t>(255, (v * 255 + a / 2) / a) : 0);
        };
        out[0] = unpremultiply((p >> 16) & 0xFF);
        out[1] = unpremultiply((p >> 8) & 0xFF);
        out[2] = unpremultiply(p & 0xFF);
        out[3] = static_cast<std::uint8_t>(a);
    }
}

}  // namespace

ImageRef RasterContext::makeImage() const {
    const int w = pixelWidth(), h = pixelHeight();
    PixelBytes rgba(static_cast<std::size_t>(w) * h * 4);
    unpremultiplyPixels(pixelData(), rgba.data(), static_cast<std::size_t>(w) * h);
    return Image::create(w, h, std::move(rgba), scale());
}

ImageRef RasterContext::takeImage() {
    if (m_impl->pixels.empty())
        return nullptr;
    const int w = pixelWidth(), h = pixelHeight();
    cairo_surface_flush(m_impl->surface);
    cairo_destroy(m_impl->cr);
    cairo_surface_finish(m_impl->surface);
    cairo_surface_destroy(m_impl->surface);
    // A spent context draws into nothing.
    m_impl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    m_impl->cr = cairo_create(m_impl->surface);
    PixelBytes pixels = std::move(m_impl->pixels);
    m_impl->pixels.clear();
    unpremultiplyPixels(pixels.data(), pixels.data(), static_cast<std::size_t>(w) * h);
    return Image::create(w, h, std::move(pixels), scale());
}

std::string RasterContext::fontFileFor(const Font& font) {
    auto& library = FontLibrary::shared();
    std::lock_guard lock(library.mutex);
    Face* face = library.faceFor(font);
    return face ? face->file : std::string();
}

std::string RasterContext::cjkFontFile() {
    auto& library = FontLibrary::shared();
    std::lock_guard lock(library.mutex);
    Face* face = library.cjkFace();
    return face ? face->file : std::string();
}

void RasterContext::didSave() { cairo_save(m_impl->cr); }
void RasterContext::didRestore() { cairo_restore(m_impl->cr); }

void RasterContext::fillDevicePath(const Path& path, FillRule rule) {
    const GraphicsState& st = state();
    m_impl->withEffects(st, scale(), [&] {
        m_impl->setSource(st.fillColor, st.ctm);
        m_impl->setPath(path);
        cairo_set_fill_rule(m_impl->cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(m_impl->cr);
    }, path.boundingBox());  // a fill stays within its points' box
}

void RasterContext::strokeDevicePath(const Path& path) {
    const GraphicsState& st = state();
    m_impl->withEffects(st, scale(), [&] {
        cairo_t* cr = m_impl->cr;
        m_impl->setSource(st.strokeColor, st.ctm);
        m_impl->setPath(path);
        m_impl->userMatrix(st.ctm);  // the pen's width and dashes are in user space
        const StrokeStyle& s = st.stroke;
        cairo_set_line_width(cr, s.width);
        cairo_set_line_cap(cr, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                               : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                          : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, s.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                : s.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, s.miterLimit);
        cairo_set_dash(cr, s.dashes.data(), static_cast<int>(s.dashes.size()), s.dashPhase);
        cairo_stroke(cr);
    });
}

void RasterContext::clipDevicePath(const Path& path, FillRule rule) {
    m_impl->setPath(path);
    cairo_set_fill_rule(m_impl->cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_impl->cr);
}

void RasterContext::paintGradient(const GradientDraw& draw) {
    const GraphicsState& st = state();
    cairo_pattern_t* pattern =
        draw.radial ? cairo_pattern_create_radial(draw.start.x, draw.start.y, draw.startRadius, draw.end.x, draw.end.y,
                                                  draw.endRadius)
                    : cairo_pattern_create_linear(draw.start.x, draw.start.y, draw.end.x, draw.end.y);
    const auto& colors = draw.gradient.colors;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const double at = i < draw.gradient.locations.size() ? draw.gradient.locations[i]
                          : colors.size() > 1                 ? static_cast<double>(i) / (colors.size() - 1)
                                                              : 0;
        const Color& c = colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(at, 0.0, 1.0), c.redComponent(), c.greenComponent(),
                                          c.blueComponent(), c.alpha());
    }
    // Either option spreads the end colours outwards (cairo cannot extend one side only).
    const bool extend = draw.options & (GradientDrawsBeforeStart | GradientDrawsAfterEnd);
    cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    m_impl->withEffects(st, scale(), [&] {
        m_impl->userMatrix(st.ctm);
        cairo_set_source(m_impl->cr, pattern);
        cairo_paint(m_impl->cr);
    });
    cairo_pattern_destroy(pattern);
}

void RasterContext::paintImage(const ImageRef& image, const Rect& rect, const ImageRef& mask) {
    const GraphicsState& st = state();
    cairo_t* cr = m_impl->cr;
    cairo_surface_t* surface = SurfaceCache::shared().surfaceFor(image);
    cairo_surface_t* maskSurface = mask ? SurfaceCache::shared().surfaceFor(mask) : nullptr;
    // A pattern of a surface whose pixel rectangle source lands on dest (user space).
    auto patternFor = [](cairo_surface_t* s, const Rect& source, const Rect& dest) {
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, source.x(), source.y());
        cairo_matrix_scale(&m, source.width() / dest.width(), source.height() / dest.height());
        cairo_matrix_translate(&m, -dest.x(), -dest.y());
        cairo_pattern_set_matrix(p, &m);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
        return p;
    };
    m_impl->withEffects(st, scale(), [&] {
        m_impl->userMatrix(st.ctm);
        if (maskSurface) {
            const Rect whole(0, 0, image->pixelWidth(), image->pixelHeight());
            const Rect wholeMask(0, 0, mask->pixelWidth(), mask->pixelHeight());
            cairo_pattern_t* p = patternFor(surface, whole, rect);
            cairo_pattern_t* m = patternFor(maskSurface, wholeMask, rect);
            cairo_save(cr);
            cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
            cairo_clip(cr);
            cairo_set_source(cr, p);
            cairo_mask(cr, m);
            cairo_restore(cr);
            cairo_pattern_destroy(p);
            cairo_pattern_destroy(m);
            return;
        }
        for (const ImagePiece& piece : imagePieces(*image, rect)) {
            cairo_pattern_t* p = patternFor(surface, piece.source, piece.dest);
            cairo_set_source(cr, p);
            cairo_rectangle(cr, piece.dest.x(), piece.dest.y(), piece.dest.width(), piece.dest.height());
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    });
    cairo_surface_destroy(surface);
    if (maskSurface)
        cairo_surface_destroy(maskSurface);
}

void RasterContext::paintGlyphs(const std::vector<PlacedGlyph>& glyphs, const Font& font) {
    const GraphicsState& st = state();
    auto& library = FontLibrary::shared();
    std::lock_guard lock(library.mutex);
    Face* latin = library.faceFor(font);
    cairo_t* cr = m_impl->cr;
    const double size = font.pointSize();
    // Every glyph's ink lies well within two ems of its place (a squeezed glyph is centred on it).
    Rect reach;
    for (const PlacedGlyph& g : glyphs)
        reach = reach.unionWith(Rect(g.origin.x - 2 * size, g.origin.y - 2 * size, g.advance + 4 * size, 3 * size));
    m_impl->withEffects(st, scale(), [&] {
        m_impl->userMatrix(st.ctm);
        m_impl->setSource(st.fillColor, st.ctm);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        Face* current = nullptr;
        for (const PlacedGlyph& g : glyphs) {
            if (g.character == U' ' || g.character == U'\t' || g.character == 0xA0 || g.character == 0x3000)
                continue;
            Face* face = latin;
            Face::Glyph glyph = face ? face->glyph(g.character) : Face::Glyph{};
            if (!glyph.index) {
                if (Face* cjk = library.cjkFace()) {
                    const Face::Glyph other = cjk->glyph(g.character);
                    if (other.index || !face) {
                        face = cjk;
                        glyph = other;
                    }
                }
            }
            if (!face)
                continue;
            if (face != current) {
                cairo_set_font_face(cr, face->cairo);
                current = face;
            }
            const double natural = glyph.advanceEm * size;
            const double squeeze = natural > g.advance && natural > 0 ? std::max(0.6, g.advance / natural) : 1.0;
            cairo_matrix_t fm;
            cairo_matrix_init_scale(&fm, size * squeeze, size);
            cairo_set_font_matrix(cr, &fm);
            cairo_glyph_t cg{glyph.index, g.origin.x + (g.advance - natural * squeeze) / 2, g.origin.y};
            cairo_show_glyphs(cr, &cg, 1);
        }
    }, st.ctm.apply(reach));
}

void RasterContext::beginLayer() { cairo_push_group(m_impl->cr); }

void RasterContext::endLayer() {
    const GraphicsState& st = state();
    cairo_pattern_t* group = cairo_pop_group(m_impl->cr);
    m_impl->withEffects(st, scale(), [&] {
        m_impl->deviceMatrix();
        cairo_set_source(m_impl->cr, group);
        cairo_paint(m_impl->cr);
    });
    cairo_pattern_destroy(group);
}

}  // namespace gfx
