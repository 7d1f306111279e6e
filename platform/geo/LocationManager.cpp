/*
 * Passes fixes, failures and authorisation changes from a provider to a weakly held delegate.
 * Starting takes the provider current at that moment and keeps it until the stop, so replacing the
 * current provider does not redirect a running manager, while the status queries ask the current
 * one each time. The callbacks capture the manager weakly and do nothing once it is gone.
 */
#include "platform/geo/LocationManager.h"

namespace geo {

std::shared_ptr<LocationManager> LocationManager::create() {
    std::shared_ptr<LocationManager> manager(new LocationManager());
    std::weak_ptr<LocationManager> weak = manager;
    // Authorisation changes reach every manager, running or not, as on the phone.
    fnd::NotificationCenter::defaultCenter().addObserver(
        manager, kAuthorizationChangedNotification, nullptr, [weak](const fnd::Notification&) {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto delegate = self->m_delegate.lock())
                delegate->locationManagerDidChangeAuthorizationStatus(*self, authorizationStatus());
        });
    return manager;
}

// The provider is shared and may outlive the manager; without the stop a track would go on setting
// timers for nobody.
LocationManager::~LocationManager() {
    if (m_provider)
        m_provider->stop();
}

AuthorizationStatus LocationManager::authorizationStatus() {
    return currentProvider()->authorizationStatus();
}

bool LocationManager::locationServicesEnabled() {
    return currentProvider()->servicesEnabled();
}

void LocationManager::startUpdatingLocation() {
    if (m_provider)
        return;
    m_provider = currentProvider();
    std::weak_ptr<LocationManager> weak = shared_from_this();
    LocationSink sink;
    sink.fix = [weak](const Location& fix) {
        if (auto self = weak.lock())
            self->received(fix);
    };
    sink.failed = [weak](const fnd::Error& error) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->locationManagerDidFailWithError(*self, error);
    };
    m_provider->start(std::move(sink));
}

void LocationManager::stopUpdatingLocation() {
    // The move empties m_provider first, so isUpdating() is false while the provider stops and a
    // second stop does nothing.
    if (auto provider = std::move(m_provider))
        provider->stop();
}

void LocationManager::received(const Location& fix) {
    // Measured from the last reported fix, not the last received, so small steps add up: with a
    // filter of 400 and steps of 150 m in a line, those at 150 and 300 are dropped and 450 is
    // reported. The first fix passes regardless.
    if (m_location && m_distanceFilter >= 0 &&
        distanceBetween(m_location->coordinate, fix.coordinate) < m_distanceFilter)
        return;
    auto self = shared_from_this();  // the delegate may drop the last reference
    // Copied before m_location is overwritten; the delegate gets the old fix as an argument and
    // already sees the new one through location().
    const std::optional<Location> old = m_location;
    m_location = fix;
    if (auto delegate = m_delegate.lock())
        delegate->locationManagerDidUpdateToLocation(*this, fix, old);
}

}  // namespace geo
