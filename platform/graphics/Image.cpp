/*
 * Turns raw pixels, encoded bytes or files into immutable images and gives their pixels back as
 * straight RGBA or encoded again. A file's bytes go through decode, which picks a codec, then
 * createAnimated, which decides whether the pixels can be premultiplied without loss, and last
 * make, which checks the sizes and builds the object. Bundle pictures looked up by name share one
 * process-wide cache, which is emptied whenever the folder or the screen scale changes, since both
 * decide which file a name leads to. Stretchable copies share the frames of their source, so the
 * frames must not change once an image is built.
 */
#include "platform/graphics/Image.h"

#include "platform/graphics/ImageCodecs.h"

#include "platform/foundation/Paths.h"
#include "platform/graphics/internal/PixelWords.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace gfx {

namespace {

// The cache is keyed by the name asked for, not by the file found, so "icon" and "icon.png" get an
// entry each. imageNamed and the two setters hold the mutex while they touch the fields.
struct Bundle {
    std::mutex mutex;
    std::string directory;  // empty: the application's bundle folder (fnd::Paths), as set again by ""
    double screenScale = 2;
    std::map<std::string, ImageRef> cache;
};

// Made on first use, so it is ready even for a caller that runs during static initialization.
Bundle& bundle() {
    static Bundle instance;
    return instance;
}

// The size is compared first, because std::equal would read past the end of input shorter than the
// signature.
bool startsWith(const std::vector<std::uint8_t>& b, std::initializer_list<std::uint8_t> sig) {
    return b.size() >= sig.size() && std::equal(sig.begin(), sig.end(), b.begin());
}

bool fileExists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

constexpr std::uint64_t kMaxFileBytes = 64ull * 1024 * 1024;

// A straight channel premultiplied as cairo composites, and back.
std::uint32_t premultiplied(std::uint32_t channel, std::uint32_t alpha) { return (channel * alpha + 127) / 255; }
// Adding half of alpha rounds to nearest: channel 100 under alpha 128 premultiplies to 50, and (50
// * 255 + 64) / 128 gives 100 again. The cap of 255 catches a channel larger than its alpha, and
// alpha 0 answers 0 instead of dividing by it.
std::uint32_t unpremultiplied(std::uint32_t channel, std::uint32_t alpha) {
    return alpha ? std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha) : 0;
}

// The index counts pixels, not bytes. Copying with memcpy reads the word without casting the byte
// pointer.
std::uint32_t wordAt(const PixelBytes& words, std::size_t pixel) {
    std::uint32_t word;
    std::memcpy(&word, &words[pixel * 4], sizeof word);
    return word;
}

// A premultiplied word as straight 0xRRGGBBAA.
std::uint32_t straightOf(std::uint32_t word) {
    const std::uint32_t a = word >> 24;
    // The shift drops alpha off the top and frees the low byte for it: 0xFF102030 becomes
    // 0x102030FF.
    if (a == 255)  // most pixels: no division
        return (word << 8) | 0xFF;
    return (unpremultiplied((word >> 16) & 0xFF, a) << 24) | (unpremultiplied((word >> 8) & 0xFF, a) << 16) |
           (unpremultiplied(word & 0xFF, a) << 8) | a;
}

// What one pass over straight RGBA bytes tells: whether every pixel comes back from premultiplying as it was
// (looked up: a large translucent picture would otherwise cost two divisions a channel), and whether all are
// opaque.
struct Straightness {
    bool keepsColours = true;
    bool opaque = true;
};

// An empty buffer answers true to both questions; make refuses it later by its size.
Straightness straightnessOf(const PixelBytes& rgba) {
    // Built once, 65536 bits in all. Under alpha 128 the channel 100 survives the round trip;
    // under alpha 1 it premultiplies to 0 and is lost. Under alpha 0 only channel 0 survives.
    static const auto kept = [] {
        std::array<std::bitset<256>, 256> table;  // by alpha, then channel
        for (std::uint32_t a = 0; a < 256; ++a)
            for (std::uint32_t c = 0; c < 256; ++c)
                table[a][c] = unpremultiplied(premultiplied(c, a), a) == c;
        return table;
    }();
    Straightness found;
    // Written as i + 3 < size so that a trailing partial pixel is never read; the buffer's length
    // has not been checked yet.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i + 3] == 255)  // most pixels
            continue;
        found.opaque = false;
        const std::bitset<256>& keeps = kept[rgba[i + 3]];
        if (!keeps[rgba[i]] || !keeps[rgba[i + 1]] || !keeps[rgba[i + 2]]) {
            found.keepsColours = false;
            // Both answers are settled here, since opaque was already cleared above for this
            // pixel.
            break;
        }
    }
    return found;
}

// Alpha is each pixel's fourth byte in both layouts (a word's high byte on this little-endian machine).
bool allOpaque(const PixelBytes& pixels) {
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 255)
            return false;
    return true;
}

}  // namespace

// Source and destination may be the same buffer, as createAnimated passes them: a pixel's four
// bytes are read into locals before its word is written over them.
void premultiplyToWords(const std::uint8_t* rgba, std::uint8_t* words, std::size_t count) {
    for (std::size_t i = 0; i < count * 4; i += 4) {
        const std::uint32_t r = rgba[i], g = rgba[i + 1], b = rgba[i + 2], a = rgba[i + 3];
        const std::uint32_t word = a == 255 ? 0xFF000000u | (r << 16) | (g << 8) | b  // most pixels
                                            : (a << 24) | (premultiplied(r, a) << 16) | (premultiplied(g, a) << 8) |
                                                  premultiplied(b, a);
        std::memcpy(&words[i], &word, sizeof word);
    }
}

ImageRef Image::create(int w, int h, PixelBytes rgba, double scale) {
    // Not through an initializer list: that would copy the pixels.
    std::vector<Frame> frames;
    frames.push_back(Frame{std::move(rgba), 0});
    return createAnimated(w, h, std::move(frames), scale);
}

// All frames share one layout, so a single frame that would lose a colour keeps the whole
// animation straight. That is why every frame is examined before the first one is converted.
ImageRef Image::createAnimated(int w, int h, std::vector<Frame> frames, double scale) {
    bool keeps = true, opaque = true;
    for (const Frame& f : frames) {
        const Straightness frame = straightnessOf(f.pixels);
        keeps = keeps && frame.keepsColours;
        opaque = opaque && frame.opaque;
    }
    if (keeps)
        for (Frame& f : frames)
            premultiplyToWords(f.pixels.data(), f.pixels.data(), f.pixels.size() / 4);
    return make(w, h, std::move(frames), scale, keeps ? PixelLayout::Drawing : PixelLayout::Straight, opaque);
}

ImageRef Image::createWithDrawingPixels(int w, int h, PixelBytes argb, double scale) {
    // Has to come before the move below, which takes the pixels out of argb.
    const bool opaque = allOpaque(argb);
    std::vector<Frame> frames;
    frames.push_back(Frame{std::move(argb), 0});
    return make(w, h, std::move(frames), scale, PixelLayout::Drawing, opaque);
}

// Answers null for sizes, scales or frames that do not fit together. The other methods rely on
// this: pixels() needs a first frame, size() divides by the scale, and pixelAt indexes by width
// and height alone.
ImageRef Image::make(int w, int h, std::vector<Frame> frames, double scale, PixelLayout layout, bool opaque) {
    if (w <= 0 || h <= 0 || frames.empty() || scale <= 0)
        return nullptr;
    // The cast comes first so that the product is computed in size_t; 50000 x 50000 x 4 would
    // overflow an int.
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    for (const Frame& f : frames)
        if (f.pixels.size() != bytes)
            return nullptr;
    // The constructor is private, which std::make_shared could not call.
    std::shared_ptr<Image> image(new Image);
    image->m_width = w;
    image->m_height = h;
    image->m_scale = scale;
    image->m_layout = layout;
    image->m_opaque = opaque;
    image->m_frames = std::make_shared<const std::vector<Frame>>(std::move(frames));
    return image;
}

fnd::Result<ImageRef> Image::decode(const std::vector<std::uint8_t>& bytes, double scale) {
    // Stays in place when no signature below matches, so unknown data ends as error 4.
    fnd::Result<codecs::Decoded> decoded = fnd::makeError("gfx.image", 4, "unknown image format");
    if (startsWith(bytes, {0x89, 'P', 'N', 'G'}))
        decoded = codecs::decodePng(bytes);
    else if (startsWith(bytes, {0xFF, 0xD8}))
        decoded = codecs::decodeJpeg(bytes);
    else if (startsWith(bytes, {'G', 'I', 'F', '8'}))
        decoded = codecs::decodeGif(bytes);
    if (!decoded)
        return decoded.error();
    std::vector<Frame> frames;
    // Frames and delays are parallel lists: the codecs add one delay for each frame.
    for (std::size_t i = 0; i < decoded->frames.size(); ++i)
        frames.push_back(Frame{std::move(decoded->frames[i]), decoded->delays[i]});
    // Null means make refused the result, which a scale of zero or less also causes.
    ImageRef image = createAnimated(decoded->width, decoded->height, std::move(frames), scale);
    if (!image)
        return fnd::makeError("gfx.image", 1, "decoded image is inconsistent");
    return image;
}

fnd::Result<ImageRef> Image::imageWithContentsOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fnd::makeError("gfx.image", 5, "cannot open image file");
    in.seekg(0, std::ios::end);
    // A failed tellg gives -1, which becomes a huge unsigned number and is turned away by the
    // limit below before anything is allocated.
    const auto size = static_cast<std::uint64_t>(in.tellg());
    if (size > kMaxFileBytes)
        return fnd::makeError("gfx.image", 2, "image file too large");
    in.seekg(0);
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // Only the file's own name counts, so "@2x" in a folder does not change the scale. Without a
    // slash, npos + 1 wraps to 0 and the whole path is taken.
    const std::string base = path.substr(path.find_last_of('/') + 1);
    const double scale = base.find("@2x") != std::string::npos ? 2 : 1;
    return decode(bytes, scale);
}

ImageRef Image::imageNamed(const std::string& name) {
    if (name.empty())
        return nullptr;
    Bundle& b = bundle();
    std::string directory;
    double screen = 1;
    {
        // Held for the lookup and the copying of settings only, so that other lookups need not
        // wait while a file is read and decoded.
        std::lock_guard lock(b.mutex);
        if (auto it = b.cache.find(name); it != b.cache.end())
            return it->second;
        directory = b.directory.empty() ? fnd::Paths::bundleFolder() : b.directory;
        screen = b.screenScale;
    }
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/icon" has no extension and becomes
    // "v1.2/icon.png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : ".png";
    std::vector<std::string> candidates;
    if (screen >= 2 && stem.find("@2x") == std::string::npos)
        candidates.push_back(stem + "@2x" + extension);
    candidates.push_back(stem + extension);
    for (const std::string& candidate : candidates) {
        const std::string path = directory + "/" + candidate;
        if (!fileExists(path))
            continue;
        // A file that exists but does not decode is passed over, and the next candidate gets its
        // turn.
        auto image = imageWithContentsOfFile(path);
        if (!image)
            continue;
        // Just decoded: nobody else holds it yet.
        std::const_pointer_cast<Image>(*image)->m_name = name;
        // The name is set before this point because the cache hands the same object to other
        // callers, who take it as immutable.
        std::lock_guard lock(b.mutex);
        b.cache[name] = *image;
        return *image;
    }
    // Misses are not cached, so a file added later is found by the next call.
    return nullptr;
}

// Cached names were resolved in the old folder, so they must go. Images already handed out live on
// through their own references.
void Image::setBundleDirectory(std::string directory) {
    std::lock_guard lock(bundle().mutex);
    bundle().directory = std::move(directory);
    bundle().cache.clear();
}

const std::string& Image::bundleDirectory() { return bundle().directory; }

void Image::setScreenScale(double scale) {
    std::lock_guard lock(bundle().mutex);
    bundle().screenScale = scale;
    // The choice between the "@2x" file and the plain one was made for the old scale.
    bundle().cache.clear();
}

double Image::screenScale() { return bundle().screenScale; }

PixelBytes Image::rgba() const {
    const PixelBytes& held = pixels();
    if (m_layout == PixelLayout::Straight)
        return held;
    PixelBytes out(held.size());
    for (std::size_t pixel = 0; pixel < held.size() / 4; ++pixel) {
        const std::uint32_t rgba = straightOf(wordAt(held, pixel));
        // Shifts of 24, 16, 8 and 0 put red first whatever the byte order: 0x102030FF is written
        // as 10 20 30 FF.
        for (int byte = 0; byte < 4; ++byte)
            out[pixel * 4 + byte] = static_cast<std::uint8_t>(rgba >> (24 - 8 * byte));
    }
    return out;
}

// The 0 for a point outside is also what a clear pixel without colour gives, so the result alone
// does not tell them apart.
std::uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const std::size_t pixel = static_cast<std::size_t>(y) * m_width + x;
    if (m_layout == PixelLayout::Drawing)
        return straightOf(wordAt(pixels(), pixel));
    const std::uint8_t* p = &pixels()[pixel * 4];
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

ImageRef Image::frameImage(std::size_t index) const {
    if (index >= m_frames->size())
        return nullptr;
    const PixelBytes& pixels = (*m_frames)[index].pixels;
    // Looked at anew, because m_opaque speaks for all frames and one frame of a partly clear
    // animation may be opaque. The layout is carried over without converting; cap insets and name
    // are not.
    const bool opaque = allOpaque(pixels);
    std::vector<Frame> frames;
    frames.push_back(Frame{pixels, 0});
    return make(m_width, m_height, std::move(frames), m_scale, m_layout, opaque);
}

double Image::duration() const {
    double total = 0;
    for (const Frame& f : *m_frames)
        total += f.delay;
    return total;
}

// Works in points. A width of 20 with a left cap of 9 leaves 20 - 9 - 1 = 10 for the right, so one
// column stretches. A cap of 0 leaves both sides 0 and the whole width stretches; a cap as wide as
// the picture is held at 0 on the right.
ImageRef Image::stretchableImage(int leftCapWidth, int topCapHeight) const {
    // A cap of n stretches the one column (row) after it, as the phone does.
    const double right = leftCapWidth > 0 ? std::max(0.0, size().width - leftCapWidth - 1) : 0;
    const double bottom = topCapHeight > 0 ? std::max(0.0, size().height - topCapHeight - 1) : 0;
    return resizableImage(EdgeInsets{double(topCapHeight), double(leftCapWidth), bottom, right});
}

ImageRef Image::resizableImage(EdgeInsets capInsets) const {
    // Copies the pointer to the frames, not the pixels, and keeps scale, layout and name.
    std::shared_ptr<Image> copy(new Image(*this));
    copy->m_capInsets = capInsets;
    return copy;
}

fnd::Result<std::vector<std::uint8_t>> Image::pngRepresentation(codecs::PngCompression compression) const {
    return codecs::encodePng(m_width, m_height, rgba(), compression);
}

// Only the first frame is written. A quality of 0.85 becomes 85; encodeJpeg raises 0 to 1, its
// lowest setting.
fnd::Result<std::vector<std::uint8_t>> Image::jpegRepresentation(double quality) const {
    return codecs::encodeJpeg(m_width, m_height, rgba(), static_cast<int>(std::lround(quality * 100)));
}

}  // namespace gfx
