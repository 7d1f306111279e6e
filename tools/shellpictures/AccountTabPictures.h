#pragma once
// The account tab's pictures (the account page, its order overview, the favourites and the addresses),
// drawn through the generator's picture writer.

#include "tools/shellpictures/LotteryPictures.h"

#include <string>

namespace zm::tools {

void drawAccountTabPictures(const std::string& root, const PictureWriter& picture);
// The sandbox's pictures of the account page: the avatar its avatar service answers.
void drawSandboxAccountPictures(const std::string& folder, const PictureWriter& picture);

}  // namespace zm::tools
