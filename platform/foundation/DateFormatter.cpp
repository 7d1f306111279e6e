#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/internal/IcuLibrary.h"
#include "platform/foundation/StringUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

namespace fnd {

namespace {

// One piece of a pattern made only of zero-padded numbers (yyyy, MM, dd, HH, mm, ss) and literal text.
struct NumericPiece {
    char field = 0;  // 'y', 'M', 'd', 'H', 'm', 's'; 0 for literal text
    std::string text;
};

// The pieces of such a pattern; none for any other (letters of other fields or counts, quotes).
std::optional<std::vector<NumericPiece>> numericPieces(std::string_view pattern) {
    std::vector<NumericPiece> pieces;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) {
            if (c == '\'')
                return std::nullopt;
            if (pieces.empty() || pieces.back().field)
                pieces.push_back({});
            pieces.back().text += c;
            ++i;
            continue;
        }
        std::size_t count = 1;
        while (i + count < pattern.size() && pattern[i + count] == c)
            ++count;
        const bool known = c == 'y' ? count == 4 : (c == 'M' || c == 'd' || c == 'H' || c == 'm' || c == 's') && count == 2;
        if (!known)
            return std::nullopt;
        pieces.push_back({c, {}});
        i += count;
    }
    return pieces;
}

// Year, month and day of a day counted from 1970-01-01 in the proleptic Gregorian calendar.
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    days += 719468;  // from 0000-03-01
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;  // March is 0
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    return value / divisor - ((value % divisor != 0 && (value < 0) != (divisor < 0)) ? 1 : 0);
}

}  // namespace

// The ICU formatter is built on the first call that needs it: a pattern of zero-padded numbers in a
// locale writing Latin digits is formatted here (the same text), and such text read here (the same
// date), which spares a launch ICU's whole formatter set-up when all it writes is a timestamp and all
// it reads are the home page's times.
struct DateFormatter::Impl {
    Impl(std::string p, Locale l, TimeZone z) : pattern(std::move(p)), locale(std::move(l)), zone(std::move(z)) {
        reset();
    }

    // The settings changed: what was built for the old ones goes.
    void reset() {
        format.reset();
        built = false;
        zoneCalendar.reset();
        latinDigits.reset();
        numeric = numericPieces(pattern);
    }

    // The ICU formatter for the current settings; none when the pattern is invalid.
    UDateFormat* icuFormat() {
        if (built)
            return format.get();
        built = true;
        const IcuI18n* icu = findIcuI18n();
        if (!icu)
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        const std::u16string pattern16 = toUtf16(pattern);
        IcuDateFormat made(icu->udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.identifier().c_str(), nullptr, -1,
                                          pattern16.data(), static_cast<int32_t>(pattern16.size()), &status));
        if (U_FAILURE(status) || !made)
            return nullptr;
        // Always the Gregorian calendar, whatever the locale prefers.
        const IcuCalendar calendar = openIcuCalendar(zone.name(), locale.identifier());
        if (!calendar)
            return nullptr;
        // Weeks start on Sunday, so the numeric weekday ("c", "e") is 1 for Sunday in every locale.
        icu->ucal_setAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK, UCAL_SUNDAY);
        icu->udat_setCalendar(made.get(), calendar.get());
        icu->udat_setLenient(made.get(), false);
        format = std::move(made);
        return format.get();
    }

    // Whether the numeric pattern can be written and read here: Latin digits and a zone ICU knows.
    bool numericReady() {
        if (!numeric)
            return false;
        const IcuI18n* icu = findIcuI18n();
        if (!icu)
            return false;
        if (!latinDigits) {
            UErrorCode status = U_ZERO_ERROR;
            UNumberingSystem* digits = icu->unumsys_open(locale.identifier().c_str(), &status);
            latinDigits = U_SUCCESS(status) && digits && !icu->unumsys_isAlgorithmic(digits) &&
                          std::string_view(icu->unumsys_getName(digits)) == "latn";
            if (digits)
                icu->unumsys_close(digits);
        }
        if (!*latinDigits)
            return false;
        if (!zoneCalendar)
            zoneCalendar = openIcuCalendar(zone.name());
        return zoneCalendar != nullptr;
    }

    // The zone's offset from UTC (standard and daylight saving) at a moment; none when ICU cannot say.
    std::optional<std::int64_t> zoneOffset(double millis) {
        const IcuI18n& icu = *findIcuI18n();
        UErrorCode status = U_ZERO_ERROR;
        icu.ucal_setMillis(zoneCalendar.get(), millis, &status);
        const std::int32_t raw = icu.ucal_get(zoneCalendar.get(), UCAL_ZONE_OFFSET, &status);
        const std::int32_t dst = icu.ucal_get(zoneCalendar.get(), UCAL_DST_OFFSET, &status);
        if (U_FAILURE(status))
            return std::nullopt;
        return std::int64_t{raw} + dst;
    }

    // The numeric pattern's text, or none when ICU must write it: other digits, or a year before 1600
    // (ICU's calendar is Julian before the reform) or after 9999.
    std::optional<std::string> numericText(Date date) {
        if (!numericReady())
            return std::nullopt;
        const double millis = std::floor(date.timeIntervalSince1970() * 1000.0);
        if (!(std::fabs(millis) < 1e15))
            return std::nullopt;
        const std::optional<std::int64_t> offset = zoneOffset(millis);
        if (!offset)
            return std::nullopt;
        const std::int64_t local = static_cast<std::int64_t>(millis) + *offset;
        const std::int64_t days = floorDivide(local, 86400000);
        const std::int64_t second = floorDivide(local, 1000) - days * 86400;
        std::int64_t year = 0;
        int month = 0, day = 0;
        civilFromDays(days, year, month, day);
        if (year < 1600 || year > 9999)
            return std::nullopt;
        std::string out;
        char digits[8];
        for (const NumericPiece& piece : *numeric) {
            switch (piece.field) {
            case 0: out += piece.text; continue;
            case 'y': std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(year)); break;
            case 'M': std::snprintf(digits, sizeof digits, "%02d", month); break;
            case 'd': std::snprintf(digits, sizeof digits, "%02d", day); break;
            case 'H': std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(second / 3600)); break;
            case 'm': std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(second / 60 % 60)); break;
            default: std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(second % 60)); break;
            }
            out += digits;
        }
        return out;
    }

    // The date of a text the numeric pattern writes (each field's digits in full, the literal text as it
    // stands, a valid day and time of 1600-9999), or none when ICU must read it: any other text, a pattern
    // without the year, month and day, or a local time within two days of a change of the zone's offset (a
    // time skipped or repeated there is ICU's to settle). The texts read here are read by ICU alike.
    std::optional<Date> numericDate(std::string_view text) {
        if (!numericReady())
            return std::nullopt;
        int values[128] = {};
        bool seen[128] = {};
        std::size_t at = 0;
        for (const NumericPiece& piece : *numeric) {
            if (!piece.field) {
                if (text.substr(at, piece.text.size()) != piece.text)
                    return std::nullopt;
                at += piece.text.size();
                continue;
            }
            const std::size_t width = piece.field == 'y' ? 4 : 2;
            const auto index = static_cast<unsigned char>(piece.field);
            if (seen[index] || text.size() < at + width)
                return std::nullopt;
            seen[index] = true;
            for (std::size_t i = at; i < at + width; ++i) {
                if (text[i] < '0' || text[i] > '9')
                    return std::nullopt;
                values[index] = values[index] * 10 + (text[i] - '0');
            }
            at += width;
        }
        if (at != text.size() || !seen[int{'y'}] || !seen[int{'M'}] || !seen[int{'d'}])
            return std::nullopt;
        const int year = values[int{'y'}], month = values[int{'M'}], day = values[int{'d'}];
        static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        if (year < 1600 || month < 1 || month > 12 || day < 1 ||
            day > kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0) || values[int{'H'}] > 23 || values[int{'m'}] > 59 ||
            values[int{'s'}] > 59)
            return std::nullopt;
        const std::int64_t local =
            daysFromCivil(year, month, day) * 86400000 +
            (std::int64_t{values[int{'H'}]} * 3600 + values[int{'m'}] * 60 + values[int{'s'}]) * 1000;
        constexpr double kTwoDays = 2 * 86400000.0;
        const IcuI18n& icu = *findIcuI18n();
        UErrorCode status = U_ZERO_ERROR;
        icu.ucal_setMillis(zoneCalendar.get(), static_cast<double>(local) - kTwoDays, &status);
        UDate change = 0;
        if (U_FAILURE(status) ||
            (icu.ucal_getTimeZoneTransitionDate(zoneCalendar.get(), UCAL_TZ_TRANSITION_NEXT, &change, &status) &&
             change <= static_cast<double>(local) + kTwoDays))
            return std::nullopt;
        const std::optional<std::int64_t> offset = zoneOffset(static_cast<double>(local));
        if (!offset)
            return std::nullopt;
        return Date(static_cast<double>(local - *offset) / 1000.0);
    }

    std::string pattern;
    Locale locale;
    TimeZone zone;
    mutable std::mutex mutex;  // ICU formatters and calendars keep working fields
    IcuDateFormat format;
    bool built = false;
    std::optional<std::vector<NumericPiece>> numeric;
    std::optional<bool> latinDigits;
    IcuCalendar zoneCalendar;  // the zone's rules, for its offsets and changes
};

std::string DateFormatter::dateFormatFromTemplate(const std::string& dateTemplate, const Locale& locale) {
    const IcuI18n* icu = findIcuI18n();
    if (!icu)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = icu->udatpg_open(locale.identifier().c_str(), &status);
    if (U_FAILURE(status) || !generator) {
        if (generator)
            icu->udatpg_close(generator);
        return {};
    }
    const std::u16string skeleton = toUtf16(dateTemplate);
    const auto pattern = icuText([&](UChar* buffer, int32_t capacity, UErrorCode* error) {
        return icu->udatpg_getBestPattern(generator, skeleton.data(), static_cast<int32_t>(skeleton.size()), buffer,
                                          capacity, error);
    });
    icu->udatpg_close(generator);
    return pattern ? fromUtf16(*pattern) : std::string();
}

std::string DateFormatter::shortTimeString(Date date, Date now, const Locale& locale, const TimeZone& zone) {
    const Calendar calendar(zone);
    // Whole days between the two days' starts (a day of a daylight-saving change is 23 or 25 hours).
    const double days = std::round(calendar.startOfDay(now).timeIntervalSinceDate(calendar.startOfDay(date)) / 86400.0);
    std::string pattern = datePatternForStyle(DateStyle::Short, locale);
    if (days == 0)
        pattern = dateFormatFromTemplate("jmm", locale);
    else if (days > 0 && days < 7)
        pattern = "EEEE";
    return DateFormatter(pattern, locale, zone).stringFromDate(date);
}

std::string DateFormatter::datePatternForStyle(DateStyle style, const Locale& locale) {
    UDateFormatStyle icuStyle = UDAT_SHORT;
    switch (style) {
    case DateStyle::Short:
        icuStyle = UDAT_SHORT;
        break;
    case DateStyle::Medium:
        icuStyle = UDAT_MEDIUM;
        break;
    case DateStyle::Long:
        icuStyle = UDAT_LONG;
        break;
    case DateStyle::Full:
        icuStyle = UDAT_FULL;
        break;
    }
    const IcuI18n* icu = findIcuI18n();
    if (!icu)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const IcuDateFormat format(
        icu->udat_open(UDAT_NONE, icuStyle, locale.identifier().c_str(), nullptr, -1, nullptr, -1, &status));
    if (U_FAILURE(status) || !format)
        return {};
    const auto pattern = icuText([&](UChar* buffer, int32_t capacity, UErrorCode* error) {
        return icu->udat_toPattern(format.get(), false, buffer, capacity, error);
    });
    return pattern ? fromUtf16(*pattern) : std::string();
}

DateFormatter::DateFormatter() : DateFormatter(std::string()) {}

DateFormatter::DateFormatter(std::string pattern)
    : DateFormatter(std::move(pattern), Locale::currentLocale(), TimeZone::defaultTimeZone()) {}

DateFormatter::DateFormatter(std::string pattern, Locale locale, TimeZone zone)
    : m_impl(std::make_unique<Impl>(std::move(pattern), std::move(locale), std::move(zone))) {}

DateFormatter::~DateFormatter() = default;

DateFormatter::DateFormatter(const DateFormatter& other)
    : DateFormatter(other.dateFormat(), other.locale(), other.timeZone()) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) m_impl = std::make_unique<Impl>(other.dateFormat(), other.locale(), other.timeZone());
    return *this;
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

const std::string& DateFormatter::dateFormat() const {
    return m_impl->pattern;
}

void DateFormatter::setDateFormat(std::string pattern) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->pattern = std::move(pattern);
    m_impl->reset();
}

const Locale& DateFormatter::locale() const {
    return m_impl->locale;
}

void DateFormatter::setLocale(Locale locale) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->locale = std::move(locale);
    m_impl->reset();
}

const TimeZone& DateFormatter::timeZone() const {
    return m_impl->zone;
}

void DateFormatter::setTimeZone(TimeZone zone) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->zone = std::move(zone);
    m_impl->reset();
}

std::string DateFormatter::stringFromDate(Date date) const {
    std::lock_guard lock(m_impl->mutex);
    if (auto text = m_impl->numericText(date)) return *text;
    UDateFormat* format = m_impl->icuFormat();
    if (!format) return {};
    const auto text = icuText([&](UChar* buffer, int32_t capacity, UErrorCode* status) {
        return findIcuI18n()->udat_format(format, date.timeIntervalSince1970() * 1000.0, buffer, capacity, nullptr,
                                          status);
    });
    return text ? fromUtf16(*text) : std::string();
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    std::lock_guard lock(m_impl->mutex);
    if (auto date = m_impl->numericDate(text)) return date;
    UDateFormat* format = m_impl->icuFormat();
    if (!format || text.empty()) return std::nullopt;
    const std::u16string input = toUtf16(text);
    int32_t position = 0;
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = findIcuI18n()->udat_parse(format, input.data(), static_cast<int32_t>(input.size()), &position,
                                                   &status);
    if (U_FAILURE(status) || position != static_cast<int32_t>(input.size())) return std::nullopt;
    return Date(millis / 1000.0);
}

}  // namespace fnd
