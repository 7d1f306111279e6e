/*
 * Covers a screen with a progress overlay, opens the login over it and leads back from it. The
 * overlay is not stored here: adding tags it, and removing finds it by that tag in the navigation
 * controller's view, so a screen without a navigation controller gets none. popBack joins the
 * overlay's removal, the cancel hook and the pop, and the hook is one value shared by all screens.
 */
#include "shell/screens/ScreenHelpers.h"

#include "core/PlugInManager.h"
#include "platform/ui/NavigationController.h"
#include "shell/common/ActivityHUD.h"

namespace zm {

namespace {

// A function-local static exists from the first call on, so the hook can be set at any time, even
// during static initialisation; setting it again replaces the earlier one.
std::function<void()>& cancelAllRequestsHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void addProgressingView(ui::ViewController& screen) { addProgressingViewWithMessage(screen, kProgressingText); }

void addProgressingViewWithMessage(ui::ViewController& screen, const std::string& text) {
    auto* navigation = screen.navigationController();
    if (!navigation)
        return;
    const ui::Ref<ui::View>& host = navigation->view();
    if (!host)
        return;
    // The frame is that of the screen's view, although the host is the navigation controller's.
    auto overlay = HUDActivityView::create(screen.view()->frame());
    if (const auto& label = overlay->textLabel())
        label->setText(text);
    overlay->setTag(kProgressingViewTag);
    overlay->animateShowInView(host);
}

void removeProgressingView(ui::ViewController& screen) {
    auto* navigation = screen.navigationController();
    // Asking isViewLoaded first means view() is not called on a navigation controller whose view
    // does not exist yet.
    if (!navigation || !navigation->isViewLoaded())
        return;
    if (auto overlay = navigation->view()->viewWithTag(kProgressingViewTag))
        overlay->removeFromSuperview();
}

void requestStart(ui::ViewController& screen) { addProgressingViewWithMessage(screen, kProgressingText); }

void requestEnd(ui::ViewController& screen) { removeProgressingView(screen); }

void showLogin(const ui::Ref<ui::ViewController>& screen) {
    if (!screen)
        return;
    // The scheme must be registered before the lookup below, which finds the login class through
    // it.
    PlugInManager::registerPluginForScheme(kLoginControllerClass, kLoginScheme);
    const std::string route = std::string(kLoginScheme) + "://xxx?loginSuccessSelector=" + kLoginSuccessSelector +
                              "&loginCancelSelector=" + kLoginFailedSelector;
    auto login = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(route), screen);
    if (login)
        screen->presentViewController(login, true);
}

void handleHttpEngineShouldLogin(const ui::Ref<ui::ViewController>& screen) { showLogin(screen); }

void setCancelAllRequestsHook(std::function<void()> hook) { cancelAllRequestsHook() = std::move(hook); }

void popBack(ui::ViewController& screen) {
    // The pop can release the navigation controller's reference to the screen, so this one keeps
    // it alive until the function ends.
    auto protector = screen.self();
    removeProgressingView(screen);
    if (const auto& hook = cancelAllRequestsHook())
        hook();
    if (auto* navigation = screen.navigationController())
        navigation->popViewControllerAnimated(true);
}

void dismissBack(ui::ViewController& screen) { screen.dismissViewControllerAnimated(true); }

ui::Ref<ui::Label> getLabelWithTextColor(const gfx::Color& color, const gfx::Font& font, const gfx::Rect& frame) {
    auto label = ui::Label::create(frame);
    label->setTextColor(color);
    label->setFont(font);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace zm
