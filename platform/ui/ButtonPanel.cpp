/*
 * Keeps one shared dimmed window for alerts and action sheets, and builds the layout and text
 * views they put in it. Adding a panel creates the window if needed and unhides it; removing the
 * last panel hides it again but keeps it for the next. The layout helper shortens an overlong
 * text's frame, and the label builder then turns a text taller than its frame into a scrolling
 * one.
 */
#include "platform/ui/ButtonPanel.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// Returned by reference, so that creating and resetting the window act on the one stored pointer.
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

// A panel that is not directly in this window is left alone, so a repeated removal does nothing.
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
        // Walks a copy of the list, because removing a view changes the window's own subviews.
        for (const auto& view : std::vector<Ref<View>>(window->subviews()))
            view->removeFromSuperview();
        window.reset();
    }
}

// Each panel class has its own list of visible panels, so each must be dropped separately.
void dropShownPanels() {
    AlertView::dropShown();
    ActionSheet::dropShown();
}

PanelButton::PanelButton(std::string title, PanelButtonKind kind, gfx::Rect frame)
    : Control(frame), m_title(std::move(title)), m_kind(kind) {}

Ref<PanelButton> PanelButton::create(std::string title, PanelButtonKind kind, gfx::Rect frame) {
    return makeRef<PanelButton>(std::move(title), kind, frame);
}

double fitPanelLayout(PanelLayout& layout, gfx::Rect PanelLayout::*text, double maxHeight) {
    gfx::Rect& scrolled = layout.*text;
    // The text can give up no more than its own height. With height 500, maxHeight 400 and a text
    // of 150, the text shrinks to 50 and 100 is returned; with a text of 60, only 60 goes and the
    // panel stays 440 high.
    const double excess = std::min(layout.height - maxHeight, scrolled.height());
    if (excess <= 0)
        return 0;
    // Taken before the text shrinks, since the other text's position is compared with the old
    // lower edge.
    const double below = scrolled.maxY();
    scrolled.size.height -= excess;
    for (gfx::Rect* other : {&layout.title, &layout.message})
        if (other != &scrolled && other->minY() >= below)
            other->origin.y -= excess;
    for (auto& button : layout.buttons)
        button.origin.y -= excess;
    layout.height -= excess;
    return excess;
}

Ref<View> makePanelLabel(const PanelText& text) {
    if (text.fullHeight > text.frame.height()) {
        auto scroller = ScrollView::create(text.frame);
        scroller->setBackgroundColor(gfx::Color::clear());
        scroller->setContentSize({text.frame.width(), text.fullHeight});
        scroller->setShowsHorizontalScrollIndicator(false);
        scroller->setClipsToBounds(true);
        PanelText whole = text;
        whole.frame = {0, 0, text.frame.width(), text.fullHeight};
        // Zero ends the recursion: the inner call sees no overflow and builds a plain label at
        // full height.
        whole.fullHeight = 0;
        scroller->addSubview(makePanelLabel(whole));
        return scroller;
    }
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
