#pragma once
// The skinnable navigation bar: a bar background and the pictures of the back button and the other bar
// buttons, in three skins: the system look, the shopping look (the default) and the messaging look. The
// navigation controller puts the current pictures on the buttons of each screen it shows. Before system
// version 5 there is no bar-button appearance: the bar is black with the skin's tint and the buttons stay
// plain.

#include "platform/ui/NavigationBar.h"

namespace zm {

class ZMNavigationBar : public ui::NavigationBar {
public:
    friend struct ui::Access;
    static rt::Ref<ZMNavigationBar> create(gfx::Rect frame = {0, 0, 320, 44});
    std::string className() const override { return "ZMNavigationBar"; }

    void restoreToSystemDefault();
    void restoreToZumaroDefault();
    void restoreToQuillixDefault();
    // Only from system version 5 on.
    void setBackgroundImage(gfx::ImageRef image, ui::BarMetrics metrics) override;

    const gfx::ImageRef& theBackButtonBackgroundImage() const { return m_backButton; }
    void setTheBackButtonBackgroundImage(gfx::ImageRef image) { m_backButton = std::move(image); }
    const gfx::ImageRef& theBackButtonBackgroundHighlightedImage() const { return m_backButtonHighlighted; }
    void setTheBackButtonBackgroundHighlightedImage(gfx::ImageRef image) { m_backButtonHighlighted = std::move(image); }
    const gfx::ImageRef& theButtonBackgroundImage() const { return m_button; }
    void setTheButtonBackgroundImage(gfx::ImageRef image) { m_button = std::move(image); }
    const gfx::ImageRef& theButtonBackgroundHighlightedImage() const { return m_buttonHighlighted; }
    void setTheButtonBackgroundHighlightedImage(gfx::ImageRef image) { m_buttonHighlighted = std::move(image); }
    const gfx::ImageRef& theButtonBackgroundDisabledImage() const { return m_buttonDisabled; }
    void setTheButtonBackgroundDisabledImage(gfx::ImageRef image) { m_buttonDisabled = std::move(image); }

protected:
    explicit ZMNavigationBar(gfx::Rect frame) : ui::NavigationBar(frame) {}

private:
    struct Skin;
    void apply(const Skin& skin);

    gfx::ImageRef m_backButton;
    gfx::ImageRef m_backButtonHighlighted;
    gfx::ImageRef m_button;
    gfx::ImageRef m_buttonHighlighted;
    gfx::ImageRef m_buttonDisabled;
};

}  // namespace zm
