#pragma once
// Days of the sandbox's calendar: fixtures are written around one day, and answers move their dates by the
// days between that day and the sandbox's day in China (UTC+8), so that every screen shows current dates on
// any day. Under the tests' manual clock the fixture's own day is today and nothing moves.

#include <chrono>
#include <optional>
#include <string>

namespace zm::sandbox {

// The day in China of a clock reading (seconds since 1970).
std::chrono::sys_days chinaDay(double now);
// The day a text starts with: "yyyy-MM-dd", or "yyyyMMdd" when `compact`; none for anything else.
std::optional<std::chrono::sys_days> dayOfText(const std::string& text, bool compact = false);
std::string dayText(std::chrono::sys_days day, bool compact = false);
// The text with its leading date moved by `by` days (a text without one as it is); a "星期X" after the date
// follows it.
std::string movedDateText(const std::string& text, std::chrono::days by);

}  // namespace zm::sandbox
