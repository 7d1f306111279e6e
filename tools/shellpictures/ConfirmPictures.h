#pragma once
// The order confirmation's pictures: the confirm button's faces, the fold arrows, the item placeholder,
// the phone-book button, the check-code row's refresh button and field, and the secure-pay tip.

#include "tools/shellpictures/PictureKit.h"

#include <string>

namespace zm::tools {

void drawConfirmPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
