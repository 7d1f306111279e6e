/*
 * Turns clock readings and date texts into whole calendar days and back. Shifting a date text
 * parses it, adds days to the day count and prints it again, so month and year ends need no
 * special handling.
 */
#include "sandbox/SandboxDays.h"

#include <cmath>
#include <cstdio>

namespace zm::sandbox {

std::chrono::sys_days chinaDay(double now) {
    constexpr double kChinaOffset = 8 * 3600;
    // A reading of 57600 plus 28800 makes exactly 1 day, hence 2 January 1970. floor, unlike
    // truncation, also keeps readings before 1970 on the right day.
    return std::chrono::sys_days{std::chrono::days(static_cast<int>(std::floor((now + kChinaOffset) / 86400)))};
}

std::optional<std::chrono::sys_days> dayOfText(const std::string& text, bool compact) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (std::sscanf(text.c_str(), compact ? "%4d%2u%2u" : "%4d-%2u-%2u", &y, &m, &d) != 3)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
    // Rejects dates that match the pattern but do not exist, such as "2013-02-30".
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date);
}

std::string dayText(std::chrono::sys_days day, bool compact) {
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, compact ? "%04d%02u%02u" : "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string movedDateText(const std::string& text, std::chrono::days by) {
    static const char* kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    const auto day = dayOfText(text);
    if (!day || text.size() < 10)
        return text;
    const auto moved = *day + by;
    std::string rest = text.substr(10);
    // The weekday replaces everything after the date. Sunday encodes as 0, matching the table's
    // order.
    if (rest.find("星期") != std::string::npos)
        rest = std::string(" ") + kWeekdays[std::chrono::weekday(moved).c_encoding()];
    return dayText(moved) + rest;
}

}  // namespace zm::sandbox
