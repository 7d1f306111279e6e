#pragma once
// What the home page's product slots share: the picture styles of their buttons (the picture fitted inside
// a size, optionally inside a shape, and a half-black shade in the pressed states) and the item web page a
// tapped slot opens.

#include "platform/graphics/Geometry.h"
#include "platform/ui/Style.h"

#include <string>

namespace zm {

enum class PressedShade {
    OverPicture,  // only over the picture's own pixels
    OverShape,    // over the whole shape
};

// The style of a product button in a state; no shape draws the picture alone.
ui::Ref<ui::Style> productPictureStyle(unsigned state, gfx::Size size, ui::Ref<ui::Shape> shape, PressedShade shade);

// Opens the item's page on the item web host (setting "home.itemWebHost") through the router; the id is
// percent-escaped.
void openItemWebPage(const std::string& itemId);

}  // namespace zm
