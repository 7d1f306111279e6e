#include "platform/ui/NavigationBar.h"

namespace ui {

std::string NavigationBar::displayedText() const {
    auto top = topItem();
    return top ? top->title() : std::string();
}

void NavigationBar::setBackgroundImage(gfx::ImageRef image, BarMetrics metrics) {
    m_backgroundImages[static_cast<int>(metrics)] = std::move(image);
    setNeedsDisplay();
}

gfx::ImageRef NavigationBar::backgroundImage(BarMetrics metrics) const {
    auto it = m_backgroundImages.find(static_cast<int>(metrics));
    return it == m_backgroundImages.end() ? nullptr : it->second;
}

void NavigationBar::setItems(std::vector<Ref<NavigationItem>> items, bool) {
    m_items = std::move(items);
    setNeedsLayout();
}

void NavigationBar::pushNavigationItem(const Ref<NavigationItem>& item, bool) {
    if (item)
        m_items.push_back(item);
    setNeedsLayout();
}

Ref<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
    if (m_items.empty())
        return nullptr;
    auto top = m_items.back();
    m_items.pop_back();
    setNeedsLayout();
    return top;
}

std::string NavigationBar::backButtonTitle() const {
    auto back = backItem();
    auto top = topItem();
    if (!back || (top && (top->hidesBackButton() || top->leftBarButtonItem())))
        return {};
    if (back->backBarButtonItem())
        return back->backBarButtonItem()->title();
    return back->title().empty() ? "Back" : back->title();
}

}  // namespace ui
