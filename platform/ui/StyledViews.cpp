/*
 * Draws and measures views through chains of styles. Each drawing or measuring starts from a fresh
 * StyleContext covering the view's bounds, with the view as the delegate that styles ask for
 * content. Label and button also make a text style from their own font, colour and alignment and
 * hang it on the context as its tail when the chain has no text style, so they need no chain to
 * show text. Drawing and sizing prepare the context in the same way, so both work from the same
 * styles. Setters store their value and ask for a redraw; layout waits until then.
 */
#include "platform/ui/StyledViews.h"

#include "platform/graphics/RecordingContext.h"
#include "platform/ui/PropertyForms.h"
#include "platform/ui/StyleSheet.h"
#include "platform/ui/Styles.h"
#include "platform/ui/URLImageView.h"

#include <algorithm>

namespace ui {

namespace {

// A text style for a view's own text when its chain has none.
Ref<TextStyle> ownTextStyle(const gfx::Font& font, const gfx::Color& color, gfx::TextAlignment alignment, int lines) {
    auto text = TextStyle::create();
    text->font = font;
    text->color = color;
    text->textAlignment = alignment;
    text->numberOfLines = lines;
    return text;
}

// Draws chain (or only tail, without a chain) over the context's frame.
void drawChain(gfx::GraphicsContext& ctx, const Style* chain, StyleContext& context) {
    if (chain) {
        chain->draw(ctx, context);
    } else if (const Style* tail = context.tail) {
        // Cleared before drawing: the tail is now the last style itself, and would otherwise be
        // followed by itself again.
        context.tail = nullptr;
        tail->draw(ctx, context);
    }
}

gfx::Size chainSize(const Style* chain, const StyleContext& context) {
    // Measuring starts from an empty content size, to which the styles add their parts.
    if (chain)
        return chain->addToSize({}, context);
    if (const Style* tail = context.tail) {
        // The caller's context is const, so the tail is taken off in a copy.
        StyleContext last = context;
        last.tail = nullptr;
        return tail->addToSize({}, last);
    }
    return {};
}

// Runs action with a context whose tail is the view's own text, unless the chain has a text style.
template <class Action>
auto withOwnText(const Style* chain, StyleContext context, const gfx::Font& font, const gfx::Color& color,
                 gfx::TextAlignment alignment, int lines, Action action) {
    // The context refers to this style by plain pointer, so action must not keep the context after
    // it returns.
    auto own = ownTextStyle(font, color, alignment, lines);
    context.font = font;
    // The whole chain is searched: a text style anywhere in it replaces the view's own, which
    // would otherwise draw the text twice.
    if (!chain || !chain->firstOfType<TextStyle>())
        context.tail = own.get();
    return action(context);
}

}  // namespace

// --- StyledView ---

StyledView::StyledView(gfx::Rect frame) : View(frame) {}

void StyledView::describeClass(rt::ClassDescription<StyledView>& d) {
    d.add("style", &StyledView::style, &StyledView::setStyle);
}

void StyledView::setStyle(Ref<Style> style) {
    m_style = std::move(style);
    setNeedsDisplay();
}

StyleContext StyledView::styleContext() const {
    StyleContext context;
    context.frame = bounds();
    context.contentFrame = bounds();
    // The delegate is not const because drawContentForStyle may change the view, so measuring from
    // a const method needs the cast.
    context.delegate = const_cast<StyledView*>(this);
    return context;
}

void StyledView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (!m_style)
        return;
    StyleContext context = styleContext();
    m_style->draw(ctx, context);
}

// The offered size is not used; the chain measures against the present bounds. Without a style
// there is no tail either, and the answer is an empty size.
gfx::Size StyledView::sizeThatFits(gfx::Size) const { return chainSize(m_style.get(), styleContext()); }

// --- StyledLabel ---

void StyledLabel::describeClass(rt::ClassDescription<StyledLabel>& d) {
    d.add("text", &StyledLabel::text, &StyledLabel::setText);
    forms::font(d, "font", &StyledLabel::font, &StyledLabel::setFont);
    forms::color(d, "textColor", &StyledLabel::textColor, &StyledLabel::setTextColor);
    forms::enumeration(d, "textAlignment", &StyledLabel::textAlignment, &StyledLabel::setTextAlignment,
                       gfx::TextAlignment::Right);
    // Both keys take markup and ignore values that are not strings. Text given through
    // setAttributedText has no markup, so it reads back empty.
    for (const char* key : {"html", "attributedText"})
        d.addValue(
            key, [](const StyledLabel& label) { return fnd::Value(label.html()); },
            [](StyledLabel& label, const fnd::Value& value) {
                if (value.isString())
                    label.setHtml(value.stringValue());
            });
}

void StyledLabel::setText(std::string text) {
    m_text = std::move(text);
    setNeedsDisplay();
}

void StyledLabel::setAttributedText(gfx::AttributedString text) {
    m_attributedText = std::move(text);
    m_html.clear();
    // The kept layout describes the old text.
    m_placedText.reset();
    setNeedsDisplay();
}

// The markup is stored last because setAttributedText clears it. The label's font goes into the
// text here, so set the font first: a later setFont does not parse the markup again.
void StyledLabel::setHtml(std::string markup, const MarkupOptions& options) {
    setAttributedText(attributedTextFromMarkup(markup, m_font, options));
    m_html = std::move(markup);
}

// Called while the chain draws; linkAtPoint reads what is stored here.
void StyledLabel::didPlaceAttributedText(const gfx::AttributedTextLayout& layout, gfx::Point origin) const {
    m_placedText = layout;
    m_placedOrigin = origin;
}

std::optional<std::string> StyledLabel::linkAtPoint(gfx::Point point) {
    if (m_attributedText.empty())
        return std::nullopt;
    // Where the text lies depends on the whole style chain: lay it out as a drawing would.
    m_placedText.reset();
    // The drawing itself is thrown away. It is run so that the text style reports its layout
    // through didPlaceAttributedText.
    gfx::RecordingContext scratch(bounds().size);
    drawRect(scratch, bounds());
    // Still empty when the chain drew without placing the rich text.
    if (!m_placedText)
        return std::nullopt;
    // The layout counts from its own top left: with the text placed at (10, 4), a touch at (35,
    // 12) is looked up at (25, 8).
    return m_placedText->linkAtPoint({point.x - m_placedOrigin.x, point.y - m_placedOrigin.y});
}

void StyledLabel::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    // Touches that deliverLinkTap does not take go on to the base class.
    if (!deliverLinkTap(*this, touches, [this](gfx::Point point) { return linkAtPoint(point); }, m_delegate))
        StyledView::touchesEnded(touches, event);
}

void StyledLabel::setFont(const gfx::Font& font) {
    m_font = font;
    setNeedsDisplay();
}

void StyledLabel::setTextColor(const gfx::Color& color) {
    m_textColor = color;
    setNeedsDisplay();
}

void StyledLabel::setTextAlignment(gfx::TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void StyledLabel::setNumberOfLines(int lines) {
    // Negative counts are raised to 0.
    m_numberOfLines = std::max(0, lines);
    setNeedsDisplay();
}

void StyledLabel::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const Style* chain = style().get();
    withOwnText(chain, styleContext(), m_font, m_textColor, m_alignment, m_numberOfLines,
                [&](StyleContext& context) { drawChain(ctx, chain, context); });
}

gfx::Size StyledLabel::sizeThatFits(gfx::Size) const {
    const Style* chain = style().get();
    return withOwnText(chain, styleContext(), m_font, m_textColor, m_alignment, m_numberOfLines,
                       [&](StyleContext& context) { return chainSize(chain, context); });
}

// --- StyledButton ---

void StyledButton::describeClass(rt::ClassDescription<StyledButton>& d) {
    // These keys set the normal state only, which forState also answers for states without a value
    // of their own.
    d.addValue(
        "style", [](const StyledButton& b) { return fnd::Value(b.styleForState(ControlStateNormal)); },
        [](StyledButton& b, const fnd::Value& value) {
            // An object of another class, or none, casts to null and leaves the present style in
            // place.
            if (auto style = std::dynamic_pointer_cast<Style>(value.objectValue()))
                b.setStyleForState(std::move(style), ControlStateNormal);
        });
    d.addValue(
        "title", [](const StyledButton& b) { return fnd::Value(b.titleForState(ControlStateNormal)); },
        [](StyledButton& b, const fnd::Value& value) {
            if (auto title = value.asString())
                b.setTitleForState(*title, ControlStateNormal);
        });
    d.addValue(
        "image", [](const StyledButton& b) { return fnd::Value(b.imageForState(ControlStateNormal)); },
        [](StyledButton& b, const fnd::Value& value) {
            if (auto url = value.asString())
                b.setImageForState(*url, ControlStateNormal);
        });
    forms::font(d, "font", &StyledButton::font, &StyledButton::setFont);
}

// The state must match as a whole: with values for normal and selected, a button both selected and
// highlighted gets the normal one. A stored empty title or null style counts as found and hides
// the normal value. The pointer leads into the map, so use it before the map changes.
template <class V>
const V* StyledButton::forState(const std::map<unsigned, V>& values, unsigned state) {
    if (auto found = values.find(state); found != values.end())
        return &found->second;
    if (auto normal = values.find(ControlStateNormal); normal != values.end())
        return &normal->second;
    return nullptr;
}

void StyledButton::setStyleForState(Ref<Style> style, unsigned state) {
    m_styles[state] = std::move(style);
    setNeedsDisplay();
}

Ref<Style> StyledButton::styleForState(unsigned state) const {
    const Ref<Style>* style = forState(m_styles, state);
    return style ? *style : nullptr;
}

void StyledButton::setStylesWithSelector(const std::string& selector) {
    auto sheet = StyleSheet::globalStyleSheet();
    // States the sheet has no style for keep what they had, so an unknown selector changes
    // nothing.
    for (unsigned state : {unsigned(ControlStateNormal), unsigned(ControlStateHighlighted),
                           unsigned(ControlStateDisabled), unsigned(ControlStateSelected)})
        if (auto style = sheet->styleWithSelector(selector, state))
            setStyleForState(style, state);
}

void StyledButton::setTitleForState(std::string title, unsigned state) {
    m_titles[state] = std::move(title);
    setNeedsDisplay();
}

std::string StyledButton::titleForState(unsigned state) const {
    const std::string* title = forState(m_titles, state);
    return title ? *title : std::string();
}

void StyledButton::setImageForState(std::string url, unsigned state) {
    // Stored before the load starts, so the callback finds the entry even if it runs at once. The
    // old picture goes now and is not shown for the new address. An empty address stays as an
    // entry without a picture, which hides the normal state's picture.
    m_images[state] = {url, nullptr};
    setNeedsDisplay();
    if (url.empty())
        return;
    // The load may outlast the button, so the callback holds it weakly.
    Weak<View> weak = weak_from_this();
    // The address is compared on arrival because it may have changed meanwhile: if A is still
    // loading when B is set for the same state, A's picture finds B's address and is dropped. A
    // failed load leaves the entry without a picture.
    loadPicture(url, [weak, url, state](const gfx::ImageRef& picture, const fnd::Error*) {
        auto self = std::static_pointer_cast<StyledButton>(weak.lock());
        if (!self || !picture)
            return;
        // Kept here, not looked up in the cache at each drawing: the cache may let it go while it is on show.
        if (auto found = self->m_images.find(state); found != self->m_images.end() && found->second.url == url) {
            found->second.picture = picture;
            self->setNeedsDisplay();
        }
    });
}

std::string StyledButton::imageForState(unsigned state) const {
    const StatePicture* picture = forState(m_images, state);
    return picture ? picture->url : std::string();
}

void StyledButton::setFont(const gfx::Font& font) {
    m_font = font;
    setNeedsDisplay();
}

// A state whose own picture has not arrived gives null, not the normal state's picture.
gfx::ImageRef StyledButton::imageForStyle(const Style&) const {
    const StatePicture* picture = forState(m_images, state());
    return picture ? picture->picture : nullptr;
}

StyleContext StyledButton::styleContext() const {
    StyleContext context;
    context.frame = bounds();
    context.contentFrame = bounds();
    context.font = m_font;
    context.delegate = const_cast<StyledButton*>(this);
    return context;
}

void StyledButton::drawStyle(gfx::GraphicsContext& ctx, const Style* style, const StyleContext& context) const {
    // The context is passed on by value, so the caller's stays unchanged.
    withOwnText(style, context, m_font, gfx::Color::black(), gfx::TextAlignment::Center, 1,
                [&](StyleContext& own) { drawChain(ctx, style, own); });
}

void StyledButton::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    drawStyle(ctx, styleForState(state()).get(), styleContext());
}

gfx::Size StyledButton::sizeThatFits(gfx::Size) const {
    // The style of the present state is measured, so the size may differ from one state to
    // another.
    Ref<Style> style = styleForState(state());
    return withOwnText(style.get(), styleContext(), m_font, gfx::Color::black(), gfx::TextAlignment::Center, 1,
                       [&](StyleContext& context) { return chainSize(style.get(), context); });
}

void StyledButton::stateDidChange() {
    Control::stateDidChange();
    // Style and picture are chosen by state at drawing time, so a redraw is enough to show the new
    // state.
    setNeedsDisplay();
}

}  // namespace ui
