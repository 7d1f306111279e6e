#include "platform/foundation/DateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <mutex>

namespace fnd {

struct DateFormatter::Impl {
    Impl(std::string p, Locale l, TimeZone z) : pattern(std::move(p)), locale(std::move(l)), zone(std::move(z)) {
        rebuild();
    }

    // The ICU formatter for the current settings; none when the pattern is invalid.
    void rebuild() {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale icuLocale = icu::Locale::createFromName(locale.identifier().c_str());
        auto built = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icuLocale, status);
        if (U_FAILURE(status)) {
            format.reset();
            return;
        }
        // Always the Gregorian calendar, whatever the locale prefers.
        auto* calendar = new icu::GregorianCalendar(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.name())), icuLocale, status);
        if (U_FAILURE(status)) {
            delete calendar;
            format.reset();
            return;
        }
        // Weeks start on Sunday, so the numeric weekday ("c", "e") is 1 for Sunday in every locale.
        calendar->setFirstDayOfWeek(UCAL_SUNDAY);
        built->adoptCalendar(calendar);
        built->setLenient(false);
        format = std::move(built);
    }

    std::string pattern;
    Locale locale;
    TimeZone zone;
    mutable std::mutex mutex;  // ICU formatters keep a working calendar
    std::unique_ptr<icu::SimpleDateFormat> format;
};

std::string DateFormatter::datePatternForStyle(DateStyle style, const Locale& locale) {
    icu::DateFormat::EStyle icuStyle = icu::DateFormat::kShort;
    switch (style) {
    case DateStyle::Short:
        icuStyle = icu::DateFormat::kShort;
        break;
    case DateStyle::Medium:
        icuStyle = icu::DateFormat::kMedium;
        break;
    case DateStyle::Long:
        icuStyle = icu::DateFormat::kLong;
        break;
    case DateStyle::Full:
        icuStyle = icu::DateFormat::kFull;
        break;
    }
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icuStyle, icu::Locale::createFromName(locale.identifier().c_str())));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple)
        return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string text;
    pattern.toUTF8String(text);
    return text;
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
    m_impl->rebuild();
}

const Locale& DateFormatter::locale() const {
    return m_impl->locale;
}

void DateFormatter::setLocale(Locale locale) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->locale = std::move(locale);
    m_impl->rebuild();
}

const TimeZone& DateFormatter::timeZone() const {
    return m_impl->zone;
}

void DateFormatter::setTimeZone(TimeZone zone) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->zone = std::move(zone);
    m_impl->rebuild();
}

std::string DateFormatter::stringFromDate(Date date) const {
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->format) return {};
    icu::UnicodeString text;
    m_impl->format->format(date.timeIntervalSince1970() * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->format || text.empty()) return std::nullopt;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    icu::ParsePosition position(0);
    const UDate millis = m_impl->format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date(millis / 1000.0);
}

}  // namespace fnd
