#pragma once
// The lottery screens' pictures, drawn through the generator's picture writer.

#include "tools/shellpictures/PictureKit.h"

#include <string>

namespace zm::tools {

void drawLotteryPictures(const std::string& root, const PictureWriter& picture);
// The number betting screen's and its views' pictures (LotteryBettingPictures.cpp).
void drawLotteryBettingPictures(const std::string& root, const PictureWriter& picture);
// The stake list's and the real-name form's pictures (LotteryPayingPictures.cpp).
void drawLotteryPayingPictures(const std::string& root, const PictureWriter& picture);
// The draw notices' and match results' pictures (LotteryNoticePictures.cpp).
void drawLotteryNoticePictures(const std::string& root, const PictureWriter& picture);
// The sports betting screens' pictures (LotterySportsPictures.cpp).
void drawLotterySportsPictures(const std::string& root, const PictureWriter& picture);
// The co-buy screens' pictures (LotteryCoBuyPictures.cpp).
void drawLotteryCoBuyPictures(const std::string& root, const PictureWriter& picture);

}  // namespace zm::tools
