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

}  // namespace ui
