/*
 * Keeps a window's root controller, first responder and orientation in step with what is on
 * screen. Replacing the root, or showing a hidden window, brackets the change with the
 * controller's appearance calls. A device turn asks the root controller first, then resizes window
 * and root view inside one animation whose end reports did-rotate. Touches pass through
 * touchWillBegin, which may close the edit menu and then lets the touched view's window decide
 * whether typing ends. Several paths call out to controllers or responders that may change or
 * release the window, so they hold a reference to it.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

// Quarter turns from portrait, clockwise.
int quarterTurns(InterfaceOrientation o) {
    switch (o) {
    case InterfaceOrientation::Portrait: return 0;
    case InterfaceOrientation::LandscapeLeft: return 1;
    case InterfaceOrientation::PortraitUpsideDown: return 2;
    case InterfaceOrientation::LandscapeRight: return 3;
    }
    return 0;
}

}  // namespace

// A window starts hidden, so a root controller set before makeKeyAndVisible gets its appearance
// calls there and not in setRootViewController.
Window::Window(gfx::Rect frame) : View(frame), m_orientation(InterfaceOrientation::Portrait) { setHidden(true); }

// The controller is shared and may outlive the window, so its pointer back to the window is
// cleared here.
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
    // Read once, so each begin of an appearance transition below has its matching end.
    const bool visible = !isHidden();
    if (m_rootViewController) {
        auto old = m_rootViewController;
        if (visible)
            old->beginAppearanceTransition(false, false);
        // Asking isViewLoaded first avoids loading a view merely to remove it.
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
    // The frame is set before the view joins the window, so it enters the tree already at its
    // final size.
    layoutRootViewController();
    addSubview(controller->view());
    if (visible)
        controller->endAppearanceTransition();
}

void Window::layoutRootViewController() {
    if (!m_rootViewController)
        return;
    const gfx::Rect frame = convertRectFromView(Screen::applicationFrame(), nullptr);
    m_rootViewController->view()->setFrame(frame);
    // What the root presents covers the same room and follows the status bar too (a camera that hides it
    // fills the screen), also while it is covered by what it presents in turn.
    for (auto shown = m_rootViewController->presentedViewController(); shown; shown = shown->presentedViewController())
        if (shown->isViewLoaded())
            shown->view()->setFrame(frame);
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    // A window already visible only becomes key; its controller must not hear a second appearance.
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
    // A motion handler may drop the last outside reference to the window; target does the same for
    // the view between the two calls.
    auto protector = shared_from_this();
    responder->motionBegan(EventSubtype::MotionShake, event);
    responder->motionEnded(EventSubtype::MotionShake, event);
}

bool Window::deviceOrientationDidChange(InterfaceOrientation orientation) {
    if (!m_rootViewController || orientation == m_orientation)
        return false;
    auto protector = shared_from_this();
    if (!m_rootViewController->shouldAutorotateToInterfaceOrientation(orientation))
        return false;
    // One list taken before any callback, so the same controllers hear will-rotate and
    // will-animate even if a handler changes the hierarchy.
    const auto controllers = m_rootViewController->rotatingControllers();
    const InterfaceOrientation old = m_orientation;
    // Adding 4 keeps the remainder from going negative: LandscapeRight to Portrait is (0 - 3 + 4)
    // % 4 = 1. LandscapeLeft to LandscapeRight gives 2, a half turn, which takes twice the
    // duration.
    const int turns = (quarterTurns(orientation) - quarterTurns(old) + 4) % 4;
    const double duration = kRotationDuration * (turns == 2 ? 2 : 1);
    for (const auto& c : controllers)
        c->willRotateToInterfaceOrientation(orientation, duration);
    m_orientation = orientation;

    // Weak references, so a pending animation does not keep controllers alive; those gone by its
    // end are skipped.
    std::vector<Weak<ViewController>> told(controllers.begin(), controllers.end());
    Animation::beginAnimations("Window.rotate");
    Animation::setAnimationDuration(duration);
    Animation::setAnimationDidStop([told, old](const std::string&, bool) {
        for (const auto& weak : told)
            if (auto c = weak.lock())
                c->didRotateFromInterfaceOrientation(old);
    });
    // A half turn keeps the size; only portrait to landscape or back swaps it, as 320 x 480 to 480
    // x 320 with the origin unchanged.
    if (isLandscape(old) != isLandscape(orientation)) {
        const gfx::Rect f = frame();
        setFrame({f.origin, {f.height(), f.width()}});
    }
    // Tested again because a will-rotate handler may have removed the root.
    if (m_rootViewController) {
        const double top = Application::sharedApplication().isStatusBarHidden() ? 0 : Screen::kStatusBarHeight;
        m_rootViewController->view()->setFrame({0, top, bounds().width(), bounds().height() - top});
    }
    // Called before the commit, so view changes the controllers make here join the rotation's
    // animation.
    for (const auto& c : controllers)
        c->willAnimateRotationToInterfaceOrientation(orientation, duration);
    Animation::commitAnimations();
    return true;
}

Responder* Window::nextResponder() const { return &Application::sharedApplication(); }

bool Window::handFirstResponderTo(const Ref<View>& view) {
    if (auto previous = firstResponderView()) {
        // The flag covers only the resign call; a refusal clears it too and leaves the previous
        // responder in place.
        Keyboard::setHandingOver(true);
        const bool resigned = previous->resignFirstResponder();
        Keyboard::setHandingOver(false);
        if (!resigned)
            return false;
    }
    m_firstResponder = view;
    return true;
}

// Resigns when the first responder lies within the subtree that is leaving, so focus does not stay
// on a detached view.
void Window::viewWillLeave(View* view) {
    Ref<View> first = m_firstResponder.lock();
    if (first && first->isDescendantOfView(view))
        first->resignFirstResponder();
}

void Window::touchWillBeginOn(View& touched) {
    auto input = firstResponderView();
    const bool typing = dynamic_cast<TextField*>(input.get()) || dynamic_cast<TextView*>(input.get());
    if (!typing || touched.isDescendantOfView(input.get()))
        return;
    // The ancestors count too: a touch on a label inside an enabled control still leaves the
    // keyboard to that control. A disabled control does not stop the walk.
    for (View* v = &touched; v; v = v->superview().get()) {
        if (auto* control = dynamic_cast<Control*>(v); control && control->isEnabled())
            return;
        if (dynamic_cast<TextView*>(v) && v->canBecomeFirstResponder())
            return;
    }
    auto protector = shared_from_this();
    input->resignFirstResponder();
}

// A touched view without a window still closes a visible menu, but has no typing to end.
void touchWillBegin(View& touched) {
    Window* window = touched.window();
    // The edit menu goes at a touch anywhere else (its own buttons are in its window).
    auto& menu = MenuController::sharedMenuController();
    if (menu.isMenuVisible() && (!window || window != menu.window().get()))
        menu.setMenuVisible(false);
    if (window)
        window->touchWillBeginOn(touched);
}

}  // namespace ui
