#include "lottery/service/AnswerReading.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <limits>

namespace zm::lottery::reading {

int intOf(const fnd::Value& object, std::string_view key) {
    const std::int64_t value = object[key].intValue();
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

double doubleOf(const fnd::Value& object, std::string_view key) { return object[key].realValue(); }

std::string textOf(const fnd::Value& object, std::string_view key) { return object[key].stringValue(); }

bool boolOf(const fnd::Value& object, std::string_view key) { return object[key].boolValue(); }

bool has(const fnd::Value& object, std::string_view key) { return !object[key].isNull(); }

const fnd::Array& arrayOf(const fnd::Value& object, std::string_view key) { return object[key].arrayValue(); }

namespace {

constexpr const char* kServiceTimePattern = "yyyy-MM-dd HH:mm:ss";
// The zone the lottery service writes its times in.
constexpr const char* kServiceTimeZone = "Asia/Shanghai";

// Beijing keeps no summer time, so a zone database without the name still gives its hours.
fnd::TimeZone serviceTimeZone() {
    return fnd::TimeZone::timeZoneWithName(kServiceTimeZone).value_or(fnd::TimeZone::timeZoneForSecondsFromGMT(8 * 3600));
}

}  // namespace

std::string timeTextOf(const fnd::Value& object, std::string_view key) {
    const std::string text = textOf(object, key);
    if (text.size() != 19)
        return text;
    const fnd::DateFormatter reader(kServiceTimePattern, fnd::Locale("en_US_POSIX"), serviceTimeZone());
    const auto when = reader.dateFromString(text);
    return when ? fnd::DateFormatter(kServiceTimePattern).stringFromDate(*when) : text;
}

std::optional<fnd::Date> serviceDate(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // Made per call: a formatter takes the default time zone when it is made, which tests change.
    fnd::DateFormatter formatter(kServiceTimePattern);
    return formatter.dateFromString(text);
}

fnd::Calendar serviceCalendar() { return fnd::Calendar(serviceTimeZone()); }

}  // namespace zm::lottery::reading
