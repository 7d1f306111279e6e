#include "lottery/service/AnswerReading.h"

#include "platform/foundation/DateFormatter.h"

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

std::optional<fnd::Date> serviceDate(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // Made per call: a formatter takes the default time zone when it is made, which tests change.
    fnd::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    return formatter.dateFromString(text);
}

}  // namespace zm::lottery::reading
