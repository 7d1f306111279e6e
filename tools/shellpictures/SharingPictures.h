#pragma once
// The sharing kit's pictures: the services' icons (named by their sharer ids), the account list's add
// sign and the composer's selection mark.

#include "tools/shellpictures/PictureKit.h"

#include <string>

namespace zm::tools {

void drawSharingPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
