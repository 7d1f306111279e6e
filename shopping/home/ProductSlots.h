#pragma once
// What the home page's product slots share: their buttons, the picture styles of those (the picture fitted
// inside a size, optionally inside a shape, and a half-black shade in the pressed states) and the item web
// page a tapped slot opens.

#include "platform/graphics/Geometry.h"
#include "platform/ui/Style.h"
#include "platform/ui/StyledViews.h"

#include <cstddef>
#include <string>

namespace zm {

enum class PressedShade {
    OverPicture,  // only over the picture's own pixels
    OverShape,    // over the whole shape
};

// The style of a product button in a state; no shape draws the picture alone.
ui::Ref<ui::Style> productPictureStyle(unsigned state, gfx::Size size, ui::Ref<ui::Shape> shape, PressedShade shade);

// The style of a slot of a three-product strip (the seller showcase, the new-products strip) in a state: the
// picture shaded over its own pixels when pressed; the last slot's bottom-right corner is rounded with 4.
ui::Ref<ui::Style> stripSlotStyle(unsigned state, gfx::Size size, bool lastSlot);

// A product slot's button at frame, styled by styleForState(state) for the normal and highlighted states; a
// tap calls owner->onClickProductButton(slot) while the owner lives.
template <class Owner, class StyleForState>
ui::Ref<ui::StyledButton> makeProductButton(gfx::Rect frame, StyleForState styleForState, const ui::Ref<Owner>& owner,
                                            std::size_t slot) {
    auto button = ui::StyledButton::create(frame);
    for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted})
        button->setStyleForState(styleForState(state), state);
    button->addAction([weak = ui::Weak<Owner>(owner), slot](ui::Control&) {
        if (auto target = weak.lock())
            target->onClickProductButton(slot);
    }, ui::ControlEventTouchUpInside);
    return button;
}

// Opens the item's page on the item web host (setting "home.itemWebHost") through the router; the id is
// percent-escaped.
void openItemWebPage(const std::string& itemId);

}  // namespace zm
