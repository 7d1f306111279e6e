/*
 * Passes unhandled touches and motion events one responder on, and finds a taker for actions sent
 * without a target. Each event default calls the same method on the next responder, so an override
 * that doesn't call its base ends the journey, and an event nobody overrides is dropped at the
 * chain's end. Actions are instead walked in a loop that asks canPerformAction before
 * performAction.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

gfx::Point Touch::locationInView(const View* target) const {
    if (!target)
        return locationInWindow;
    // The null source view stands for window coordinates.
    return target->convertPointFromView(locationInWindow, nullptr);
}

void Responder::touchesBegan(const std::vector<Touch>& t, const Event& e) {
    if (Responder* next = nextResponder())
        next->touchesBegan(t, e);
}

void Responder::touchesMoved(const std::vector<Touch>& t, const Event& e) {
    if (Responder* next = nextResponder())
        next->touchesMoved(t, e);
}

void Responder::touchesEnded(const std::vector<Touch>& t, const Event& e) {
    if (Responder* next = nextResponder())
        next->touchesEnded(t, e);
}

void Responder::touchesCancelled(const std::vector<Touch>& t, const Event& e) {
    if (Responder* next = nextResponder())
        next->touchesCancelled(t, e);
}

void Responder::motionBegan(EventSubtype m, const Event& e) {
    if (Responder* next = nextResponder())
        next->motionBegan(m, e);
}

void Responder::motionEnded(EventSubtype m, const Event& e) {
    if (Responder* next = nextResponder())
        next->motionEnded(m, e);
}

bool Responder::canPerformAction(const std::string& action, Responder*) const {
    // A responder that is no runtime object has no selectors, so it declines and the search moves
    // on.
    const auto* object = dynamic_cast<const rt::Object*>(this);
    return object && object->respondsToSelector(action);
}

void Responder::performAction(const std::string& action, Responder* sender) {
    auto* object = dynamic_cast<rt::Object*>(this);
    if (!object)
        return;
    fnd::Value argument;
    // A null sender, or one that is no runtime object, leaves the argument empty.
    if (auto* senderObject = dynamic_cast<rt::Object*>(sender))
        argument = fnd::Value(senderObject->weak_from_this().lock());
    object->performSelector(action, argument);
}

bool sendActionUpResponderChain(const std::string& action, Responder& from, Responder* sender) {
    Responder* start = &from;
    // With a first responder, the search starts there and from itself is asked only if it lies
    // further up that chain.
    if (auto* view = dynamic_cast<View*>(&from); view && view->window())
        if (auto first = view->window()->firstResponderView())
            start = first.get();
    for (Responder* responder = start; responder; responder = responder->nextResponder()) {
        if (responder->canPerformAction(action, sender)) {
            responder->performAction(action, sender);
            return true;
        }
    }
    return false;
}

}  // namespace ui
