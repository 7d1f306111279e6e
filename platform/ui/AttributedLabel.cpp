/*
 * Holds attributed text with its layout options and lays the text out afresh for each draw, size
 * query and link lookup, keeping no layout between them. The setters here store their value and
 * end in changed(), which asks for a redraw. Drawing and link lookup both go through textLayout()
 * and textOrigin(), so a tap is measured against lines placed the same way as the drawn ones. A
 * link that is found goes to the delegate; other touches pass on to View.
 */
#include "platform/ui/AttributedLabel.h"

#include "platform/ui/StyledText.h"

namespace ui {

void AttributedLabel::changed() {
    setNeedsDisplay();
}

void AttributedLabel::setAttributedText(gfx::AttributedString text) {
    m_text = std::move(text);
    // Detection runs here and in setDataDetectorTypes, so text and types may be set in either
    // order.
    if (m_detectorTypes)
        addDetectedLinks(m_text, m_detectorTypes);
    changed();
}

void AttributedLabel::setDataDetectorTypes(unsigned types) {
    m_detectorTypes = types;
    if (m_detectorTypes)
        addDetectedLinks(m_text, m_detectorTypes);
    changed();
}

void AttributedLabel::setFont(const gfx::Font& font) {
    m_options.defaultFont = font;
    changed();
}

void AttributedLabel::setTextColor(const gfx::Color& color) {
    m_options.defaultColor = color;
    changed();
}

void AttributedLabel::setTextAlignment(gfx::TextAlignment alignment) {
    m_options.alignment = alignment;
    changed();
}

void AttributedLabel::setLineBreakMode(gfx::LineBreakMode mode) {
    m_options.lineBreakMode = mode;
    changed();
}

void AttributedLabel::setNumberOfLines(int lines) {
    // Negative counts become 0, the value the constructor starts with.
    m_options.maxLines = std::max(0, lines);
    changed();
}

void AttributedLabel::setLineSpacing(double spacing) {
    m_options.lineSpacing = spacing;
    changed();
}

gfx::AttributedTextLayout AttributedLabel::textLayout() const {
    gfx::TextLayoutOptions options = m_options;
    options.constraint = bounds().size;
    return gfx::AttributedTextLayout(m_text, options);
}

gfx::Point AttributedLabel::textOrigin(const gfx::AttributedTextLayout& layout) const {
    // Centred vertically, like the toolkit's labels.
    const double height = layout.lines().empty() ? 0 : layout.lines().back().frame.maxY();
    // With bounds 100 high and text 40 high, the origin lies (100 - 40) / 2 = 30 below the top.
    return {bounds().minX(), bounds().minY() + (bounds().height() - height) / 2};
}

std::optional<std::string> AttributedLabel::linkAtPoint(gfx::Point point) const {
    const auto layout = textLayout();
    const gfx::Point origin = textOrigin(layout);
    // The layout counts from its own top left, so the origin is taken off first.
    return layout.linkAtPoint({point.x - origin.x, point.y - origin.y});
}

gfx::Size AttributedLabel::sizeThatFits(gfx::Size size) const {
    gfx::TextLayoutOptions options = m_options;
    // Only the offered width is used; the offered height has no effect on the result.
    options.constraint = {size.width, 0};
    return gfx::AttributedTextLayout(m_text, options).size();
}

void AttributedLabel::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const auto layout = textLayout();
    layout.draw(ctx, textOrigin(layout));
}

bool deliverLinkTap(View& label, const std::vector<Touch>& touches,
                    const std::function<std::optional<std::string>(gfx::Point)>& linkAtPoint,
                    const Weak<AttributedLabelDelegate>& delegate) {
    if (touches.empty())
        return false;
    // Only the first touch decides; further ones are ignored.
    const auto link = linkAtPoint(touches.front().locationInView(&label));
    if (!link)
        return false;
    // The first delegate call may drop the last reference to the label, which the second call
    // still needs. The label must already be owned by a Ref.
    auto protector = label.shared_from_this();
    auto target = delegate.lock();
    if (target && target->attributedLabelShouldFollowLink(label, *link).value_or(true))
        target->attributedLabelDidSelectLink(label, *link);
    // The tap counts as handled even when the delegate is gone or declined the link.
    return true;
}

void AttributedLabel::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    if (!deliverLinkTap(*this, touches, [this](gfx::Point point) { return linkAtPoint(point); }, m_delegate))
        View::touchesEnded(touches, event);
}

}  // namespace ui
