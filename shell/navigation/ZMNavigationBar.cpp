/*
 * Keeps the look of a navigation bar as data: the shopping and messaging restore methods each hand
 * a fixed Skin to apply, which loads its pictures into the bar and the button fields. The
 * navigation controller reads those fields when it dresses a screen, so a change of skin reaches
 * existing buttons only at the next dressing. Without bar-button appearance, apply sets only the
 * bar style and tint.
 */
#include "shell/navigation/ZMNavigationBar.h"

#include "shell/navigation/BarSkin.h"

namespace zm {

struct ZMNavigationBar::Skin {
    const char* bar;
    const char* back;
    const char* backHighlighted;
    // Goes to skinPicture for both back pictures; the other buttons share kBarButtonCap.
    int backCap;
    const char* button;
    const char* buttonHighlighted;
    const char* buttonDisabled;
    gfx::Color olderTint;  // before system version 5
};

rt::Ref<ZMNavigationBar> ZMNavigationBar::create(gfx::Rect frame) {
    auto bar = ui::makeRef<ZMNavigationBar>(frame);
    bar->restoreToZumaroDefault();
    return bar;
}

void ZMNavigationBar::restoreToSystemDefault() {
    setBackgroundImage(nullptr, ui::BarMetrics::Default);
    m_backButton = nullptr;
    m_backButtonHighlighted = nullptr;
    m_button = nullptr;
    m_buttonHighlighted = nullptr;
}

void ZMNavigationBar::restoreToZumaroDefault() {
    // Built once, on the first call, and only read by apply.
    static const Skin shopping{"bundle://navigationbar_bg.png",
                               "bundle://back_bar_button_bg.png",
                               "bundle://back_bar_button_bg_highlighted.png",
                               10,
                               kBarButtonPicture,
                               kBarButtonHighlightedPicture,
                               kBarButtonDisabledPicture,
                               gfx::Color::rgb255(245, 138, 0)};
    apply(shopping);
}

void ZMNavigationBar::restoreToQuillixDefault() {
    static const Skin messaging{"bundle://quillix_navigationbar_bg.png",
                                "bundle://quillix_back_bar_button_bg.png",
                                "bundle://quillix_back_bar_button_bg_highlighted.png",
                                15,
                                "bundle://quillix_bar_button_bg.png",
                                "bundle://quillix_bar_button_bg_highlighted.png",
                                "bundle://quillix_bar_button_bg_disabled.png",
                                gfx::Color::rgb255(83, 86, 101)};
    apply(messaging);
}

void ZMNavigationBar::apply(const Skin& skin) {
    // The picture fields stay as they were on this path; the navigation controller makes the same
    // check before it reads them.
    if (!hasBarButtonAppearance()) {
        setBarStyle(ui::BarStyle::Black);
        setTintColor(skin.olderTint);
        return;
    }
    setBackgroundImage(skinPicture(skin.bar), ui::BarMetrics::Default);
    m_backButton = skinPicture(skin.back, skin.backCap);
    m_backButtonHighlighted = skinPicture(skin.backHighlighted, skin.backCap);
    m_button = skinPicture(skin.button, kBarButtonCap);
    m_buttonHighlighted = skinPicture(skin.buttonHighlighted, kBarButtonCap);
    m_buttonDisabled = skinPicture(skin.buttonDisabled, kBarButtonCap);
}

// The check sits in the override so that outside callers and the restore methods are both covered;
// without the appearance the picture is dropped.
void ZMNavigationBar::setBackgroundImage(gfx::ImageRef image, ui::BarMetrics metrics) {
    if (hasBarButtonAppearance())
        ui::NavigationBar::setBackgroundImage(std::move(image), metrics);
}

}  // namespace zm
