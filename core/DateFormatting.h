#pragma once
// Dates to text and back with fixed format texts, on one shared formatter per operation. Each formatter
// takes the process's locale and time zone when first used; its format changes when a call gives another
// one. An empty format means "HH:mm:ss". Request timestamps are made here.

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm {

std::string dateStringWithFormat(fnd::Date date, std::string_view format);
std::optional<fnd::Date> dateFromStringWithFormat(std::string_view text, std::string_view format);
// The same with a locale; a locale given stays set on this operation's formatter for later calls that give
// none.
std::optional<fnd::Date> dateFromStringWithFormatLocale(std::string_view text, std::string_view format,
                                                        const std::optional<fnd::Locale>& locale);

}  // namespace zm
