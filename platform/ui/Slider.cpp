/*
 * Keeps the value within the limits and turns a finger's path into values. touchesBegan notes
 * where the thumb was grabbed, moves go through dragTo, and the end of the touch makes one last
 * drag before the grab is cleared. setValue is silent, while slideToValue reports a real change.
 * dragTo is the inverse of thumbRectForBounds, so a change to the geometry of one needs the same
 * change in the other.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

namespace ui {

namespace {

// The plain thumb's size, and how far around the thumb a finger still grabs it.
constexpr double kPlainThumb = 23;
constexpr double kGrabMargin = 10;

}  // namespace

void Slider::setValue(double value, bool) {
    // std::clamp needs its low bound not above its high one. If the minimum is set to 5 while the
    // maximum is still 1, both bounds become 5 and so does the value.
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    setNeedsDisplay();
}

void Slider::setMinimumValue(double value) {
    m_minimum = value;
    // Brings the value back inside the new limits and asks for a redraw.
    setValue(m_value);
}

void Slider::setMaximumValue(double value) {
    m_maximum = value;
    setValue(m_value);
}

gfx::ImageRef Slider::imageFor(const std::map<unsigned, gfx::ImageRef>& images, unsigned state) {
    // An entry that holds a null picture counts as unset and falls back to the normal state.
    if (auto it = images.find(state); it != images.end() && it->second)
        return it->second;
    auto it = images.find(ControlStateNormal);
    return it == images.end() ? nullptr : it->second;
}

gfx::Rect Slider::thumbRectForBounds(const gfx::Rect& rect) const {
    const auto image = thumbImageForState(state());
    const gfx::Size size = image ? image->size() : gfx::Size{std::min(rect.height(), kPlainThumb), std::min(rect.height(), kPlainThumb)};
    const double range = m_maximum - m_minimum;
    // With an empty range the thumb rests at the left end instead of dividing by zero.
    const double k = range > 0 ? std::clamp((m_value - m_minimum) / range, 0.0, 1.0) : 0;
    // The centre stays half a thumb away from each end: 200 wide with a thumb of 23 and k 0.5
    // gives 11.5 + 88.5 = 100.
    const double x = rect.minX() + size.width / 2 + k * std::max(0.0, rect.width() - size.width);
    return {x - size.width / 2, rect.midY() - size.height / 2, size.width, size.height};
}

void Slider::slideToValue(double value) {
    if (!isEnabled())
        return;
    const double before = m_value;
    setValue(value);
    // Compared after clamping, so pushing on past an end reports nothing more.
    if (m_value != before)
        sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::dragTo(double x) {
    const gfx::Rect thumb = thumbRectForBounds(bounds());
    const double travel = bounds().width() - thumb.width();
    if (!m_grab || travel <= 0)
        return;
    // Takes off the grab offset and half a thumb. With 200 wide, a thumb of 23 and a grab of 4, x
    // 104 gives 88.5 of 177, the middle of the range.
    const double travelled = x - *m_grab - thumb.width() / 2 - bounds().minX();
    const double value = m_minimum + std::clamp(travelled / travel, 0.0, 1.0) * (m_maximum - m_minimum);
    if (m_continuous) {
        slideToValue(value);
    } else {
        setValue(value);
    }
}

void Slider::touchesBegan(const std::vector<Touch>& touches, const Event& event) {
    Control::touchesBegan(touches, event);
    if (touches.empty() || !isEnabled())
        return;
    const gfx::Point at = touches.front().locationInView(this);
    const gfx::Rect thumb = thumbRectForBounds(bounds());
    // Only the thumb is grabbed, as on the phone; a touch elsewhere on the track moves nothing.
    if (thumb.inset(-kGrabMargin, -kGrabMargin).contains(at)) {
        // Without this offset the thumb's centre would jump to the finger on the first move.
        m_grab = at.x - thumb.midX();
        m_valueAtGrab = m_value;
    }
}

void Slider::touchesMoved(const std::vector<Touch>& touches, const Event& event) {
    Control::touchesMoved(touches, event);
    if (!touches.empty())
        dragTo(touches.front().locationInView(this).x);
}

void Slider::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    // Keeps the slider alive while handlers run; unlike shared_from_this, this gives null instead
    // of throwing when no shared pointer owns it.
    auto protector = weak_from_this().lock();
    if (!touches.empty())
        dragTo(touches.front().locationInView(this).x);
    // A slider that does not report continuously reports once, when the finger lifts.
    if (m_grab && !m_continuous && m_value != m_valueAtGrab)
        sendActionsForControlEvents(ControlEventValueChanged);
    // Cleared only now, because the last drag and the report above both depend on it.
    m_grab.reset();
    Control::touchesEnded(touches, event);
}

void Slider::touchesCancelled(const std::vector<Touch>& touches, const Event& event) {
    // Ends the drag without a report; the value stays where the drag had brought it.
    m_grab.reset();
    Control::touchesCancelled(touches, event);
}

}  // namespace ui
