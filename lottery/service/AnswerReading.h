#pragma once
// How every lottery answer reader reads a key of an answer object: a number as its integer or real value
// (a text by its leading number), a text as the value written as text; a missing key and a JSON null both
// read as 0 or the empty text. The service writes its times "yyyy-MM-dd HH:mm:ss" in Beijing time; the readers
// hand them on in the device's time zone, in which every date is shown and read.

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm::lottery::reading {

int intOf(const fnd::Value& object, std::string_view key);
double doubleOf(const fnd::Value& object, std::string_view key);
std::string textOf(const fnd::Value& object, std::string_view key);
bool boolOf(const fnd::Value& object, std::string_view key);
// The key holds a value other than null.
bool has(const fnd::Value& object, std::string_view key);
// The array under the key, or an empty one (missing, null or another kind).
const fnd::Array& arrayOf(const fnd::Value& object, std::string_view key);

// A time of the service under the key, written again in the default time zone; any other text (a day without a
// time, nothing) as it is.
std::string timeTextOf(const fnd::Value& object, std::string_view key);
// A time as the readers hand it on ("yyyy-MM-dd HH:mm:ss" in the default time zone); none when unreadable.
std::optional<fnd::Date> serviceDate(std::string_view text);
// The calendar of the service's own zone: its sales days and their hours are those of Beijing, whatever the
// device's zone.
fnd::Calendar serviceCalendar();

}  // namespace zm::lottery::reading
