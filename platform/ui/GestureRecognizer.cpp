/*
 * Turns whole gestures into the run of states that actions expect. The base class refuses every
 * gesture, and each kind overrides the handler for its own. A handler first checks its own
 * conditions, then lets mayBegin store the location and ask the delegate, then sends its actions
 * through moveTo. All of this happens inside the one call, so a recognizer is back at Possible
 * when its handler returns.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace ui {

gfx::Point GestureRecognizer::locationInView(const View* view) const {
    // The stored location is in window coordinates, which the null source view stands for; with no
    // view it is returned unconverted.
    return view ? view->convertPointFromView(m_location, nullptr) : m_location;
}

bool GestureRecognizer::handleTap(int, int, gfx::Point) { return false; }
bool GestureRecognizer::handleLongPress(double, gfx::Point) { return false; }
bool GestureRecognizer::handleLongPressPath(double, const std::vector<gfx::Point>&) { return false; }
bool GestureRecognizer::handleSwipe(unsigned, gfx::Point, gfx::Point) { return false; }
bool GestureRecognizer::takesSwipe(unsigned) const { return false; }
bool GestureRecognizer::handlePan(gfx::Point, gfx::Point, double) { return false; }
bool GestureRecognizer::handlePinch(double, gfx::Point) { return false; }

bool GestureRecognizer::mayBegin(gfx::Point location) {
    if (!m_enabled || !m_view)
        return false;
    // Stored before the delegate is asked, because the delegate's answer may depend on it. It
    // stays changed even if the gesture is then refused.
    m_location = location;
    if (auto d = m_delegate.lock()) {
        // Only an explicit false refuses; no answer counts as yes.
        if (d->gestureRecognizerShouldReceiveTouchAtPoint(*this, locationInView(m_view)).value_or(true) == false)
            return false;
        if (d->gestureRecognizerShouldBegin(*this).value_or(true) == false)
            return false;
    }
    return true;
}

void GestureRecognizer::moveTo(GestureRecognizerState state) {
    // An action may drop the last reference to this recognizer, and m_state is still written after
    // the send.
    auto protector = weak_from_this().lock();
    m_state = state;
    if (state != GestureRecognizerState::Failed && state != GestureRecognizerState::Possible)
        m_actions.send(~0u, *this);
    // Recognized has the same value as Ended, so taps and swipes are reset here too. Actions see
    // the final state during the send, and only afterwards does it return to Possible.
    if (state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled ||
        state == GestureRecognizerState::Failed)
        m_state = GestureRecognizerState::Possible;
}

bool TapGestureRecognizer::handleTap(int taps, int touches, gfx::Point location) {
    // The counts must match exactly, so a double tap does not fire a single-tap recognizer. They
    // are tested first, so the delegate is not asked about a tap that could not match.
    if (taps != m_taps || touches != m_touchesRequired || !mayBegin(location))
        return false;
    m_touches = touches;
    moveTo(GestureRecognizerState::Recognized);
    return true;
}

bool LongPressGestureRecognizer::handleLongPress(double duration, gfx::Point location) {
    if (duration < m_minimum || !mayBegin(location))
        return false;
    m_touches = 1;
    moveTo(GestureRecognizerState::Began);
    moveTo(GestureRecognizerState::Ended);
    return true;
}

bool LongPressGestureRecognizer::handleLongPressPath(double duration, const std::vector<gfx::Point>& path) {
    // The empty check must come first, since front() on an empty path is undefined. A press of
    // exactly the minimum duration passes.
    if (path.empty() || duration < m_minimum || !mayBegin(path.front()))
        return false;
    m_touches = 1;
    moveTo(GestureRecognizerState::Began);
    // Three points send Began at the first, Changed at the second and third, and Ended at the
    // third.
    for (std::size_t i = 1; i < path.size(); ++i) {
        m_location = path[i];
        moveTo(GestureRecognizerState::Changed);
    }
    moveTo(GestureRecognizerState::Ended);
    return true;
}

unsigned swipeDirectionOf(gfx::Point translation) {
    // A tie goes sideways, and no movement at all counts as left. For example (-30, 20) is left
    // and (5, 40) is down.
    if (std::abs(translation.x) >= std::abs(translation.y))
        return translation.x > 0 ? SwipeDirectionRight : SwipeDirectionLeft;
    return translation.y > 0 ? SwipeDirectionDown : SwipeDirectionUp;
}

bool SwipeGestureRecognizer::takesSwipe(unsigned direction) const { return isEnabled() && (direction & m_direction); }

bool SwipeGestureRecognizer::handleSwipe(unsigned direction, gfx::Point from, gfx::Point) {
    // Directions are bits, so one recognizer can accept several; any shared bit is enough.
    if (!(direction & m_direction) || !mayBegin(from))
        return false;
    m_touches = 1;
    moveTo(GestureRecognizerState::Recognized);
    return true;
}

bool PanGestureRecognizer::handlePan(gfx::Point from, gfx::Point to, double duration) {
    if (!mayBegin(from))
        return false;
    m_touches = 1;
    // Clears what the last pan left, so actions see no movement at Began.
    m_translation = {};
    m_velocity = {};
    moveTo(GestureRecognizerState::Began);
    m_location = to;
    m_translation = {to.x - from.x, to.y - from.y};
    // A zero duration leaves the velocity at zero instead of dividing by it. A move of 100 in 0.5
    // seconds gives 200 per second.
    if (duration > 0)
        m_velocity = {m_translation.x / duration, m_translation.y / duration};
    moveTo(GestureRecognizerState::Changed);
    moveTo(GestureRecognizerState::Ended);
    return true;
}

bool PinchGestureRecognizer::handlePinch(double scale, gfx::Point location) {
    if (!mayBegin(location))
        return false;
    m_touches = 2;
    // Began reports an unchanged size, not the scale of the last pinch.
    m_scale = 1;
    moveTo(GestureRecognizerState::Began);
    m_scale = scale;
    moveTo(GestureRecognizerState::Changed);
    moveTo(GestureRecognizerState::Ended);
    return true;
}

}  // namespace ui
