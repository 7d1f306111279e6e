/*
 * Makes the small pieces of look that the cart screens share, keeping no state between calls. A
 * label or line is returned without a parent, so the caller has to add it to a view.
 */
#include "shopping/checkout/cart/CartLook.h"

#include "shell/common/ImageCategories.h"

#include "platform/graphics/TextMetrics.h"

namespace zm::cartlook {

gfx::ImageRef picture(const std::string& name) { return imageWithName(name); }

ui::Ref<ui::Label> label(const gfx::Rect& frame, const gfx::Font& font, const gfx::Color& color,
                         ui::TextAlignment alignment) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(std::nullopt);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

ui::Ref<ui::View> bottomLine(const ui::View& row, const gfx::Color& color) {
    const gfx::Rect b = row.bounds();
    // In a row 44 high the line starts at y 43.
    auto line = ui::View::create({0, b.height() - 1, b.width(), 1});
    line->setBackgroundColor(color);
    line->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    return line;
}

gfx::Font promotionFont() { return gfx::Font::boldSystemFont(12); }

// Exactly 300 points still counts as fitting; only more is wide.
bool isWidePromotionText(const std::string& text) { return gfx::widthOfText(text, promotionFont()) > 300; }

}  // namespace zm::cartlook
