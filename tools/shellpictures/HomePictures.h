#pragma once
// The page screens' pictures, drawn through the generator's picture writer.

#include "tools/shellpictures/LotteryPictures.h"

#include <string>

namespace zm::tools {

void drawHomePictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
