/*
 * Formats, parses and steps dates for schedules and month views. Fields and standard texts go
 * through an en_US formatter, so they do not vary with the user's language, while readable strings
 * use the current locale. Months travel as "y-M" texts: monthString makes them, and addMonth and
 * displayStringForMonth parse them. Repeat rules are numbers from 0 to 6 that index the name
 * tables and choose the step in dateAfterRepeats.
 */
#include "messaging/services/DateEx.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zm::msg {

namespace {

// The position is the repeat type, so the four tables must keep the same order, and it must agree
// with kSteps for 1 to 4 and with the branches for 5 and 6 in dateAfterRepeats.
constexpr std::array<const char*, 7> kRepeatEnglish{"None",         "Every day",  "Every week", "Every 2 weeks",
                                                    "Every 4 weeks", "Every month", "Every year"};
constexpr std::array<const char*, 7> kRepeatChinese{"不重复", "每天", "每周", "每两周", "每四周", "每月", "每年"};
constexpr std::array<const char*, 7> kRepeatShortEnglish{"None",     "Daily",   "Weekly", "Bi-Weekly",
                                                         "4-Weekly", "Monthly", "Yearly"};
constexpr std::array<const char*, 7> kRepeatShortChinese{"不重复", "每天", "每周", "每两周", "每四周", "每月", "每年"};
// Sunday is 0. The spellings must match what "EE" yields in en_US, because dayOfWeek finds the day
// by comparing text.
constexpr std::array<const char*, 7> kWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool chineseLocale() { return fnd::hasPrefix(fnd::Locale::currentLocale().identifier(), "zh"); }

// The locale is pinned because the output is read back by code: fixedField needs plain digits and
// dayOfWeek needs English names.
fnd::DateFormatter fixedFormatter(const char* pattern) {
    return fnd::DateFormatter(pattern, fnd::Locale("en_US"), fnd::TimeZone::defaultTimeZone());
}

int fixedField(fnd::Date date, const char* pattern) { return fnd::intValue(fixedFormatter(pattern).stringFromDate(date)); }

std::optional<fnd::Date> parseFixed(const char* pattern, std::string_view text) {
    return fixedFormatter(pattern).dateFromString(text);
}

// `month` must be 1 to 12, since it indexes the table directly. February has 29 days in 2000 and
// 2024, but 28 in 1900.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The midnight of that day; the day is clamped to the month.
std::optional<fnd::Date> midnight(int year, int month, int day) {
    fnd::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = std::min(day, daysInMonth(year, month));
    return fnd::Calendar().dateFromComponents(components);
}

// Year and month of a "y-M" text.
std::optional<fnd::DateComponents> yearMonth(std::string_view text) {
    const auto date = parseFixed("y-M", text);
    if (!date)
        return std::nullopt;
    return fnd::Calendar().components(*date);
}

}  // namespace

std::vector<std::string> DateEx::repeatTypeStrings() {
    const auto& names = chineseLocale() ? kRepeatChinese : kRepeatEnglish;
    return {names.begin(), names.end()};
}

std::string DateEx::displayStringForRepeatType(int type) {
    if (type < 0 || type >= static_cast<int>(kRepeatShortEnglish.size()))
        return {};
    return chineseLocale() ? kRepeatShortChinese[type] : kRepeatShortEnglish[type];
}

// Searches the long names of the current locale. "Every week" gives 2 outside Chinese and -1 under
// it, and the short "Weekly" gives -1. A name kept as text is thus not recognised after a switch
// of language.
int DateEx::repeatTypeForString(std::string_view text) {
    const auto names = repeatTypeStrings();
    const auto it = std::find(names.begin(), names.end(), text);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The case of the pattern letter matters: D is the day of the year and d of the month, M is the
// month and m the minute. H runs from 0 to 23, which hourMin relies on.
int DateEx::weekOfYear(fnd::Date date) { return fixedField(date, "w"); }
int DateEx::dayOfYear(fnd::Date date) { return fixedField(date, "D"); }
int DateEx::dayOfMonth(fnd::Date date) { return fixedField(date, "d"); }
int DateEx::monthOfYear(fnd::Date date) { return fixedField(date, "M"); }
int DateEx::hourOfDay(fnd::Date date) { return fixedField(date, "H"); }
int DateEx::minOfDay(fnd::Date date) { return fixedField(date, "m"); }
int DateEx::yearOfCommonEra(fnd::Date date) { return fixedField(date, "y"); }

int DateEx::dayOfWeek(fnd::Date date) {
    const std::string name = fixedFormatter("EE").stringFromDate(date);
    const auto it = std::find(kWeekdays.begin(), kWeekdays.end(), name);
    return it == kWeekdays.end() ? 0 : static_cast<int>(it - kWeekdays.begin());
}

std::string DateEx::hourMin(fnd::Date date) {
    const int hour = hourOfDay(date);
    const int minute = minOfDay(date);
    // Hour 0 shows as 12 AM, 12 stays 12 PM, and 13:05 becomes "1:05 PM".
    const int shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    return fnd::stringWithFormat("%d:%02d %s", shown, minute, hour < 12 ? "AM" : "PM");
}

std::string DateEx::readableDateString(fnd::Date date) {
    const fnd::Locale locale = fnd::Locale::currentLocale();
    return fnd::DateFormatter(fnd::DateFormatter::datePatternForStyle(fnd::DateStyle::Long, locale), locale,
                              fnd::TimeZone::defaultTimeZone())
        .stringFromDate(date);
}

std::string DateEx::dayString(fnd::Date date) {
    const fnd::Locale locale = fnd::Locale::currentLocale();
    return fnd::DateFormatter(fnd::DateFormatter::datePatternForStyle(fnd::DateStyle::Medium, locale), locale,
                              fnd::TimeZone::defaultTimeZone())
        .stringFromDate(date);
}

// Reads back what dayString wrote, provided the locale is still the same; use the standard day
// string for text that is stored.
std::optional<fnd::Date> DateEx::dateFromDayString(std::string_view text) {
    const fnd::Locale locale = fnd::Locale::currentLocale();
    return fnd::DateFormatter(fnd::DateFormatter::datePatternForStyle(fnd::DateStyle::Medium, locale), locale,
                              fnd::TimeZone::defaultTimeZone())
        .dateFromString(text);
}

std::string DateEx::standardDateTimeString(fnd::Date date) {
    return fixedFormatter("yyyy-MM-dd HH:mm").stringFromDate(date);
}

// Month and day are not padded, as in "2024-3-5", so these texts do not sort in date order.
std::string DateEx::standardDayString(fnd::Date date) { return fixedFormatter("y-M-d").stringFromDate(date); }

std::optional<fnd::Date> DateEx::dateFromStandardDayString(std::string_view text) { return parseFixed("y-M-d", text); }

fnd::Date DateEx::standardDate(fnd::Date date) { return fnd::Calendar().startOfDay(date); }

fnd::Date DateEx::today() { return standardDate(fnd::Date::now()); }

// Should the composed text fail to parse, the given date comes back unchanged, with its time of
// day.
fnd::Date DateEx::firstDateOfYear(fnd::Date date) {
    return parseFixed("M/d/y", fnd::stringWithFormat("1/1/%d", yearOfCommonEra(date))).value_or(date);
}

fnd::Date DateEx::firstDateInMonth() {
    return parseFixed("y-M-d", monthString(fnd::Date::now()) + "-1").value_or(fnd::Date::now());
}

// Takes the first of the next month and goes back one day. For December 2024 the month becomes 13,
// which wraps to "2025-1-1", and a day earlier is 31 December 2024.
fnd::Date DateEx::lastDateInMonth(fnd::Date date) {
    int year = yearOfCommonEra(date);
    int month = monthOfYear(date) + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    const auto first = parseFixed("y-M-d", fnd::stringWithFormat("%d-%d-1", year, month));
    return first ? first->dateByAddingTimeInterval(-86400) : date;
}

// Truncation is toward zero: 1.9 gives 1 and -1.9 gives -1.
std::int64_t DateEx::unixTime(fnd::Date date) {
    return static_cast<std::int64_t>(std::trunc(date.timeIntervalSince1970()));
}

std::string DateEx::monthString(fnd::Date date) {
    return fnd::stringWithFormat("%d-%d", yearOfCommonEra(date), monthOfYear(date));
}

std::string DateEx::mmyyyyString(fnd::Date date) {
    return fnd::stringWithFormat("%02d/%d", monthOfYear(date), yearOfCommonEra(date));
}

// "2024-3" yields the short name of March, a comma without a space, and 2024. Text that does not
// parse gives "".
std::string DateEx::displayStringForMonth(std::string_view text) {
    const auto parts = yearMonth(text);
    if (!parts)
        return {};
    const auto first = midnight(parts->year, parts->month, 1);
    if (!first)
        return {};
    const std::string name = fnd::DateFormatter("MMM").stringFromDate(*first);
    return fnd::stringWithFormat("%s,%d", name, parts->year);
}

std::string DateEx::getMonthShortName(fnd::Date date) { return displayStringForMonth(monthString(date)); }

std::string DateEx::addMonth(int months, std::string_view text) {
    const auto parts = yearMonth(text);
    if (!parts)
        return {};
    // Months are counted from zero so that a year boundary needs no special case. "2024-11" plus 3
    // is 24288 + 10 + 3 = 24301, which is year 2025 with remainder 1, so "2025-2". "2024-1" minus
    // 1 is 24287, giving "2023-12".
    const int total = parts->year * 12 + (parts->month - 1) + months;
    const int year = static_cast<int>(std::floor(total / 12.0));
    return fnd::stringWithFormat("%d-%d", year, total - year * 12 + 1);
}

// Types 1 to 4 add fixed steps of 1, 7, 14 and 28 days and cut the result to the start of its day.
// Types 5 and 6 step by calendar month and year. Type 0 and unknown numbers give nullopt.
std::optional<fnd::Date> DateEx::dateAfterRepeats(fnd::Date date, int count, int repeatType) {
    static constexpr double kSteps[] = {0, 86400, 604800, 1209600, 2419200};
    if (repeatType >= 1 && repeatType <= 4)
        return standardDate(date.dateByAddingTimeInterval(kSteps[repeatType] * count));
    const fnd::DateComponents parts = fnd::Calendar().components(date);
    if (repeatType == 5) {
        // Count from the original date instead of stepping from the previous result, because
        // midnight() clamps the day. From 31 January 2024, one month gives 29 February and two
        // give 31 March; stepping on from 29 February would lose the 31st.
        const int total = parts.year * 12 + (parts.month - 1) + count;
        const int year = static_cast<int>(std::floor(total / 12.0));
        return midnight(year, total - year * 12 + 1, parts.day);
    }
    // 29 February 2024 plus one year is clamped to 28 February 2025.
    if (repeatType == 6)
        return midnight(parts.year + count, parts.month, parts.day);
    return std::nullopt;
}

// Counts up to the later of `current` and now, but not beyond `end`. A started day counts whole:
// 2.5 days give 3 and exactly 2 give 2. The result is at least 1, even when that moment lies
// before `start`.
int DateEx::dayCountFrom(fnd::Date start, fnd::Date end, fnd::Date current) {
    const fnd::Date moment = std::max(current, fnd::Date::now());
    const fnd::Date last = std::min(end, moment);
    const double days = std::ceil(last.timeIntervalSinceDate(start) / 86400.0);
    return days <= 0 ? 1 : static_cast<int>(days);
}

// Formatting and parsing again drops the date and the fraction of a second. The day in the result
// is whatever the formatter fills in, so use the time of day alone.
fnd::Date DateEx::getCurrentHourMiniteSecondWithoutDate() {
    const fnd::DateFormatter formatter("HH:mm:ss");
    return formatter.dateFromString(formatter.stringFromDate(fnd::Date::now())).value_or(fnd::Date(0));
}

}  // namespace zm::msg
