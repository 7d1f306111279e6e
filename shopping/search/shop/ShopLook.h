#pragma once
// What the shop screens share of their look: the two-line title's labels (white, centred, with the
// bar's shadow).

#include "platform/ui/Label.h"

namespace zm::shoplook {

// A title line of the navigation bar: white, centred, flexible width, a shadow of white 0.63 one point up.
ui::Ref<ui::Label> titleLine(gfx::Rect frame, const gfx::Font& font);

}  // namespace zm::shoplook
