#pragma once
// The bought-order screens' pictures: the pay and action buttons, the trace step marks and the rating stars.

#include "tools/shellpictures/LotteryPictures.h"

#include <string>

namespace zm::tools {

void drawOrderPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
