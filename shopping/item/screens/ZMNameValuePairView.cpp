/*
 * Measures and draws paired names and values, where texts are painted and views become subviews
 * placed during drawing. Both lists must be set before there is any row. The frames are worked out
 * afresh from the current width, font and gaps by one routine that serves both drawing and the
 * reported height, so the two agree. Each drawing pass also removes subviews that no longer belong
 * to a drawn row.
 */
#include "shopping/item/screens/ZMNameValuePairView.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// A list that was never set differs even from an empty one, so a first empty list is still stored.
bool sameEntries(const std::optional<std::vector<NameValueEntry>>& held, const std::vector<NameValueEntry>& given) {
    return held && *held == given;
}

}  // namespace

ZMNameValuePairView::ZMNameValuePairView(gfx::Rect frame) : ui::View(frame) { setBackgroundColor(gfx::Color::clear()); }

std::vector<NameValueEntry> ZMNameValuePairView::entries(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

std::string ZMNameValuePairView::displayedText() const {
    std::string text;
    // Reads name, then value, row by row; view entries and entries beyond the shorter list add
    // nothing.
    for (std::size_t i = 0; i < rowCount(); ++i) {
        for (const NameValueEntry* entry : {&(*m_names)[i], &(*m_values)[i]})
            if (const auto* s = std::get_if<std::string>(entry))
                text += (text.empty() ? "" : " ") + *s;
    }
    return text;
}

void ZMNameValuePairView::setNames(std::vector<NameValueEntry> names) {
    if (sameEntries(m_names, names))
        return;
    m_names = std::move(names);
    // With only one list there is nothing to draw, so the redraw waits for whichever setter comes
    // second.
    if (m_values)
        setNeedsDisplay();
}

void ZMNameValuePairView::setValues(std::vector<NameValueEntry> values) {
    if (sameEntries(m_values, values))
        return;
    m_values = std::move(values);
    if (m_names)
        setNeedsDisplay();
}

void ZMNameValuePairView::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    setNeedsDisplay();
}

std::size_t ZMNameValuePairView::rowCount() const {
    if (!m_names || !m_values)
        return 0;
    return std::min(m_names->size(), m_values->size());
}

// Text wraps within the width. A view keeps its own size unless it has a flexible mask and is too
// wide; then it shrinks in proportion, so 200 by 50 in a width of 100 becomes 100 by 25. Views are
// not enlarged, and a null view takes no room.
gfx::Size ZMNameValuePairView::sizeForObj(const NameValueEntry& entry, double width) const {
    if (const auto* text = std::get_if<std::string>(&entry))
        return gfx::sizeWithFontConstrainedToSize(*text, m_font, {width, 9999}, gfx::LineBreakMode::WordWrap);
    const auto& view = std::get<ui::Ref<ui::View>>(entry);
    if (!view)
        return {};
    gfx::Size size = view->bounds().size;
    const bool flexible = view->autoresizingMask() & (ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    if (flexible && size.width > width && size.width > 0) {
        size.height = size.height * width / size.width;
        size.width = width;
    }
    return size;
}

double ZMNameValuePairView::calcNameMaxLength() const {
    double widest = 0;
    // Names are measured practically unwrapped, including those without a matching value.
    if (m_names)
        for (const NameValueEntry& name : *m_names)
            widest = std::max(widest, sizeForObj(name, 9999).width);
    widest = std::min(widest, kNameColumnLimit);
    // The view's own limit can only tighten the general one: 60 gives at most 60, 150 still gives
    // 100, and 0 means no extra limit.
    if (m_nameMaxWidth > 0)
        widest = std::min(widest, m_nameMaxWidth);
    return widest;
}

std::vector<ZMNameValuePairView::RowFrames> ZMNameValuePairView::rowFrames() const {
    std::vector<RowFrames> rows;
    const double width = bounds().width();
    const double column = calcNameMaxLength();
    double top = 0;
    for (std::size_t i = 0; i < rowCount(); ++i) {
        const gfx::Size name = sizeForObj((*m_names)[i], column);
        // The value gets what the name and gap leave over. In a width of 300 with a column of 80
        // and a gap of 8, it has 212 and starts at 88; with autoresizing and a name 50 wide, it
        // has 242 and starts at 58.
        const double valueWidth = width - (m_autoresizeNameWidth ? name.width : column) - m_nameValueGap;
        const gfx::Size value = sizeForObj((*m_values)[i], valueWidth);
        const double rowHeight = std::max(name.height, value.height);
        RowFrames row;
        // Centring shifts the lower of the two entries by half the difference, rounded down:
        // heights of 20 and 45 give 12.
        row.name = {0, top + (m_nameVerticalAlignmentCenter ? std::floor((rowHeight - name.height) / 2) : 0),
                    m_autoresizeNameWidth ? name.width : column, name.height};
        row.value = {width - valueWidth,
                     top + (m_valueVerticalAlignmentCenter ? std::floor((rowHeight - value.height) / 2) : 0),
                     value.width, value.height};
        rows.push_back(row);
        top += rowHeight + m_lineGap;
    }
    return rows;
}

gfx::Size ZMNameValuePairView::contentSize() const {
    double height = 0;
    for (const RowFrames& row : rowFrames())
        height += std::max(row.name.height(), row.value.height()) + m_lineGap;
    // The loop adds a gap after each row, so the last one is taken off: rows of 20 and 30 with a
    // gap of 5 need 55.
    return {bounds().width(), height - m_lineGap};
}

void ZMNameValuePairView::drawObj(gfx::GraphicsContext& ctx, const NameValueEntry& entry, const gfx::Rect& frame,
                                  ui::TextAlignment alignment) {
    if (const auto* text = std::get_if<std::string>(&entry)) {
        ctx.drawText(*text, frame, m_font, gfx::LineBreakMode::WordWrap, alignment);
        return;
    }
    const auto& view = std::get<ui::Ref<ui::View>>(entry);
    if (!view)
        return;
    view->setFrame(frame);
    // A view that is already a child only gets its new frame.
    if (view->superview().get() != this)
        addSubview(view);
}

void ZMNameValuePairView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (!m_names || !m_values)
        return;
    // Highlighting changes the colour of texts only; view entries are left as they are.
    ctx.setFillColor(m_highlighted ? m_highlightedTextColor : m_textColor);
    const auto rows = rowFrames();
    std::vector<const ui::View*> placed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        drawObj(ctx, (*m_names)[i], rows[i].name, m_textAlignment);
        drawObj(ctx, (*m_values)[i], rows[i].value, m_valueTextAlignment);
        for (const NameValueEntry* entry : {&(*m_names)[i], &(*m_values)[i]})
            if (const auto* view = std::get_if<ui::Ref<ui::View>>(entry))
                placed.push_back(view->get());
    }
    const auto subviews = this->subviews();
    // Works on a copy of the child list, since removal alters the original. Any child that is not
    // an entry of a drawn row goes, so subviews added from elsewhere do not survive a redraw.
    for (const auto& subview : subviews)
        if (std::find(placed.begin(), placed.end(), subview.get()) == placed.end())
            subview->removeFromSuperview();
}

}  // namespace zm
