#pragma once
// The picture search's pictures: the camera overlay (alignment guide, tip arrow, bottom bar, shutter, album
// and history icons, back arrow), the bar and its buttons, the picture frame, the result row, the retry and
// upload-again buttons and the book page's menu icons; and the sandbox's book covers.

#include "tools/shellpictures/PictureKit.h"

#include <string>

namespace zm::tools {

void drawPictureSearchPictures(const std::string& root, const PictureWriter& picture);
void drawSandboxBookCovers(const std::string& folder, const PictureWriter& picture);

}  // namespace zm::tools
