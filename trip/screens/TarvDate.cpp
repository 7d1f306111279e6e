/*
 * Converts between points in time and plain calendar days, and does the month arithmetic a
 * calendar screen needs. Conversions build a fresh fnd::Calendar for each call, so no calendar is
 * kept from one call to the next. Today is the exception: it is computed once and kept until a
 * significant time change or refreshToday clears it. Both today and refreshToday first make sure
 * that the change is being observed.
 */
#include "trip/screens/TarvDate.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/LocaleCalendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/TimeChange.h"

#include <optional>

namespace zm {

namespace {

struct TodayCache {
    std::optional<TarvDate> today;
    bool observing = false;
};

TodayCache& todayCache() {
    static TodayCache cache;
    return cache;
}

void watchTimeChanges() {
    TodayCache& cache = todayCache();
    // The flag lets the observer be added only once, however often today is asked for. The
    // observer looks the cache up again when it runs and so captures nothing.
    if (!cache.observing) {
        cache.observing = true;
        fnd::NotificationCenter::defaultCenter().addObserverForName(
            ui::kApplicationSignificantTimeChangeNotification, nullptr,
            [](const fnd::Notification&) { todayCache().today.reset(); });
    }
    ui::SignificantTimeChange::start();
}

}  // namespace

TarvDate TarvDate::dateForDayMonthYear(unsigned day, unsigned month, unsigned year) {
    TarvDate date;
    date.m_day = day;
    date.m_month = month;
    date.m_year = year;
    return date;
}

TarvDate TarvDate::dateFromNSDate(fnd::Date date) {
    const fnd::DateComponents parts = fnd::Calendar().components(date);
    return dateForDayMonthYear(static_cast<unsigned>(parts.day), static_cast<unsigned>(parts.month),
                               static_cast<unsigned>(parts.year));
}

fnd::Date TarvDate::NSDate() const {
    const fnd::DateComponents parts{static_cast<int>(m_year), static_cast<int>(m_month), static_cast<int>(m_day)};
    return fnd::Calendar().dateFromComponents(parts).value_or(fnd::Date());
}

int TarvDate::compare(const TarvDate& other) const {
    // Packs the day into one number that sorts by year, month and day: 5 March 2024 is 20240305.
    // The bit fields keep month and day below 100, so the parts cannot run into each other.
    const unsigned mine = m_year * 10000 + m_month * 100 + m_day;
    const unsigned theirs = other.m_year * 10000 + other.m_month * 100 + other.m_day;
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

std::string TarvDate::description() const {
    return std::to_string(m_month) + "/" + std::to_string(m_day) + "/" + std::to_string(m_year);
}

bool TarvDate::isToday() const { return *this == today(); }

TarvDate TarvDate::today() {
    // Watching starts before the cache is filled, so a cached day is never left without an
    // observer.
    watchTimeChanges();
    TodayCache& cache = todayCache();
    if (!cache.today)
        cache.today = dateFromNSDate(fnd::Date::now());
    return *cache.today;
}

void TarvDate::refreshToday() {
    watchTimeChanges();
    todayCache().today.reset();
}

namespace tarv {

fnd::Date cc_dateByMovingToBeginningOfDay(fnd::Date date) { return fnd::Calendar().startOfDay(date); }

fnd::Date cc_dateByMovingToEndOfDay(fnd::Date date) {
    fnd::DateComponents parts = fnd::Calendar().components(date);
    parts.hour = 23;
    parts.minute = 59;
    parts.second = 59;
    return fnd::Calendar().dateFromComponents(parts).value_or(date);
}

fnd::Date cc_dateByMovingToFirstDayOfTheMonth(fnd::Date date) {
    fnd::DateComponents parts = fnd::Calendar().components(date);
    return fnd::Calendar().dateFromComponents({parts.year, parts.month, 1}).value_or(date);
}

fnd::Date cc_dateByMovingToFirstDayOfThePreviousMonth(fnd::Date date) {
    // The month moves first; going to day 1 afterwards discards whichever day the step landed on.
    return cc_dateByMovingToFirstDayOfTheMonth(fnd::Calendar().dateByAddingComponents({0, -1}, date));
}

fnd::Date cc_dateByMovingToFirstDayOfTheFollowingMonth(fnd::Date date) {
    return cc_dateByMovingToFirstDayOfTheMonth(fnd::Calendar().dateByAddingComponents({0, 1}, date));
}

fnd::DateComponents cc_componentsForMonthDayAndYear(fnd::Date date) {
    const fnd::DateComponents parts = fnd::Calendar().components(date);
    return {parts.year, parts.month, parts.day};
}

int cc_weekday(fnd::Date date) {
    const int first = fnd::firstWeekday(fnd::Locale::currentLocale());
    // Adding 7 keeps the remainder from going negative. With first weekday 2, weekday 1 gives (1 -
    // 2 + 7) % 7 + 1 = 7, the last column, and weekday 2 gives 1.
    return (fnd::Calendar().components(date).weekday - first + 7) % 7 + 1;
}

int cc_numberOfDaysInMonth(fnd::Date date) {
    // One day before the next month's first is this month's last, and its day number is the
    // length, leap years included.
    const fnd::Date following = cc_dateByMovingToFirstDayOfTheFollowingMonth(date);
    const fnd::Date lastDay = fnd::Calendar().dateByAddingComponents({0, 0, -1}, following);
    return fnd::Calendar().components(lastDay).day;
}

}  // namespace tarv

}  // namespace zm
