#include "platform/ui/TimeChange.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <optional>

namespace ui {

namespace {

struct Watch {
    std::optional<fnd::ObserverHandle> zoneObserver;
};

Watch& watch() {
    static Watch instance;
    return instance;
}

const void* midnightTarget() { return &watch(); }

void scheduleMidnight();

void announce() {
    fnd::NotificationCenter::defaultCenter().postNotificationName(kApplicationSignificantTimeChangeNotification);
    scheduleMidnight();
}

// The next local midnight of the default time zone, counted on the main loop's clock.
void scheduleMidnight() {
    auto& loop = fnd::MainLoop::main();
    loop.cancelDelayed(midnightTarget());
    const fnd::Calendar calendar;
    const fnd::Date now(loop.clock().now());
    fnd::Date midnight = calendar.dateByAddingComponents({0, 0, 1}, calendar.startOfDay(now));
    // Just at midnight the clock may still read a hair before it: count to the following one then.
    if (midnight.timeIntervalSince1970() - now.timeIntervalSince1970() < 1)
        midnight = calendar.dateByAddingComponents({0, 0, 1}, midnight);
    const double delay = std::max(0.0, midnight.timeIntervalSince1970() - now.timeIntervalSince1970());
    loop.postAfter(delay, announce, midnightTarget());
}

}  // namespace

void SignificantTimeChange::start() {
    if (isWatching())
        return;
    watch().zoneObserver = fnd::NotificationCenter::defaultCenter().addObserverForName(
        fnd::kSystemTimeZoneDidChangeNotification, nullptr, [](const fnd::Notification&) { announce(); });
    scheduleMidnight();
}

void SignificantTimeChange::stop() {
    if (!isWatching())
        return;
    fnd::NotificationCenter::defaultCenter().removeObserver(*watch().zoneObserver);
    watch().zoneObserver.reset();
    fnd::MainLoop::main().cancelDelayed(midnightTarget());
}

bool SignificantTimeChange::isWatching() { return watch().zoneObserver.has_value(); }

void SignificantTimeChange::clockDidChange() {
    if (isWatching())
        announce();
}

}  // namespace ui
