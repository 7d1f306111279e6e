#pragma once
// A two-column list drawn row by row: each name in a common name column on the left (at most 100 wide,
// or its own width with autoresizeNameWidth), its value right-aligned to the view's edge. An entry is a
// text or a view; rows are as many as the shorter list. contentSize answers the height the rows need.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zm {

using NameValueEntry = std::variant<std::string, ui::Ref<ui::View>>;

class ZMNameValuePairView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kNameColumnLimit = 100;
    static ui::Ref<ZMNameValuePairView> create(gfx::Rect frame = {}) { return ui::makeRef<ZMNameValuePairView>(frame); }
    std::string className() const override { return "ZMNameValuePairView"; }
    std::string displayedText() const override;

    const std::optional<std::vector<NameValueEntry>>& names() const { return m_names; }
    // Nothing when equal to the current list; redraws once both lists are set.
    void setNames(std::vector<NameValueEntry> names);
    const std::optional<std::vector<NameValueEntry>>& values() const { return m_values; }
    void setValues(std::vector<NameValueEntry> values);
    // Texts only, for callers that have no views.
    void setNames(const std::vector<std::string>& names) { setNames(entries(names)); }
    void setValues(const std::vector<std::string>& values) { setValues(entries(values)); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // These do not redraw by themselves.
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font) { m_font = font; }
    const gfx::Color& textColor() const { return m_textColor; }
    void setTextColor(const gfx::Color& color) { m_textColor = color; }
    const gfx::Color& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const gfx::Color& color) { m_highlightedTextColor = color; }
    ui::TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(ui::TextAlignment alignment) { m_textAlignment = alignment; }
    ui::TextAlignment valueTextAlignment() const { return m_valueTextAlignment; }
    void setValueTextAlignment(ui::TextAlignment alignment) { m_valueTextAlignment = alignment; }
    bool nameVerticalAlignmentCenter() const { return m_nameVerticalAlignmentCenter; }
    void setNameVerticalAlignmentCenter(bool center) { m_nameVerticalAlignmentCenter = center; }
    bool valueVerticalAlignmentCenter() const { return m_valueVerticalAlignmentCenter; }
    void setValueVerticalAlignmentCenter(bool center) { m_valueVerticalAlignmentCenter = center; }
    bool autoresizeNameWidth() const { return m_autoresizeNameWidth; }
    void setAutoresizeNameWidth(bool autoresize) { m_autoresizeNameWidth = autoresize; }
    double nameValueGap() const { return m_nameValueGap; }
    void setNameValueGap(double gap) { m_nameValueGap = gap; }
    double nameMaxWidth() const { return m_nameMaxWidth; }
    void setNameMaxWidth(double width) { m_nameMaxWidth = width; }
    double lineGap() const { return m_lineGap; }
    void setLineGap(double gap) { m_lineGap = gap; }

    double calcNameMaxLength() const;
    // The view's width and the rows' height (-lineGap without rows).
    gfx::Size contentSize() const;
    gfx::Size sizeForObj(const NameValueEntry& entry, double width) const;

    struct RowFrames {
        gfx::Rect name;
        gfx::Rect value;
    };
    // Where each row's name and value go at the current width.
    std::vector<RowFrames> rowFrames() const;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit ZMNameValuePairView(gfx::Rect frame);

private:
    static std::vector<NameValueEntry> entries(const std::vector<std::string>& texts);
    std::size_t rowCount() const;
    void drawObj(gfx::GraphicsContext& ctx, const NameValueEntry& entry, const gfx::Rect& frame,
                 ui::TextAlignment alignment);

    std::optional<std::vector<NameValueEntry>> m_names;
    std::optional<std::vector<NameValueEntry>> m_values;
    gfx::Font m_font = gfx::Font::systemFont(14);
    gfx::Color m_textColor = gfx::Color::black();
    gfx::Color m_highlightedTextColor = gfx::Color::black();
    ui::TextAlignment m_textAlignment = ui::TextAlignment::Left;
    ui::TextAlignment m_valueTextAlignment = ui::TextAlignment::Left;
    bool m_nameVerticalAlignmentCenter = false;
    bool m_valueVerticalAlignmentCenter = false;
    bool m_autoresizeNameWidth = false;
    double m_nameValueGap = 8;
    double m_nameMaxWidth = 0;
    double m_lineGap = 0;
    bool m_highlighted = false;
};

}  // namespace zm
