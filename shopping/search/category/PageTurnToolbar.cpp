/*
 * Builds a two-arrow bar and fades it in and out with the screen that owns it. The bar starts
 * transparent and its arrows disabled; the screen passes in the arrow actions, calls
 * screenWillAppear and screenWillDisappear from its own appearance methods, and enables the arrows
 * itself.
 */
#include "shopping/search/category/PageTurnToolbar.h"

#include "shell/common/ImageCategories.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

namespace zm {
namespace {

// The item handed to the handler is dropped, so the callers' actions need no parameter.
ui::Ref<ui::BarButtonItem> arrow(const char* picture, std::function<void()> action) {
    auto button = ui::BarButtonItem::createWithImage(imageWithName(picture), ui::BarButtonItemStyle::Plain);
    button->setAction([action = std::move(action)](ui::BarButtonItem&) { action(); });
    button->setEnabled(false);
    return button;
}

}  // namespace

ui::Ref<PageTurnToolbar> PageTurnToolbar::create(double width, std::function<void()> back, std::function<void()> forward) {
    auto toolbar = ui::makeRef<PageTurnToolbar>(width);
    toolbar->m_backButton = arrow("leftArrow", std::move(back));
    toolbar->m_forwardButton = arrow("rightArrow", std::move(forward));
    const auto space = [] { return ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FlexibleSpace); };
    toolbar->setItems({space(), toolbar->m_backButton, space(), toolbar->m_forwardButton, space()});
    return toolbar;
}

PageTurnToolbar::PageTurnToolbar(double width) : ui::Toolbar({0, 0, width, kHeight}) {
    setBarStyle(ui::BarStyle::Black);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    setAlpha(0);
}

void PageTurnToolbar::screenWillAppear(ui::ViewController& screen) {
    auto* tabs = screen.tabBarController();
    if (!tabs)
        return;
    // Measured anew at each appearance, so the bar follows the current size: in a view 480 high it
    // starts at 431.
    const gfx::Rect area = tabs->view()->bounds();
    setFrame({0, area.size.height - kHeight, area.size.width, kHeight});
    // One of the screen's overlays: it leaves the tab bar controller's view once the screen has disappeared.
    (void)screen.showOverlay(shared_from_this(), *tabs->view());
    ui::Animation::animateWithDuration(kFadeDuration, [bar = shared_from_this()] { bar->setAlpha(1); });
}

void PageTurnToolbar::screenWillDisappear() {
    // Only fades the bar; taking it out of the view is left to showOverlay. The animation block
    // holds a reference to the bar.
    ui::Animation::animateWithDuration(kFadeDuration, [bar = shared_from_this()] { bar->setAlpha(0); });
}

}  // namespace zm
