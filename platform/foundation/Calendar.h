#pragma once
// The Gregorian calendar in a time zone: a date's year, month, day, hour, minute, second and weekday,
// a date from such components, and calendar arithmetic (add a month, start of the day).

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

#include <optional>

namespace fnd {

struct DateComponents {
    int year = 0;
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;
    int second = 0;  // whole seconds
    int weekday = 0; // 1 Sunday ... 7 Saturday; filled when reading a date, ignored otherwise

    bool operator==(const DateComponents&) const = default;
};

class Calendar {
public:
    // In the process's default time zone.
    Calendar();
    explicit Calendar(TimeZone zone) : m_zone(std::move(zone)) {}

    const TimeZone& timeZone() const { return m_zone; }

    DateComponents components(Date date) const;
    // None when a field is out of range (month 13, 30 February, hour 24).
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    // Adds each field of delta, largest first; a day past the end of the new month becomes its last day
    // (31 January plus one month is the last day of February). The weekday field is ignored.
    Date dateByAddingComponents(const DateComponents& delta, Date date) const;
    // Midnight at the start of the date's day.
    Date startOfDay(Date date) const;
    bool isSameDay(Date a, Date b) const;

private:
    TimeZone m_zone;
};

}  // namespace fnd
