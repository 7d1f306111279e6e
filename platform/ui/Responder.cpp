#include "platform/ui/Responder.h"

#include "platform/ui/View.h"

namespace ui {

gfx::Point Touch::locationInView(const View* target) const {
    if (!target)
        return locationInWindow;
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

}  // namespace ui
