#pragma once
// Days as the flight screens write them: "yyyy-MM-dd" in the device's time zone.

#include "platform/foundation/Date.h"

#include <optional>
#include <string>

namespace zm::tripdays {

std::optional<fnd::Date> readDay(const std::string& text);
std::string dayText(fnd::Date date);
// The day of a departure-dates text: the middle one of several joined by "," (index count / 2).
std::string middleDay(const std::string& dates);
// "yyyy-MM-dd 星期x"; the day alone when it does not read.
std::string dayLine(const std::string& day);

}  // namespace zm::tripdays
