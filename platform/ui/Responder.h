#pragma once
// The responder chain: touches and motion events travel from a view to its controller, superview,
// window and the application until someone handles them.

#include "platform/graphics/Geometry.h"
#include "platform/ui/Types.h"

#include <string>
#include <vector>

namespace ui {

class View;

struct Touch {
    gfx::Point locationInWindow;
    Weak<View> view;     // the view hit when the touch began
    int tapCount = 1;
    // The location in view's coordinates (in the window's when view is null).
    gfx::Point locationInView(const View* view) const;
};

enum class EventType { Touches = 0, Motion = 1, RemoteControl = 2 };
enum class EventSubtype { None = 0, MotionShake = 1 };

struct Event {
    EventType type = EventType::Touches;
    EventSubtype subtype = EventSubtype::None;
    std::vector<Touch> touches;
};

class Responder {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }

    // The defaults pass the event up the chain.
    virtual void touchesBegan(const std::vector<Touch>& touches, const Event& event);
    virtual void touchesMoved(const std::vector<Touch>& touches, const Event& event);
    virtual void touchesEnded(const std::vector<Touch>& touches, const Event& event);
    virtual void touchesCancelled(const std::vector<Touch>& touches, const Event& event);
    virtual void motionBegan(EventSubtype motion, const Event& event);
    virtual void motionEnded(EventSubtype motion, const Event& event);

    // Named actions (selectors of the runtime): the defaults answer whether this responder's class has
    // the selector, and perform it with the sender as argument.
    virtual bool canPerformAction(const std::string& action, Responder* sender) const;
    virtual void performAction(const std::string& action, Responder* sender);

    // What a text input shows in place of the keyboard, and above it; none by default.
    virtual Ref<View> inputView() const { return nullptr; }
    virtual Ref<View> inputAccessoryView() const { return nullptr; }
};

// Sends a named action with no target: to the first responder of from's window when there is one,
// else to from, and up the responder chain to the first responder that can perform it. Answers false
// when nobody could.
bool sendActionUpResponderChain(const std::string& action, Responder& from, Responder* sender);

}  // namespace ui
