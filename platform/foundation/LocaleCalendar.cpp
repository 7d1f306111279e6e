#include "platform/foundation/LocaleCalendar.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/timezone.h>

#include <memory>

namespace fnd {

namespace {

icu::Locale icuLocaleOf(const Locale& locale) { return icu::Locale::createFromName(locale.identifier().c_str()); }

std::string calendarText(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

int firstWeekday(const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icuLocaleOf(locale), status));
    if (U_FAILURE(status) || !calendar)
        return 1;
    const int first = static_cast<int>(calendar->getFirstDayOfWeek(status));
    return U_SUCCESS(status) && first >= 1 && first <= 7 ? first : 1;
}

std::vector<std::string> shortWeekdaySymbols(const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icuLocaleOf(locale), status);
    std::vector<std::string> names;
    if (U_FAILURE(status))
        return names;
    int32_t count = 0;
    const icu::UnicodeString* days =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::ABBREVIATED);
    // ICU's list has an empty first entry so that UCAL_SUNDAY (1) indexes Sunday.
    for (int32_t i = 1; i < count && names.size() < 7; ++i)
        names.push_back(calendarText(days[i]));
    return names;
}

std::string localizedDateString(Date date, DateStyle style, const Locale& locale, const TimeZone& zone) {
    const std::string pattern = DateFormatter::datePatternForStyle(style, locale);
    if (pattern.empty())
        return {};
    return DateFormatter(pattern, locale, zone).stringFromDate(date);
}

}  // namespace fnd
