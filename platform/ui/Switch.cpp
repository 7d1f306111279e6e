#include "platform/ui/Switch.h"

namespace ui {

void Switch::setOn(bool on, bool) {
    m_on = on;
    setNeedsDisplay();
}

void Switch::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    const bool wasTracking = isTracking();
    auto protector = shared_from_this();
    Control::touchesEnded(touches, event);
    if (!wasTracking || touches.empty() || !bounds().inset(-70, -70).contains(touches.front().locationInView(this)))
        return;
    setOn(!m_on, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
