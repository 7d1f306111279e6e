#pragma once
// The edit menu: items with titles and actions, a target rectangle in a view, shown or hidden.

#include "platform/ui/View.h"

#include <functional>

namespace ui {

inline constexpr const char* kMenuControllerWillShowMenuNotification = "UIMenuControllerWillShowMenuNotification";
inline constexpr const char* kMenuControllerDidHideMenuNotification = "UIMenuControllerDidHideMenuNotification";

struct MenuItem {
    std::string title;
    std::function<void()> action;
};

class MenuController {
public:
    static MenuController& sharedMenuController();

    bool isMenuVisible() const { return m_visible; }
    void setMenuVisible(bool visible, bool animated = false);
    void setTargetRectInView(const gfx::Rect& rect, const Ref<View>& view);
    const gfx::Rect& targetRect() const { return m_targetRect; }
    Ref<View> targetView() const { return m_targetView.lock(); }
    const std::vector<MenuItem>& menuItems() const { return m_items; }
    void setMenuItems(std::vector<MenuItem> items) { m_items = std::move(items); }
    // A person taps the item with this title: its action runs and the menu hides; false when none.
    bool tapMenuItem(const std::string& title);
    void resetForTesting();

private:
    bool m_visible = false;
    gfx::Rect m_targetRect;
    Weak<View> m_targetView;
    std::vector<MenuItem> m_items;
};

}  // namespace ui
