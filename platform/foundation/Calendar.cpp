/*
 * Converts between moments and calendar fields through ICU. Each conversion opens its own calendar
 * in m_zone, sets a moment or fields on it and reads the other side back, so no ICU state is
 * shared between calls. ICU counts in milliseconds and Date in seconds, hence the factors of 1000.
 * When ICU fails, components() returns all zeros, dateFromComponents() none, and the arithmetic
 * returns the date it was given.
 */
#include "platform/foundation/Calendar.h"

#include "platform/foundation/internal/IcuLibrary.h"

#include <cmath>
#include <utility>

namespace fnd {
namespace {

// A lenient calendar carries fields that are out of range over into the next larger one; a strict
// one reports an error when the time is computed.
IcuCalendar makeCalendar(const TimeZone& zone, bool lenient) {
    IcuCalendar calendar = openIcuCalendar(zone.name());
    if (calendar) findIcuI18n()->ucal_setAttribute(calendar.get(), UCAL_LENIENT, lenient ? 1 : 0);
    return calendar;
}

}  // namespace

Calendar::Calendar() : m_zone(TimeZone::defaultTimeZone()) {}

DateComponents Calendar::components(Date date) const {
    auto calendar = makeCalendar(m_zone, true);
    if (!calendar) return {};
    const IcuI18n& icu = *findIcuI18n();
    UErrorCode status = U_ZERO_ERROR;
    // Whole seconds: a fraction before the moment belongs to the earlier second.
    icu.ucal_setMillis(calendar.get(), std::floor(date.timeIntervalSince1970()) * 1000.0, &status);
    DateComponents c;
    c.year = icu.ucal_get(calendar.get(), UCAL_EXTENDED_YEAR, &status);
    // ICU counts months from 0, so January is 0 there and 1 here.
    c.month = icu.ucal_get(calendar.get(), UCAL_MONTH, &status) + 1;
    c.day = icu.ucal_get(calendar.get(), UCAL_DAY_OF_MONTH, &status);
    c.hour = icu.ucal_get(calendar.get(), UCAL_HOUR_OF_DAY, &status);
    c.minute = icu.ucal_get(calendar.get(), UCAL_MINUTE, &status);
    c.second = icu.ucal_get(calendar.get(), UCAL_SECOND, &status);
    c.weekday = icu.ucal_get(calendar.get(), UCAL_DAY_OF_WEEK, &status);
    // One check is enough: ICU functions do nothing once the status holds a failure.
    if (U_FAILURE(status)) return {};
    return c;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
    auto calendar = makeCalendar(m_zone, false);
    if (!calendar) return std::nullopt;
    const IcuI18n& icu = *findIcuI18n();
    // A new calendar holds the current time; without clearing, its milliseconds would end up in
    // the result.
    icu.ucal_clear(calendar.get());
    icu.ucal_set(calendar.get(), UCAL_EXTENDED_YEAR, c.year);
    icu.ucal_set(calendar.get(), UCAL_MONTH, c.month - 1);
    icu.ucal_set(calendar.get(), UCAL_DAY_OF_MONTH, c.day);
    icu.ucal_set(calendar.get(), UCAL_HOUR_OF_DAY, c.hour);
    icu.ucal_set(calendar.get(), UCAL_MINUTE, c.minute);
    icu.ucal_set(calendar.get(), UCAL_SECOND, c.second);
    UErrorCode status = U_ZERO_ERROR;
    // Setting fields only stores them. They are checked here, so 30 February fails at this call.
    const UDate millis = icu.ucal_getMillis(calendar.get(), &status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date(millis / 1000.0);
}

Date Calendar::dateByAddingComponents(const DateComponents& delta, Date date) const {
    auto calendar = makeCalendar(m_zone, true);
    if (!calendar) return date;
    const IcuI18n& icu = *findIcuI18n();
    UErrorCode status = U_ZERO_ERROR;
    icu.ucal_setMillis(calendar.get(), date.timeIntervalSince1970() * 1000.0, &status);
    // The order affects the result: 30 January 2023 plus one month and one day goes to 28
    // February, then 1 March. Adding the day first would end on 28 February.
    const std::pair<UCalendarDateFields, int> steps[] = {
        {UCAL_YEAR, delta.year},        {UCAL_MONTH, delta.month},   {UCAL_DAY_OF_MONTH, delta.day},
        {UCAL_HOUR_OF_DAY, delta.hour}, {UCAL_MINUTE, delta.minute}, {UCAL_SECOND, delta.second},
    };
    for (const auto& [field, amount] : steps) {
        if (amount != 0) icu.ucal_add(calendar.get(), field, amount, &status);
    }
    const UDate millis = icu.ucal_getMillis(calendar.get(), &status);
    if (U_FAILURE(status)) return date;
    return Date(millis / 1000.0);
}

Date Calendar::startOfDay(Date date) const {
    auto calendar = makeCalendar(m_zone, true);
    if (!calendar) return date;
    const IcuI18n& icu = *findIcuI18n();
    UErrorCode status = U_ZERO_ERROR;
    icu.ucal_setMillis(calendar.get(), date.timeIntervalSince1970() * 1000.0, &status);
    // Only the time fields are overwritten, so the local day stays. Where a clock change skips
    // midnight, the lenient calendar moves to a time that exists instead of failing.
    icu.ucal_set(calendar.get(), UCAL_HOUR_OF_DAY, 0);
    icu.ucal_set(calendar.get(), UCAL_MINUTE, 0);
    icu.ucal_set(calendar.get(), UCAL_SECOND, 0);
    icu.ucal_set(calendar.get(), UCAL_MILLISECOND, 0);
    const UDate millis = icu.ucal_getMillis(calendar.get(), &status);
    if (U_FAILURE(status)) return date;
    return Date(millis / 1000.0);
}

bool Calendar::isSameDay(Date a, Date b) const {
    const DateComponents ca = components(a);
    const DateComponents cb = components(b);
    // Compares calendar days in m_zone, not elapsed time: 23:59 and 00:01 two minutes later are
    // different days.
    return ca.year == cb.year && ca.month == cb.month && ca.day == cb.day;
}

}  // namespace fnd
