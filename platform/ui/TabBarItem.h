/*
 * Keeps what one tab shows as plain stored values. The setters only replace a member and tell
 * nobody, so a tab bar that already displays the item has to be refreshed by its owner.
 */
#pragma once
// An item of a tab bar: title, image, tag and badge value.

#include "platform/graphics/Image.h"
#include "platform/ui/Types.h"

#include <optional>
#include <string>

namespace ui {

class TabBarItem {
public:
    friend struct ui::Access;
    static Ref<TabBarItem> create(std::string title = {}, gfx::ImageRef image = nullptr, int tag = 0) {
        return makeRef<TabBarItem>(std::move(title), std::move(image), tag);
    }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const gfx::ImageRef& image() const { return m_image; }
    void setImage(gfx::ImageRef image) { m_image = std::move(image); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // None hides the badge.
    const std::optional<std::string>& badgeValue() const { return m_badgeValue; }
    // An empty string is still a value here; only std::nullopt is the state that hides the badge.
    void setBadgeValue(std::optional<std::string> value) { m_badgeValue = std::move(value); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Both pictures are replaced together, so passing null for one clears it rather than keeping
    // the earlier one. The plain image set by setImage is left untouched.
    void setFinishedSelectedImageWithFinishedUnselectedImage(gfx::ImageRef selected, gfx::ImageRef unselected) {
        m_selectedImage = std::move(selected);
        m_unselectedImage = std::move(unselected);
    }
    const gfx::ImageRef& finishedSelectedImage() const { return m_selectedImage; }
    const gfx::ImageRef& finishedUnselectedImage() const { return m_unselectedImage; }

protected:
    // The badge and the two finished pictures start unset and the item starts enabled, whatever is
    // passed here.
    TabBarItem(std::string title, gfx::ImageRef image, int tag)
        : m_title(std::move(title)), m_image(std::move(image)), m_tag(tag) {}

private:
    std::string m_title;
    gfx::ImageRef m_image;
    int m_tag = 0;
    std::optional<std::string> m_badgeValue;
    bool m_enabled = true;
    gfx::ImageRef m_selectedImage;
    gfx::ImageRef m_unselectedImage;
};

}  // namespace ui
