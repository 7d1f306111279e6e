#pragma once
// The toolbar of the paged item browsers (stroll around, the seller's products): black, 49 high, back and
// forward arrows between flexible spaces, both off until the pages turn them on. While its screen shows, it
// lies over the bottom of the tab bar controller's view, fading in and out. Main thread only.

#include "platform/ui/Toolbar.h"

#include <functional>

namespace ui {
class ViewController;
}

namespace zm {

class PageTurnToolbar : public ui::Toolbar {
public:
    friend struct ui::Access;
    static constexpr double kHeight = 49;
    static constexpr double kFadeDuration = 0.3;
    // Hidden (alpha 0) until its screen appears; the arrows run back and forward.
    static ui::Ref<PageTurnToolbar> create(double width, std::function<void()> back, std::function<void()> forward);
    std::string className() const override { return "PageTurnToolbar"; }

    const ui::Ref<ui::BarButtonItem>& backButton() const { return m_backButton; }
    const ui::Ref<ui::BarButtonItem>& forwardButton() const { return m_forwardButton; }

    // Over the bottom of the screen's tab bar controller's view, fading in, until the screen has disappeared;
    // nothing outside a tab bar controller.
    void screenWillAppear(ui::ViewController& screen);
    void screenWillDisappear();

protected:
    explicit PageTurnToolbar(double width);

private:
    ui::Ref<ui::BarButtonItem> m_backButton;
    ui::Ref<ui::BarButtonItem> m_forwardButton;
};

}  // namespace zm
