#pragma once
// What the navigation bar and the bar buttons share: whether the system offers bar-button appearance
// (version 5 or later), and the skin pictures of the bundle made stretchable.

#include "platform/graphics/Image.h"

#include <string>

namespace zm {

bool hasBarButtonAppearance();
// The bundle picture at url ("bundle://...") stretchable with that left cap (top cap 0); none when
// missing. A cap of 0 leaves the picture as it is.
gfx::ImageRef skinPicture(const std::string& url, int leftCapWidth = 0);

// The bar-button pictures every skinned button uses.
inline constexpr const char* kBarButtonPicture = "bundle://bar_button_bg.png";
inline constexpr const char* kBarButtonHighlightedPicture = "bundle://bar_button_bg_highlighted.png";
inline constexpr const char* kBarButtonDisabledPicture = "bundle://bar_button_bg_disabled.png";
inline constexpr int kBarButtonCap = 5;

}  // namespace zm
