#pragma once
// A read-only text. What it shows comes from the text-metrics model: its lines are those of
// gfx::layoutText within its bounds.

#include "platform/graphics/Font.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/View.h"

#include <memory>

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
    const std::optional<gfx::Color>& highlightedTextColor() const { return looks().highlightedTextColor; }
    void setHighlightedTextColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& shadowColor() const { return looks().shadowColor; }
    void setShadowColor(std::optional<gfx::Color> color);
    gfx::Size shadowOffset() const { return looks().shadowOffset; }
    void setShadowOffset(gfx::Size offset);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return looks().adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return looks().minimumFontSize; }
    void setMinimumFontSize(double size);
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
    // What few labels set, in a block made on first change (a page's many labels stay small).
    struct Looks {
        std::optional<gfx::Color> highlightedTextColor;
        std::optional<gfx::Color> shadowColor;
        gfx::Size shadowOffset{0, -1};
        bool adjustsFontSize = false;
        double minimumFontSize = 0;
    };
    const Looks& looks() const;
    Looks& changedLooks();

    std::string m_text;
    gfx::Font m_font = gfx::Font::systemFont(17);
    gfx::Color m_textColor = gfx::Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    int m_numberOfLines = 1;
    gfx::LineBreakMode m_lineBreakMode = gfx::LineBreakMode::TailTruncation;
    bool m_highlighted = false;
    bool m_enabled = true;
    std::unique_ptr<Looks> m_looks;  // none until first changed
};

}  // namespace ui
