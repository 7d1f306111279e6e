#include "core/CameraStartPrompt.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

namespace zm {

bool CameraStartPrompt::deferStart(ui::View& over, const gfx::Rect& area, std::function<void()> start,
                                   const ui::Ref<ui::View>& below) {
    if (!*m_held)
        return false;
    if (m_button)
        m_button->removeFromSuperview();
    m_button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_button->setFrame(area);
    m_button->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_button->setBackgroundColor(gfx::Color::white(0, 0.6));
    m_button->setTitle(kTitle);
    m_button->setTitleColor(gfx::Color::whiteColor());
    m_button->titleLabel()->setFont(gfx::Font::boldSystemFont(20));
    // Below the middle, where the screens keep their aiming frame and its signs.
    m_button->setTitleEdgeInsets({area.height() / 2, 0, 0, 0});
    // The prompt's own tap: the screen may be gone by then, start holds it weakly.
    m_button->addAction(
        [held = m_held, start = std::move(start)](ui::Control& prompt) {
            *held = false;
            prompt.removeFromSuperview();
            start();
        },
        ui::ControlEventTouchUpInside);
    if (below && below->superview().get() == &over)
        over.insertSubviewBelowSubview(m_button, below);
    else
        over.addSubview(m_button);
    return true;
}

}  // namespace zm
