#pragma once
// The top-up and rewards screens' pictures: the top-up tabs' icons, the slot machine's pull handle and
// roller, the twelve medals with the empty slot, and the medal slots' backgrounds.

#include "tools/shellpictures/PictureKit.h"

#include <string>

namespace zm::tools {

void drawPromotionPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
