#include "platform/ui/Switch.h"

namespace ui {

void Switch::setOn(bool on, bool) {
    m_on = on;
    setNeedsDisplay();
}

void Switch::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    auto protector = shared_from_this();
    // The switch has its new value by the time the touch-up actions run, as their handlers read it.
    if (isTracking() && !touches.empty() && bounds().inset(-70, -70).contains(touches.front().locationInView(this))) {
        setOn(!m_on, true);
        sendActionsForControlEvents(ControlEventValueChanged);
    }
    Control::touchesEnded(touches, event);
}

}  // namespace ui
