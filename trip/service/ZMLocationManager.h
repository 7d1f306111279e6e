#pragma once
// The flight module's locator: one position fix from the platform location service (at most every 1800 s, or
// when the process has no place yet), kept in the preferences store, turned into a city and district by reverse
// geocoding and handed to the registered notifiers. Main thread only.

#include "platform/foundation/Result.h"
#include "platform/geo/Geocoder.h"
#include "platform/geo/LocationManager.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/AlertView.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

// A located place.
class LocationGPS : public rt::Object {
  public:
    std::optional<std::string> province;  // the empty text when filled from a placemark
    std::optional<std::string> city;      // without "市"
    std::optional<std::string> district;
    geo::Coordinate coordinate;           // invalid when made
    bool getLocation = false;             // filled from a reverse-geocoded placemark
};

// What a registered party hears; every operation is optional.
class LocationManagerNotifier {
  public:
    virtual ~LocationManagerNotifier() = default;
    virtual void notifyUpdateCoordinate(geo::Coordinate) {}
    virtual void notifyFetchLocation(const rt::Ref<LocationGPS>&) {}
    virtual void notifyLocationWithError(const fnd::Error&) {}
    // No error: location is off or refused.
    virtual void notifyCoordinateWithError(const std::optional<fnd::Error>&) {}
};

class ZMLocationManager : public geo::LocationManagerDelegate,
                          public ui::AlertViewDelegate,
                          public std::enable_shared_from_this<ZMLocationManager> {
  public:
    static constexpr const char* kLatitudeKey = "userLatitude";
    static constexpr const char* kLongitudeKey = "userLongitude";
    static constexpr const char* kProvinceKey = "userProvince";
    static constexpr const char* kCityKey = "userCity";
    static constexpr const char* kAreaKey = "userArea";
    static constexpr const char* kLocatingTimeKey = "userLastestLocatingTime";
    static constexpr const char* kLocatingSetupKey = "locatingSetup";
    static constexpr const char* kSettingsUrl = "prefs:root=LOCATION_SERVICES";
    static constexpr double kRelocateInterval = 1800.0;
    static constexpr double kFreshFixInterval = 120.0;

    static rt::Ref<ZMLocationManager> sharedLocationManager();
    // Drops the process's locator, so that the next request makes a fresh one (tests start from nothing).
    static void discardSharedForTesting();
    // The coordinate of the preferences store, or the invalid one.
    static geo::Coordinate storedCoordinate();
    // Authorised and location services on.
    static bool isLocatingOn();

    // Locates when the last fix is over 1800 s old, when none is stored, or when the process has no place yet.
    void checkinUpdateLocation();
    // Registers the notifier (once) and starts updates unless they run.
    void updateLocationWithNotifier(const rt::Ref<LocationManagerNotifier>& notifier);
    void startUpdatingCurrentLocation();
    void stopUpdatingCurrentLocation();
    // The current place; made from the accepted coordinate (without a city) when there is none.
    rt::Ref<LocationGPS> currentLocationGPS();
    geo::Coordinate locatedGPS() const;
    rt::Ref<LocationGPS> locatedLocation() const;
    // "province city district" of the current place (parts as far as they are known); none without a province.
    std::optional<std::string> gpsString();
    bool isLocating() const { return m_isLocating; }
    bool isLocated() const { return m_isLocated; }
    // No locating time stored, or the last one at most 120 s old.
    bool checkUpdateInterval() const;
    geo::Coordinate currentUserCoordinate() const { return m_currentUserCoordinate; }
    const rt::Ref<ui::AlertView>& noServiceAlert() const { return m_noServiceAlert; }

    // The platform's callbacks.
    void locationManagerDidUpdateToLocation(geo::LocationManager&, const geo::Location& newLocation,
                                            const std::optional<geo::Location>& oldLocation) override;
    void locationManagerDidFailWithError(geo::LocationManager&, const fnd::Error& error) override;
    void locationManagerDidChangeAuthorizationStatus(geo::LocationManager&, geo::AuthorizationStatus status) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // City and district of a placemark (the first address line wins on systems 6 and later); stored.
    void reversePlacemark(const geo::Placemark& placemark);

  private:
    ZMLocationManager() = default;
    void refuse();
    void showAlert();
    void goonNotifyAndReserverPlace(bool reverse);
    void coordinateGeocode();
    void notifyLocationResult(const std::optional<fnd::Error>& error);

    std::shared_ptr<geo::LocationManager> m_locationManager;
    geo::Coordinate m_currentUserCoordinate;
    std::shared_ptr<geo::Geocoder> m_geocoder;
    std::vector<rt::Ref<LocationManagerNotifier>> m_notifiers;
    rt::Ref<LocationGPS> m_location;
    bool m_isLocating = false;
    bool m_isLocated = false;
    rt::Ref<ui::AlertView> m_noServiceAlert;
};

}  // namespace zm
