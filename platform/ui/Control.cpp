/*
 * Turns a touch sequence into control events and keeps the highlight in step with the finger. A
 * touch starts tracking, moves update whether it is inside, and an end or cancel closes the
 * sequence; without tracking, the later calls are ignored. State setters report real changes only,
 * through stateDidChange, and events leave through the shared action list.
 */
#include "platform/ui/Control.h"

namespace ui {

namespace {
// How far outside its bounds a touch still counts as inside the control.
constexpr double kTouchSlop = 70;
}  // namespace

void Control::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    // Stored before the hook runs, so an override of stateDidChange reads the new state.
    m_enabled = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

// Flags combine: a highlighted and selected control gives 1 | 4 = 5, and an enabled control with
// neither gives 0.
unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!m_enabled)
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may release the last outside reference to the control; this one keeps it alive
    // until the list has been sent.
    auto protector = weak_from_this().lock();
    m_actions.send(events, *this);
}

bool Control::touchIsInside(const Touch& touch) const {
    // A negative inset grows the rectangle. For a control 100 wide, a touch at x = 160 still
    // counts as inside and one at x = 180 does not.
    return bounds().inset(-kTouchSlop, -kTouchSlop).contains(touch.locationInView(this));
}

void Control::touchesBegan(const std::vector<Touch>& touches, const Event&) {
    if (touches.empty())
        return;
    auto protector = weak_from_this().lock();
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    sendActionsForControlEvents(touches.front().tapCount > 1 ? (ControlEventTouchDown | ControlEventTouchDownRepeat)
                                                             : ControlEventTouchDown);
}

void Control::touchesMoved(const std::vector<Touch>& touches, const Event&) {
    if (!m_tracking || touches.empty())
        return;
    auto protector = weak_from_this().lock();
    const bool inside = touchIsInside(touches.front());
    const bool wasInside = m_touchInside;
    m_touchInside = inside;
    setHighlighted(inside);
    // The crossing event goes out before the drag event: a finger moving from inside to outside
    // gives DragExit, then DragOutside.
    if (inside != wasInside)
        sendActionsForControlEvents(inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
    sendActionsForControlEvents(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const std::vector<Touch>& touches, const Event&) {
    if (!m_tracking || touches.empty())
        return;
    auto protector = weak_from_this().lock();
    const bool inside = touchIsInside(touches.front());
    // Tracking and highlight are cleared before the event is sent, so actions see a control at
    // rest.
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

// Sends neither touch-up event, so an action bound to TouchUpInside does not run for a cancelled
// touch.
void Control::touchesCancelled(const std::vector<Touch>&, const Event&) {
    if (!m_tracking)
        return;
    auto protector = weak_from_this().lock();
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
