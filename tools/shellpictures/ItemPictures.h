#pragma once
// The item page's pictures (bar icons, the large and small buttons, the choice buttons, the presence icon,
// the pull arrow and the default cover), drawn through the generator's picture writer.

#include "tools/shellpictures/LotteryPictures.h"

namespace zm::tools {

void drawItemPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
