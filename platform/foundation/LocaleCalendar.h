#pragma once
// What a locale's calendar looks like (from ICU): the weekday its weeks start on, its short weekday
// names, and dates written in its standard styles ("2012年12月16日" is the long style of zh_CN).

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <string>
#include <vector>

namespace fnd {

// 1 Sunday ... 7 Saturday (1 for en_US and zh_CN, 2 for de_DE and fr_FR).
int firstWeekday(const Locale& locale);
// Seven names, Sunday first whatever the first weekday ("周日", "周一", ... for zh_CN).
std::vector<std::string> shortWeekdaySymbols(const Locale& locale);

// The date (without its time) in the locale's style (DateFormatter::datePatternForStyle); empty when the
// locale cannot format it.
std::string localizedDateString(Date date, DateStyle style, const Locale& locale, const TimeZone& zone);

}  // namespace fnd
