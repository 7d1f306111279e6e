#pragma once
// The lottery screens' pictures, drawn through the generator's picture writer.

#include "platform/graphics/GraphicsContext.h"

#include <functional>
#include <string>

namespace zm::tools {

using PictureDraw = std::function<void(gfx::GraphicsContext&, double w, double h)>;
// Writes the picture drawn at w x h points to the path.
using PictureWriter = std::function<void(const std::string& path, double w, double h, const PictureDraw& draw)>;

void drawLotteryPictures(const std::string& root, const PictureWriter& picture);
// The number betting screen's and its views' pictures (LotteryBettingPictures.cpp).
void drawLotteryBettingPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
