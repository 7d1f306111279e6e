/*
 * Names and looks up time zones through ICU, and keeps the zone the process uses by default. A
 * lookup opens a calendar in the named zone and reads back what ICU made of the name, and offsets
 * come from such a calendar too. The default is either a zone set explicitly or, while none is
 * set, the system's zone, which is detected once and cached. Changing or resetting the default
 * compares the zone before and after and posts the notification only if they differ, outside the
 * lock.
 */
#include "platform/foundation/TimeZone.h"

#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/internal/IcuLibrary.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace fnd {
namespace {

std::mutex& defaultMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty means "follow the system's zone". Read and written only with defaultMutex() held.
std::optional<TimeZone>& defaultZone() {
    static std::optional<TimeZone> zone;
    return zone;
}

constexpr std::string_view kUnknownZone = "Etc/Unknown";

// The name ICU gives the zone of a calendar; none when it cannot say.
std::optional<std::string> zoneName(const UCalendar* calendar) {
    const auto id = icuText([&](UChar* buffer, int32_t capacity, UErrorCode* status) {
        return findIcuI18n()->ucal_getTimeZoneID(calendar, buffer, capacity, status);
    });
    if (!id) return std::nullopt;
    return fromUtf16(*id);
}

}  // namespace

std::optional<TimeZone> TimeZone::timeZoneWithName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const IcuCalendar calendar = openIcuCalendar(name);
    if (!calendar) return std::nullopt;
    const std::optional<std::string> id = zoneName(calendar.get());
    // ICU opens a calendar even for a name it does not know and then reports the unknown zone, so
    // an opened calendar alone does not prove the name valid.
    if (!id || *id == kUnknownZone) return std::nullopt;
    return TimeZone(*id);
}

TimeZone TimeZone::timeZoneForSecondsFromGMT(int seconds) {
    // Half a minute is added away from zero before the truncating division, so 30 gives 1 minute
    // and -30 gives -1. For example, 19800 becomes 330 minutes and the name "GMT+05:30".
    const int minutes = std::clamp((seconds >= 0 ? seconds + 30 : seconds - 30) / 60, -18 * 60, 18 * 60);
    const int magnitude = std::abs(minutes);
    char name[16];
    std::snprintf(name, sizeof name, "GMT%c%02d:%02d", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return TimeZone(name);
}

TimeZone TimeZone::utc() {
    return TimeZone("UTC");
}

// Detecting the host's zone reads the environment and the system's zone files, and every date
// formatter asks for it: the answer is kept while TZ stays as it was.
TimeZone TimeZone::systemTimeZone() {
    struct Detected {
        std::optional<std::string> tz;
        std::string name;
    };
    static std::mutex mutex;
    static std::optional<Detected> detected;
    const char* tzVariable = std::getenv("TZ");
    const std::optional<std::string> tz = tzVariable ? std::optional<std::string>(tzVariable) : std::nullopt;
    std::lock_guard lock(mutex);
    // An unset TZ and an empty one count as different. A change of the system setting alone is not
    // noticed while TZ stays the same.
    if (!detected || detected->tz != tz) {
        std::optional<std::u16string> id;
        if (const IcuI18n* icu = findIcuI18n()) id = icuText([&](UChar* buffer, int32_t capacity, UErrorCode* status) {
                return icu->ucal_getHostTimeZone(buffer, capacity, status);
            });
        const std::string name = id ? fromUtf16(*id) : std::string();
        // A failed detection is cached as UTC as well, so it is not tried again until TZ changes.
        detected = Detected{tz, name.empty() || name == kUnknownZone ? utc().name() : name};
    }
    return TimeZone(detected->name);
}

TimeZone TimeZone::defaultTimeZone() {
    {
        std::lock_guard lock(defaultMutex());
        if (defaultZone()) return *defaultZone();
    }
    // Called after the lock is released, so a slow detection does not hold up others who use the
    // default zone.
    return systemTimeZone();
}

void TimeZone::setDefaultTimeZone(const TimeZone& zone) {
    const TimeZone before = defaultTimeZone();
    {
        std::lock_guard lock(defaultMutex());
        defaultZone() = zone;
    }
    if (before != zone)
        NotificationCenter::defaultCenter().postNotificationName(kSystemTimeZoneDidChangeNotification);
}

void TimeZone::resetDefaultTimeZone() {
    const TimeZone before = defaultTimeZone();
    {
        std::lock_guard lock(defaultMutex());
        defaultZone().reset();
    }
    if (before != defaultTimeZone())
        NotificationCenter::defaultCenter().postNotificationName(kSystemTimeZoneDidChangeNotification);
}

int TimeZone::secondsFromGMTForDate(Date date) const {
    const IcuCalendar calendar = openIcuCalendar(m_name);
    if (!calendar) return 0;
    const IcuI18n& icu = *findIcuI18n();
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds, Date in seconds. A failure here makes the two reads below do
    // nothing, so one check of status at the end covers all three calls.
    icu.ucal_setMillis(calendar.get(), date.timeIntervalSince1970() * 1000.0, &status);
    const int32_t raw = icu.ucal_get(calendar.get(), UCAL_ZONE_OFFSET, &status);
    const int32_t dst = icu.ucal_get(calendar.get(), UCAL_DST_OFFSET, &status);
    if (U_FAILURE(status)) return 0;
    return (raw + dst) / 1000;
}

}  // namespace fnd
