/*
 * Builds a styled label for one line of a navigation bar title; each call returns a new label with
 * no text, which the caller fills and places.
 */
#include "shopping/search/shop/ShopLook.h"

namespace zm::shoplook {

ui::Ref<ui::Label> titleLine(gfx::Rect frame, const gfx::Font& font) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(gfx::Color::white(1));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    label->setShadowColor(gfx::Color::white(0.63));
    label->setShadowOffset({0, -1});
    return label;
}

}  // namespace zm::shoplook
