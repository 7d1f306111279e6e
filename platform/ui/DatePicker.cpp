#include "platform/ui/DatePicker.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A finger swiped up or down along the wheels turns them a row per row height: a day in the date modes,
// a minute interval in the time mode (up: later). The picker owns the recognizer, so the recognizer
// never outlives the picker it turns.
class WheelSwipe : public GestureRecognizer {
public:
    explicit WheelSwipe(DatePicker* picker) : m_picker(picker) {}
    std::string className() const override { return "DatePickerWheelSwipe"; }
    bool handleSwipe(unsigned, gfx::Point from, gfx::Point to) override {
        if (!isEnabled())
            return false;
        const double rows = std::round((from.y - to.y) / DatePicker::kRowHeight);
        const DatePickerMode mode = m_picker->datePickerMode();
        if (rows != 0 && mode != DatePickerMode::CountDownTimer) {
            const double step = mode == DatePickerMode::Time ? 60.0 * m_picker->minuteInterval() : 24 * 3600.0;
            m_picker->userSelectDate(m_picker->date() + rows * step);
        }
        return true;
    }
    bool takesSwipe(unsigned direction) const override {
        return isEnabled() && (direction & (SwipeDirectionUp | SwipeDirectionDown));
    }

private:
    DatePicker* m_picker;
};

}  // namespace

DatePicker::DatePicker(gfx::Rect frame) : Control(frame), m_date(fnd::now()) {
    addGestureRecognizer(std::make_shared<WheelSwipe>(this));
}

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
