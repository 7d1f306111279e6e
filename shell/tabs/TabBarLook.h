#pragma once
// The look of the main tab bar and small tab-bar helpers: the skinned bar, hiding and showing a tab bar
// controller's bar, and tinting a picture through its own alpha.

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TabBarController.h"

namespace zm {

// The main tab bar: the bundle's "tabbar_bg" as background, no tint, white selected pictures and no
// selection indicator, so only the item pictures show the selection.
class ZMTabBar : public ui::TabBar {
public:
    friend struct ui::Access;
    static ui::Ref<ZMTabBar> create(gfx::Rect frame = {0, 0, 320, 49});
    std::string className() const override { return "ZMTabBar"; }
    // The bar's item buttons in item order.
    std::vector<ui::Ref<ui::Control>> tabBarButtons() const { return buttons(); }

protected:
    explicit ZMTabBar(gfx::Rect frame);

private:
    void customInitialization();
};

// The bar's top edge lies at or below the bottom of the controller's view.
bool isTabBarHidden(ui::TabBarController& controller);
// Moves the bar below the view (or back) and lets the transition view take the height, inside one
// animation of 0.3 s whatever `animated` says. Nothing when the bar is already so, or when the view
// holds no transition view.
void setTabBarHidden(ui::TabBarController& controller, bool hidden, bool animated = false);
inline constexpr double kTabBarHidingDuration = 0.3;

// A picture of the same size, transparent except where the picture is opaque, which takes the colour
// (the picture's alpha used as mask).
gfx::ImageRef addMaskWithColor(const gfx::Image& image, const gfx::Color& color);

}  // namespace zm
