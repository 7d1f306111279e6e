#pragma once
// Text metrics: every layout figure of the toolkit and its tests comes from these functions. Advances are the
// advances of the faces the raster draws with (platform/graphics/internal/FontFaces.h: a metric clone of the phone's
// system font, a CJK face, a colour emoji face), so text takes exactly the room it was measured to take;
// vertical metrics are the font's fixed proportions (Font.h).

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace gfx {

enum class LineBreakMode { WordWrap = 0, CharacterWrap, Clip, HeadTruncation, TailTruncation, MiddleTruncation };

// Full-width characters (CJK, kana, hangul, full-width forms, emoji): each its own unit of word wrap.
bool isFullWidthCharacter(char32_t c);
// The spaces after which word wrap may break (space, tab, no-break space).
bool isLineBreakSpace(char32_t c);

// Advance of one code point on its own in points (line breaks, controls and marks without a glyph: 0).
double advanceOf(char32_t c, const Font& font);
// Whether a face of the font's chain draws the character (what takes no room always counts as drawn); a
// character none has shows as the missing glyph's box. True when no face could be opened (nothing to ask).
bool canDraw(char32_t c, const Font& font);
// Whether text[i] is drawn into one glyph with the characters before it: a skin tone after its emoji, what a
// joiner joins, the second letter of a flag, a variation selector, a keycap.
bool continuesCluster(std::u32string_view text, std::size_t i);
// Advance of text[i] within its text: 0 for what continues a glyph; a character asked to be a colour picture
// (an emoji presentation selector, a keycap or a skin tone after it) the picture's advance.
double advanceInText(std::u32string_view text, std::size_t i, const Font& font);
// Unrounded width of a text on one line (line breaks measure 0).
double widthOfText(std::string_view utf8, const Font& font);

struct TextLayout {
    std::vector<std::string> lines;  // as displayed, truncation marks included
    Size size;                       // widest line and lines x line height, both rounded up
    bool truncated = false;          // some text did not fit
};

// Lays a text out within constraint (a width or height <= 0 means unlimited) with at most maxLines
// lines (0: no limit).
TextLayout layoutText(std::string_view utf8, const Font& font, Size constraint, LineBreakMode mode,
                      int maxLines = 0);

// One line, no wrapping: the width rounded up, one line height.
Size sizeWithFont(std::string_view utf8, const Font& font);
// One line truncated (or clipped) to width.
Size sizeWithFontForWidth(std::string_view utf8, const Font& font, double width, LineBreakMode mode);
Size sizeWithFontConstrainedToSize(std::string_view utf8, const Font& font, Size constraint,
                                   LineBreakMode mode = LineBreakMode::WordWrap);
int lineCount(std::string_view utf8, const Font& font, double width, LineBreakMode mode = LineBreakMode::WordWrap);

}  // namespace gfx
