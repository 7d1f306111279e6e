#pragma once
// The chat screens' pictures in the messaging bundle (bubbles, buttons, tips, the speaker boxes, the item
// card and the background), drawn through the generator's picture writer.

#include "tools/shellpictures/LotteryPictures.h"

#include <string>

namespace zm::tools {

// root: the resource folder; the pictures go to its Quillo.bundle.
void drawChatPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
