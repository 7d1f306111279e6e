#pragma once
// What the picture search adds to pictures and navigation bars: aspect-fill scaling with a centred crop,
// the bar's own background picture (a subview the bar keeps at the back) and the bar's two looks: the
// picture search's dark one and the shopping screens' orange one.

#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"

#include <functional>
#include <string>

namespace zm {

// Where a picture of that size is drawn to fill the target: scaled by the larger of the two factors and
// centred along the axis that overflows; the picture's own rectangle when the sizes are equal.
gfx::Rect aspectFillDrawingRect(gfx::Size picture, gfx::Size target);
// The picture drawn that way into a target-sized picture of the scale (pixels per point); none for an
// empty picture or target.
gfx::ImageRef imageByScalingAndCroppingForSize(const gfx::ImageRef& image, gfx::Size target, double screenScale = 1.0);

// Adds the "cameraSearchNavBar" picture as the bar's background view (tag NavigationBar::kBackgroundImageTag,
// the bar's size, flexible, at the back) unless the bar already has one.
void setBackgroundImage(ui::NavigationBar& bar);
// Removes that background view when present.
void removeBarBackgroundImage(ui::NavigationBar& bar);

// The picture-search screens' bar: "cameraSearchNavBar" as the default metrics' background, black tint.
void showPictureSearchBarLook(ui::NavigationBar& bar);
// The shopping screens' bar: no background picture, tint (245, 138, 0).
void restoreShoppingBarLook(ui::NavigationBar& bar);

// The picture-search screens' bar items: the back arrow ("cameraSearchNavigationBack.png", 58 x 32) and a
// titled button (system font 12 on "cameraSearchBtnBack.png", 61 x 32). The action runs on touch-up.
ui::Ref<ui::BarButtonItem> pictureSearchBackItem(std::function<void()> action);
ui::Ref<ui::BarButtonItem> pictureSearchTitledItem(const std::string& title, std::function<void()> action);

}  // namespace zm
