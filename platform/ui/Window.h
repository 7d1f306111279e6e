#pragma once
// A window: the root of a view tree, with a root view controller, key and visible state, the first
// responder, motion events (a shake goes to the first responder, else to the window) and the interface
// orientation, which follows the device when the controllers shown support it.

#include "platform/ui/View.h"

namespace ui {

class ViewController;
enum class InterfaceOrientation;

class Window : public View {
public:
    friend struct ui::Access;
    // The whole screen by default.
    static Ref<Window> create(gfx::Rect frame);
    static Ref<Window> create();
    ~Window() override;
    std::string className() const override { return "Window"; }

    const Ref<ViewController>& rootViewController() const { return m_rootViewController; }
    // The window owns its root controller; the controller's view fills the application frame.
    void setRootViewController(const Ref<ViewController>& controller);
    // The root controller's view back on the application frame (the status bar came or went).
    void layoutRootViewController();

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    double windowLevel() const { return m_windowLevel; }
    void setWindowLevel(double level) { m_windowLevel = level; }

    // The first responder, a view inside this window (or none).
    Ref<View> firstResponderView() const { return m_firstResponder.lock(); }
    // Sends a shake (motion began, then ended) to the first responder, else to the window.
    void sendShake();
    Responder* nextResponder() const override;

    InterfaceOrientation interfaceOrientation() const { return m_orientation; }
    // The device turned. When the root controller supports the new orientation (a container asks the
    // children it shows), it and the children it shows hear will-rotate; the window's size swaps between
    // portrait and landscape and the root view fills it below the status bar while they hear will-animate
    // inside the rotation animation ("Window.rotate"); did-rotate, with the old orientation, follows once
    // the animation is over. Answers whether the interface turned.
    bool deviceOrientationDidChange(InterfaceOrientation orientation);

    // Bookkeeping used by views and the responder machinery.
    void setFirstResponderView(const Ref<View>& view) { m_firstResponder = view; }
    // Makes view the first responder once the current one, if any, has resigned (the keyboard stays up
    // through the hand-over); false when it refuses.
    bool handFirstResponderTo(const Ref<View>& view);
    void viewWillLeave(View* view);
    // A touch is about to reach `touched`, a view of this window (see touchWillBegin below).
    void touchWillBeginOn(View& touched);

protected:
    explicit Window(gfx::Rect frame);

private:
    Ref<ViewController> m_rootViewController;
    Weak<View> m_firstResponder;
    double m_windowLevel = 0;
    InterfaceOrientation m_orientation;
};

// Every touch that is delivered passes here before the view under the finger hears it (the desktop
// window's pointer and the drivers): a touch outside the text input being edited ends its editing, as a
// person expects a tap beside a field to put the keyboard away; one on a control leaves it to the control
// (a Done key, a send button, the face key), one on another input moves the focus there. The edit menu goes at
// any touch outside it.
void touchWillBegin(View& touched);

}  // namespace ui
