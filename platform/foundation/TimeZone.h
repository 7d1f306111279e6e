#pragma once
// A time zone by its name ("Asia/Shanghai", "UTC", "GMT+08:00"), and the process's default zone, which
// calendars and date formatters take when none is given. The default is the system's zone until a test
// or the application sets another.

#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Posted (no object) when the default zone changes.
inline constexpr const char* kSystemTimeZoneDidChangeNotification = "NSSystemTimeZoneDidChangeNotification";

class TimeZone {
public:
    // None for a name the zone database does not know.
    static std::optional<TimeZone> timeZoneWithName(std::string_view name);
    // A fixed offset, rounded to whole minutes and bounded to +-18 hours; named like "GMT+08:00".
    static TimeZone timeZoneForSecondsFromGMT(int seconds);
    static TimeZone utc();
    // The host's zone (TZ in the environment, else the system setting).
    static TimeZone systemTimeZone();

    static TimeZone defaultTimeZone();
    // Posts kSystemTimeZoneDidChangeNotification when the zone changes.
    static void setDefaultTimeZone(const TimeZone& zone);
    // Back to the system's zone.
    static void resetDefaultTimeZone();

    const std::string& name() const { return m_name; }
    // The offset from UTC at the given moment (daylight saving included).
    int secondsFromGMTForDate(Date date) const;
    int secondsFromGMT() const { return secondsFromGMTForDate(Date::now()); }

    bool operator==(const TimeZone&) const = default;

private:
    explicit TimeZone(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};

}  // namespace fnd
