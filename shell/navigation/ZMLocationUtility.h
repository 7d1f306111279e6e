#pragma once
// The user's city, found once per utility: a position from the location manager (three-kilometre
// accuracy, 500 m distance filter), then reverse geocoding to a Chinese city name kept under "GPSCity"
// (without a trailing "市"). The last known position is shared by the whole process and outlives every
// utility: web addresses that carry the marker "_zm_lbs_s=1" get it appended, and location events of
// items are sent with it. While geocoding, "AppleLanguages" is set to Chinese; it is restored whether the
// geocoder answers or fails. Main thread only.

#include "platform/foundation/Result.h"
#include "platform/geo/Geocoder.h"
#include "platform/geo/LocationManager.h"
#include "platform/runtime/Object.h"

#include <optional>
#include <string>

namespace zm {

class ZMLBSModel;

inline constexpr const char* kGPSCityKey = "GPSCity";
inline constexpr const char* kUserDefaultCityKey = "UserDefaultCity";
inline constexpr const char* kAppleLanguagesKey = "AppleLanguages";
inline constexpr const char* kLBSUrlMarker = "_zm_lbs_s=1";

// Events the screens report.
enum ZMLBSEvent : int {
    kLBSEventItemFavourite = 1,
    kLBSEventItemAddedToCart = 2,
    kLBSEventOrderConfirmation = 3,
    kLBSEventShopFavourite = 4,
};

class ZMLocationUtilityDelegate {
public:
    virtual ~ZMLocationUtilityDelegate() = default;
    // The located city differs from the city the user chose.
    virtual void locationCityDidChanged(const std::string& city) { (void)city; }
    // No position or no city; none when the user refused location access.
    virtual void locationFailedWithError(const std::optional<fnd::Error>& error) { (void)error; }
};

class ZMLocationUtility : public rt::Object, public geo::LocationManagerDelegate {
public:
    static rt::Ref<ZMLocationUtility> create() { return rt::Ref<ZMLocationUtility>(new ZMLocationUtility()); }
    ~ZMLocationUtility() override;

    static std::optional<std::string> userDefaultCity();
    static void updateUserDefaultCity(const std::string& city);
    // The process-wide last known position (none before the first update of any utility).
    static const std::optional<geo::Location>& lastKnownLocation();
    static void forgetLastKnownLocationForTesting();

    void startLocationCity();
    void startedReverseGeoderWithLatitudeLongitude(double latitude, double longitude);

    // The location manager's answers.
    void locationManagerDidUpdateToLocation(geo::LocationManager& manager, const geo::Location& newLocation,
                                            const std::optional<geo::Location>& oldLocation) override;
    void locationManagerDidFailWithError(geo::LocationManager& manager, const fnd::Error& error) override;
    void locationManagerDidChangeAuthorizationStatus(geo::LocationManager& manager,
                                                     geo::AuthorizationStatus status) override;
    // The geocoder's answers.
    void reverseGeocoderDidFindPlacemark(const geo::Placemark& placemark);
    void reverseGeocoderDidFailWithError(const fnd::Error& error);

    // The URL with "longitude", "latitude" and "from=1" appended when it carries the marker, its host is
    // one of the deployment's own domains (isOwnDomainURL) and a position is known; otherwise unchanged.
    static std::optional<std::string> LBSUrlForUrl(const std::optional<std::string>& url);
    // Sends the event for the item with the last known position (nothing without one).
    void uploadLBSInfomationForEventWithItemId(int eventCode, const std::string& itemId);

    bool locationFinished() const { return m_locationFinished; }
    const std::shared_ptr<geo::Geocoder>& reverseGeocoder() const { return m_reverseGeocoder; }
    void setReverseGeocoder(std::shared_ptr<geo::Geocoder> geocoder) { m_reverseGeocoder = std::move(geocoder); }
    rt::Ref<ZMLocationUtilityDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(rt::Weak<ZMLocationUtilityDelegate> delegate) { m_delegate = std::move(delegate); }
    const rt::Ref<ZMLBSModel>& lbsModel() const { return m_lbsModel; }

protected:
    ZMLocationUtility() = default;

private:
    // Stops the manager and detaches from it: it has answered.
    void finishLocating();
    // Stops locating and, unless it has answered already, reports the failure (none: access denied).
    void failLocating(const std::optional<fnd::Error>& error);
    void restoreLanguages();

    std::optional<fnd::Value> m_systemLanguages;
    std::shared_ptr<geo::LocationManager> m_locationManager;
    std::shared_ptr<geo::Geocoder> m_reverseGeocoder;
    bool m_haveResponded = false;
    bool m_locationFinished = false;
    rt::Weak<ZMLocationUtilityDelegate> m_delegate;
    rt::Ref<ZMLBSModel> m_lbsModel;
};

}  // namespace zm
