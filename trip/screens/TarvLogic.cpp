/*
 * Keeps one month at a time as its first day and derives from it the three day lists and the date
 * range that a grid shows. Every change of month runs through moveToMonthForDate, which stores the
 * base date first because recalculateVisibleDays reads it. The selectable bounds are stored apart,
 * survive a change of month and do not affect which days are listed.
 */
#include "trip/screens/TarvLogic.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace zm {

std::shared_ptr<TarvLogic> TarvLogic::initForDate(fnd::Date date) {
    auto logic = std::make_shared<TarvLogic>();
    logic->moveToMonthForDate(date);
    return logic;
}

std::shared_ptr<TarvLogic> TarvLogic::init() { return initForDate(fnd::Date::now()); }

std::string TarvLogic::selectedMonthNameAndYear() const {
    const fnd::DateFormatter formatter("LLLL yyyy", fnd::Locale::currentLocale(), fnd::TimeZone::defaultTimeZone());
    return formatter.stringFromDate(m_baseDate);
}

void TarvLogic::moveToMonthForDate(fnd::Date date) {
    m_baseDate = tarv::cc_dateByMovingToFirstDayOfTheMonth(date);
    recalculateVisibleDays();
}

void TarvLogic::retreatToPreviousMonth() { moveToMonthForDate(tarv::cc_dateByMovingToFirstDayOfThePreviousMonth(m_baseDate)); }

void TarvLogic::advanceToFollowingMonth() {
    moveToMonthForDate(tarv::cc_dateByMovingToFirstDayOfTheFollowingMonth(m_baseDate));
}

// An absent date leaves the earlier bound in place, so a bound can be replaced here but not
// cleared.
void TarvLogic::setSelectableStartDay(std::optional<fnd::Date> date) {
    if (date)
        m_firstSelectable = TarvDate::dateFromNSDate(*date);
}

void TarvLogic::setSelectableEndDay(std::optional<fnd::Date> date) {
    if (date)
        m_lastSelectable = TarvDate::dateFromNSDate(*date);
}

void TarvLogic::recalculateVisibleDays() {
    const fnd::Calendar calendar;
    const fnd::DateComponents base = calendar.components(m_baseDate);
    const int daysInMonth = tarv::cc_numberOfDaysInMonth(m_baseDate);

    m_leading.clear();
    // The weekday counts from 1 within the week. A month starting on weekday 4 has 3 leading days;
    // after a 31-day month the loop then gives 29, 30 and 31.
    const int leadingCount = tarv::cc_weekday(m_baseDate) - 1;
    const fnd::Date previous = tarv::cc_dateByMovingToFirstDayOfThePreviousMonth(m_baseDate);
    const fnd::DateComponents before = calendar.components(previous);
    const int daysBefore = tarv::cc_numberOfDaysInMonth(previous);
    for (int day = daysBefore - leadingCount + 1; day <= daysBefore; ++day)
        m_leading.push_back(TarvDate::dateForDayMonthYear(day, before.month, before.year));

    m_month.clear();
    for (int day = 1; day <= daysInMonth; ++day)
        m_month.push_back(TarvDate::dateForDayMonthYear(day, base.month, base.year));

    m_trailing.clear();
    const fnd::Date lastDay = calendar.dateByAddingComponents({0, 0, daysInMonth - 1}, m_baseDate);
    // Fills the last week up to weekday 7. With 31 days from weekday 4 the last day is weekday 6,
    // so one day follows: 3 + 31 + 1 = 35, five full weeks.
    const int trailingCount = 7 - tarv::cc_weekday(lastDay);
    const fnd::DateComponents after =
        calendar.components(tarv::cc_dateByMovingToFirstDayOfTheFollowingMonth(m_baseDate));
    for (int day = 1; day <= trailingCount; ++day)
        m_trailing.push_back(TarvDate::dateForDayMonthYear(day, after.month, after.year));

    // A month that starts or ends exactly with a week has no neighbouring days on that side, so
    // its own first or last day bounds the range.
    const TarvDate first = m_leading.empty() ? m_month.front() : m_leading.front();
    const TarvDate last = m_trailing.empty() ? m_month.back() : m_trailing.back();
    m_fromDate = tarv::cc_dateByMovingToBeginningOfDay(first.NSDate());
    m_toDate = tarv::cc_dateByMovingToEndOfDay(last.NSDate());
}

}  // namespace zm
