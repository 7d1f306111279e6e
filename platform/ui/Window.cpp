#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace ui {

Window::Window(gfx::Rect frame) : View(frame) { setHidden(true); }

Window::~Window() {
    if (m_rootViewController)
        m_rootViewController->setWindowRoot(nullptr);
}

Ref<Window> Window::create(gfx::Rect frame) {
    auto window = makeRef<Window>(frame);
    Application::sharedApplication().addWindow(window);
    return window;
}

Ref<Window> Window::create() { return create(Screen::bounds()); }

void Window::setRootViewController(const Ref<ViewController>& controller) {
    if (controller == m_rootViewController)
        return;
    const bool visible = !isHidden();
    if (m_rootViewController) {
        auto old = m_rootViewController;
        if (visible)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (visible)
            old->endAppearanceTransition();
        old->setWindowRoot(nullptr);
    }
    m_rootViewController = controller;
    if (!controller)
        return;
    controller->setWindowRoot(this);
    if (visible)
        controller->beginAppearanceTransition(true, false);
    controller->view()->setFrame(convertRectFromView(Screen::applicationFrame(), nullptr));
    addSubview(controller->view());
    if (visible)
        controller->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    if (!isHidden())
        return;
    if (m_rootViewController)
        m_rootViewController->beginAppearanceTransition(true, false);
    setHidden(false);
    if (m_rootViewController)
        m_rootViewController->endAppearanceTransition();
}

void Window::makeKeyWindow() {
    Application::sharedApplication().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

void Window::sendShake() {
    Event event{EventType::Motion, EventSubtype::MotionShake, {}};
    Ref<View> target = firstResponderView();
    Responder* responder = target ? static_cast<Responder*>(target.get()) : this;
    auto protector = shared_from_this();
    responder->motionBegan(EventSubtype::MotionShake, event);
    responder->motionEnded(EventSubtype::MotionShake, event);
}

Responder* Window::nextResponder() const { return &Application::sharedApplication(); }

bool Window::handFirstResponderTo(const Ref<View>& view) {
    if (auto previous = firstResponderView()) {
        Keyboard::setHandingOver(true);
        const bool resigned = previous->resignFirstResponder();
        Keyboard::setHandingOver(false);
        if (!resigned)
            return false;
    }
    m_firstResponder = view;
    return true;
}

void Window::viewWillLeave(View* view) {
    Ref<View> first = m_firstResponder.lock();
    if (first && first->isDescendantOfView(view))
        first->resignFirstResponder();
}

}  // namespace ui
