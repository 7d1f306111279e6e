/*
 * Lets a search bar's cancel button be styled per control state, whether or not the button exists
 * yet. Each setter first records its value in a table and then applies that table to the button,
 * if there is one. When the bar makes its button later, cancelButtonWillBeAdded applies the three
 * tables to it, so values set early are not lost. The background picture is a separate view behind
 * the bar's other subviews.
 */
#include "shell/navigation/ZMSearchBar.h"

#include "platform/ui/Button.h"

#include <charconv>

namespace zm {

namespace {

std::string stateKey(unsigned state) { return std::to_string(state); }

// Reverses stateKey: state 1 is kept as "1" and read back as 1.
unsigned stateOfKey(const std::string& key) {
    unsigned state = 0;
    std::from_chars(key.data(), key.data() + key.size(), state);
    return state;
}

// The setters share this one rule for their tables: a value replaces the state's entry and none
// erases it. Erasing a state without an entry does nothing.
template <class V>
void storeOrRemove(std::map<std::string, V>& table, std::optional<V> value, unsigned state) {
    if (value)
        table[stateKey(state)] = std::move(*value);
    else
        table.erase(stateKey(state));
}

}  // namespace

rt::Ref<ZMSearchBar> ZMSearchBar::create(gfx::Rect frame) {
    auto bar = ui::makeRef<ZMSearchBar>(frame);
    bar->setUp();
    return bar;
}

void ZMSearchBar::applyTitleColors(ui::Button& button) const {
    for (const auto& [key, color] : m_cancelButtonTitleColorStates)
        button.setTitleColor(color, stateOfKey(key));
}

void ZMSearchBar::applyTitleShadowColors(ui::Button& button) const {
    for (const auto& [key, color] : m_cancelButtonTitleShadowColorStates)
        button.setTitleShadowColor(color, stateOfKey(key));
}

void ZMSearchBar::applyBackgroundImages(ui::Button& button) const {
    for (const auto& [key, image] : m_cancelButtonBackgroundImageStates)
        button.setBackgroundImage(image, stateOfKey(key));
}

void ZMSearchBar::setCancelButtonTitleColorStates() {
    if (auto button = getCancelButton())
        applyTitleColors(*button);
}

void ZMSearchBar::setCancelButtonTitleShadowColorStates() {
    if (auto button = getCancelButton())
        applyTitleShadowColors(*button);
}

void ZMSearchBar::setCancelButtonBackgroundImageStates() {
    if (auto button = getCancelButton())
        applyBackgroundImages(*button);
}

void ZMSearchBar::setCancelButtonTitleColorForState(std::optional<gfx::Color> color, unsigned state) {
    storeOrRemove(m_cancelButtonTitleColorStates, std::move(color), state);
    setCancelButtonTitleColorStates();
}

void ZMSearchBar::setCancelButtonTitleShadowColorForState(std::optional<gfx::Color> color, unsigned state) {
    storeOrRemove(m_cancelButtonTitleShadowColorStates, std::move(color), state);
    setCancelButtonTitleShadowColorStates();
}

void ZMSearchBar::setCancelButtonBackgroundImageForState(gfx::ImageRef image, unsigned state) {
    // A null picture is turned into none, so the state's entry is removed instead of a null being
    // stored.
    storeOrRemove(m_cancelButtonBackgroundImageStates, image ? std::optional(std::move(image)) : std::nullopt, state);
    setCancelButtonBackgroundImageStates();
}

void ZMSearchBar::cancelButtonWillBeAdded(ui::Button& button) {
    applyTitleColors(button);
    applyTitleShadowColors(button);
    applyBackgroundImages(button);
}

void ZMSearchBar::setBackgroundImage(gfx::ImageRef image) {
    // The old view goes first; otherwise each call would leave one more picture view in the bar.
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = ui::ImageView::createWithImage(std::move(image));
    m_backgroundView->setFrame(bounds());
    m_backgroundView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Index 0 is behind the other subviews, so the picture does not cover the bar's controls.
    insertSubviewAtIndex(m_backgroundView, 0);
}

}  // namespace zm
