#pragma once
// The butterfly game's HUD pictures ("fv_*.png"): the welcome sign, the net, the tool bar and its buttons,
// the progress bar, the three reward placeholders and the two pages of the searching prompt.

#include "tools/shellpictures/PictureKit.h"

#include <string>

namespace zm::tools {

void drawFluvanePictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
