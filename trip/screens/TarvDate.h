#pragma once
// The calendar's day value (a day without time, in the user's current calendar and time zone) and the date
// operations the calendar works with. The cached today changes only when the system announces a significant
// time change (midnight, a time-zone or clock change).

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

#include <cstddef>
#include <string>

namespace zm {

class TarvDate {
  public:
    TarvDate() : m_month(0), m_day(0), m_year(0) {}
    static TarvDate dateForDayMonthYear(unsigned day, unsigned month, unsigned year);
    // The year, month and day of the date in the current calendar.
    static TarvDate dateFromNSDate(fnd::Date date);

    unsigned month() const { return m_month; }
    unsigned day() const { return m_day; }
    unsigned year() const { return m_year; }
    // Midnight at the start of the day.
    fnd::Date NSDate() const;
    // -1, 0 or 1, by year, month and day.
    int compare(const TarvDate& other) const;
    bool operator==(const TarvDate& other) const {
        return m_month == other.m_month && m_day == other.m_day && m_year == other.m_year;
    }
    std::size_t hash() const { return m_day; }
    // "month/day/year".
    std::string description() const;
    bool isToday() const;

    // The cached today, filled on first use; the time-change notification empties it.
    static TarvDate today();
    // Starts watching the time changes (once) and forgets the cached today.
    static void refreshToday();

  private:
    unsigned m_month : 4;
    unsigned m_day : 5;
    unsigned m_year : 15;
};

// Date operations of the calendar, all in the current calendar (the default time zone).
namespace tarv {
fnd::Date cc_dateByMovingToBeginningOfDay(fnd::Date date);
fnd::Date cc_dateByMovingToEndOfDay(fnd::Date date);
fnd::Date cc_dateByMovingToFirstDayOfTheMonth(fnd::Date date);
fnd::Date cc_dateByMovingToFirstDayOfThePreviousMonth(fnd::Date date);
fnd::Date cc_dateByMovingToFirstDayOfTheFollowingMonth(fnd::Date date);
fnd::DateComponents cc_componentsForMonthDayAndYear(fnd::Date date);
// 1 to 7, where 1 is the current locale's first weekday.
int cc_weekday(fnd::Date date);
int cc_numberOfDaysInMonth(fnd::Date date);
}  // namespace tarv

}  // namespace zm
