#include "platform/graphics/RasterContext.h"

#include "platform/foundation/LazyLibrary.h"
#include "platform/graphics/internal/FontFaces.h"
#include "platform/graphics/internal/PixelWords.h"
#include "platform/graphics/ImageCodecs.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gfx {

namespace {

// cairo (and what it brings: pixman, the X11 client libraries) is loaded with the first canvas, so a process that
// draws nothing maps none of it; FreeType and fontconfig come with the first text measured (FontFaces.h).
#define ZM_CAIRO_FUNCTIONS(X)                                                                                    \
    X(cairo_clip) X(cairo_close_path) X(cairo_create) X(cairo_curve_to) X(cairo_destroy) X(cairo_fill)           \
    X(cairo_font_options_create) X(cairo_font_options_destroy) X(cairo_font_options_set_antialias)               \
    X(cairo_font_options_set_hint_metrics) X(cairo_font_options_set_hint_style) X(cairo_format_stride_for_width) \
    X(cairo_ft_font_face_create_for_ft_face) X(cairo_ft_font_face_set_synthesize) X(cairo_identity_matrix) X(cairo_image_surface_create)              \
    X(cairo_image_surface_create_for_data) X(cairo_image_surface_get_data) X(cairo_image_surface_get_format) X(cairo_image_surface_get_height)     \
    X(cairo_image_surface_get_stride) X(cairo_image_surface_get_width) X(cairo_line_to) X(cairo_mask)            \
    X(cairo_matrix_init) X(cairo_matrix_init_scale) X(cairo_matrix_init_translate) X(cairo_matrix_scale)         \
    X(cairo_matrix_translate) X(cairo_move_to) X(cairo_new_path) X(cairo_paint) X(cairo_paint_with_alpha)        \
    X(cairo_pattern_add_color_stop_rgba) X(cairo_pattern_create_for_surface) X(cairo_pattern_create_linear)      \
    X(cairo_pattern_create_radial) X(cairo_pattern_destroy) X(cairo_pattern_get_surface)                         \
    X(cairo_pattern_set_extend) X(cairo_pattern_set_filter) X(cairo_pattern_set_matrix) X(cairo_pop_group)       \
    X(cairo_pop_group_to_source) X(cairo_push_group) X(cairo_rectangle) X(cairo_restore) X(cairo_save) X(cairo_scale)           \
    X(cairo_set_dash) X(cairo_set_fill_rule) X(cairo_set_font_face) X(cairo_set_font_matrix)                     \
    X(cairo_set_font_options) X(cairo_set_line_cap) X(cairo_set_line_join) X(cairo_set_line_width)               \
    X(cairo_set_matrix) X(cairo_set_miter_limit) X(cairo_set_operator) X(cairo_set_source)                       \
    X(cairo_set_source_rgb) X(cairo_set_source_rgba) X(cairo_show_glyphs) X(cairo_stroke)                        \
    X(cairo_surface_destroy) X(cairo_surface_finish) X(cairo_surface_flush) X(cairo_surface_get_type)            \
    X(cairo_surface_mark_dirty) X(cairo_surface_reference) X(cairo_surface_set_user_data) X(cairo_surface_status)

ZM_LAZY_LIBRARY(Cairo, "libcairo.so.2", ZM_CAIRO_FUNCTIONS)

// The pixel library's first use of its per-thread data in the process settles where that data lives under
// the dynamic loader's lock, and so waits for any library load under way on another thread. Compositing once
// right after the load settles it while the first frame's painting is still to come. (A plain colour is
// filled without compositing and a clear picture is not painted at all: a half-transparent picture is
// painted over a coloured pixel.)
void settlePixelLibrary(const Cairo& cairo) {
    cairo_surface_t* surfaces[2] = {cairo.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1),
                                    cairo.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)};
    for (cairo_surface_t* surface : surfaces) {
        cairo_t* cr = cairo.cairo_create(surface);
        cairo.cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, surface == surfaces[0] ? 1.0 : 0.5);
        cairo.cairo_paint(cr);
        cairo.cairo_destroy(cr);
    }
    cairo_t* cr = cairo.cairo_create(surfaces[0]);
    cairo_pattern_t* picture = cairo.cairo_pattern_create_for_surface(surfaces[1]);
    cairo.cairo_set_source(cr, picture);
    cairo.cairo_paint(cr);
    cairo.cairo_pattern_destroy(picture);
    cairo.cairo_destroy(cr);
    for (cairo_surface_t* surface : surfaces)
        cairo.cairo_surface_destroy(surface);
}

// Loads the three once; the error of the first that cannot be loaded.
fnd::Status loadRasterLibraries() {
    static const fnd::Status loaded = []() -> fnd::Status {
        auto cairo = loadCairo();
        if (!cairo)
            return cairo.error();
        if (auto f = loadFreeType(); !f)
            return f.error();
        if (auto f = loadFontConfig(); !f)
            return f.error();
        settlePixelLibrary(**cairo);
        return {};
    }();
    return loaded;
}

// The loaded functions: only called once a canvas or a font exists, which loading made possible.
const Cairo& cairoApi() { return **loadCairo(); }

// --- images: gfx images painted from their own pixels, and cairo copies of them ---

// Opaque images become surfaces without alpha, which cairo paints as plain copies.
cairo_format_t formatOf(const Image& image) { return image.isOpaque() ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32; }

// A surface over the pixels of an image in the drawing layout, valid while the image lives (cairo only reads a
// source).
cairo_surface_t* surfaceOver(const Image& image) {
    auto* pixels = const_cast<std::uint8_t*>(image.pixels().data());
    return cairoApi().cairo_image_surface_create_for_data(pixels, formatOf(image), image.pixelWidth(), image.pixelHeight(),
                                                          image.pixelWidth() * 4);
}

// Hands `owned` to the surface, which deletes it as it goes (at once, a surface in error, which draws nothing).
template <class Owned>
void keepWithSurface(cairo_surface_t* surface, Owned* owned) {
    static cairo_user_data_key_t key;
    if (cairoApi().cairo_surface_set_user_data(surface, &key, owned, [](void* data) { delete static_cast<Owned*>(data); }) !=
        CAIRO_STATUS_SUCCESS)
        delete owned;
}

// A cleared surface for a copy of a picture, its pixels in the pictures' own storage (PixelBytes) and let go with
// it: copies come and go with their pictures, and their pages go back to the system as the pictures' do instead
// of leaving holes in the heap.
cairo_surface_t* surfaceForCopy(cairo_format_t format, int w, int h) {
    auto* pixels = new PixelBytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    cairo_surface_t* surface = cairoApi().cairo_image_surface_create_for_data(pixels->data(), format, w, h, w * 4);
    keepWithSurface(surface, pixels);
    return surface;
}

// A premultiplied copy of an image of straight pixels.
cairo_surface_t* convertedCopy(const Image& image) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const std::uint8_t* src = image.pixels().data();
    cairo_surface_t* surface = surfaceForCopy(formatOf(image), w, h);
    if (cairoApi().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    cairoApi().cairo_surface_flush(surface);
    unsigned char* data = cairoApi().cairo_image_surface_get_data(surface);
    const int stride = cairoApi().cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y, src += static_cast<std::size_t>(w) * 4)
        premultiplyToWords(src, data + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(w));
    cairoApi().cairo_surface_mark_dirty(surface);
    return surface;
}

// The picture at its own size: its own pixels where they are in the drawing layout, else a converted copy.
cairo_surface_t* wholeSurface(const Image& image) {
    return image.layout() == PixelLayout::Drawing ? surfaceOver(image) : convertedCopy(image);
}

// The same, keeping the image alive as long as the surface is (a pattern set as a source outlives the call).
cairo_surface_t* surfaceHolding(const ImageRef& image) {
    cairo_surface_t* surface = surfaceOver(*image);
    keepWithSurface(surface, new ImageRef(image));
    return surface;
}

// A pattern of a surface whose pixel rectangle source lands on dest (user space).
cairo_pattern_t* surfacePattern(cairo_surface_t* s, const Rect& source, const Rect& dest) {
    cairo_pattern_t* p = cairoApi().cairo_pattern_create_for_surface(s);
    cairo_matrix_t m;
    cairoApi().cairo_matrix_init_translate(&m, source.x(), source.y());
    cairoApi().cairo_matrix_scale(&m, source.width() / dest.width(), source.height() / dest.height());
    cairoApi().cairo_matrix_translate(&m, -dest.x(), -dest.y());
    cairoApi().cairo_pattern_set_matrix(p, &m);
    cairoApi().cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairoApi().cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
    return p;
}

// How a picture lands on the canvas: the whole device pixels it covers and the device pixels per point
// (which place a stretchable picture's caps).
struct Rendition {
    int width = 0;
    int height = 0;
    double scaleX = 1;
    double scaleY = 1;
};

// The picture as one painting at the rendition's size would draw it (filtered, its caps kept and its middle
// stretched), made once.
cairo_surface_t* toRendition(const Image& image, const Rendition& r) {
    cairo_surface_t* whole = wholeSurface(image);
    if (cairoApi().cairo_surface_status(whole) != CAIRO_STATUS_SUCCESS)
        return whole;
    cairo_surface_t* made = surfaceForCopy(cairoApi().cairo_image_surface_get_format(whole), r.width, r.height);
    cairo_t* cr = cairoApi().cairo_create(made);
    cairoApi().cairo_scale(cr, r.scaleX, r.scaleY);
    for (const ImagePiece& piece : imagePieces(image, Rect(0, 0, r.width / r.scaleX, r.height / r.scaleY))) {
        cairo_pattern_t* p = surfacePattern(whole, piece.source, piece.dest);
        cairoApi().cairo_set_source(cr, p);
        cairoApi().cairo_rectangle(cr, piece.dest.x(), piece.dest.y(), piece.dest.width(), piece.dest.height());
        cairoApi().cairo_fill(cr);
        cairoApi().cairo_pattern_destroy(p);
    }
    cairoApi().cairo_destroy(cr);
    cairoApi().cairo_surface_destroy(whole);
    cairoApi().cairo_surface_flush(made);
    return made;
}

// The surfaces pictures are painted from. A picture in the drawing layout painted at its own size (without caps)
// is painted from its own pixels, never copied. Otherwise a picture painted once (most of a first frame's) gets
// a copy for that painting only; one painted again (a screen drawn anew, a tile, a stretched picture's parts)
// keeps its copy at that pixel size while it lives, so each later frame copies pixels instead of converting and
// filtering the picture again. Keeping every picture's copy from its first painting held each twice over while
// the first frame was drawn. The copies kept are bounded by bytes, enough for the pictures of a busy screen (a
// count bound of 64 had the home tab's pictures converted anew on every frame).
class SurfaceCache {
public:
    static SurfaceCache& shared() {
        static SurfaceCache instance;
        return instance;
    }
    ~SurfaceCache() {
        for (auto& entry : m_entries)
            if (entry.surface)
                cairoApi().cairo_surface_destroy(entry.surface);
    }
    // A new reference to the image's surface at its own pixel size.
    cairo_surface_t* surfaceFor(const ImageRef& image) {
        return surfaceFor(image, Rendition{image->pixelWidth(), image->pixelHeight()});
    }
    // A new reference to the image's surface as painted at that rendition.
    cairo_surface_t* surfaceFor(const ImageRef& image, const Rendition& rendition) {
        const bool capped = !(image->capInsets() == EdgeInsets{});
        const bool ownSize = !capped && rendition.width == image->pixelWidth() && rendition.height == image->pixelHeight();
        if (ownSize && image->layout() == PixelLayout::Drawing)
            return surfaceHolding(image);
        const auto make = [&] { return ownSize ? convertedCopy(*image) : toRendition(*image, rendition); };
        std::lock_guard lock(m_mutex);
        // The scale places only the caps.
        const Key key{image.get(), rendition.width, rendition.height,
                      capped ? std::lround(rendition.scaleX * 64) : 0, capped ? std::lround(rendition.scaleY * 64) : 0};
        if (auto found = m_index.find(key); found != m_index.end()) {
            const auto it = found->second;
            if (it->image.lock() == image) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                if (!it->surface) {
                    it->surface = make();
                    m_bytes += bytesOf(*it);
                    trim();
                }
                return cairoApi().cairo_surface_reference(it->surface);
            }
            erase(it);  // a gone picture's address, now another's
        }
        m_entries.push_front({image, key, nullptr});
        m_index.emplace(key, m_entries.begin());
        trim();
        return make();
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        while (!m_entries.empty())
            erase(m_entries.begin());
    }

private:
    struct Key {
        const Image* image;
        int width;
        int height;
        long capScaleX;
        long capScaleY;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.image) ^ (static_cast<std::size_t>(k.width) * 0x9E3779B1u) ^
                   (static_cast<std::size_t>(k.height) << 20) ^ static_cast<std::size_t>(k.capScaleX * 31 + k.capScaleY);
        }
    };
    struct Entry {
        std::weak_ptr<const Image> image;
        Key key;
        cairo_surface_t* surface = nullptr;  // none: painted once so far
    };
    using Entries = std::list<Entry>;
    // The home tab's copies need between 12 and 16 MiB (its stretched backgrounds are kept at the screen's
    // pixels); below that each frame evicts what the next one paints, and its redraw doubles.
    static constexpr std::size_t kByteLimit = 16u << 20;
    static constexpr std::size_t kEntryLimit = 4096;      // pictures painted once, remembered for a second painting
    static constexpr int kSweepEvery = 256;

    static std::size_t bytesOf(const Entry& entry) {
        return entry.surface ? static_cast<std::size_t>(entry.key.width) * entry.key.height * 4 : 0;
    }
    void erase(Entries::iterator it) {
        m_bytes -= bytesOf(*it);
        if (it->surface)
            cairoApi().cairo_surface_destroy(it->surface);
        m_index.erase(it->key);
        m_entries.erase(it);
    }
    // Copies of gone pictures go (now and then, and whenever the bounds are passed), then the least recently
    // painted; the one just painted stays.
    void trim() {
        const bool over = m_bytes > kByteLimit || m_entries.size() > kEntryLimit;
        if (over || ++m_callsSinceSweep >= kSweepEvery) {
            m_callsSinceSweep = 0;
            for (auto it = std::next(m_entries.begin()); it != m_entries.end();) {
                const auto next = std::next(it);
                if (it->image.expired())
                    erase(it);
                it = next;
            }
        }
        while ((m_bytes > kByteLimit || m_entries.size() > kEntryLimit) && m_entries.size() > 1)
            erase(std::prev(m_entries.end()));
    }

    std::mutex m_mutex;
    Entries m_entries;
    std::unordered_map<Key, Entries::iterator, KeyHash> m_index;
    std::size_t m_bytes = 0;
    int m_callsSinceSweep = 0;
};

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairoApi().cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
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
    if (radius <= 0 || cairoApi().cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairoApi().cairo_surface_flush(surface);
    const int w = cairoApi().cairo_image_surface_get_width(surface), h = cairoApi().cairo_image_surface_get_height(surface);
    const int stride = cairoApi().cairo_image_surface_get_stride(surface);
    unsigned char* data = cairoApi().cairo_image_surface_get_data(surface);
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
    cairoApi().cairo_surface_mark_dirty(surface);
}

// --- fonts: the faces of the text metrics (FontFaces.h), drawn through cairo ---

// A colour picture of the emoji face as a cairo surface with its place in pixels of the face's size, and the
// same scaled to the pixel widths it was drawn at: filtering the large picture down at every draw costs some
// 150 us, a scaled copy is painted as it is. The last few drawn are kept (under the faces' lock): each
// picture is some 70 KB.
struct Picture {
    cairo_surface_t* surface = nullptr;
    int left = 0, top = 0, advance = 0;
    std::map<int, cairo_surface_t*> scaled;  // by pixel width
};

// The picture scaled to a pixel width (its height in proportion), made once.
cairo_surface_t* scaledPicture(Picture& picture, int width) {
    if (auto it = picture.scaled.find(width); it != picture.scaled.end())
        return it->second;
    const double k = static_cast<double>(width) / cairoApi().cairo_image_surface_get_width(picture.surface);
    const int height = std::max(1, static_cast<int>(std::lround(cairoApi().cairo_image_surface_get_height(picture.surface) * k)));
    cairo_surface_t* surface = cairoApi().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairoApi().cairo_create(surface);
    cairo_pattern_t* pattern = cairoApi().cairo_pattern_create_for_surface(picture.surface);
    cairo_matrix_t m;
    cairoApi().cairo_matrix_init_scale(&m, 1 / k, 1 / k);
    cairoApi().cairo_pattern_set_matrix(pattern, &m);
    cairoApi().cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairoApi().cairo_set_source(cr, pattern);
    cairoApi().cairo_paint(cr);
    cairoApi().cairo_pattern_destroy(pattern);
    cairoApi().cairo_destroy(cr);
    picture.scaled.emplace(width, surface);
    return surface;
}

Picture* pictureOf(const Face& face, unsigned index) {
    static auto* const kept = new std::map<unsigned, Picture>;  // never destroyed, as the faces
    if (auto it = kept->find(index); it != kept->end())
        return &it->second;
    if (freetypeApi().FT_Load_Glyph(face.ft, index, FT_LOAD_COLOR) != 0)
        return nullptr;
    const FT_GlyphSlot slot = face.ft->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0 || slot->advance.x <= 0)
        return nullptr;
    constexpr std::size_t kKept = 32;
    if (kept->size() >= kKept) {
        for (auto& [glyph, picture] : *kept) {
            cairoApi().cairo_surface_destroy(picture.surface);
            for (auto& [width, scaled] : picture.scaled)
                cairoApi().cairo_surface_destroy(scaled);
        }
        kept->clear();
    }
    // FreeType's colour bitmaps are premultiplied BGRA, cairo's ARGB32 words in little-endian order.
    cairo_surface_t* surface = cairoApi().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(bitmap.width),
                                                                     static_cast<int>(bitmap.rows));
    cairoApi().cairo_surface_flush(surface);
    unsigned char* data = cairoApi().cairo_image_surface_get_data(surface);
    const int stride = cairoApi().cairo_image_surface_get_stride(surface);
    for (unsigned row = 0; row < bitmap.rows; ++row)
        std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride,
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, std::size_t{bitmap.width} * 4);
    cairoApi().cairo_surface_mark_dirty(surface);
    const Picture picture{surface, slot->bitmap_left, slot->bitmap_top, static_cast<int>(slot->advance.x >> 6), {}};
    return &kept->emplace(index, picture).first->second;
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
            cairoApi().cairo_destroy(cr);
        if (surface)
            cairoApi().cairo_surface_destroy(surface);
    }

    // The cairo face of a face, made on first use and kept with it; a regular face that stands in for a bold
    // one is emboldened.
    static cairo_font_face_t* cairoFace(Face& face) {
        if (!face.drawing) {
            cairo_font_face_t* made = cairoApi().cairo_ft_font_face_create_for_ft_face(face.ft, 0);
            if (face.synthesizeBold)
                cairoApi().cairo_ft_font_face_set_synthesize(made, CAIRO_FT_SYNTHESIZE_BOLD);
            face.drawing = made;
        }
        return static_cast<cairo_font_face_t*>(face.drawing);
    }

    // A colour picture scaled so that its advance is the glyph's advance at the font's size, on the baseline
    // at origin, moved down as far as needed to start within the line's top.
    // The copy painted is scaled to the device pixels the picture covers (ctm: user space to the device).
    void paintPicture(const Face& face, const ShapedGlyph& glyph, Point origin, const Font& font,
                      const AffineTransform& ctm) const {
        Picture* picture = pictureOf(face, glyph.index);
        if (!picture)
            return;
        const double s = glyph.advanceEm * font.pointSize() / picture->advance;  // points per pixel of the face
        const double x = origin.x + picture->left * s;
        const double y = std::max(origin.y - picture->top * s, origin.y - font.ascender());
        const double w = cairoApi().cairo_image_surface_get_width(picture->surface) * s;
        const double h = cairoApi().cairo_image_surface_get_height(picture->surface) * s;
        const double device = std::hypot(ctm.a, ctm.b);  // device pixels per point along the text
        const int pixels = static_cast<int>(std::lround(w * device));
        if (pixels <= 0 || pixels > 4096)
            return;
        cairo_surface_t* scaled = scaledPicture(*picture, pixels);
        const double k = pixels / w;  // pixels of the copy per point
        cairo_pattern_t* pattern = cairoApi().cairo_pattern_create_for_surface(scaled);
        cairo_matrix_t m;
        cairoApi().cairo_matrix_init_scale(&m, k, k);
        cairoApi().cairo_matrix_translate(&m, -x, -y);
        cairoApi().cairo_pattern_set_matrix(pattern, &m);
        cairoApi().cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairoApi().cairo_set_source(cr, pattern);
        cairoApi().cairo_new_path(cr);
        cairoApi().cairo_rectangle(cr, x, y, w, h);
        cairoApi().cairo_fill(cr);
        cairoApi().cairo_pattern_destroy(pattern);
    }

    void deviceMatrix() const {
        cairo_matrix_t m;
        cairoApi().cairo_matrix_init_translate(&m, offset.x, offset.y);
        cairoApi().cairo_set_matrix(cr, &m);
    }

    void userMatrix(const AffineTransform& ctm) const {
        const cairo_matrix_t m = toCairo(ctm.concat(AffineTransform::translation(offset.x, offset.y)));
        cairoApi().cairo_set_matrix(cr, &m);
    }

    void setPath(const Path& path) const {
        deviceMatrix();
        cairoApi().cairo_new_path(cr);
        for (const auto& e : path.elements()) {
            switch (e.kind) {
            case Path::Kind::Move: cairoApi().cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
            case Path::Kind::Line: cairoApi().cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
            case Path::Kind::Curve:
                cairoApi().cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case Path::Kind::Close: cairoApi().cairo_close_path(cr); break;
            }
        }
    }

    // Sets a colour (or a repeating pattern image) as the source, in user space.
    void setSource(const Color& color, const AffineTransform& ctm) const {
        if (!color.pattern()) {
            cairoApi().cairo_set_source_rgba(cr, color.redComponent(), color.greenComponent(), color.blueComponent(),
                                  color.alpha());
            return;
        }
        userMatrix(ctm);
        cairo_surface_t* surface = SurfaceCache::shared().surfaceFor(color.pattern());
        cairo_pattern_t* pattern = cairoApi().cairo_pattern_create_for_surface(surface);
        cairoApi().cairo_surface_destroy(surface);
        cairoApi().cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        cairoApi().cairo_matrix_init_scale(&m, color.pattern()->scale(), color.pattern()->scale());
        cairoApi().cairo_pattern_set_matrix(pattern, &m);
        cairoApi().cairo_set_source(cr, pattern);
        cairoApi().cairo_pattern_destroy(pattern);
    }

    // Limits the following drawing to whole device pixels around area, grown by margin on every side.
    void clipToDeviceArea(const Rect& area, double margin) const {
        cairoApi().cairo_identity_matrix(cr);
        const double x0 = std::floor(area.minX() - margin), y0 = std::floor(area.minY() - margin);
        const double x1 = std::ceil(area.maxX() + margin), y1 = std::ceil(area.maxY() + margin);
        cairoApi().cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairoApi().cairo_clip(cr);
    }

    // Runs a drawing with the state's shadow, alpha and blend mode. draw marks with the OVER operator
    // unless it is the only pass. reach, when given, holds in device space every pixel draw can mark:
    // the intermediate surfaces of the shadow and of a translucent drawing then cover that area (with
    // the blur's spread) instead of the whole canvas; the pixels are the same.
    template <class Draw>
    void withEffects(const GraphicsState& st, double scale, Draw&& draw, const std::optional<Rect>& reach = {}) {
        if (st.blendMode == BlendMode::Clear) {
            cairoApi().cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            draw();
            cairoApi().cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            return;
        }
        if (st.shadow && st.shadow->color.alpha() > 0 && st.alpha > 0) {
            offset = {st.shadow->offset.width * scale, st.shadow->offset.height * scale};
            const int radius = static_cast<int>(std::lround(st.shadow->blur * scale / 2));
            cairoApi().cairo_save(cr);
            // The blur's two box passes each way spread the shape by up to twice its radius.
            if (reach)
                clipToDeviceArea(reach->offset(offset.x, offset.y), 2.0 * radius + 1);
            cairoApi().cairo_push_group(cr);
            draw();
            cairo_pattern_t* shape = cairoApi().cairo_pop_group(cr);
            offset = {};
            cairo_surface_t* target = nullptr;
            if (cairoApi().cairo_pattern_get_surface(shape, &target) == CAIRO_STATUS_SUCCESS)
                blurAlpha(target, radius);
            deviceMatrix();
            const Color& c = st.shadow->color;
            cairoApi().cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha() * st.alpha);
            cairoApi().cairo_set_operator(cr, toCairo(st.blendMode));
            cairoApi().cairo_mask(cr, shape);
            cairoApi().cairo_pattern_destroy(shape);
            cairoApi().cairo_restore(cr);
        }
        if (st.alpha >= 1) {
            cairoApi().cairo_set_operator(cr, toCairo(st.blendMode));
            draw();
            cairoApi().cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            return;
        }
        cairoApi().cairo_save(cr);
        if (reach)
            clipToDeviceArea(*reach, 1);
        cairoApi().cairo_push_group(cr);
        draw();
        cairoApi().cairo_pop_group_to_source(cr);
        deviceMatrix();
        cairoApi().cairo_set_operator(cr, toCairo(st.blendMode));
        cairoApi().cairo_paint_with_alpha(cr, st.alpha);
        cairoApi().cairo_restore(cr);
    }
};

fnd::Result<std::unique_ptr<RasterContext>> RasterContext::create(Size size, double scale, bool opaque) {
    if (size.isEmpty() || !(scale > 0))
        return fnd::makeError("gfx.raster", 1, "an image context needs a size and a scale");
    const double pw = std::ceil(size.width * scale), ph = std::ceil(size.height * scale);
    if (pw * ph > static_cast<double>(codecs::kMaxPixels) || pw > 32767 || ph > 32767)
        return fnd::makeError("gfx.raster", 2, "an image context may not hold that many pixels");
    if (auto loaded = loadRasterLibraries(); !loaded)
        return fnd::makeError("gfx.raster", 3, loaded.error().message);
    auto impl = std::make_unique<Impl>();
    const int w = static_cast<int>(pw), h = static_cast<int>(ph);
    // Rows without padding (always so for 32-bit pixels), as an image's rows are.
    const int rowBytes = cairoApi().cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    if (rowBytes != w * 4)
        return fnd::makeError("gfx.raster", 2, "the canvas could not be made");
    impl->pixels.resize(static_cast<std::size_t>(rowBytes) * h);
    impl->surface = cairoApi().cairo_image_surface_create_for_data(impl->pixels.data(), CAIRO_FORMAT_ARGB32, w, h, rowBytes);
    if (cairoApi().cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS)
        return fnd::makeError("gfx.raster", 2, "the canvas could not be made");
    impl->cr = cairoApi().cairo_create(impl->surface);
    if (opaque) {
        cairoApi().cairo_set_source_rgb(impl->cr, 1, 1, 1);
        cairoApi().cairo_paint(impl->cr);
    }
    return std::unique_ptr<RasterContext>(new RasterContext(size, scale, std::move(impl)));
}

RasterContext::RasterContext(Size size, double scale, std::unique_ptr<Impl> impl)
    : GraphicsContext(size, scale), m_impl(std::move(impl)) {}

RasterContext::~RasterContext() = default;

int RasterContext::pixelWidth() const { return cairoApi().cairo_image_surface_get_width(m_impl->surface); }
int RasterContext::pixelHeight() const { return cairoApi().cairo_image_surface_get_height(m_impl->surface); }

const std::uint8_t* RasterContext::pixelData() const {
    cairoApi().cairo_surface_flush(m_impl->surface);
    return cairoApi().cairo_image_surface_get_data(m_impl->surface);
}

int RasterContext::stride() const { return cairoApi().cairo_image_surface_get_stride(m_impl->surface); }

ImageRef RasterContext::makeImage() const {
    const int w = pixelWidth(), h = pixelHeight();
    const std::uint8_t* canvas = pixelData();
    return Image::createWithDrawingPixels(w, h, PixelBytes(canvas, canvas + static_cast<std::size_t>(w) * h * 4), scale());
}

ImageRef RasterContext::takeImage() {
    if (m_impl->pixels.empty())
        return nullptr;
    const int w = pixelWidth(), h = pixelHeight();
    cairoApi().cairo_surface_flush(m_impl->surface);
    cairoApi().cairo_destroy(m_impl->cr);
    cairoApi().cairo_surface_finish(m_impl->surface);
    cairoApi().cairo_surface_destroy(m_impl->surface);
    // A spent context draws into nothing.
    m_impl->surface = cairoApi().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    m_impl->cr = cairoApi().cairo_create(m_impl->surface);
    PixelBytes pixels = std::move(m_impl->pixels);
    m_impl->pixels.clear();
    return Image::createWithDrawingPixels(w, h, std::move(pixels), scale());
}

namespace {

std::string fileOfFace(FaceRole role, bool bold) {
    auto& faces = FontFaces::shared();
    std::lock_guard lock(faces.mutex);
    const Face* face = faces.face(role, bold);
    return face ? face->file : std::string();
}

}  // namespace

void RasterContext::dropKeptPictureCopies() { SurfaceCache::shared().clear(); }

std::string RasterContext::fontFileFor(const Font& font) { return fileOfFace(FaceRole::System, font.isBold()); }
std::string RasterContext::cjkFontFile() { return fileOfFace(FaceRole::Cjk, false); }
std::string RasterContext::emojiFontFile() { return fileOfFace(FaceRole::Emoji, false); }

void RasterContext::didSave() { cairoApi().cairo_save(m_impl->cr); }
void RasterContext::didRestore() { cairoApi().cairo_restore(m_impl->cr); }

void RasterContext::fillDevicePath(const Path& path, FillRule rule) {
    const GraphicsState& st = state();
    m_impl->withEffects(st, scale(), [&] {
        m_impl->setSource(st.fillColor, st.ctm);
        m_impl->setPath(path);
        cairoApi().cairo_set_fill_rule(m_impl->cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairoApi().cairo_fill(m_impl->cr);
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
        cairoApi().cairo_set_line_width(cr, s.width);
        cairoApi().cairo_set_line_cap(cr, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                               : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                          : CAIRO_LINE_CAP_BUTT);
        cairoApi().cairo_set_line_join(cr, s.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                : s.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_MITER);
        cairoApi().cairo_set_miter_limit(cr, s.miterLimit);
        cairoApi().cairo_set_dash(cr, s.dashes.data(), static_cast<int>(s.dashes.size()), s.dashPhase);
        cairoApi().cairo_stroke(cr);
    });
}

void RasterContext::clipDevicePath(const Path& path, FillRule rule) {
    m_impl->setPath(path);
    cairoApi().cairo_set_fill_rule(m_impl->cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairoApi().cairo_clip(m_impl->cr);
}

void RasterContext::paintGradient(const GradientDraw& draw) {
    const GraphicsState& st = state();
    cairo_pattern_t* pattern =
        draw.radial ? cairoApi().cairo_pattern_create_radial(draw.start.x, draw.start.y, draw.startRadius, draw.end.x, draw.end.y,
                                                  draw.endRadius)
                    : cairoApi().cairo_pattern_create_linear(draw.start.x, draw.start.y, draw.end.x, draw.end.y);
    const auto& colors = draw.gradient.colors;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const double at = i < draw.gradient.locations.size() ? draw.gradient.locations[i]
                          : colors.size() > 1                 ? static_cast<double>(i) / (colors.size() - 1)
                                                              : 0;
        const Color& c = colors[i];
        cairoApi().cairo_pattern_add_color_stop_rgba(pattern, std::clamp(at, 0.0, 1.0), c.redComponent(), c.greenComponent(),
                                          c.blueComponent(), c.alpha());
    }
    // Either option spreads the end colours outwards (cairo cannot extend one side only).
    const bool extend = draw.options & (GradientDrawsBeforeStart | GradientDrawsAfterEnd);
    cairoApi().cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    m_impl->withEffects(st, scale(), [&] {
        m_impl->userMatrix(st.ctm);
        cairoApi().cairo_set_source(m_impl->cr, pattern);
        cairoApi().cairo_paint(m_impl->cr);
    });
    cairoApi().cairo_pattern_destroy(pattern);
}

namespace {

// Pictures painted axis-aligned are kept at the whole device pixels they cover (up to a large picture's size),
// so that each frame copies them; none for a turned or skewed painting, which is filtered each time.
std::optional<Rendition> renditionFor(const Rect& rect, const AffineTransform& device) {
    constexpr long kLargest = 4096;
    if (device.b != 0 || device.c != 0 || device.a <= 0 || device.d <= 0)
        return std::nullopt;
    const long width = std::lround(device.a * rect.width()), height = std::lround(device.d * rect.height());
    if (width < 1 || height < 1 || width > kLargest || height > kLargest)
        return std::nullopt;
    return Rendition{static_cast<int>(width), static_cast<int>(height), width / rect.width(), height / rect.height()};
}

// A strip a few pixels across whose every row (or column) is one colour, stretched wider (or taller): a
// background band. Stretching one pixel of it paints the same pixels as stretching all of it.
constexpr int kNarrowStrip = 4;

// Each row (or each column) of the picture is one colour.
bool linesAreOneColour(const Image& image, bool rows) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.pixels().data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[y * w + x] != (rows ? pixels[y * w] : pixels[x]))
                return false;
    return true;
}

// The rendition a stretched band is kept at: one pixel across where it is one colour, so a full-screen
// background keeps a column of the screen's height instead of the whole screen.
Rendition keptRendition(const Image& image, Rendition rendition) {
    if (!(image.capInsets() == EdgeInsets{}))
        return rendition;
    if (image.pixelWidth() <= kNarrowStrip && rendition.width > image.pixelWidth() && linesAreOneColour(image, true))
        rendition.width = 1;
    else if (image.pixelHeight() <= kNarrowStrip && rendition.height > image.pixelHeight() && linesAreOneColour(image, false))
        rendition.height = 1;
    return rendition;
}

}  // namespace

void RasterContext::paintImage(const ImageRef& image, const Rect& rect, const ImageRef& mask) {
    const GraphicsState& st = state();
    cairo_t* cr = m_impl->cr;
    if (mask) {
        cairo_surface_t* surface = SurfaceCache::shared().surfaceFor(image);
        cairo_surface_t* maskSurface = SurfaceCache::shared().surfaceFor(mask);
        m_impl->withEffects(st, scale(), [&] {
            m_impl->userMatrix(st.ctm);
            cairo_pattern_t* p = surfacePattern(surface, Rect(0, 0, image->pixelWidth(), image->pixelHeight()), rect);
            cairo_pattern_t* m = surfacePattern(maskSurface, Rect(0, 0, mask->pixelWidth(), mask->pixelHeight()), rect);
            cairoApi().cairo_save(cr);
            cairoApi().cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
            cairoApi().cairo_clip(cr);
            cairoApi().cairo_set_source(cr, p);
            cairoApi().cairo_mask(cr, m);
            cairoApi().cairo_restore(cr);
            cairoApi().cairo_pattern_destroy(p);
            cairoApi().cairo_pattern_destroy(m);
        });
        cairoApi().cairo_surface_destroy(surface);
        cairoApi().cairo_surface_destroy(maskSurface);
        return;
    }
    // The shadow's pass lands at another place, never at another size.
    std::optional<Rendition> rendition = renditionFor(rect, st.ctm);
    if (rendition)
        rendition = keptRendition(*image, *rendition);
    cairo_surface_t* surface =
        rendition ? SurfaceCache::shared().surfaceFor(image, *rendition) : SurfaceCache::shared().surfaceFor(image);
    m_impl->withEffects(st, scale(), [&] {
        m_impl->userMatrix(st.ctm);
        const std::vector<ImagePiece> pieces =
            rendition ? std::vector<ImagePiece>{{Rect(0, 0, rendition->width, rendition->height), rect}}
                      : imagePieces(*image, rect);
        for (const ImagePiece& piece : pieces) {
            cairo_pattern_t* p = surfacePattern(surface, piece.source, piece.dest);
            cairoApi().cairo_set_source(cr, p);
            cairoApi().cairo_rectangle(cr, piece.dest.x(), piece.dest.y(), piece.dest.width(), piece.dest.height());
            cairoApi().cairo_fill(cr);
            cairoApi().cairo_pattern_destroy(p);
        }
    });
    cairoApi().cairo_surface_destroy(surface);
}

void RasterContext::paintGlyphs(const std::vector<PlacedGlyph>& glyphs, const Font& font) {
    const GraphicsState& st = state();
    auto& faces = FontFaces::shared();
    std::lock_guard lock(faces.mutex);
    cairo_t* cr = m_impl->cr;
    const double size = font.pointSize();
    const bool bold = font.isBold();
    Face* emoji = faces.face(FaceRole::Emoji, bold);
    // Every glyph's ink lies well within two ems of its place.
    Rect reach;
    for (const PlacedGlyph& g : glyphs)
        reach = reach.unionWith(Rect(g.origin.x - 2 * size, g.origin.y - 2 * size, g.advance + 4 * size, 3 * size));
    m_impl->withEffects(st, scale(), [&] {
        m_impl->userMatrix(st.ctm);
        m_impl->setSource(st.fillColor, st.ctm);
        cairo_font_options_t* options = cairoApi().cairo_font_options_create();
        cairoApi().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairoApi().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairoApi().cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairoApi().cairo_set_font_options(cr, options);
        cairoApi().cairo_font_options_destroy(options);
        cairo_matrix_t fm;
        cairoApi().cairo_matrix_init_scale(&fm, size, size);
        Face* current = nullptr;
        for (std::size_t i = 0; i < glyphs.size();) {
            // A glyph and the characters that continue it (they come with no advance).
            const PlacedGlyph& g = glyphs[i];
            std::u32string sequence(1, g.character);
            for (++i; i < glyphs.size() && glyphs[i].advance == 0; ++i)
                sequence.push_back(glyphs[i].character);
            if (g.character == U' ' || g.character == U'\t' || g.character == 0xA0 || g.character == 0x3000)
                continue;
            const FaceGlyph glyph = faces.glyphFor(g.character, bold);
            const bool textStyle = sequence.size() > 1 && sequence[1] == 0xFE0E;
            const bool colour = emoji && !textStyle &&
                                (glyph.face == emoji || (sequence.size() > 1 && emoji->glyphIndex(g.character)));
            if (colour) {
                double pen = g.origin.x;
                for (const ShapedGlyph& shaped : faces.shapeEmoji(sequence)) {
                    m_impl->paintPicture(*emoji, shaped, {pen, g.origin.y}, font, st.ctm);
                    pen += shaped.advanceEm * size;
                }
                m_impl->userMatrix(st.ctm);
                m_impl->setSource(st.fillColor, st.ctm);
                current = nullptr;
                continue;
            }
            if (!glyph.face)
                continue;
            if (glyph.face != current) {
                cairoApi().cairo_set_font_face(cr, m_impl->cairoFace(*glyph.face));
                cairoApi().cairo_set_font_matrix(cr, &fm);
                current = glyph.face;
            }
            cairo_glyph_t cg{glyph.index, g.origin.x, g.origin.y};
            cairoApi().cairo_show_glyphs(cr, &cg, 1);
        }
    }, st.ctm.apply(reach));
}

void RasterContext::beginLayer() { cairoApi().cairo_push_group(m_impl->cr); }

void RasterContext::endLayer() {
    const GraphicsState& st = state();
    cairo_pattern_t* group = cairoApi().cairo_pop_group(m_impl->cr);
    m_impl->withEffects(st, scale(), [&] {
        m_impl->deviceMatrix();
        cairoApi().cairo_set_source(m_impl->cr, group);
        cairoApi().cairo_paint(m_impl->cr);
    });
    cairoApi().cairo_pattern_destroy(group);
}

}  // namespace gfx
