#include "core/DateFormatting.h"

#include "platform/foundation/DateFormatter.h"

#include <mutex>

namespace zm {
namespace {

constexpr std::string_view kDefaultFormat = "HH:mm:ss";

// A formatter shared by the calls of one operation; the lock keeps one call's format for that call.
struct SharedFormatter {
    std::mutex mutex;
    std::optional<fnd::DateFormatter> formatter;

    // Building the underlying formatter is most of a call's cost: it is rebuilt only for another format or
    // when the device's zone has changed since the last call.
    fnd::DateFormatter& use(std::string_view format) {
        const std::string_view wanted = format.empty() ? kDefaultFormat : format;
        if (!formatter)
            formatter.emplace(std::string(wanted));
        else if (formatter->dateFormat() != wanted)
            formatter->setDateFormat(std::string(wanted));
        if (const fnd::TimeZone zone = fnd::TimeZone::defaultTimeZone(); formatter->timeZone() != zone)
            formatter->setTimeZone(zone);
        return *formatter;
    }
};

// They live for the process: a thread still formatting while it exits (the usage track's store thread, when a
// program ends without its shutdown) must not find them taken apart by the exit.
SharedFormatter& shared(int operation) {
    static auto* const formatters = new SharedFormatter[3];
    return formatters[operation];
}

}  // namespace

std::string dateStringWithFormat(fnd::Date date, std::string_view format) {
    SharedFormatter& f = shared(0);
    std::lock_guard lock(f.mutex);
    return f.use(format).stringFromDate(date);
}

std::optional<fnd::Date> dateFromStringWithFormat(std::string_view text, std::string_view format) {
    SharedFormatter& f = shared(1);
    std::lock_guard lock(f.mutex);
    return f.use(format).dateFromString(text);
}

std::optional<fnd::Date> dateFromStringWithFormatLocale(std::string_view text, std::string_view format,
                                                        const std::optional<fnd::Locale>& locale) {
    SharedFormatter& f = shared(2);
    std::lock_guard lock(f.mutex);
    fnd::DateFormatter& formatter = f.use(format);
    if (locale)
        formatter.setLocale(*locale);
    return formatter.dateFromString(text);
}

}  // namespace zm
