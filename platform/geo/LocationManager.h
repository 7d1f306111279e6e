#pragma once
// The location manager of the stand-in: updates from the current provider with a desired accuracy and a
// distance filter, reported to a delegate on the main thread, and the authorisation of the application.

#include "platform/foundation/NotificationCenter.h"
#include "platform/geo/LocationProvider.h"

#include <memory>
#include <optional>

namespace geo {

class LocationManager;

class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateToLocation(LocationManager&, const Location& /*newLocation*/,
                                                    const std::optional<Location>& /*oldLocation*/) {}
    virtual void locationManagerDidFailWithError(LocationManager&, const fnd::Error&) {}
    virtual void locationManagerDidChangeAuthorizationStatus(LocationManager&, AuthorizationStatus) {}
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
  public:
    static std::shared_ptr<LocationManager> create();
    ~LocationManager();

    // Of the current provider.
    static AuthorizationStatus authorizationStatus();
    static bool locationServicesEnabled();

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    // A fix closer than this to the last one reported is not reported; negative: every fix.
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_provider != nullptr; }
    // The last fix reported.
    const std::optional<Location>& location() const { return m_location; }

  private:
    LocationManager() = default;
    void received(const Location& fix);

    std::weak_ptr<LocationManagerDelegate> m_delegate;
    double m_desiredAccuracy = kAccuracyHundredMeters;
    double m_distanceFilter = kDistanceFilterNone;
    std::shared_ptr<LocationProvider> m_provider;
    std::optional<Location> m_location;
};

}  // namespace geo
