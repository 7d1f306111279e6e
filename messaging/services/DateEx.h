#pragma once
// Date helpers of the earlier messaging code: parts of a date, fixed-format texts ("en_US" patterns),
// texts in the user's locale, month arithmetic and repeat dates. Dates are read in the default time zone.

#include "platform/foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg {

class DateEx {
public:
    // Repeat types 0 (none) to 6 (every year): their names (English, or Chinese in a "zh" locale).
    static std::vector<std::string> repeatTypeStrings();
    static std::string displayStringForRepeatType(int type);
    // The index among repeatTypeStrings(); -1 when it is none of them.
    static int repeatTypeForString(std::string_view text);

    // The date formatted with "w", "D", "d", "M", "H", "m", "y", read as an integer.
    static int weekOfYear(fnd::Date date);
    static int dayOfYear(fnd::Date date);
    static int dayOfMonth(fnd::Date date);
    static int monthOfYear(fnd::Date date);
    static int hourOfDay(fnd::Date date);
    static int minOfDay(fnd::Date date);
    static int yearOfCommonEra(fnd::Date date);
    // 0 Sunday ... 6 Saturday.
    static int dayOfWeek(fnd::Date date);
    // "12:05 AM", "1:07 PM".
    static std::string hourMin(fnd::Date date);

    static std::string readableDateString(fnd::Date date);  // long style, user's locale
    static std::string dayString(fnd::Date date);  // medium style, user's locale
    static std::optional<fnd::Date> dateFromDayString(std::string_view text);
    static std::string standardDateTimeString(fnd::Date date);  // "yyyy-MM-dd HH:mm"
    static std::string standardDayString(fnd::Date date);  // "y-M-d"
    static std::optional<fnd::Date> dateFromStandardDayString(std::string_view text);
    // The day's midnight.
    static fnd::Date standardDate(fnd::Date date);
    static fnd::Date today();
    static fnd::Date nextDate(fnd::Date date) { return date.dateByAddingTimeInterval(86400); }
    static fnd::Date prevDate(fnd::Date date) { return date.dateByAddingTimeInterval(-86400); }
    static fnd::Date firstDateOfYear(fnd::Date date);
    // The first day of the current month.
    static fnd::Date firstDateInMonth();
    // The first day of the next month minus one day.
    static fnd::Date lastDateInMonth(fnd::Date date);
    static std::int64_t unixTime(fnd::Date date);
    static std::string monthString(fnd::Date date);  // "2012-6"
    static std::string mmyyyyString(fnd::Date date);  // "06/2012"
    // "y-M" text -> "<short month name>,<year>"; "" for text of another form.
    static std::string displayStringForMonth(std::string_view yearMonth);
    static std::string getMonthShortName(fnd::Date date);
    // "y-M" text n months later; "" for text of another form.
    static std::string addMonth(int months, std::string_view yearMonth);

    // The midnight n repeats later (types 1-6); none for type 0 and unknown types.
    static std::optional<fnd::Date> dateAfterRepeats(fnd::Date date, int count, int repeatType);
    // Whole days (rounded up, at least 1) from start to the earlier of end and max(current, now).
    static int dayCountFrom(fnd::Date start, fnd::Date end, fnd::Date current);
    // Now's time of day on 1970-01-01.
    static fnd::Date getCurrentHourMiniteSecondWithoutDate();
};

}  // namespace zm::msg
