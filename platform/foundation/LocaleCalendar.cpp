/*
 * Answers calendar questions for a locale. The two weekday functions look ICU up on each call and
 * fall back, to 1 or to an empty list, when it is not found or cannot open what they need. Dates
 * take another path: DateFormatter picks a pattern for the style, then applies it in the caller's
 * zone.
 */
#include "platform/foundation/LocaleCalendar.h"

#include "platform/foundation/internal/IcuLibrary.h"
#include "platform/foundation/StringUtils.h"

namespace fnd {

int firstWeekday(const Locale& locale) {
    const IcuI18n* icu = findIcuI18n();
    if (!icu)
        return 1;
    // The locale's own calendar in the default zone.
    UErrorCode status = U_ZERO_ERROR;
    const IcuCalendar calendar(icu->ucal_open(nullptr, -1, locale.identifier().c_str(), UCAL_DEFAULT, &status));
    // U_FAILURE is false for ICU's warnings, such as a fallback to another locale's data, so these
    // still give an answer.
    if (U_FAILURE(status) || !calendar)
        return 1;
    const int first = icu->ucal_getAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK);
    return first >= 1 && first <= 7 ? first : 1;
}

std::vector<std::string> shortWeekdaySymbols(const Locale& locale) {
    std::vector<std::string> names;
    const IcuI18n* icu = findIcuI18n();
    if (!icu)
        return names;
    // The Gregorian calendar's names, whatever calendar the locale prefers.
    UErrorCode status = U_ZERO_ERROR;
    const IcuDateFormat format(icu->udat_open(UDAT_PATTERN, UDAT_PATTERN, gregorianLocale(locale.identifier()).c_str(),
                                              nullptr, -1, u"", 0, &status));
    if (U_FAILURE(status) || !format)
        return names;
    const int32_t count = icu->udat_countSymbols(format.get(), UDAT_STANDALONE_SHORT_WEEKDAYS);
    // ICU's list has an empty first entry so that UCAL_SUNDAY (1) indexes Sunday.
    for (int32_t i = 1; i < count && names.size() < 7; ++i) {
        const auto name = icuText([&](UChar* buffer, int32_t capacity, UErrorCode* error) {
            return icu->udat_getSymbols(format.get(), UDAT_STANDALONE_SHORT_WEEKDAYS, i, buffer, capacity, error);
        });
        // A name that cannot be read still takes its place as an empty string, so that index 3
        // stays Wednesday.
        names.push_back(name ? fromUtf16(*name) : std::string());
    }
    return names;
}

std::string localizedDateString(Date date, DateStyle style, const Locale& locale, const TimeZone& zone) {
    const std::string pattern = DateFormatter::datePatternForStyle(style, locale);
    if (pattern.empty())
        return {};
    return DateFormatter(pattern, locale, zone).stringFromDate(date);
}

}  // namespace fnd
