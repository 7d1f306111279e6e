#pragma once
// What the flight screens share of their look: pictures of the bundle, the lists' blue and orange, the
// white-titled badge buttons and the thin grey line under a row.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <string>

namespace zm::triplook {

// A picture of the application bundle ("bundle://" through the URL cache, at the screen's scale); none
// when missing.
gfx::ImageRef picture(const std::string& name);
// The picture stretched with that left cap and no top cap; none when missing.
gfx::ImageRef stretchedPicture(const std::string& name, int leftCap);
gfx::Color blue();
// The grey of that 0-255 level.
gfx::Color grey(int level);
gfx::Color orange();
// A custom button with the picture stretched (left cap 10) and a white 12-point title.
ui::Ref<ui::Button> badge(const gfx::Rect& frame, const std::string& picture, const std::string& title);
// A label on a clear background.
ui::Ref<ui::Label> label(const gfx::Rect& frame, const gfx::Font& font, const gfx::Color& color);
// The 0.5-point grey 0.8 line at the bottom of a row of that height.
ui::Ref<ui::View> bottomLine(double rowHeight, double width);
// The width of a price text in the bold 18-point font, the reference of the discount's place.
double priceWidth(const std::string& price);

}  // namespace zm::triplook
