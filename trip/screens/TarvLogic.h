#pragma once
// The month arithmetic of the calendar: one shown month with the days of the neighbouring months that fill
// its first and last weeks (weeks start on the current locale's first weekday), its title, and the first
// and last selectable days.

#include "trip/screens/TarvDate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class TarvLogic {
  public:
    // The month of the date.
    static std::shared_ptr<TarvLogic> initForDate(fnd::Date date);
    // The month of today.
    static std::shared_ptr<TarvLogic> init();

    fnd::Date baseDate() const { return m_baseDate; }
    fnd::Date fromDate() const { return m_fromDate; }
    fnd::Date toDate() const { return m_toDate; }
    const std::vector<TarvDate>& daysInFinalWeekOfPreviousMonth() const { return m_leading; }
    const std::vector<TarvDate>& daysInSelectedMonth() const { return m_month; }
    const std::vector<TarvDate>& daysInFirstWeekOfFollowingMonth() const { return m_trailing; }
    // The month in the pattern "LLLL yyyy" of the device locale.
    std::string selectedMonthNameAndYear() const;
    const std::optional<TarvDate>& firstSelectableDate() const { return m_firstSelectable; }
    const std::optional<TarvDate>& lastSelectableDate() const { return m_lastSelectable; }
    // Leading, month and trailing days: a whole number of weeks.
    std::size_t numberOfShownDays() const { return m_leading.size() + m_month.size() + m_trailing.size(); }

    void moveToMonthForDate(fnd::Date date);
    void retreatToPreviousMonth();
    void advanceToFollowingMonth();
    // Ignored when absent.
    void setSelectableStartDay(std::optional<fnd::Date> date);
    void setSelectableEndDay(std::optional<fnd::Date> date);

  private:
    void recalculateVisibleDays();

    fnd::Date m_baseDate, m_fromDate, m_toDate;
    std::vector<TarvDate> m_leading, m_month, m_trailing;
    std::optional<TarvDate> m_firstSelectable, m_lastSelectable;
};

}  // namespace zm
