/*
 * Builds bar items from a title, image, system item or custom view, and carries out what a bar
 * asks of them later. The factories fill in a new item and leave its other fields at their
 * defaults. Enabling is passed on to the button a bar has registered, while a tap comes back
 * through sendAction(), which checks the same enabled flag before running the action.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Control.h"

namespace ui {

Ref<BarButtonItem> BarButtonItem::createWithTitle(std::string title, BarButtonItemStyle style) {
    auto item = makeRef<BarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    return item;
}

Ref<BarButtonItem> BarButtonItem::createWithImage(gfx::ImageRef image, BarButtonItemStyle style) {
    auto item = makeRef<BarButtonItem>();
    item->m_image = std::move(image);
    item->m_style = style;
    return item;
}

Ref<BarButtonItem> BarButtonItem::createWithSystemItem(BarButtonSystemItem system) {
    auto item = makeRef<BarButtonItem>();
    item->initWithSystemItem(system);
    return item;
}

void BarButtonItem::initWithSystemItem(BarButtonSystemItem system) {
    m_systemItem = system;
    // Only the Done item gets the Done style; others, spaces included, become Bordered.
    m_style = system == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered;
}

Ref<BarButtonItem> BarButtonItem::createWithCustomView(const Ref<View>& view) {
    auto item = makeRef<BarButtonItem>();
    item->m_customView = view;
    return item;
}

void BarButtonItem::setBackgroundImage(gfx::ImageRef image, unsigned controlState, BarMetrics metrics) {
    m_backgroundImages[{controlState, static_cast<int>(metrics)}] = std::move(image);
}

gfx::ImageRef BarButtonItem::backgroundImage(unsigned controlState, BarMetrics metrics) const {
    auto it = m_backgroundImages.find({controlState, static_cast<int>(metrics)});
    // The state and metrics must match exactly: a picture set for the normal state is not returned
    // for another one.
    return it == m_backgroundImages.end() ? nullptr : it->second;
}

void BarButtonItem::setBackButtonBackgroundImage(gfx::ImageRef image, unsigned controlState, BarMetrics metrics) {
    m_backButtonBackgroundImages[{controlState, static_cast<int>(metrics)}] = std::move(image);
}

gfx::ImageRef BarButtonItem::backButtonBackgroundImage(unsigned controlState, BarMetrics metrics) const {
    auto it = m_backButtonBackgroundImages.find({controlState, static_cast<int>(metrics)});
    return it == m_backButtonBackgroundImages.end() ? nullptr : it->second;
}

void BarButtonItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    // The flag is stored first, so it holds even when no button exists or the button has been
    // destroyed.
    if (auto button = m_shownButton.lock())
        button->setEnabled(enabled);
}

void BarButtonItem::sendAction() {
    if (!m_enabled || isSpace())
        return;
    // Keeps the item alive while its action runs, since the handler may release the last reference
    // to it. Unlike shared_from_this(), this gives null instead of throwing when no Ref owns the
    // item.
    auto protector = weak_from_this().lock();
    m_actions.send(~0u, *this);
}

}  // namespace ui
