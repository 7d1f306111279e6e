/*
 * Keeps what an item shows and passes each change on to the bar that holds it. The setters store
 * the value before they call changed(), so itemDidChange sees the new state; nothing is compared,
 * so setting an equal value notifies the bar too.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/NavigationBar.h"

namespace ui {

void NavigationItem::changed() {
    // An item without a living bar just keeps its values.
    if (auto bar = m_bar.lock())
        bar->itemDidChange(*this);
}

void NavigationItem::setTitle(std::string title) {
    m_title = std::move(title);
    changed();
}

void NavigationItem::setTitleView(const Ref<View>& view) {
    m_titleView = view;
    changed();
}

void NavigationItem::setPrompt(std::string prompt) {
    m_prompt = std::move(prompt);
    changed();
}

void NavigationItem::setLeftBarButtonItem(const Ref<BarButtonItem>& item, bool) {
    m_left = item;
    changed();
}

void NavigationItem::setRightBarButtonItem(const Ref<BarButtonItem>& item, bool) {
    m_right = item;
    changed();
}

void NavigationItem::setBackBarButtonItem(const Ref<BarButtonItem>& item) {
    m_back = item;
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    m_hidesBackButton = hides;
    changed();
}

}  // namespace ui
