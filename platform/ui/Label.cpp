/*
 * Holds a label's text and style and derives the font, the lines and the fitting size from gfx's
 * text measuring. The common settings are plain members whose setters ask for a redraw; the rarer
 * ones sit in a block read through looks() and written through changedLooks(). displayedLines()
 * lays the text out in effectiveFont(), while sizeThatFits() measures with the set font, so
 * shrinking never feeds back into the size asked for.
 */
#include "platform/ui/Label.h"

#include <cmath>

namespace ui {

Label::Label(gfx::Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::whiteColor());
}

const Label::Looks& Label::looks() const {
    // One shared set of defaults answers for labels without a block, so reading allocates nothing
    // and the getters can return references.
    static const Looks plain;
    return m_looks ? *m_looks : plain;
}

Label::Looks& Label::changedLooks() {
    if (!m_looks)
        m_looks = std::make_unique<Looks>();
    return *m_looks;
}

void Label::setHighlightedTextColor(std::optional<gfx::Color> color) { changedLooks().highlightedTextColor = color; }
void Label::setShadowColor(std::optional<gfx::Color> color) { changedLooks().shadowColor = color; }
void Label::setShadowOffset(gfx::Size offset) { changedLooks().shadowOffset = offset; }
void Label::setAdjustsFontSizeToFitWidth(bool adjusts) { changedLooks().adjustsFontSize = adjusts; }
void Label::setMinimumFontSize(double size) { changedLooks().minimumFontSize = size; }

void Label::setText(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const gfx::Font& font) {
    m_font = font;
    setNeedsDisplay();
}

void Label::setTextColor(const gfx::Color& color) {
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0.
    m_numberOfLines = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(gfx::LineBreakMode mode) {
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

gfx::Font Label::effectiveFont() const {
    if (!looks().adjustsFontSize || m_numberOfLines != 1)
        return m_font;
    gfx::Font font = m_font;
    // An unset minimum of 0 becomes 1 point, which keeps the loop from shrinking to nothing.
    const double minimum = looks().minimumFontSize > 0 ? looks().minimumFontSize : 1;
    // The next size is checked before the width: from 17 with a minimum of 12.5 the loop can reach
    // 13, as 12 would fall below it.
    while (font.pointSize() - 1 >= minimum && gfx::widthOfText(m_text, font) > bounds().width())
        font = font.withSize(font.pointSize() - 1);
    return font;
}

std::vector<std::string> Label::displayedLines() const {
    if (m_text.empty())
        return {};
    return gfx::layoutText(m_text, effectiveFont(), bounds().size, m_lineBreakMode, m_numberOfLines).lines;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (m_text.empty())
        return {0, 0};
    if (m_numberOfLines == 1)
        return gfx::sizeWithFont(m_text, m_font);
    return gfx::layoutText(m_text, m_font, {size.width, 0}, gfx::LineBreakMode::WordWrap, m_numberOfLines).size;
}

}  // namespace ui
