/*
 * Converts between day texts and dates, picks one day out of a comma-joined list and adds a
 * weekday to a day. Reading and writing share one formatter setup, so a written day reads back.
 */
#include "trip/screens/TripDays.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "trip/service/ZMUtility.h"

#include <vector>

namespace zm::tripdays {

namespace {

// The fixed locale keeps the pattern independent of the user's regional settings. Each call makes
// its own formatter with the default time zone.
fnd::DateFormatter dayFormatter() {
    return fnd::DateFormatter("yyyy-MM-dd", fnd::Locale("en_US_POSIX"), fnd::TimeZone::defaultTimeZone());
}

}  // namespace

std::optional<fnd::Date> readDay(const std::string& text) { return dayFormatter().dateFromString(text); }

std::string dayText(fnd::Date date) { return dayFormatter().stringFromDate(date); }

std::string middleDay(const std::string& dates) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma = dates.find(','); comma != std::string::npos; comma = dates.find(',', start)) {
        parts.push_back(dates.substr(start, comma - start));
        start = comma + 1;
    }
    // The piece after the last comma always goes in, so parts is never empty: "a,b,c,d" gives
    // index 2, "c".
    parts.push_back(dates.substr(start));
    return parts[parts.size() / 2];
}

std::string dayLine(const std::string& day) {
    const auto date = readDay(day);
    return date ? day + " " + ZMUtility::weekdayofDate(*date) : day;
}

}  // namespace zm::tripdays
