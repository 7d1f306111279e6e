#pragma once
// The edit menu: items with titles and actions, a target rectangle in a view, shown or hidden. While
// shown it is a window of its own above the application's and the keyboard's: a dark bar of the items'
// buttons above the target (below it when there is no room above), pointing at it.

#include "platform/ui/View.h"

#include <functional>

namespace ui {

class Window;

// Above the keyboard, below alerts.
inline constexpr double kMenuWindowLevel = 15;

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
    // The menu's window while it is shown (none when hidden).
    Ref<Window> window() const { return m_visible ? m_window : nullptr; }
    void resetForTesting();

private:
    void showWindow();
    bool m_visible = false;
    Ref<Window> m_window;
    gfx::Rect m_targetRect;
    Weak<View> m_targetView;
    std::vector<MenuItem> m_items;
};

}  // namespace ui
