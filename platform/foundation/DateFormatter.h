#pragma once
// Dates to text and back with a pattern in the Unicode date pattern language ("yyyy-MM-dd HH:mm:ss",
// "yyyyMMddHHmmss", "HH:mm", "MM月dd日", "EEEE"), a locale and a time zone. Parsing is strict: a text
// that does not match the pattern, a field out of range or anything left over after the match answers
// none. The calendar is always Gregorian with weeks starting on Sunday (the numeric weekday "c" is 1
// for Sunday, 2 for Monday). Once configured, one formatter may format and parse from several threads.

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

enum class DateStyle { Short, Medium, Long, Full };

class DateFormatter {
public:
    // The locale's own pattern of a date style, without the time ("MMM d, y" for Medium in en_US); ""
    // when the locale has none.
    static std::string datePatternForStyle(DateStyle style, const Locale& locale);
    // The locale's pattern for the fields of a template ("hh:mm a" gives "h:mm a" in en_US, "ah:mm" in
    // zh_CN); "" when the template cannot be read.
    static std::string dateFormatFromTemplate(const std::string& dateTemplate, const Locale& locale);

    // The short form of a time in lists: the clock time ("jmm" in the locale's form) on the day of `now`,
    // the weekday ("EEEE") in the six days before it, else the locale's short date. Days are those of the
    // zone.
    static std::string shortTimeString(Date date, Date now, const Locale& locale, const TimeZone& zone);

    // With the process's current locale and default time zone at the time of construction.
    DateFormatter();
    explicit DateFormatter(std::string pattern);
    DateFormatter(std::string pattern, Locale locale, TimeZone zone);
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    const std::string& dateFormat() const;
    void setDateFormat(std::string pattern);
    const Locale& locale() const;
    void setLocale(Locale locale);
    const TimeZone& timeZone() const;
    void setTimeZone(TimeZone zone);

    // Empty when the formatter could not be set up.
    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace fnd
