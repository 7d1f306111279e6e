#pragma once
// A read-only text. What it shows comes from the text-metrics model: its lines are those of
// gfx::layoutText within its bounds.

#include "platform/graphics/Font.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/View.h"

namespace ui {

using TextAlignment = gfx::TextAlignment;

class Label : public View {
public:
    friend struct ui::Access;
    static Ref<Label> create(gfx::Rect frame = {}) { return makeRef<Label>(frame); }
    std::string className() const override { return "Label"; }
    static void describeClass(rt::ClassDescription<Label>& d);
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    std::string displayedText() const override { return m_text; }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return m_textColor; }
    void setTextColor(const gfx::Color& color);
    const std::optional<gfx::Color>& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(std::optional<gfx::Color> color) { m_highlightedTextColor = std::move(color); }
    const std::optional<gfx::Color>& shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<gfx::Color> color) { m_shadowColor = std::move(color); }
    gfx::Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(gfx::Size offset) { m_shadowOffset = offset; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { m_adjustsFontSize = adjusts; }
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size) { m_minimumFontSize = size; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The font the text is shown in: shrunk by whole points (not below the minimum) while a one-line
    // text is wider than the label, when adjustsFontSizeToFitWidth is on.
    gfx::Font effectiveFont() const;
    // The lines as shown within the bounds, truncation marks included.
    std::vector<std::string> displayedLines() const;
    // One line: the text's own width; more lines: wrapped within size.width.
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    explicit Label(gfx::Rect frame);

private:
    std::string m_text;
    gfx::Font m_font = gfx::Font::systemFont(17);
    gfx::Color m_textColor = gfx::Color::black();
    std::optional<gfx::Color> m_highlightedTextColor;
    std::optional<gfx::Color> m_shadowColor;
    gfx::Size m_shadowOffset{0, -1};
    TextAlignment m_alignment = TextAlignment::Left;
    int m_numberOfLines = 1;
    gfx::LineBreakMode m_lineBreakMode = gfx::LineBreakMode::TailTruncation;
    bool m_adjustsFontSize = false;
    double m_minimumFontSize = 0;
    bool m_highlighted = false;
    bool m_enabled = true;
};

}  // namespace ui
