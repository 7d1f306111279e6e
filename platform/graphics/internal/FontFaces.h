#pragma once
// The font faces text is measured and drawn with (inside the module: the text metrics and the raster share
// them, so what is drawn takes exactly the room that was measured). Each weight has one chain of faces, found
// through fontconfig by family: the system font (a metric clone of the phone's), the CJK face, the colour emoji
// face. A character comes from the first face of the chain that has it.

#include "platform/foundation/LazyLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <hb-ot.h>
#include <hb.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

#define ZM_FREETYPE_FUNCTIONS(X)                                                                         \
    X(FT_Done_Face) X(FT_Get_Advance) X(FT_Get_Char_Index) X(FT_Init_FreeType) X(FT_Load_Glyph) \
    X(FT_Open_Face) X(FT_Select_Size)

#define ZM_FONTCONFIG_FUNCTIONS(X)                                                                           \
    X(FcConfigBuildFonts) X(FcConfigCreate) X(FcConfigDestroy) X(FcConfigParseAndLoad) X(FcConfigSetCurrent)   \
    X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch) X(FcInit) X(FcInitLoadConfigAndFonts)         \
    X(FcNameParse) X(FcPatternDestroy) X(FcPatternGetInteger) X(FcPatternGetString)

#define ZM_HARFBUZZ_FUNCTIONS(X)                                                                             \
    X(hb_blob_create_from_file_or_fail) X(hb_blob_destroy) X(hb_buffer_add_utf32) X(hb_buffer_create)       \
    X(hb_buffer_destroy) X(hb_buffer_get_glyph_infos) X(hb_buffer_get_glyph_positions)                      \
    X(hb_buffer_guess_segment_properties) X(hb_face_create) X(hb_face_destroy) X(hb_face_get_upem)          \
    X(hb_font_create) X(hb_font_destroy) X(hb_font_get_glyph_h_advance) X(hb_shape)

ZM_LAZY_LIBRARY_DECLARE(FreeType, ZM_FREETYPE_FUNCTIONS)
ZM_LAZY_LIBRARY_DECLARE(FontConfig, ZM_FONTCONFIG_FUNCTIONS)
ZM_LAZY_LIBRARY_DECLARE(HarfBuzz, ZM_HARFBUZZ_FUNCTIONS)

// The loaded functions: only called once a face exists, which loading made possible.
inline const FreeType& freetypeApi() { return **loadFreeType(); }
inline const FontConfig& fontconfigApi() { return **loadFontConfig(); }
inline const HarfBuzz& harfbuzzApi() { return **loadHarfBuzz(); }

struct FontStream;

enum class FaceRole { System, Cjk, Emoji };

// The configuration in the file at `path` with its fonts listed; null when it cannot be read. The caller
// destroys it.
FcConfig* loadFontConfiguration(const std::string& path);

struct FontFile {
    std::string path;
    int index = 0;  // the face in a collection
    bool operator==(const FontFile&) const = default;
};
// The file fontconfig picks in `config` (null: the current configuration) for the family and weight; none
// when it would take a face of another family in its place.
std::optional<FontFile> fontFileOf(FcConfig* config, const std::string& family, bool bold);
// The family each role's face is found by.
const char* familyOf(FaceRole role);

// One font file open in FreeType (and, for the colour emoji face, in HarfBuzz, which joins its sequences).
// Used under FontFaces::mutex.
struct Face {
    Face();
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    std::string file;
    std::unique_ptr<FontStream> stream;  // FreeType reads the file through it while the face lives
    FT_Face ft = nullptr;
    bool bitmaps = false;         // a face of coloured pictures at fixed sizes (no outlines)
    bool synthesizeBold = false;  // a regular face that stands in for a bold one
    hb_face_t* harfbuzzFace = nullptr;  // bitmap faces only: the face and the font HarfBuzz shapes with
    hb_font_t* shaper = nullptr;
    void* drawing = nullptr;      // the raster's own handle of the face (a cairo face), made on first draw

    // The face's glyph of a character (0: none) and a glyph's advance in ems.
    unsigned glyphIndex(char32_t c) const;
    double advanceEm(unsigned glyph) const;
};

struct FaceGlyph {
    Face* face = nullptr;
    unsigned index = 0;
    double advanceEm = 0;
};

// A glyph of a shaped sequence: its index in the face and its advance in ems.
struct ShapedGlyph {
    unsigned index = 0;
    double advanceEm = 0;
};

class FontFaces {
public:
    static FontFaces& shared();

    // Guards the faces and FreeType; the advance table below is read without it.
    std::mutex mutex;

    // The advance of a character in ems of the weight (read lock-free once known). The chain's first face
    // that has the character gives it; a character none has measures as the first face's missing glyph.
    // Below 0 when no face of the chain could be opened.
    double advanceEm(char32_t c, bool bold);
    // The advance of a character drawn in colour (a character followed by an emoji presentation selector,
    // a keycap), when the emoji face has it; else its plain advance.
    double emojiAdvanceEm(char32_t c, bool bold);
    // Whether a face of the weight's chain has the character (true when none could be opened).
    bool drawsCharacter(char32_t c, bool bold);

    // Under the lock: the face and glyph that draw a character.
    FaceGlyph glyphFor(char32_t c, bool bold);
    // Under the lock: a face of the chain (null when it could not be opened).
    Face* face(FaceRole role, bool bold);
    // Under the lock: a sequence in the emoji face joined into its glyphs (empty without the face).
    std::vector<ShapedGlyph> shapeEmoji(std::u32string_view sequence);

private:
    FontFaces();

    // Each role's face is looked up and opened when a character first needs it (the colour pictures' face, a
    // large file read through another library, only when text reaches it).
    struct Chain {
        std::array<Face*, 3> faces{};
        std::array<bool, 3> opened{};
    };
    Face* chainFace(std::size_t role, bool bold);
    Face* open(const std::string& family, bool bold);

    // Advances of every code point in ems, in pages of 256 made on first use; a page's entries are set once
    // (below 0: not yet known).
    static constexpr std::size_t kPageSize = 256;
    static constexpr std::size_t kPages = 0x110000 / kPageSize;
    struct AdvancePage {
        std::array<std::atomic<double>, kPageSize> em;
        AdvancePage() {
            for (auto& e : em)
                e.store(-1, std::memory_order_relaxed);
        }
    };
    struct AdvanceTable {
        std::array<std::atomic<AdvancePage*>, kPages> pages{};
    };

    FT_Library m_ft = nullptr;
    bool m_ready = false;
    std::map<std::string, std::unique_ptr<Face>> m_byFile;
    std::array<Chain, 2> m_chains;
    std::array<AdvanceTable, 2> m_advances;
};

// The family of each role, for diagnostics and the tests.
const char* familyOf(FaceRole role);

}  // namespace gfx
