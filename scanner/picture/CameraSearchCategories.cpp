/*
 * Fits pictures to a target by aspect fill and gives navigation bars and their buttons the picture
 * search's appearance. aspectFillDrawingRect does the arithmetic alone, and
 * imageByScalingAndCroppingForSize draws through its result, so the crop is simply what falls
 * outside the canvas. A bar can be dressed in two independent ways: a tagged background subview,
 * added and removed as a pair, or the bar's own background picture and tint, set and put back as a
 * pair. Neither pair undoes the other.
 */
#include "scanner/picture/CameraSearchCategories.h"

#include "shell/common/ImageCategories.h"

#include "platform/graphics/RasterContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace zm {

namespace {

constexpr const char* kNavBarPicture = "cameraSearchNavBar";

}  // namespace

// For a 400 x 300 picture and a 100 x 100 target the factors are 0.25 and 0.333; the larger gives
// a drawing about 133.3 x 100 at x = -16.7, so some 16.7 points are lost on the left and on the
// right.
gfx::Rect aspectFillDrawingRect(gfx::Size picture, gfx::Size target) {
    if (picture.width == target.width && picture.height == target.height)
        return {0, 0, target.width, target.height};
    // Must come before the divisions below, which would otherwise divide by zero.
    if (picture.width <= 0 || picture.height <= 0)
        return {};
    const double widthFactor = target.width / picture.width;
    const double heightFactor = target.height / picture.height;
    const double factor = std::max(widthFactor, heightFactor);
    gfx::Rect drawn{0, 0, picture.width * factor, picture.height * factor};
    // The axis with the smaller factor overflows, so its origin turns negative. Equal factors fit
    // exactly and leave the origin at 0, 0.
    if (widthFactor > heightFactor)
        drawn.origin.y = (target.height - drawn.height()) / 2;
    else if (widthFactor < heightFactor)
        drawn.origin.x = (target.width - drawn.width()) / 2;
    return drawn;
}

gfx::ImageRef imageByScalingAndCroppingForSize(const gfx::ImageRef& image, gfx::Size target, double screenScale) {
    if (!image || target.width < 1 || target.height < 1 || screenScale <= 0)
        return nullptr;
    const gfx::Rect drawn = aspectFillDrawingRect(image->size(), target);
    // The canvas has the target's size, not the drawing's, and this is what cuts off the overflow.
    auto rendered = gfx::renderImage(target, screenScale, false, [&](gfx::GraphicsContext& ctx) { ctx.drawImage(image, drawn); });
    return rendered ? *rendered : nullptr;
}

void setBackgroundImage(ui::NavigationBar& bar) {
    // The tag is the only record that the background was added, so a repeated call must find it
    // here or it would stack a second view.
    if (bar.viewWithTag(ui::NavigationBar::kBackgroundImageTag))
        return;
    auto background = ui::ImageView::createWithImage(imageWithName(kNavBarPicture));
    background->setTag(ui::NavigationBar::kBackgroundImageTag);
    background->setFrame({0, 0, bar.frame().width(), bar.frame().height()});
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    bar.addSubview(background);
    // The bar's items would be covered if the picture stayed in front, where it was just added.
    bar.sendSubviewToBack(background);
}

void removeBarBackgroundImage(ui::NavigationBar& bar) {
    if (auto background = bar.viewWithTag(ui::NavigationBar::kBackgroundImageTag))
        background->removeFromSuperview();
}

void showPictureSearchBarLook(ui::NavigationBar& bar) {
    bar.setBackgroundImage(imageWithName(kNavBarPicture), ui::BarMetrics::Default);
    bar.setTintColor(gfx::Color::black());
}

void restoreShoppingBarLook(ui::NavigationBar& bar) {
    bar.setBackgroundImage(nullptr, ui::BarMetrics::Default);
    bar.setTintColor(gfx::Color::rgb255(245, 138, 0));
}

ui::Ref<ui::BarButtonItem> pictureSearchBackItem(std::function<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({10, 10, 58, 32});
    button->setImage(imageWithName("cameraSearchNavigationBack.png"));
    button->setAccessibilityLabel("返回");
    // The closure takes over the action and lives with the button. The action must not be empty,
    // since calling an empty std::function throws.
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    return ui::BarButtonItem::createWithCustomView(button);
}

ui::Ref<ui::BarButtonItem> pictureSearchTitledItem(const std::string& title, std::function<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({278, 10, 61, 32});
    button->setTitle(title);
    button->titleLabel()->setFont(gfx::Font::systemFont(12));
    // A disabled button (the empty history's "清空") shows it.
    button->setTitleColor(gfx::Color::white(1, 0.4), ui::ControlStateDisabled);
    button->setBackgroundImage(imageWithName("cameraSearchBtnBack.png"));
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    return ui::BarButtonItem::createWithCustomView(button);
}

}  // namespace zm
