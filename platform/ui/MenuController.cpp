#include "platform/ui/MenuController.h"

#include "platform/foundation/NotificationCenter.h"

namespace ui {

MenuController& MenuController::sharedMenuController() {
    static MenuController instance;
    return instance;
}

void MenuController::setMenuVisible(bool visible, bool) {
    if (visible == m_visible)
        return;
    if (visible)
        fnd::NotificationCenter::defaultCenter().postNotificationName(kMenuControllerWillShowMenuNotification, this);
    m_visible = visible;
    if (!visible)
        fnd::NotificationCenter::defaultCenter().postNotificationName(kMenuControllerDidHideMenuNotification, this);
}

void MenuController::setTargetRectInView(const gfx::Rect& rect, const Ref<View>& view) {
    m_targetRect = rect;
    m_targetView = view;
}

bool MenuController::tapMenuItem(const std::string& title) {
    if (!m_visible)
        return false;
    for (const MenuItem& item : m_items) {
        if (item.title != title)
            continue;
        auto action = item.action;
        setMenuVisible(false);
        if (action)
            action();
        return true;
    }
    return false;
}

void MenuController::resetForTesting() {
    m_visible = false;
    m_targetRect = {};
    m_targetView.reset();
    m_items.clear();
}

}  // namespace ui
