#pragma once
// The phone's screen: 320 x 480 points at scale 2, with a 20-point status bar on top.

#include "platform/graphics/Geometry.h"

namespace ui {

class Screen {
public:
    static gfx::Rect bounds() { return {0, 0, 320, 480}; }
    // The screen less the status bar (when shown).
    static gfx::Rect applicationFrame();
    static double scale() { return 2; }
    static constexpr double kStatusBarHeight = 20;
};

}  // namespace ui
