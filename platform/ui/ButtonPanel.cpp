#include "platform/ui/ButtonPanel.h"

#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

Ref<Window>& panelWindowSlot() {
    static Ref<Window> window;
    return window;
}

}  // namespace

Ref<Window> PanelWindow::window() {
    Ref<Window>& window = panelWindowSlot();
    if (!window) {
        window = Window::create(Screen::bounds());
        window->setWindowLevel(kPanelWindowLevel);
        window->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    }
    // Listed again after the application forgot its windows (tests start over).
    Application::sharedApplication().addWindow(window);
    return window;
}

Ref<Window> PanelWindow::shownWindow() {
    const Ref<Window>& window = panelWindowSlot();
    return window && !window->isHidden() ? window : nullptr;
}

void PanelWindow::add(const Ref<View>& panel) {
    auto shown = window();
    shown->addSubview(panel);
    shown->setHidden(false);
}

void PanelWindow::remove(View& panel) {
    const Ref<Window>& window = panelWindowSlot();
    if (!window || panel.superview().get() != window.get())
        return;
    panel.removeFromSuperview();
    if (window->subviews().empty())
        window->setHidden(true);
}

void PanelWindow::resetForTesting() {
    if (Ref<Window>& window = panelWindowSlot()) {
        for (const auto& view : std::vector<Ref<View>>(window->subviews()))
            view->removeFromSuperview();
        window.reset();
    }
}

PanelButton::PanelButton(std::string title, PanelButtonKind kind, gfx::Rect frame)
    : Control(frame), m_title(std::move(title)), m_kind(kind) {}

Ref<PanelButton> PanelButton::create(std::string title, PanelButtonKind kind, gfx::Rect frame) {
    return makeRef<PanelButton>(std::move(title), kind, frame);
}

Ref<View> makePanelLabel(const PanelText& text) {
    auto label = Label::create(text.frame);
    label->setText(text.text);
    label->setFont(text.font);
    label->setTextColor(text.color);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    return label;
}

}  // namespace ui
