#include "platform/foundation/TimeZone.h"

#include "platform/foundation/NotificationCenter.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace fnd {
namespace {

std::mutex& defaultMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<TimeZone>& defaultZone() {
    static std::optional<TimeZone> zone;
    return zone;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isUnknown(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    return utf8(zone.getID(id)) == "Etc/Unknown";
}

}  // namespace

std::optional<TimeZone> TimeZone::timeZoneWithName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), name.size()))));
    if (!zone || isUnknown(*zone)) return std::nullopt;
    icu::UnicodeString id;
    return TimeZone(utf8(zone->getID(id)));
}

TimeZone TimeZone::timeZoneForSecondsFromGMT(int seconds) {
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
    if (!detected || detected->tz != tz) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
        icu::UnicodeString id;
        detected = Detected{tz, !zone || isUnknown(*zone) ? utc().name() : utf8(zone->getID(id))};
    }
    return TimeZone(detected->name);
}

TimeZone TimeZone::defaultTimeZone() {
    {
        std::lock_guard lock(defaultMutex());
        if (defaultZone()) return *defaultZone();
    }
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
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(m_name))));
    if (!zone) return 0;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return (raw + dst) / 1000;
}

}  // namespace fnd
