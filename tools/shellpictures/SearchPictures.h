#pragma once
// The item lists' pictures (rows, mode bar, pull-down header, badges, sort bar, result card), drawn through
// the generator's picture writer.

#include "tools/shellpictures/LotteryPictures.h"

namespace zm::tools {

void drawSearchPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
