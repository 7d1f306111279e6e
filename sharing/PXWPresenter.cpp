/*
 * Presents one kit screen at a time on top of the application's own controllers and changes
 * screens through a single pending slot. With a screen already current, showViewController stores
 * the new one and dismisses the old. Dismissals started here report to viewWasDismissed, which
 * clears the current slot and, after a short delay, has showPendingView call showViewController
 * again. The callbacks look up the presenter through PXW::currentHelper() when they run.
 */
#include "sharing/PXWPresenter.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/MainLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sharing/PXW.h"

namespace zm::sharing {

namespace {

void applyKitStyles(ui::ViewController& controller) {
    controller.setModalPresentationStyle(static_cast<ui::ModalPresentationStyle>(PXW::modalPresentationStyle()));
    controller.setModalTransitionStyle(static_cast<ui::ModalTransitionStyle>(PXW::modalTransitionStyle()));
}

void applyKitBarStyle(ui::NavigationController& navigation) {
    navigation.navigationBar()->setBarStyle(static_cast<ui::BarStyle>(PXW::barStyle()));
}

// Prefers the key window, but only at level 0: an alert's window can be key, and a screen
// presented there would go away with it. Otherwise the first window at that level serves, and null
// means there is none.
rt::Ref<ui::Window> normalWindow() {
    auto& application = ui::Application::sharedApplication();
    auto key = application.keyWindow();
    if (key && key->windowLevel() == 0)
        return key;
    for (const auto& window : application.windows()) {
        if (window->windowLevel() == 0)
            return window;
    }
    return nullptr;
}

}  // namespace

// Without a usable window the controller set before is kept.
void PXWPresenter::findRootViewController() {
    if (auto window = normalWindow(); window && window->rootViewController())
        m_rootViewController = window->rootViewController();
}

// If the root presents A and A presents B, the result is B. The root is held weakly, so the result
// is null once it is gone.
rt::Ref<ui::ViewController> PXWPresenter::getTopViewController() const {
    auto top = m_rootViewController.lock();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void PXWPresenter::showViewController(const rt::Ref<ui::ViewController>& controller) {
    if (!controller)
        return;
    findRootViewController();
    auto top = getTopViewController();
    if (m_currentView) {
        // There is one slot, so a newer request replaces a waiting one.
        m_pendingView = controller;
        if (auto presenting = m_currentView->presentingViewController())
            presenting->dismissViewControllerAnimated(true, [] { PXW::currentHelper().viewWasDismissed(); });
        return;
    }
    if (!top)
        return;  // no usable window
    rt::Ref<ui::ViewController> presented;
    // A navigation controller cannot be pushed into another, so it is presented itself; other
    // controllers get a wrapper.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        applyKitStyles(*navigation);
        applyKitBarStyle(*navigation);
        presented = navigation;
    } else {
        auto wrapper = ui::NavigationController::createWithRootViewController(controller);
        applyKitStyles(*wrapper);
        if (fnd::Device::current().userInterfaceIdiom() == fnd::Device::Idiom::Pad) {
            // The close button ends at 500 + 24 = 524 of 540 points, leaving 16 on the right, and
            // has 10 points above and below it in the 44-point bar.
            auto bar = ui::View::create({0, 0, 540, 44});
            bar->setBackgroundColor(gfx::Color::white(229.0 / 255.0));
            auto close = ui::Button::create({500, 10, 24, 24});
            close->setBackgroundImage(gfx::Image::imageNamed("image_close"));
            close->addAction([](ui::Control&) { PXW::currentHelper().closeView(); }, ui::ControlEventTouchUpInside);
            bar->addSubview(close);
            wrapper->view()->addSubview(bar);
        } else {
            applyKitBarStyle(*wrapper);
        }
        presented = wrapper;
    }
    top->presentViewController(presented, true);
    m_currentView = presented;
    m_pendingView.reset();
}

// The flag turns further calls into no-ops until viewWasDismissed clears it. The local reference
// keeps the screen alive after the member is emptied. A screen that is no longer presented gets no
// dismissal callback, so the report is made directly.
void PXWPresenter::hideCurrentViewControllerAnimated(bool animated) {
    if (m_isDismissingView || !m_currentView)
        return;
    m_isDismissingView = true;
    auto current = std::move(m_currentView);
    m_currentView.reset();
    if (current->presentingViewController())
        current->dismissViewControllerAnimated(animated, [] { PXW::currentHelper().viewWasDismissed(); });
    else
        viewWasDismissed();
}

void PXWPresenter::closeView() {
    hideCurrentViewControllerAnimated(true);
}

void PXWPresenter::showPendingView() {
    // Emptied before showing, because showViewController may fill the slot again if another screen
    // has become current.
    if (auto pending = std::move(m_pendingView)) {
        m_pendingView.reset();
        showViewController(pending);
    }
}

void PXWPresenter::viewWasDismissed() {
    m_isDismissingView = false;
    m_currentView.reset();
    // A dismissal may be reported both by its callback and by the screen; the later delayed call
    // then finds the slot empty. Passing this as the owner lets reset() cancel the call.
    if (m_pendingView)
        fnd::MainLoop::main().postAfter(kPendingViewDelay, [] { PXW::currentHelper().showPendingView(); }, this);
}

void PXWPresenter::reset() {
    fnd::MainLoop::main().cancelDelayed(this);
    *this = PXWPresenter{};
}

}  // namespace zm::sharing
