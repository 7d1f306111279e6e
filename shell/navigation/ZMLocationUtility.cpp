/*
 * Finds the user's city in two steps and adds the last known position to web addresses and item
 * events. The location manager's first update is stored for the whole process, ends locating and
 * starts reverse geocoding; the geocoder's answer becomes a city name in the user defaults. The
 * delegate hears of the city only when it differs from the chosen one, or of a failure at either
 * step. m_haveResponded lets the location step answer once, and the language setting changed for
 * geocoding is put back on both geocoder outcomes.
 */
#include "shell/navigation/ZMLocationUtility.h"

#include "shell/navigation/HostMatching.h"
#include "shell/navigation/ZMLBSModel.h"

#include "core/ZMUserTrack.h"

#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"

namespace zm {

namespace {

constexpr double kCityAccuracyMetres = 3000;
constexpr double kCityDistanceFilterMetres = 500;
constexpr const char* kChineseLanguage = "zh-Hans";
constexpr const char* kCitySuffix = "市";

// A function-local static, made on first use and shared by every utility, so the static
// LBSUrlForUrl can read a position that an instance stored.
std::optional<geo::Location>& lastPosition() {
    static std::optional<geo::Location> position;
    return position;
}

}  // namespace

ZMLocationUtility::~ZMLocationUtility() {
    if (m_reverseGeocoder)
        m_reverseGeocoder->cancelGeocode();
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->setDelegate({});
    }
}

std::optional<std::string> ZMLocationUtility::userDefaultCity() {
    return fnd::UserDefaults::standardUserDefaults().stringForKey(kUserDefaultCityKey);
}

void ZMLocationUtility::updateUserDefaultCity(const std::string& city) {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(fnd::Value(city), kUserDefaultCityKey);
    (void)defaults.synchronize();
}

const std::optional<geo::Location>& ZMLocationUtility::lastKnownLocation() { return lastPosition(); }

void ZMLocationUtility::forgetLastKnownLocationForTesting() { lastPosition().reset(); }

void ZMLocationUtility::startLocationCity() {
    m_locationManager = geo::LocationManager::create();
    // The aliasing pointer shares ownership of this object but points to its
    // LocationManagerDelegate base; finishLocating and the destructor take it away from the
    // manager again.
    m_locationManager->setDelegate(std::shared_ptr<geo::LocationManagerDelegate>(shared_from_this(), this));
    m_locationManager->setDesiredAccuracy(kCityAccuracyMetres);
    m_locationManager->setDistanceFilter(kCityDistanceFilterMetres);
    m_locationManager->startUpdatingLocation();
}

void ZMLocationUtility::finishLocating() {
    m_locationFinished = true;
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->setDelegate({});
    }
}

void ZMLocationUtility::failLocating(const std::optional<fnd::Error>& error) {
    finishLocating();
    // The manager may report both an error and denied access; only the first outcome goes through,
    // so the delegate does not hear twice. A failure that follows a position is dropped here too.
    if (m_haveResponded)
        return;
    m_haveResponded = true;
    if (auto listener = delegate())
        listener->locationFailedWithError(error);
}

void ZMLocationUtility::locationManagerDidUpdateToLocation(geo::LocationManager&, const geo::Location& newLocation,
                                                           const std::optional<geo::Location>&) {
    // Stored before the m_haveResponded check, so even an update that starts no geocoding
    // refreshes the position used for addresses and item events.
    lastPosition() = newLocation;
    finishLocating();
    ZMUserTrack::trackPageEventIdArg1Arg2Arg3(*this, ZMUserTrack::kEventLocation,
                                              fnd::stringWithFormat("%f", newLocation.coordinate.longitude),
                                              fnd::stringWithFormat("%f", newLocation.coordinate.latitude), "");
    if (m_haveResponded)
        return;
    m_haveResponded = true;
    startedReverseGeoderWithLatitudeLongitude(newLocation.coordinate.latitude, newLocation.coordinate.longitude);
}

void ZMLocationUtility::locationManagerDidFailWithError(geo::LocationManager&, const fnd::Error& error) {
    failLocating(error);
}

void ZMLocationUtility::locationManagerDidChangeAuthorizationStatus(geo::LocationManager&,
                                                                    geo::AuthorizationStatus status) {
    if (status != geo::AuthorizationStatus::Denied)
        return;
    failLocating(std::nullopt);
}

void ZMLocationUtility::startedReverseGeoderWithLatitudeLongitude(double latitude, double longitude) {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // Saved only once: on a second call before the first answer the key already holds "zh-Hans",
    // and saving again would lose the user's own list.
    if (!m_systemLanguages)
        m_systemLanguages = defaults.objectForKey(kAppleLanguagesKey);
    defaults.setObjectForKey(fnd::Value::array({fnd::Value(kChineseLanguage)}), kAppleLanguagesKey);
    (void)defaults.synchronize();
    if (!m_reverseGeocoder)
        m_reverseGeocoder = geo::Geocoder::create();
    // A weak reference, so a pending request does not keep the utility alive; if the utility has
    // gone, the answer is dropped.
    rt::Weak<ZMLocationUtility> weak = std::static_pointer_cast<ZMLocationUtility>(shared_from_this());
    m_reverseGeocoder->reverseGeocodeLocation(
        {latitude, longitude}, [weak](const std::vector<geo::Placemark>& places, const std::optional<fnd::Error>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // A place wins even when an error comes with it; with neither, a NoPlace error is made
            // so that the failure path has one to report.
            if (!places.empty())
                self->reverseGeocoderDidFindPlacemark(places.front());
            else
                self->reverseGeocoderDidFailWithError(
                    error.value_or(geo::makeGeoError(geo::GeoErrorCode::NoPlace, "no place")));
        });
}

void ZMLocationUtility::restoreLanguages() {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // A missing or null saved value is taken as a key that was not set before, so the key is
    // removed rather than written as null. The callers synchronize afterwards.
    if (m_systemLanguages && !m_systemLanguages->isNull())
        defaults.setObjectForKey(*m_systemLanguages, kAppleLanguagesKey);
    else
        defaults.removeObjectForKey(kAppleLanguagesKey);
}

void ZMLocationUtility::reverseGeocoderDidFindPlacemark(const geo::Placemark& placemark) {
    std::string city = placemark.locality;
    const std::string_view suffix = kCitySuffix;
    // Sizes are in bytes: in UTF-8 "市" takes three, so "杭州市" shrinks from nine bytes to six and
    // becomes "杭州".
    if (city.ends_with(suffix))
        city.erase(city.size() - suffix.size());
    restoreLanguages();
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(fnd::Value(city), kGPSCityKey);
    (void)defaults.synchronize();
    // With no chosen city the optional is empty and equals no name, so the delegate is told.
    if (userDefaultCity() == city)
        return;
    if (auto listener = delegate())
        listener->locationCityDidChanged(city);
}

void ZMLocationUtility::reverseGeocoderDidFailWithError(const fnd::Error& error) {
    restoreLanguages();
    (void)fnd::UserDefaults::standardUserDefaults().synchronize();
    if (auto listener = delegate())
        listener->locationFailedWithError(error);
}

std::optional<std::string> ZMLocationUtility::LBSUrlForUrl(const std::optional<std::string>& url) {
    const auto& position = lastPosition();
    if (!position || !url)
        return url;
    if (url->find(kLBSUrlMarker) == std::string::npos || !isOwnDomainURL(*url))
        return url;
    // An address ending in "?_zm_lbs_s=1", at longitude 120.15 and latitude 30.28, gains
    // "&longitude=120.150000&latitude=30.280000&from=1"; with the marker but no "?" the addition
    // starts with "?" instead.
    const char* joiner = url->find('?') == std::string::npos ? "?" : "&";
    return *url + fnd::stringWithFormat("%@longitude=%f&latitude=%f&from=1", joiner, position->coordinate.longitude,
                                        position->coordinate.latitude);
}

void ZMLocationUtility::uploadLBSInfomationForEventWithItemId(int eventCode, const std::string& itemId) {
    const auto& position = lastPosition();
    if (!position)
        return;
    if (!m_lbsModel)
        m_lbsModel = ZMLBSModel::create();
    m_lbsModel->uploadLBSInfomationForEventWithLocationWithItemId(eventCode, position, itemId);
}

}  // namespace zm
