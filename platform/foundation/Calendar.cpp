#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace fnd {
namespace {

std::unique_ptr<icu::Calendar> makeCalendar(const TimeZone& zone, bool lenient) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(zone.name()))),
        icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    calendar->setLenient(lenient);
    return calendar;
}

}  // namespace

Calendar::Calendar() : m_zone(TimeZone::defaultTimeZone()) {}

DateComponents Calendar::components(Date date) const {
    auto calendar = makeCalendar(m_zone, true);
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    // Whole seconds: a fraction before the moment belongs to the earlier second.
    calendar->setTime(std::floor(date.timeIntervalSince1970()) * 1000.0, status);
    DateComponents c;
    c.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    c.month = calendar->get(UCAL_MONTH, status) + 1;
    c.day = calendar->get(UCAL_DAY_OF_MONTH, status);
    c.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar->get(UCAL_MINUTE, status);
    c.second = calendar->get(UCAL_SECOND, status);
    c.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status)) return {};
    return c;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
    auto calendar = makeCalendar(m_zone, false);
    if (!calendar) return std::nullopt;
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, c.year);
    calendar->set(UCAL_MONTH, c.month - 1);
    calendar->set(UCAL_DAY_OF_MONTH, c.day);
    calendar->set(UCAL_HOUR_OF_DAY, c.hour);
    calendar->set(UCAL_MINUTE, c.minute);
    calendar->set(UCAL_SECOND, c.second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date(millis / 1000.0);
}

Date Calendar::dateByAddingComponents(const DateComponents& delta, Date date) const {
    auto calendar = makeCalendar(m_zone, true);
    if (!calendar) return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date.timeIntervalSince1970() * 1000.0, status);
    const std::pair<UCalendarDateFields, int> steps[] = {
        {UCAL_YEAR, delta.year},        {UCAL_MONTH, delta.month},   {UCAL_DAY_OF_MONTH, delta.day},
        {UCAL_HOUR_OF_DAY, delta.hour}, {UCAL_MINUTE, delta.minute}, {UCAL_SECOND, delta.second},
    };
    for (const auto& [field, amount] : steps) {
        if (amount != 0) calendar->add(field, amount, status);
    }
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) return date;
    return Date(millis / 1000.0);
}

Date Calendar::startOfDay(Date date) const {
    auto calendar = makeCalendar(m_zone, true);
    if (!calendar) return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date.timeIntervalSince1970() * 1000.0, status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) return date;
    return Date(millis / 1000.0);
}

bool Calendar::isSameDay(Date a, Date b) const {
    const DateComponents ca = components(a);
    const DateComponents cb = components(b);
    return ca.year == cb.year && ca.month == cb.month && ca.day == cb.day;
}

}  // namespace fnd
