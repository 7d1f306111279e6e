#pragma once
// Lines of an attributed string, laid out by the one text-metrics model (TextMetrics.h): advances per
// character in each run's font, attachments as wide as their box; word wrap (breaks after spaces and
// around full-width characters, a word wider than the line broken by character) or character wrap;
// at most maxLines lines and as many as fit the height; the last shown line cut by the break mode when
// text is left over (tail, head or middle "…", or whole characters for clip and the wrap modes). A line
// is as high as its tallest font's line height (or its tallest attachment), its baseline one ascender
// below its top; lineSpacing goes between lines. The layout draws itself and finds the run, character
// or link under a point.

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMetrics.h"

#include <optional>
#include <vector>

namespace gfx {

struct TextLayoutOptions {
    Size constraint;                   // a width or height <= 0: unlimited
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    int maxLines = 0;                  // 0: any number
    double lineSpacing = 0;            // points between lines
    TextAlignment alignment = TextAlignment::Left;
    Font defaultFont = Font::systemFont(17);
    Color defaultColor = Color::black();
};

struct TextLayoutRun {
    fnd::TextRange range; // of the string; empty for the truncation mark
    std::string text;
    TextAttributes attributes;
    Font font;            // the run's font, or the default
    Color color;          // the run's colour, or the default
    Rect frame;           // its advance wide, as high as its line
    double baseline = 0;
    bool isTruncationMark = false;
};

struct TextLayoutLine {
    fnd::TextRange range;
    Rect frame;           // from the layout's left edge, the line's own width
    double baseline = 0;
    double ascent = 0;
    double descent = 0;
    std::vector<TextLayoutRun> runs;
};

class AttributedTextLayout {
  public:
    AttributedTextLayout(const AttributedString& text, TextLayoutOptions options);

    const std::vector<TextLayoutLine>& lines() const { return m_lines; }
    // Widest line and the lines' height with their spacing, both rounded up to whole points.
    Size size() const { return m_size; }
    bool isTruncated() const { return m_truncated; }
    const TextLayoutOptions& options() const { return m_options; }
    // The characters shown, from the first to the last shown (a cut line counts up to where it was cut).
    fnd::TextRange visibleRange() const;

    // Points are in the layout's coordinates (its top left at 0, 0).
    const TextLayoutRun* runAtPoint(Point point) const;
    std::optional<std::size_t> characterIndexAtPoint(Point point) const;
    // The link of the run under the point; none when no link lies there.
    std::optional<std::string> linkAtPoint(Point point) const;
    // The boxes of the runs that hold characters of the range, one per run part.
    std::vector<Rect> rectsForRange(fnd::TextRange range) const;

    // Draws attachments, text and underlines with the layout's top left at origin.
    void draw(GraphicsContext& ctx, Point origin) const;

  private:
    struct Placed {
        std::size_t index = 0; // UTF-16 index
        std::size_t units = 0;
        double x = 0;
        double advance = 0;
        std::size_t line = 0;
    };
    TextLayoutOptions m_options;
    std::vector<TextLayoutLine> m_lines;
    std::vector<Placed> m_placed;
    Size m_size;
    bool m_truncated = false;
};

} // namespace gfx
