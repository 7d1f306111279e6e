#include "platform/ui/NavigationItem.h"

namespace ui {

void NavigationItem::setLeftBarButtonItem(const Ref<BarButtonItem>& item, bool) { m_left = item; }
void NavigationItem::setRightBarButtonItem(const Ref<BarButtonItem>& item, bool) { m_right = item; }
void NavigationItem::setHidesBackButton(bool hides, bool) { m_hidesBackButton = hides; }

}  // namespace ui
