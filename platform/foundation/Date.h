#pragma once
// A moment in time: seconds since 1970-01-01 00:00:00 UTC, as a double. The current moment comes from
// the main loop's clock, so tests run on a manual clock.

#include "platform/foundation/Clock.h"

#include <compare>

namespace fnd {

class Date {
public:
    // Seconds from 1970 to the system's reference date, 2001-01-01 00:00:00 UTC.
    static constexpr TimeInterval kReferenceDateSince1970 = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(TimeInterval secondsSince1970) : m_seconds(secondsSince1970) {}
    static Date now() { return Date(fnd::now()); }
    static Date dateWithTimeIntervalSinceNow(TimeInterval seconds) { return Date(fnd::now() + seconds); }
    static constexpr Date dateWithTimeIntervalSinceReferenceDate(TimeInterval seconds) {
        return Date(kReferenceDateSince1970 + seconds);
    }

    constexpr TimeInterval timeIntervalSince1970() const { return m_seconds; }
    constexpr TimeInterval timeIntervalSinceReferenceDate() const { return m_seconds - kReferenceDateSince1970; }
    constexpr TimeInterval timeIntervalSinceDate(Date other) const { return m_seconds - other.m_seconds; }
    TimeInterval timeIntervalSinceNow() const { return m_seconds - fnd::now(); }
    constexpr Date dateByAddingTimeInterval(TimeInterval seconds) const { return Date(m_seconds + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    TimeInterval m_seconds = 0;
};

}  // namespace fnd
