#pragma once
// The page screens' pictures, drawn through the generator's picture writer.

#include "tools/shellpictures/LotteryPictures.h"
#include "tools/shellpictures/PictureKit.h"

#include <string>

namespace zm::tools {

void drawHomePictures(const std::string& root, const PictureWriter& picture);
// The home page's own views: the showcases' price badge.
void drawHomeViewPictures(const std::string& root, const PictureWriter& picture);
// The banner's last page on a tablet, inviting to the tablet edition (written as JPEG by the caller).
PictureDraw tabletEditionBanner();
// The sandbox's home banner pictures (pictures/banner_<n>.png of the fixtures folder).
void drawSandboxBannerPictures(const std::string& folder, const PictureWriter& picture);

}  // namespace zm::tools
