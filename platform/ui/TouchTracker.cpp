/*
 * Turns one pointer's press, moves and release into touch calls on a view, a scroll view's drag or
 * a gesture. press picks the window and view and notes the starting point, the first move past the
 * slop may pass the movement on through handOver, and release finishes whatever is in progress.
 * During a drag m_dragged is set and m_touched is empty; a swipe candidate in m_swiped leaves
 * m_touched in place, so that view goes on receiving moves until the release decides.
 */
#include "platform/ui/TouchTracker.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"

#include <cmath>

namespace ui {

namespace {

// Tells whether the view itself or an ancestor is a T, subclasses included; null gives false.
template <class T>
bool inside(const View* view) {
    for (const View* v = view; v; v = v->superview().get())
        if (dynamic_cast<const T*>(v))
            return true;
    return false;
}

Event touchEvent(gfx::Point at, const Ref<View>& view) {
    Event event;
    event.touches = {Touch{at, view, 1}};
    return event;
}

}  // namespace

void TouchTracker::press(gfx::Point screen) {
    if (auto scroll = std::move(m_dragged))
        scroll->endDragging();  // its release never came
    m_swiped.reset();
    View::flushPendingUpdates();
    Ref<Window> target = Application::sharedApplication().windowAtPoint(screen);
    if (!target)
        target = m_window.lock();
    if (!target)
        return;
    // For a window at y = 264, a press at screen y = 300 becomes 36; the tracker's own window
    // takes screen points unchanged.
    m_origin = target == m_window.lock() ? gfx::Point{} : target->frame().origin;
    const gfx::Point p = inTouchWindow(screen);
    Event event;
    m_touched = target->hitTest(p, &event);
    m_pressedAt = p;
    m_moved = false;
    if (!m_touched)
        return;
    touchWillBegin(*m_touched);
    event.touches = {Touch{p, m_touched, 1}};
    m_touched->touchesBegan(event.touches, event);
}

// Walks outwards from the touched view, asking each view's recognizers before its own scrolling.
// The first scroll view that takes the movement ends the walk, even if it then declines to begin
// dragging.
void TouchTracker::handOver(gfx::Point at, gfx::Point translation) {
    const unsigned direction = swipeDirectionOf(translation);
    for (View* v = m_touched.get(); v; v = v->superview().get()) {
        for (const auto& recognizer : v->gestureRecognizers())
            if (recognizer->takesSwipe(direction)) {
                m_swiped = v->shared_from_this();
                return;
            }
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll || !scroll->takesMovement(translation))
            continue;
        if (scroll->beginDragging()) {
            m_dragged = std::static_pointer_cast<ScrollView>(scroll->shared_from_this());
            const Event event = touchEvent(at, m_touched);
            // The view hears of the cancellation before m_touched is emptied; after that it gets
            // neither moves nor an end for this touch.
            m_touched->touchesCancelled(event.touches, event);
            m_touched.reset();
            m_dragged->dragWithTranslation(translation);
            View::flushPendingUpdates();
        }
        return;
    }
}

void TouchTracker::move(gfx::Point screen) {
    const gfx::Point p = inTouchWindow(screen);
    // Measured from the press, not from the previous move, so a drag receives the total distance
    // each time.
    const gfx::Point translation{p.x - m_pressedAt.x, p.y - m_pressedAt.y};
    if (m_dragged) {
        m_dragged->dragWithTranslation(translation);
        return;
    }
    if (!m_touched)
        return;
    // Past the slop the movement goes to what takes it, once; a slider's thumb keeps following.
    if (!m_moved && std::hypot(translation.x, translation.y) > kTapSlop) {
        // A move of (6, 8) is exactly 10 and still a tap; (8, 8) is about 11.3 and passes. The
        // flag is set whether or not anything takes the movement, so handOver is tried once per
        // press.
        m_moved = true;
        if (!inside<Slider>(m_touched.get()))
            handOver(p, translation);
        if (!m_touched)
            return;
    }
    const Event event = touchEvent(p, m_touched);
    m_touched->touchesMoved(event.touches, event);
}

bool TouchTracker::offerSwipe(gfx::Point end) {
    // Taken out of the field so that a later touch cannot inherit it.
    const auto swiped = std::move(m_swiped);
    if (!swiped)
        return false;
    const gfx::Point translation{end.x - m_pressedAt.x, end.y - m_pressedAt.y};
    if (translation.x == 0 && translation.y == 0)
        return false;
    // Worked out again from the release point: a movement that began leftwards but ended to the
    // right of the press is offered as a rightward one.
    const unsigned direction = swipeDirectionOf(translation);
    // Iterates over a copy, since a handler may change the view's recognizers. The answer is
    // whether the touch should be cancelled, so a handled swipe can still return false.
    for (const auto& recognizer : std::vector<Ref<GestureRecognizer>>(swiped->gestureRecognizers()))
        if (recognizer->takesSwipe(direction) && recognizer->handleSwipe(direction, m_pressedAt, end))
            return recognizer->cancelsTouchesInView();
    return false;
}

void TouchTracker::release(gfx::Point screen) {
    const gfx::Point p = inTouchWindow(screen);
    if (auto scroll = std::move(m_dragged)) {
        scroll->endDragging();
        View::flushPendingUpdates();
        return;
    }
    // The local reference keeps the view alive through the handlers below, while the tracker is
    // already free for the next press.
    auto hit = std::move(m_touched);
    if (!hit) {
        m_swiped.reset();
        return;
    }
    const Event event = touchEvent(p, hit);
    bool recognized = offerSwipe(p);
    // A tap outside controls goes to the tap recognizers of the views around it first.
    if (!m_moved && !inside<Control>(hit.get())) {
        // A recognizer that handles the tap without cancelling touches does not stop the walk;
        // outer views are still asked and the view gets its normal end.
        for (View* v = hit.get(); v && !recognized; v = v->superview().get())
            for (const auto& g : v->gestureRecognizers())
                if (g->handleTap(1, 1, p) && g->cancelsTouchesInView()) {
                    recognized = true;
                    break;
                }
    }
    if (recognized)
        hit->touchesCancelled(event.touches, event);
    else
        hit->touchesEnded(event.touches, event);
    View::flushPendingUpdates();
}

}  // namespace ui
