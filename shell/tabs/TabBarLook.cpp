/*
 * Gives the main tab bar its skin, slides a tab bar controller's bar out of or back into its view,
 * and recolours pictures through their alpha. The hidden state is stored nowhere: it is read from
 * the bar's frame on each call, so hiding and showing start from the actual layout. Tinting builds
 * a new picture and leaves the source as it was.
 */
#include "shell/tabs/TabBarLook.h"

#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace zm {

ui::Ref<ZMTabBar> ZMTabBar::create(gfx::Rect frame) { return ui::makeRef<ZMTabBar>(frame); }

ZMTabBar::ZMTabBar(gfx::Rect frame) : ui::TabBar(frame) { customInitialization(); }

void ZMTabBar::customInitialization() {
    setBackgroundImage(gfx::Image::imageNamed("tabbar_bg"));
    setTintColor(std::nullopt);
    setSelectedImageTintColor(gfx::Color::whiteColor());
    setSelectionIndicatorImage(nullptr);
}

bool isTabBarHidden(ui::TabBarController& controller) {
    const auto& view = controller.view();
    return controller.tabBar()->frame().origin.y >= view->bounds().size.height;
}

void setTabBarHidden(ui::TabBarController& controller, bool hidden, bool) {
    if (isTabBarHidden(controller) == hidden)
        return;
    const auto& view = controller.view();
    ui::Ref<ui::View> transition = controller.transitionView();
    // The new height is measured in the controller's view, so a transition view with another
    // parent is left alone, and the bar with it.
    if (!transition || transition->superview() != view)
        return;
    const double height = view->bounds().size.height;
    ui::Ref<ui::TabBar> bar = controller.tabBar();
    const double barHeight = bar->frame().size.height;
    // In a view 480 high with a bar of 49, hiding puts the bar at y 480 and makes the content 480
    // high; showing gives 431 for both.
    ui::Animation::animateWithDuration(kTabBarHidingDuration, [&] {
        gfx::Rect barFrame = bar->frame();
        barFrame.origin.y = hidden ? height : height - barHeight;
        bar->setFrame(barFrame);
        gfx::Rect content = transition->frame();
        content.size.height = hidden ? height : height - barHeight;
        transition->setFrame(content);
    });
}

gfx::ImageRef addMaskWithColor(const gfx::Image& image, const gfx::Color& color) {
    const auto& source = image.rgba();
    gfx::PixelBytes out(source.size());
    // Clamping comes before scaling so that a component outside 0 to 1 cannot wrap in the byte;
    // 0.5 becomes 128.
    const auto channel = [](double value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    const std::uint8_t r = channel(color.redComponent()), g = channel(color.greenComponent()),
                       b = channel(color.blueComponent());
    for (std::size_t i = 0; i + 3 < source.size(); i += 4) {
        out[i] = r;
        out[i + 1] = g;
        out[i + 2] = b;
        // Both alphas multiply: source alpha 128 stays 128 under an opaque colour and becomes 64
        // under one of alpha 0.5.
        out[i + 3] = channel(source[i + 3] / 255.0 * color.alpha());
    }
    return gfx::Image::create(image.pixelWidth(), image.pixelHeight(), std::move(out), image.scale());
}

}  // namespace zm
