#pragma once
// A date picker: a date (seconds since 1970) within optional limits, a mode and a minute interval; a
// person's change sends "value changed".

#include "platform/ui/Control.h"

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

class DatePicker : public Control {
public:
    friend struct ui::Access;
    static Ref<DatePicker> create(gfx::Rect frame = {0, 0, 320, 216}) { return makeRef<DatePicker>(frame); }
    std::string className() const override { return "DatePicker"; }
    // The height of a wheel's row: a finger's drag of that much turns the wheel by one value.
    static constexpr double kRowHeight = 44;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode) { m_mode = mode; }
    double date() const { return m_date; }
    // Clamped to the limits.
    void setDate(double date, bool animated = false);
    std::optional<double> minimumDate() const { return m_minimum; }
    void setMinimumDate(std::optional<double> date);
    std::optional<double> maximumDate() const { return m_maximum; }
    void setMaximumDate(std::optional<double> date);
    int minuteInterval() const { return m_minuteInterval; }
    void setMinuteInterval(int minutes);
    double countDownDuration() const { return m_countDown; }
    void setCountDownDuration(double seconds) { m_countDown = seconds; }
    // A person spins to date (rounded down to the minute interval in the time modes).
    void userSelectDate(double date);

protected:
    explicit DatePicker(gfx::Rect frame);

private:
    DatePickerMode m_mode = DatePickerMode::DateAndTime;
    double m_date = 0;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    int m_minuteInterval = 1;
    double m_countDown = 0;
};

}  // namespace ui
