#pragma once
// The group-buy channel's pictures: the card's banners and timer plates by sale state, its title and
// bottom plates and join button, the row's background and state badges, the picture mode's background and
// shadow, the category strip, the empty-category sign, the mode switch's icons, the city arrow, the tip's
// arrow and the share icon.

#include "tools/shellpictures/PictureKit.h"

#include <string>

namespace zm::tools {

void drawGroupBuyPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
