/*
 * Draws and measures a look as a linked chain of styles, each doing its own piece and then handing
 * on to the next. Drawing passes a StyleContext along with the frame, content frame, shape and
 * delegate; a style that changes these for its followers works on a copy and passes back only
 * whether content was drawn. Measuring walks the same chain through addToSize, adding up the room
 * needed. When a chain ends, the context's tail chain, if there is one, runs once. The
 * describeClass functions bind property names to the members.
 */
#include "platform/ui/Style.h"

#include "platform/graphics/AttributedTextLayout.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/PropertyForms.h"
#include "platform/ui/Styles.h"
#include "platform/ui/URLCache.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The reverse of insetting: 100 by 20 with 5 on each side gives 110 by 30.
gfx::Size grown(gfx::Size size, const gfx::EdgeInsets& e) {
    return {size.width + e.left + e.right, size.height + e.top + e.bottom};
}

// Insets go top, left, bottom, right, and the brace lists further down rely on that order.
gfx::EdgeInsets plus(const gfx::EdgeInsets& a, const gfx::EdgeInsets& b) {
    return {a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right};
}

// Fills or clips with the current shape of the context over its frame.
void addShapePath(gfx::GraphicsContext& ctx, const StyleContext& context, const gfx::Rect& rect) {
    ctx.beginPath();
    context.currentShape().addToPath(ctx, rect);
}

// Shared by the outer and the inner shadow, which only need members named color, offset and blur.
template <class T>
void describeShadow(rt::ClassDescription<T>& d) {
    forms::color(d, "color", &T::color, [](T& s, const gfx::Color& c) { s.color = c; });
    forms::size(d, "offset", &T::offset, [](T& s, gfx::Size o) { s.offset = o; });
    d.add("blur", &T::blur);
}

}  // namespace

// --- shapes ---

void Shape::addToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect) const { ctx.addRect(rect); }

Ref<RoundedRectangleShape> RoundedRectangleShape::withRadius(double radius) {
    auto shape = create();
    shape->radii = gfx::CornerRadii::all(radius);
    return shape;
}

void RoundedRectangleShape::describeClass(rt::ClassDescription<RoundedRectangleShape>& d) {
    // The accessors capture the member pointer by value, so they do not depend on this function's
    // locals. Negative radii become 0, and a value that is not a number leaves the corner
    // unchanged.
    auto corner = [&d](const char* name, double gfx::CornerRadii::*member) {
        d.addValue(
            name, [member](const RoundedRectangleShape& s) { return fnd::Value(s.radii.*member); },
            [member](RoundedRectangleShape& s, const fnd::Value& value) {
                if (auto r = value.asReal())
                    s.radii.*member = std::max(0.0, *r);
            });
    };
    corner("topLeft", &gfx::CornerRadii::topLeft);
    corner("topRight", &gfx::CornerRadii::topRight);
    corner("bottomRight", &gfx::CornerRadii::bottomRight);
    corner("bottomLeft", &gfx::CornerRadii::bottomLeft);
    // Writing sets all four corners, but reading gives the top left one, so it speaks for the
    // whole shape only while the corners are equal.
    d.addValue(
        "radius", [](const RoundedRectangleShape& s) { return fnd::Value(s.radii.topLeft); },
        [](RoundedRectangleShape& s, const fnd::Value& value) {
            if (auto r = value.asReal())
                s.radii = gfx::CornerRadii::all(std::max(0.0, *r));
        });
}

void RoundedRectangleShape::addToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect) const {
    // Caps each radius at half the shorter side, so that neighbouring corners cannot overlap: a
    // radius of 20 in a 100 by 30 frame is drawn as 15. The stored radii stay as they are, and the
    // outer max covers a negative size.
    const double limit = std::max(0.0, std::min(rect.size.width, rect.size.height) / 2);
    auto cut = [limit](double r) { return std::min(r, limit); };
    ctx.addRoundedRect(rect, {cut(radii.topLeft), cut(radii.topRight), cut(radii.bottomRight), cut(radii.bottomLeft)});
}

const Shape& StyleContext::currentShape() const {
    // One rectangle shared by all contexts without a shape; being static, it outlives the
    // reference returned.
    static const Ref<Shape> rectangle = Shape::create();
    return shape ? *shape : *rectangle;
}

// --- the chain ---

void Style::describeClass(rt::ClassDescription<Style>& d) {
    d.add("next", &Style::next, &Style::setNext);
}

// Appends at the very end of the chain, not right after this style, and returns the head so that
// calls can be strung together. The style given must not already be part of this chain: that would
// close a loop, and every walk along the chain would run forever.
Ref<Style> Style::then(Ref<Style> style) {
    Style* last = this;
    while (last->m_next)
        last = last->m_next.get();
    last->m_next = std::move(style);
    return std::static_pointer_cast<Style>(shared_from_this());
}

void Style::draw(gfx::GraphicsContext& ctx, StyleContext& context) const { drawNext(ctx, context); }

gfx::Size Style::addToSize(gfx::Size size, const StyleContext& context) const { return nextSize(size, context); }

// Styles call this to hand on. At the end of the chain the tail takes over, with the frame and
// shape that the last style left in the context.
void Style::drawNext(gfx::GraphicsContext& ctx, StyleContext& context) const {
    if (m_next) {
        m_next->draw(ctx, context);
    } else if (const Style* tail = context.tail) {
        // Cleared first, or the end of the tail's own chain would start the tail again without
        // end.
        context.tail = nullptr;
        tail->draw(ctx, context);
    }
}

gfx::Size Style::nextSize(gfx::Size size, const StyleContext& context) const {
    if (m_next)
        return m_next->addToSize(size, context);
    if (!context.tail)
        return size;
    // The context is const here, so the tail is cleared in a copy, for the same reason as when
    // drawing.
    StyleContext last = context;
    last.tail = nullptr;
    return context.tail->addToSize(size, last);
}

// --- shape, box, inset ---

Ref<ShapeStyle> ShapeStyle::withShape(Ref<Shape> shape) {
    auto style = create();
    style->shape = std::move(shape);
    return style;
}

void ShapeStyle::describeClass(rt::ClassDescription<ShapeStyle>& d) { d.add("shape", &ShapeStyle::shape); }

void ShapeStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    // The copy limits the shape to the styles that follow; the caller's context keeps its own. A
    // null shape means the plain rectangle.
    StyleContext inner = context;
    inner.shape = shape;
    drawNext(ctx, inner);
    // The one result that has to travel back up through the copy, so that the caller learns
    // whether something further down drew content.
    context.didDrawContent = inner.didDrawContent;
}

void BoxStyle::describeClass(rt::ClassDescription<BoxStyle>& d) {
    forms::insets(d, "margin", &BoxStyle::margin, [](BoxStyle& s, gfx::EdgeInsets e) { s.margin = e; });
    forms::insets(d, "padding", &BoxStyle::padding, [](BoxStyle& s, gfx::EdgeInsets e) { s.padding = e; });
    forms::size(d, "minSize", &BoxStyle::minSize, [](BoxStyle& s, gfx::Size z) { s.minSize = z; });
}

// The margin shrinks the frame, so later fills still cover the padding, while the content frame
// loses both. A 100 by 40 frame with a margin of 5 and padding of 10 all round gives a frame of 90
// by 30 and a content frame of 70 by 10.
void BoxStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    StyleContext inner = context;
    inner.frame = context.frame.inset(margin);
    inner.contentFrame = context.frame.inset(plus(margin, padding));
    drawNext(ctx, inner);
    context.didDrawContent = inner.didDrawContent;
}

gfx::Size BoxStyle::addToSize(gfx::Size size, const StyleContext& context) const {
    // The rest of the chain is measured before the minimum applies, so minSize bounds the total,
    // margin and later styles included. A size of 50 by 10 with a margin of 5 and padding of 10
    // comes to 80 by 40, and a minimum width of 100 then makes it 100 by 40.
    gfx::Size total = nextSize(grown(size, plus(margin, padding)), context);
    return {std::max(total.width, minSize.width), std::max(total.height, minSize.height)};
}

void InsetStyle::describeClass(rt::ClassDescription<InsetStyle>& d) {
    forms::insets(d, "inset", &InsetStyle::inset, [](InsetStyle& s, gfx::EdgeInsets e) { s.inset = e; });
}

// Moves only the frame that fills, borders and clips use; contentFrame stays, so text further down
// keeps its place.
void InsetStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    StyleContext inner = context;
    inner.frame = context.frame.inset(inset);
    drawNext(ctx, inner);
    context.didDrawContent = inner.didDrawContent;
}

gfx::Size InsetStyle::addToSize(gfx::Size size, const StyleContext& context) const {
    return nextSize(grown(size, inset), context);
}

// --- fills and borders ---

Ref<SolidFillStyle> SolidFillStyle::withColor(const gfx::Color& color) {
    auto style = create();
    style->color = color;
    return style;
}

void SolidFillStyle::describeClass(rt::ClassDescription<SolidFillStyle>& d) {
    forms::color(d, "color", &SolidFillStyle::color, [](SolidFillStyle& s, const gfx::Color& c) { s.color = c; });
}

// Fills before handing on, so the styles that follow paint on top. The saved state keeps the fill
// colour from reaching them.
void SolidFillStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    ctx.saveGState();
    addShapePath(ctx, context, context.frame);
    ctx.setFillColor(color);
    ctx.fillPath();
    ctx.restoreGState();
    drawNext(ctx, context);
}

void LinearGradientFillStyle::describeClass(rt::ClassDescription<LinearGradientFillStyle>& d) {
    forms::color(d, "color1", &LinearGradientFillStyle::color1,
                 [](LinearGradientFillStyle& s, const gfx::Color& c) { s.color1 = c; });
    forms::color(d, "color2", &LinearGradientFillStyle::color2,
                 [](LinearGradientFillStyle& s, const gfx::Color& c) { s.color2 = c; });
}

void LinearGradientFillStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    ctx.saveGState();
    addShapePath(ctx, context, context.frame);
    // The clip has to be undone before handing on, or it would also crop the styles that follow.
    ctx.clip();
    const gfx::Rect& f = context.frame;
    // Both points share the same x, so the colours run straight down, color1 at the top and color2
    // at the bottom.
    ctx.drawLinearGradient(gfx::Gradient{{color1, color2}, {}}, {f.minX(), f.minY()}, {f.minX(), f.maxY()});
    ctx.restoreGState();
    drawNext(ctx, context);
}

void SolidBorderStyle::describeClass(rt::ClassDescription<SolidBorderStyle>& d) {
    forms::color(d, "color", &SolidBorderStyle::color, [](SolidBorderStyle& s, const gfx::Color& c) { s.color = c; });
    d.add("width", &SolidBorderStyle::width);
}

void SolidBorderStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    if (width > 0) {
        ctx.saveGState();
        // The line's middle runs half its width inside the frame, so all of it shows.
        addShapePath(ctx, context, context.frame.inset(width / 2, width / 2));
        ctx.setStrokeColor(color);
        ctx.setLineWidth(width);
        ctx.strokePath();
        ctx.restoreGState();
    }
    // What follows starts inside the line: with a width of 2 the line's middle runs 1 inside the
    // frame and the next frame begins 2 inside. This also happens for later fills, which therefore
    // do not cover the border.
    StyleContext inner = context;
    inner.frame = context.frame.inset(width, width);
    drawNext(ctx, inner);
    context.didDrawContent = inner.didDrawContent;
}

void FourBorderStyle::describeClass(rt::ClassDescription<FourBorderStyle>& d) {
    auto edge = [&d](const char* name, std::optional<gfx::Color> FourBorderStyle::*member) {
        forms::color(
            d, name, [member](const FourBorderStyle& s) { return s.*member; },
            [member](FourBorderStyle& s, const gfx::Color& c) { s.*member = c; });
    };
    edge("top", &FourBorderStyle::top);
    edge("right", &FourBorderStyle::right);
    edge("bottom", &FourBorderStyle::bottom);
    edge("left", &FourBorderStyle::left);
    d.add("width", &FourBorderStyle::width);
}

// An edge without a colour gets no line and takes no room.
void FourBorderStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    const gfx::Rect& f = context.frame;
    // Lines are centred on their path, so each is moved inwards by half its width to stay in the
    // frame.
    const double h = width / 2;
    auto line = [&](const std::optional<gfx::Color>& color, gfx::Point from, gfx::Point to) {
        if (!color || width <= 0)
            return;
        ctx.saveGState();
        ctx.setStrokeColor(*color);
        ctx.setLineWidth(width);
        ctx.beginPath();
        ctx.moveTo(from);
        ctx.lineTo(to);
        ctx.strokePath();
        ctx.restoreGState();
    };
    // The order decides the corners: each line covers the end of the one before, and the left one,
    // drawn last, covers both corners on its side.
    line(top, {f.minX(), f.minY() + h}, {f.maxX(), f.minY() + h});
    line(right, {f.maxX() - h, f.minY()}, {f.maxX() - h, f.maxY()});
    line(bottom, {f.minX(), f.maxY() - h}, {f.maxX(), f.maxY() - h});
    line(left, {f.minX() + h, f.minY()}, {f.minX() + h, f.maxY()});
    StyleContext inner = context;
    inner.frame = f.inset({top ? width : 0, left ? width : 0, bottom ? width : 0, right ? width : 0});
    drawNext(ctx, inner);
    context.didDrawContent = inner.didDrawContent;
}

gfx::Size FourBorderStyle::addToSize(gfx::Size size, const StyleContext& context) const {
    // Counts the same edges as draw does, so the measured size matches the frame handed on there.
    return nextSize(grown(size, {top ? width : 0, left ? width : 0, bottom ? width : 0, right ? width : 0}), context);
}

// --- shadows ---

void ShadowStyle::describeClass(rt::ClassDescription<ShadowStyle>& d) { describeShadow(d); }

// The room the shadow needs beyond each edge, never below 0. A blur of 3 with an offset of 0 by 2
// needs 1 at the top, 5 at the bottom and 3 at either side.
gfx::EdgeInsets ShadowStyle::room() const {
    return {std::max(0.0, blur - offset.height), std::max(0.0, blur - offset.width),
            std::max(0.0, blur + offset.height), std::max(0.0, blur + offset.width)};
}

void ShadowStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    StyleContext inner = context;
    // Shrinks what follows so that its shadow still falls within the frame given.
    inner.frame = context.frame.inset(room());
    ctx.saveGState();
    ctx.setShadow(offset, blur, color);
    // The layer makes everything that follows cast one shadow as a whole; without it each fill,
    // line and text would cast its own onto those below. It must end before the state is restored,
    // while the shadow is still set.
    ctx.beginTransparencyLayer();
    drawNext(ctx, inner);
    ctx.endTransparencyLayer();
    ctx.restoreGState();
    context.didDrawContent = inner.didDrawContent;
}

gfx::Size ShadowStyle::addToSize(gfx::Size size, const StyleContext& context) const {
    return nextSize(grown(size, room()), context);
}

void InnerShadowStyle::describeClass(rt::ClassDescription<InnerShadowStyle>& d) { describeShadow(d); }

void InnerShadowStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    ctx.saveGState();
    addShapePath(ctx, context, context.frame);
    ctx.clip();
    // A thick outline just outside the shape casts its shadow over the shape's edge, inwards.
    const double spread = std::max(1.0, blur) + std::max(std::abs(offset.width), std::abs(offset.height));
    ctx.setShadow(offset, blur, color);
    ctx.setStrokeColor(color);
    ctx.setLineWidth(spread * 2);
    addShapePath(ctx, context, context.frame.inset(-spread, -spread));
    ctx.strokePath();
    ctx.restoreGState();
    drawNext(ctx, context);
}

// --- picture, blend, text, content ---

void ImageStyle::describeClass(rt::ClassDescription<ImageStyle>& d) {
    d.add("imageURL", &ImageStyle::imageURL);
    forms::image(d, "image", [](ImageStyle& s, gfx::ImageRef image) { s.image = std::move(image); });
    forms::image(d, "defaultImage", [](ImageStyle& s, gfx::ImageRef image) { s.defaultImage = std::move(image); });
    forms::enumeration(
        d, "contentMode", &ImageStyle::contentMode, [](ImageStyle& s, gfx::ContentMode m) { s.contentMode = m; },
        gfx::ContentMode::BottomRight);
    forms::size(d, "size", &ImageStyle::size, [](ImageStyle& s, gfx::Size z) { s.size = z; });
}

// The first source that yields a picture wins: the style's own, the cache, the delegate, then the
// default. The result is null when none has one, and callers must allow for that.
gfx::ImageRef ImageStyle::imageForContext(const StyleContext& context) const {
    if (image)
        return image;
    if (!imageURL.empty())
        if (auto cached = URLCache::shared()->imageForURL(imageURL))
            return cached;
    if (context.delegate)
        if (auto given = context.delegate->imageForStyle(*this))
            return given;
    return defaultImage;
}

void ImageStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    if (auto picture = imageForContext(context)) {
        ctx.saveGState();
        // Clipped to the shape in the frame but placed in the content frame, so rounded corners
        // cut the picture while padding moves it.
        addShapePath(ctx, context, context.frame);
        ctx.clip();
        ctx.drawImage(picture, context.contentFrame, contentMode);
        ctx.restoreGState();
    }
    drawNext(ctx, context);
}

gfx::Size ImageStyle::ownSize(const StyleContext& context) const {
    // Each side that is 0 or less is taken from the picture on its own, with no scaling to keep
    // proportions: a size of 40 by 0 with a picture of 100 by 60 gives 40 by 60.
    gfx::Size own = size;
    if (own.width <= 0 || own.height <= 0) {
        const auto picture = imageForContext(context);
        const gfx::Size natural = picture ? picture->size() : gfx::Size{};
        if (own.width <= 0)
            own.width = natural.width;
        if (own.height <= 0)
            own.height = natural.height;
    }
    return own;
}

gfx::Size ImageStyle::addToSize(gfx::Size given, const StyleContext& context) const {
    const gfx::Size own = ownSize(context);
    return nextSize({given.width + own.width, given.height + own.height}, context);
}

void PartStyle::describeClass(rt::ClassDescription<PartStyle>& d) {
    d.add("name", &PartStyle::name).add("style", &PartStyle::style);
}

// Looks along this chain only, not inside the styles that parts hold, and the first match wins.
// The result is null for a null chain, an unknown name or a part without a style. The pointer is
// not an owning one; the part keeps the style alive.
const Style* PartStyle::partNamed(const Style* chain, const std::string& name) {
    for (const Style* s = chain; s; s = s->next().get())
        if (auto part = dynamic_cast<const PartStyle*>(s); part && part->name == name)
            return part->style.get();
    return nullptr;
}

void BlendStyle::describeClass(rt::ClassDescription<BlendStyle>& d) {
    forms::enumeration(
        d, "blendMode", &BlendStyle::blendMode, [](BlendStyle& s, gfx::BlendMode m) { s.blendMode = m; },
        gfx::BlendMode::Clear);
}

void BlendStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    ctx.saveGState();
    ctx.setBlendMode(blendMode);
    // Handed on before the state is restored, unlike in the fills, because the blend mode is meant
    // for everything that follows.
    drawNext(ctx, context);
    ctx.restoreGState();
}

void TextStyle::describeClass(rt::ClassDescription<TextStyle>& d) {
    forms::font(d, "font", &TextStyle::font, [](TextStyle& s, const gfx::Font& f) { s.font = f; });
    forms::color(d, "color", &TextStyle::color, [](TextStyle& s, const gfx::Color& c) { s.color = c; });
    forms::color(d, "shadowColor", &TextStyle::shadowColor, [](TextStyle& s, const gfx::Color& c) { s.shadowColor = c; });
    forms::size(d, "shadowOffset", &TextStyle::shadowOffset, [](TextStyle& s, gfx::Size z) { s.shadowOffset = z; });
    forms::enumeration(
        d, "textAlignment", &TextStyle::textAlignment,
        [](TextStyle& s, gfx::TextAlignment a) { s.textAlignment = a; }, gfx::TextAlignment::Right);
    forms::enumeration(
        d, "verticalAlignment", &TextStyle::verticalAlignment,
        [](TextStyle& s, VerticalAlignment a) { s.verticalAlignment = a; }, VerticalAlignment::Bottom);
    forms::enumeration(
        d, "lineBreakMode", &TextStyle::lineBreakMode, [](TextStyle& s, gfx::LineBreakMode m) { s.lineBreakMode = m; },
        gfx::LineBreakMode::MiddleTruncation);
    d.add("numberOfLines", &TextStyle::numberOfLines);
    d.add("minimumFontSize", &TextStyle::minimumFontSize);
}

namespace {

// Treats empty rich text like none, so that both drawing and measuring fall back to the plain
// text.
const gfx::AttributedString* richText(const TextStyle& style, const StyleContext& context) {
    const gfx::AttributedString* text = context.delegate ? context.delegate->attributedTextForStyle(style) : nullptr;
    return text && !text->empty() ? text : nullptr;
}

// Used for drawing and measuring alike, so that both lay the text out with the same font, line
// limit and break mode; only the constraint differs.
gfx::AttributedTextLayout richLayout(const TextStyle& style, const gfx::AttributedString& text,
                                     const StyleContext& context, gfx::Size constraint) {
    gfx::TextLayoutOptions options;
    options.constraint = constraint;
    options.lineBreakMode = style.lineBreakMode;
    options.maxLines = style.numberOfLines;
    options.alignment = style.textAlignment;
    options.defaultFont = style.fontForContext(context);
    options.defaultColor = style.color;
    return gfx::AttributedTextLayout(text, options);
}

}  // namespace

void TextStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    if (const gfx::AttributedString* rich = richText(*this, context)) {
        const gfx::Rect& box = context.contentFrame;
        const auto layout = richLayout(*this, *rich, context, box.size);
        double y = box.minY();
        if (verticalAlignment == VerticalAlignment::Center)
            y += std::floor((box.size.height - layout.size().height) / 2);
        else if (verticalAlignment == VerticalAlignment::Bottom)
            y += box.size.height - layout.size().height;
        ctx.saveGState();
        if (shadowColor)
            ctx.setShadow(shadowOffset, 0, *shadowColor);
        layout.draw(ctx, {box.minX(), y});
        ctx.restoreGState();
        // The delegate cannot be null here, since the rich text came from it. It gets the same
        // layout and origin that were just drawn.
        context.delegate->didPlaceAttributedText(layout, {box.minX(), y});
        context.didDrawContent = true;
        drawNext(ctx, context);
        return;
    }
    const std::string text = context.delegate ? context.delegate->textForStyle(*this) : std::string();
    if (!text.empty()) {
        const gfx::Font f = fontForContext(context);
        const gfx::Rect& box = context.contentFrame;
        const gfx::Size textSize =
            gfx::sizeWithFontConstrainedToSize(text, f, {box.size.width, box.size.height}, lineBreakMode);
        double y = box.minY();
        if (verticalAlignment == VerticalAlignment::Center)
            y += std::floor((box.size.height - textSize.height) / 2);
        else if (verticalAlignment == VerticalAlignment::Bottom)
            y += box.size.height - textSize.height;
        // Takes the full width of the box, not the text's own, so that textAlignment has room to
        // work in.
        const gfx::Rect place{box.minX(), y, box.size.width, textSize.height};
        ctx.saveGState();
        if (shadowColor)
            ctx.setShadow(shadowOffset, 0, *shadowColor);
        ctx.setFillColor(color);
        ctx.drawText(text, place, f, lineBreakMode, textAlignment, numberOfLines);
        ctx.restoreGState();
        context.didDrawContent = true;
    }
    // Reached without any text too, so an empty label does not cut off the rest of the chain.
    drawNext(ctx, context);
}

gfx::Size TextStyle::addToSize(gfx::Size size, const StyleContext& context) const {
    if (const gfx::AttributedString* rich = richText(*this, context)) {
        // Text of several lines wraps in what the frame leaves beside the width gathered so far: a
        // frame of 300 with 20 already taken by padding leaves 280. The caller must therefore set
        // the context's frame width before measuring.
        const double width = numberOfLines == 1 ? 0 : context.frame.size.width - size.width;
        const gfx::Size textSize = richLayout(*this, *rich, context, {width, 0}).size();
        return nextSize({size.width + textSize.width, size.height + textSize.height}, context);
    }
    const std::string text = context.delegate ? context.delegate->textForStyle(*this) : std::string();
    gfx::Size textSize;
    if (!text.empty()) {
        const gfx::Font f = fontForContext(context);
        textSize = numberOfLines == 1 ? gfx::sizeWithFont(text, f)
                                      : gfx::sizeWithFontForWidth(text, f, context.frame.size.width - size.width,
                                                                  gfx::LineBreakMode::WordWrap);
        // Cuts the wrapped height to the line limit, rounded up: two lines of 18.4 allow 37. A
        // limit of 0 skips this and keeps the full height.
        if (numberOfLines > 1)
            textSize.height = std::min(textSize.height, std::ceil(f.lineHeight() * numberOfLines));
    }
    return nextSize({size.width + textSize.width, size.height + textSize.height}, context);
}

// The delegate draws at this point in the chain, over the styles before and under those after. The
// flag is set whenever there is a delegate, whatever it draws.
void ContentStyle::draw(gfx::GraphicsContext& ctx, StyleContext& context) const {
    if (context.delegate) {
        context.delegate->drawContentForStyle(ctx, context);
        context.didDrawContent = true;
    }
    drawNext(ctx, context);
}

}  // namespace ui
