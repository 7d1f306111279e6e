/*
 * Posts the significant-time-change notification and keeps a delayed task on the main loop for the
 * next local midnight. Midnight, a zone change and a newly set clock all pass through
 * announceTimeChange, which posts and then schedules again, so one midnight leads to the next. The
 * stored zone observer doubles as the sign that the watch is running.
 */
#include "platform/ui/TimeChange.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <optional>

namespace ui {

namespace {

struct TimeWatch {
    std::optional<fnd::ObserverHandle> zoneObserver;
};

TimeWatch& timeWatch() {
    static TimeWatch instance;
    return instance;
}

// The static's address serves as the key under which the task is posted and cancelled.
const void* midnightTarget() { return &timeWatch(); }

void scheduleMidnight();

void announceTimeChange() {
    fnd::NotificationCenter::defaultCenter().postNotificationName(kApplicationSignificantTimeChangeNotification);
    scheduleMidnight();
}

// The next local midnight of the default time zone, counted on the main loop's clock.
void scheduleMidnight() {
    auto& loop = fnd::MainLoop::main();
    // Replaces the pending task, so a zone or clock change does not add a second timer.
    loop.cancelDelayed(midnightTarget());
    const fnd::Calendar calendar;
    const fnd::Date now(loop.clock().now());
    fnd::Date midnight = calendar.dateByAddingComponents({0, 0, 1}, calendar.startOfDay(now));
    // Just at midnight the clock may still read a hair before it: count to the following one then.
    if (midnight.timeIntervalSince1970() - now.timeIntervalSince1970() < 1)
        midnight = calendar.dateByAddingComponents({0, 0, 1}, midnight);
    // At 22:00 the delay is normally 7200 seconds; at 23:59:59.5 the remaining 0.5 is under 1, so
    // the following midnight is taken.
    const double delay = std::max(0.0, midnight.timeIntervalSince1970() - now.timeIntervalSince1970());
    loop.postAfter(delay, announceTimeChange, midnightTarget());
}

}  // namespace

void SignificantTimeChange::start() {
    // A second start would overwrite the handle that stop() needs to remove the first observer.
    if (isWatching())
        return;
    timeWatch().zoneObserver = fnd::NotificationCenter::defaultCenter().addObserverForName(
        fnd::kSystemTimeZoneDidChangeNotification, nullptr, [](const fnd::Notification&) { announceTimeChange(); });
    scheduleMidnight();
}

void SignificantTimeChange::stop() {
    if (!isWatching())
        return;
    fnd::NotificationCenter::defaultCenter().removeObserver(*timeWatch().zoneObserver);
    timeWatch().zoneObserver.reset();
    fnd::MainLoop::main().cancelDelayed(midnightTarget());
}

bool SignificantTimeChange::isWatching() { return timeWatch().zoneObserver.has_value(); }

void SignificantTimeChange::clockDidChange() {
    if (isWatching())
        announceTimeChange();
}

}  // namespace ui
