/*
 * Declares the base class that joins a view's touch handling to a list of actions keyed by event
 * bits. Callers register targets or closures with a mask, and the touch handlers or subclasses
 * send events through sendActionsForControlEvents. The state flags are stored separately and
 * merged into one mask on request, while subclasses react to changes by overriding the setters or
 * stateDidChange.
 */
#pragma once
// Controls: states (normal, highlighted, disabled, selected), target-action per control event, and
// touch tracking that turns touches into control events.

#include "platform/ui/TargetAction.h"
#include "platform/ui/View.h"

namespace ui {

// Each state has its own bit, so several can hold at once; Normal is the absence of the others, so
// test for it by comparing with 0, not with a bit mask.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

// Values are single bits that may be joined with |, so one registration can cover several events.
// The touch mask covers bits 0 to 11, which leaves ValueChanged (bit 12) outside it; the editing
// mask covers bits 16 to 19. A new event must take a bit inside its group's range for the group
// mask to include it.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEditingEvents = 0x000F0000,
    ControlEventAllEvents = 0xFFFFFFFF,
};

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    friend struct ui::Access;
    static Ref<Control> create(gfx::Rect frame = {}) { return makeRef<Control>(frame); }
    std::string className() const override { return "Control"; }
    static void describeClass(rt::ClassDescription<Control>& d);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontal; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment a) { m_horizontal = a; }
    ControlContentVerticalAlignment contentVerticalAlignment() const { return m_vertical; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment a) { m_vertical = a; }

    // The target is held weakly; method is called with the sender.
    template <class T>
    void addTarget(const Ref<T>& target, void (T::*method)(Control&), unsigned events) {
        // The raw pointer serves as the target's identity for removeTarget and allTargets, while
        // the weak reference decides whether the call is made. Locking it also keeps the target
        // alive for the length of the call; once the target is gone, the action does nothing.
        m_actions.add(target, target.get(), [w = Weak<T>(target), method](Control& c) {
            if (auto t = w.lock())
                ((*t).*method)(c);
        }, events);
    }
    // An action with no target: it lives as long as the control.
    void addAction(std::function<void(Control&)> action, unsigned events) {
        // Stored with a null target, so it cannot be removed singly by target. A closure that
        // holds a strong reference to this control would keep it alive, as the control owns the
        // closure.
        m_actions.add({}, nullptr, std::move(action), events);
    }
    // A named action with no target: it goes up the responder chain (sendActionUpResponderChain).
    void addAction(std::string action, unsigned events) {
        m_actions.add({}, nullptr, [action = std::move(action)](Control& c) { sendActionUpResponderChain(action, c, &c); },
                      events);
    }
    // Removes the target's actions for events (a null target: every action).
    void removeTarget(const void* target, unsigned events = ControlEventAllEvents) { m_actions.remove(target, events); }
    // Pointers for comparison only: they do not keep the targets alive.
    std::vector<const void*> allTargets() const { return m_actions.targets(); }
    void sendActionsForControlEvents(unsigned events);

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }
    // A disabled control refuses touches even where the plain view would take them.
    bool acceptsTouches() const override { return View::acceptsTouches() && m_enabled; }

    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;
    void touchesMoved(const std::vector<Touch>& touches, const Event& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void touchesCancelled(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit Control(gfx::Rect frame) : View(frame) {}
    // Called when the state changes (highlighted, selected, enabled).
    virtual void stateDidChange() { setNeedsLayout(); }

private:
    // Uses the enlarged area, not the exact bounds.
    bool touchIsInside(const Touch& touch) const;

    TargetActionList<Control&> m_actions;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    // True from touchesBegan until the touch ends or is cancelled; moves and ends are ignored
    // while it is false.
    bool m_tracking = false;
    // The result of the last inside test, kept so that touchesMoved can notice a crossing; false
    // when no touch is tracked.
    bool m_touchInside = false;
    ControlContentHorizontalAlignment m_horizontal = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment m_vertical = ControlContentVerticalAlignment::Center;
};

}  // namespace ui
