#pragma once
// Colours from a 0xRRGGBB number (bits above the low three bytes are ignored; the same reading as
// colorWithHex) and from 0-255 parts.

#include "platform/graphics/Color.h"
#include "shell/common/FirstInAlert.h"

#include <cstdint>

namespace zm {

inline gfx::Color colorFromRGB(std::int64_t rgb, double alpha = 1) { return colorWithHex(rgb, alpha); }

inline gfx::Color colorWithRed(double red, double green, double blue, double alpha) {
    return gfx::Color::rgba(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

}  // namespace zm
