/*
 * Measures and draws a button whose picture and title both come from the style of its current
 * state. Measuring, placing and drawing each look that style up afresh and pass it to imagePart,
 * so a state change needs no cached measures cleared. Drawing runs the whole style chain first, in
 * a content frame reduced by the picture's room, and then paints the picture over the result.
 */
#include "shopping/home/ZMLauncherButton.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Styles.h"

namespace zm {

namespace {
constexpr const char* kImagePart = "image";
}

void ZMLauncherButton::describeClass(rt::ClassDescription<ZMLauncherButton>& d) {
    d.add("isVertical", &ZMLauncherButton::isVertical, &ZMLauncherButton::setVertical);
}

void ZMLauncherButton::setVertical(bool vertical) {
    // Only a redraw is requested here; sizeThatFits reflects the new direction when it is next
    // called.
    m_vertical = vertical;
    setNeedsDisplay();
}

// The returned pointers are borrowed from the style, so the caller must hold its style reference
// while using them. Without an image style the picture size stays empty, yet box margins still
// count.
ZMLauncherButton::ImagePart ZMLauncherButton::imagePart(const ui::Style& style) const {
    ImagePart part;
    part.chain = ui::PartStyle::partNamed(&style, kImagePart);
    if (!part.chain)
        return part;
    part.image = part.chain->firstOfType<ui::ImageStyle>();
    if (part.image)
        part.pictureSize = part.image->ownSize(styleContext());
    if (const auto* box = part.chain->firstOfType<ui::BoxStyle>())
        part.margin = box->margin;
    return part;
}

gfx::Size ZMLauncherButton::sizeThatFits(gfx::Size offered) const {
    const auto style = styleForState(state());
    if (!style)
        return offered;
    if (!m_vertical)
        return style->addToSize({}, styleContext());
    const ImagePart part = imagePart(*style);
    gfx::Size size{part.margin.left + part.pictureSize.width + part.margin.right,
                   part.margin.top + part.pictureSize.height + part.margin.bottom};
    // The title adds height only and never widens the button: margins of 4 above and below, a
    // picture 60 high and a title 17 high give 85.
    if (const auto& title = style->next())
        size.height += title->addToSize({}, styleContext()).height;
    return size;
}

gfx::Rect ZMLauncherButton::rectForImage() const {
    const auto style = styleForState(state());
    if (!style)
        return {};
    const ImagePart part = imagePart(*style);
    if (!part.image)
        return {};
    const auto picture = part.image->imageForContext(styleContext());
    if (!picture)
        return {};
    const gfx::Rect box{part.margin.left, part.margin.top, part.pictureSize.width, part.pictureSize.height};
    return gfx::rectForContentMode(part.image->contentMode, picture->size(), box);
}

void ZMLauncherButton::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const auto style = styleForState(state());
    if (!style)
        return;
    const ImagePart part = imagePart(*style);
    ui::StyleContext context = styleContext();
    // A reference, so the changes below reach drawStyle through context; its frame stays whole.
    gfx::Rect& content = context.contentFrame;
    if (part.chain && m_vertical) {
        const double taken = part.pictureSize.height + part.margin.top + part.margin.bottom;
        content.origin.y += taken;
        content.size.height -= taken;
    } else if (part.chain) {
        const double taken = part.pictureSize.width + part.margin.right;
        content.origin.x += taken;
        content.size.width -= taken;
    }
    drawStyle(ctx, style.get(), context);
    if (!part.image)
        return;
    // The picture alone in its place: without the button's shape and the title.
    ui::StyleContext picture = styleContext();
    picture.frame = m_vertical ? rectForImage()
                               : gfx::Rect{part.margin.left, part.margin.top, part.pictureSize.width, part.pictureSize.height};
    picture.contentFrame = picture.frame;
    picture.shape = nullptr;
    part.image->draw(ctx, picture);
}

}  // namespace zm
