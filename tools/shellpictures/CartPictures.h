#pragma once
// The cart screens' pictures, drawn through the generator's picture writer.

#include "tools/shellpictures/LotteryPictures.h"

#include <string>

namespace zm::tools {

void drawCartPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
