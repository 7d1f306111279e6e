#include "platform/ui/DatePicker.h"

#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cmath>

namespace ui {

DatePicker::DatePicker(gfx::Rect frame) : Control(frame), m_date(fnd::now()) {}

void DatePicker::setDate(double date, bool) {
    if (m_minimum)
        date = std::max(date, *m_minimum);
    if (m_maximum)
        date = std::min(date, *m_maximum);
    m_date = date;
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<double> date) {
    m_minimum = date;
    setDate(m_date);
}

void DatePicker::setMaximumDate(std::optional<double> date) {
    m_maximum = date;
    setDate(m_date);
}

void DatePicker::setMinuteInterval(int minutes) {
    // The interval must divide an hour.
    if (minutes >= 1 && minutes <= 30 && 60 % minutes == 0)
        m_minuteInterval = minutes;
}

void DatePicker::userSelectDate(double date) {
    if (!isEnabled())
        return;
    if (m_mode != DatePickerMode::Date) {
        const double step = 60.0 * m_minuteInterval;
        date = std::floor(date / step) * step;
    }
    const double before = m_date;
    setDate(date, true);
    if (m_date != before)
        sendActionsForControlEvents(ControlEventValueChanged);
}

void DatePicker::touchesBegan(const std::vector<Touch>& touches, const Event& event) {
    Control::touchesBegan(touches, event);
    m_dragStartY = touches.empty() ? std::nullopt : std::optional<double>(touches.front().locationInWindow.y);
}

void DatePicker::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    if (!m_dragStartY || touches.empty() || m_mode == DatePickerMode::CountDownTimer)
        return;
    const double rows = std::round((*m_dragStartY - touches.front().locationInWindow.y) / kRowHeight);
    m_dragStartY.reset();
    if (rows == 0)
        return;
    const double step = m_mode == DatePickerMode::Time ? 60.0 * m_minuteInterval : 24 * 3600.0;
    userSelectDate(m_date + rows * step);
}

}  // namespace ui
