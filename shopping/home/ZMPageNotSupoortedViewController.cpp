/*
 * Builds the block that asks for a newer application, and a screen that shows nothing else. A tap
 * on the button runs the callback given to makeNotSupportedView, which for this screen ends in
 * openAppUpdatePage.
 */
#include "shopping/home/ZMPageNotSupoortedViewController.h"

#include "shopping/home/ZMPageUtil.h"

#include "core/SystemHelper.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLCache.h"

namespace zm {

// The button calls onUpdate without testing it, so pass a callable: an empty std::function throws
// when called.
ui::Ref<ZMErrorView> makeNotSupportedView(std::function<void()> onUpdate) {
    return ZMErrorView::create(ZMPageUtil::bundlePicture("bundle://page_not_supported_sign.png"), kPageNotSupportedTitle, kPageNotSupportedSubtitle,
                               ZMPageUtil::bundlePicture("bundle://go_to_app_store_button.png"),
                               ZMPageUtil::bundlePicture("bundle://go_to_app_store_button_highlighted.png"),
                               [onUpdate = std::move(onUpdate)](ui::Control&) { onUpdate(); });
}

void openAppUpdatePage() { ui::Application::sharedApplication().openURL(SystemHelper::appUpdateURL()); }

void ZMPageNotSupoortedViewController::loadView() {
    auto root = ui::View::create({{0, 0}, ui::Screen::applicationFrame().size});
    root->setBackgroundColor(gfx::Color::white(249.0 / 255));
    root->setOpaque(true);
    // The callback lives in the screen's own view tree. A strong reference would form a cycle and
    // keep the screen alive.
    auto weak = rt::Weak<ZMPageNotSupoortedViewController>(selfAs<ZMPageNotSupoortedViewController>(this));
    auto block = makeNotSupportedView([weak] {
        if (auto screen = weak.lock())
            screen->goToUpdateApp();
    });
    block->setFrame(root->bounds());
    block->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(block);
    setView(root);
}

}  // namespace zm
