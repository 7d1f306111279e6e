#include "platform/graphics/internal/FontFaces.h"

#include "platform/foundation/CompilerQuirks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(ZM_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace gfx {

ZM_LAZY_LIBRARY_DEFINE(FreeType, "libfreetype.so.6", ZM_FREETYPE_FUNCTIONS)
ZM_LAZY_LIBRARY_DEFINE(FontConfig, "libfontconfig.so.1", ZM_FONTCONFIG_FUNCTIONS)
ZM_LAZY_LIBRARY_DEFINE(HarfBuzz, "libharfbuzz.so.0", ZM_HARFBUZZ_FUNCTIONS)

namespace {

constexpr std::string_view kFontsLogCategory = "gfx.fonts";

// The faces are taken by family name and drawn with the toolkit's own settings, so the host's rules (aliases,
// hinting, substitutions: a hundred files read at every start) change nothing they find. The bundle's
// configuration names only the font folders and their caches; it is not used when it finds no system face,
// nor when a person names a configuration of their own (FONTCONFIG_FILE).
bool useBundleFontConfiguration() {
    if (std::getenv("FONTCONFIG_FILE"))
        return false;
    FcConfig* config = loadFontConfiguration(fnd::Paths::bundleFolder() + "/fonts.conf");
    if (!config)
        return false;
    const bool used = fontFileOf(config, familyOf(FaceRole::System), false) &&
                      fontconfigApi().FcConfigSetCurrent(config);
    fontconfigApi().FcConfigDestroy(config);  // the current configuration holds a reference of its own
    return used;
}

}  // namespace

FcConfig* loadFontConfiguration(const std::string& path) {
    // A missing file is quietly not used; fontconfig reports a file it cannot parse (told to keep quiet, it
    // would call a broken file read).
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || !loadFontConfig())
        return nullptr;
    FcConfig* config = fontconfigApi().FcConfigCreate();
    if (!config)
        return nullptr;
    if (!fontconfigApi().FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) ||
        !fontconfigApi().FcConfigBuildFonts(config)) {
        fontconfigApi().FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

std::optional<FontFile> fontFileOf(FcConfig* config, const std::string& family, bool bold) {
    std::optional<FontFile> file;
    const std::string pattern = family + (bold ? ":weight=bold" : "");
    FcPattern* pat = fontconfigApi().FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat)
        return file;
    fontconfigApi().FcConfigSubstitute(config, pat, FcMatchPattern);
    fontconfigApi().FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* best = fontconfigApi().FcFontMatch(config, pat, &result)) {
        FcChar8* found = nullptr;
        FcChar8* path = nullptr;
        if (fontconfigApi().FcPatternGetString(best, FC_FAMILY, 0, &found) == FcResultMatch &&
            family == reinterpret_cast<const char*>(found) &&
            fontconfigApi().FcPatternGetString(best, FC_FILE, 0, &path) == FcResultMatch) {
            file = FontFile{reinterpret_cast<const char*>(path), 0};
            fontconfigApi().FcPatternGetInteger(best, FC_INDEX, 0, &file->index);
        }
        fontconfigApi().FcPatternDestroy(best);
    }
    fontconfigApi().FcPatternDestroy(pat);
    return file;
}

// A font file that FreeType reads with positioned reads instead of mapping it: it keeps in memory only the
// tables it reads whole and each glyph's outline as the glyph loads. A mapped file brings in the 64 KB
// around every page read (a few CJK glyphs scattered over a 5 MB collection made megabytes resident).
// FreeType reads a glyph a few bytes at a time (its metrics, its offset, its outline) and loads a glyph more
// than once (its advance, then what cairo asks of it at each size): the blocks read last are kept, so that
// those reads are not a system call each. Reads of a block or more (whole tables) go past them. Used under
// the font library's lock.
struct FontStream {
    static constexpr unsigned long kBlockBytes = 4096;
    static constexpr std::size_t kBlocks = 16;

    struct Block {
        unsigned long index = ~0ul;
        std::uint64_t lastUse = 0;
        std::vector<unsigned char> bytes;  // short at the end of the file
    };

    FT_StreamRec record{};
    int fd = -1;
    std::array<Block, kBlocks> blocks;
    std::uint64_t uses = 0;

    unsigned long readFile(unsigned long offset, unsigned char* buffer, unsigned long count) const {
        unsigned long done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<unsigned long>(n);
        }
        return done;
    }

    // The block of the file at index, read now unless kept; the least recently used one makes room. A block
    // that could not be read whole is not kept.
    const Block& block(unsigned long index) {
        Block* slot = &blocks[0];
        for (Block& b : blocks) {
            if (b.index == index) {
                b.lastUse = ++uses;
                return b;
            }
            if (b.lastUse < slot->lastUse)
                slot = &b;
        }
        slot->bytes.resize(kBlockBytes);
        const unsigned long start = index * kBlockBytes;
        const unsigned long expected = start < record.size ? std::min(kBlockBytes, record.size - start) : 0;
        slot->bytes.resize(readFile(start, slot->bytes.data(), expected));
        slot->index = slot->bytes.size() == expected ? index : ~0ul;
        slot->lastUse = ++uses;
        return *slot;
    }

    static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
        auto* self = static_cast<FontStream*>(stream->descriptor.pointer);
        if (count == 0)
            return offset > stream->size ? 1 : 0;  // a seek: 0 when the position is in the file
        if (count >= kBlockBytes)
            return self->readFile(offset, buffer, count);
        unsigned long done = 0;
        while (done < count) {
            const Block& b = self->block((offset + done) / kBlockBytes);
            const unsigned long at = (offset + done) % kBlockBytes;
            if (at >= b.bytes.size())
                break;  // past the end of the file
            const unsigned long n = std::min<unsigned long>(count - done, b.bytes.size() - at);
            std::memcpy(buffer + done, b.bytes.data() + at, n);
            done += n;
        }
        return done;
    }

    static void close(FT_Stream stream) {
        auto* self = static_cast<FontStream*>(stream->descriptor.pointer);
        ::close(self->fd);
        self->fd = -1;
    }

    // The file open for reading, or null.
    static std::unique_ptr<FontStream> open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || info.st_size <= 0) {
            ::close(fd);
            return nullptr;
        }
        auto stream = std::make_unique<FontStream>();
        stream->fd = fd;
        stream->record.size = static_cast<unsigned long>(info.st_size);
        stream->record.descriptor.pointer = stream.get();
        stream->record.read = &FontStream::read;
        stream->record.close = &FontStream::close;
        return stream;
    }
};


const char* familyOf(FaceRole role) {
    switch (role) {
    // Nimbus Sans (fonts-urw-base35) is drawn on the phone's system font and carries its advance widths unit
    // for unit (1000 to the em: the blank 278, "(" 333, "a" 556, "m" 833), the widths the screens were laid out
    // for. Liberation Sans has the same widths rounded to 2048 units (0.2778 for 0.278).
    case FaceRole::System: return "Nimbus Sans";
    // Every ideograph and full-width mark of WenQuanYi Micro Hei (fonts-wqy-microhei) is 1 em wide, as in the
    // phone's Chinese face; it has no bold face, so bold Chinese is emboldened in drawing and keeps 1 em.
    case FaceRole::Cjk: return "WenQuanYi Micro Hei";
    // Colour pictures at one fixed size (fonts-noto-color-emoji), scaled to the text's size when drawn.
    case FaceRole::Emoji: return "Noto Color Emoji";
    }
    return "";
}

Face::Face() = default;

Face::~Face() {
    if (shaper)
        harfbuzzApi().hb_font_destroy(shaper);
    if (harfbuzzFace)
        harfbuzzApi().hb_face_destroy(harfbuzzFace);
    if (ft)
        freetypeApi().FT_Done_Face(ft);  // before the stream it reads goes
}

unsigned Face::glyphIndex(char32_t c) const { return freetypeApi().FT_Get_Char_Index(ft, c); }

double Face::advanceEm(unsigned glyph) const {
    if (shaper) {
        const unsigned upem = harfbuzzApi().hb_face_get_upem(harfbuzzFace);
        return upem ? static_cast<double>(harfbuzzApi().hb_font_get_glyph_h_advance(shaper, glyph)) / upem : 0;
    }
    FT_Fixed advance = 0;  // font units: read off the metrics, the outline left alone
    if (ft->units_per_EM == 0 || freetypeApi().FT_Get_Advance(ft, glyph, FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return static_cast<double>(advance) / ft->units_per_EM;
}

FontFaces& FontFaces::shared() {
    static FontFaces* const instance = new FontFaces;  // never destroyed: workers may measure while statics go
    return *instance;
}

FontFaces::FontFaces() {
    auto freetype = loadFreeType();
    auto fontconfig = loadFontConfig();
    if (!freetype || !fontconfig) {
        fnd::logText(fnd::LogLevel::Error, kFontsLogCategory,
                     "no font can be read (" +
                         (freetype ? fontconfig.error().message : freetype.error().message) + ")");
        return;
    }
    {
#if defined(ZM_ADDRESS_SANITIZER)
        // fontconfig loses two blocks while it parses its configuration, once per process. The leak checker
        // skips them here rather than by a suppression, which would have it read the program's (compressed)
        // debug sections at every exit to match the leak's stack: most of a small test's time.
        const __lsan::ScopedDisabler knownLeak;
#endif
        if (!useBundleFontConfiguration())
            fontconfigApi().FcInit();
    }
    m_ready = freetypeApi().FT_Init_FreeType(&m_ft) == 0;
}

Face* FontFaces::chainFace(std::size_t role, bool bold) {
    Chain& c = m_chains[bold ? 1 : 0];
    if (!c.opened[role]) {
        if (bold)
            chainFace(role, false);  // first, so that the bold chain shares a face that has no bold of its own
        c.opened[role] = true;
        c.faces[role] = open(familyOf(static_cast<FaceRole>(role)), bold);
    }
    return c.faces[role];
}

Face* FontFaces::face(FaceRole role, bool bold) { return chainFace(static_cast<std::size_t>(role), bold); }

Face* FontFaces::open(const std::string& family, bool bold) {
    if (!m_ready)
        return nullptr;
    // A face of another family is not taken in its place.
    const std::optional<FontFile> found = fontFileOf(nullptr, family, bold);
    if (!found) {
        fnd::logText(fnd::LogLevel::Warning, kFontsLogCategory,
                     "the font \"" + family + "\"" + (bold ? " (bold)" : "") +
                         " is not installed: its characters come from the next face");
        return nullptr;
    }
    const std::string& file = found->path;
    const int index = found->index;
    const std::string key = file + "#" + std::to_string(index) + (bold ? ":bold" : "");
    if (auto it = m_byFile.find(key); it != m_byFile.end())
        return it->second.get();
    // The picture face serves both weights.
    if (bold) {
        if (auto it = m_byFile.find(file + "#" + std::to_string(index)); it != m_byFile.end() && it->second->bitmaps)
            return it->second.get();
    }
    auto stream = FontStream::open(file);
    FT_Face ft = nullptr;
    FT_Open_Args args{};
    if (stream) {
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream->record;
    }
    if (!stream || freetypeApi().FT_Open_Face(m_ft, &args, index, &ft) != 0) {  // FreeType closed the stream
        fnd::logText(fnd::LogLevel::Warning, kFontsLogCategory, "the font file " + file + " cannot be read");
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->file = file;
    face->stream = std::move(stream);
    face->ft = ft;
    face->synthesizeBold = bold && !(ft->style_flags & FT_STYLE_FLAG_BOLD);
    if (!FT_IS_SCALABLE(ft) && ft->num_fixed_sizes > 0) {
        // Pictures: the largest size is drawn, scaled down; HarfBuzz reads the face's sequences and advances.
        int largest = 0;
        for (int i = 1; i < ft->num_fixed_sizes; ++i)
            if (ft->available_sizes[i].height > ft->available_sizes[largest].height)
                largest = i;
        auto harfbuzz = loadHarfBuzz();
        hb_blob_t* blob = harfbuzz ? harfbuzzApi().hb_blob_create_from_file_or_fail(file.c_str()) : nullptr;
        if (freetypeApi().FT_Select_Size(ft, largest) != 0 || !blob) {
            fnd::logText(fnd::LogLevel::Warning, kFontsLogCategory,
                         "the colour font " + file + " cannot be drawn" +
                             (harfbuzz ? std::string() : " (" + harfbuzz.error().message + ")"));
            if (blob)
                harfbuzzApi().hb_blob_destroy(blob);
            return nullptr;
        }
        face->bitmaps = true;
        face->synthesizeBold = false;
        face->harfbuzzFace = harfbuzzApi().hb_face_create(blob, static_cast<unsigned>(index));
        harfbuzzApi().hb_blob_destroy(blob);  // the face holds it
        face->shaper = harfbuzzApi().hb_font_create(face->harfbuzzFace);
    }
    Face* opened = face.get();
    m_byFile.emplace(key, std::move(face));
    return opened;
}

FaceGlyph FontFaces::glyphFor(char32_t c, bool bold) {
    const std::size_t roles = m_chains[0].faces.size();
    for (std::size_t role = 0; role < roles; ++role)
        if (Face* f = chainFace(role, bold))
            if (const unsigned index = f->glyphIndex(c))
                return {f, index, f->advanceEm(index)};
    for (Face* f : m_chains[bold ? 1 : 0].faces)
        if (f && !f->bitmaps)
            return {f, 0, f->advanceEm(0)};  // the missing glyph's box
    return {};
}

double FontFaces::advanceEm(char32_t c, bool bold) {
    if (c >= 0x110000)
        return -1;
    AdvanceTable& table = m_advances[bold ? 1 : 0];
    std::atomic<AdvancePage*>& slot = table.pages[c / kPageSize];
    AdvancePage* page = slot.load(std::memory_order_acquire);
    if (page) {
        const double known = page->em[c % kPageSize].load(std::memory_order_relaxed);
        if (known >= 0)
            return known;
    }
    std::lock_guard lock(mutex);
    page = slot.load(std::memory_order_relaxed);
    if (!page) {
        page = new AdvancePage;  // kept with the table for the life of the process
        slot.store(page, std::memory_order_release);
    }
    const FaceGlyph glyph = glyphFor(c, bold);
    if (!glyph.face)
        return -1;
    page->em[c % kPageSize].store(glyph.advanceEm, std::memory_order_relaxed);
    return glyph.advanceEm;
}

double FontFaces::emojiAdvanceEm(char32_t c, bool bold) {
    {
        std::lock_guard lock(mutex);
        if (Face* emoji = face(FaceRole::Emoji, bold))
            if (const unsigned index = emoji->glyphIndex(c))
                return emoji->advanceEm(index);
    }
    return advanceEm(c, bold);
}

bool FontFaces::drawsCharacter(char32_t c, bool bold) {
    if (c >= 0x110000)
        return false;
    std::lock_guard lock(mutex);
    const FaceGlyph glyph = glyphFor(c, bold);
    return !glyph.face || glyph.index != 0;
}

std::vector<ShapedGlyph> FontFaces::shapeEmoji(std::u32string_view sequence) {
    std::vector<ShapedGlyph> shaped;
    Face* emoji = face(FaceRole::Emoji, false);
    if (!emoji || sequence.empty())
        return shaped;
    const HarfBuzz& hb = harfbuzzApi();
    hb_buffer_t* buffer = hb.hb_buffer_create();
    hb.hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(sequence.data()),
                           static_cast<int>(sequence.size()), 0, static_cast<int>(sequence.size()));
    hb.hb_buffer_guess_segment_properties(buffer);
    hb.hb_shape(emoji->shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb.hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb.hb_buffer_get_glyph_positions(buffer, &count);
    const unsigned upem = hb.hb_face_get_upem(emoji->harfbuzzFace);
    for (unsigned i = 0; i < count; ++i)
        shaped.push_back({infos[i].codepoint, upem ? static_cast<double>(positions[i].x_advance) / upem : 0});
    hb.hb_buffer_destroy(buffer);
    return shaped;
}

}  // namespace gfx
