/*
 * Finds the user's position and then the place name for it, and tells the waiting notifiers about
 * both. A request goes from updateLocationWithNotifier through the permission test to the
 * platform's location manager; the first acceptable fix ends the run, is saved in the user
 * defaults and is then reverse geocoded. Notifiers wait in one list until a place, an error or a
 * refusal takes them out of it. m_isLocating covers only the wait for a fix, not the geocoding
 * that follows.
 */
#include "trip/service/ZMLocationManager.h"

#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "trip/service/ZMUtility.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zm {
namespace {

fnd::UserDefaults& zmLocationManagerDefaults() {
    return fnd::UserDefaults::standardUserDefaults();
}

rt::Ref<ZMLocationManager>& sharedSlot() {
    static rt::Ref<ZMLocationManager> shared;
    return shared;
}

std::mutex& sharedLock() {
    static std::mutex lock;
    return lock;
}

// Everything after the first occurrence of mark, or the text itself without one.
std::string after(const std::string& text, std::string_view mark) {
    const auto at = text.find(mark);
    return at == std::string::npos ? text : text.substr(at + mark.size());
}

// Searches from the start after each erasure, so a mark formed by joining the two sides goes too:
// "ab" taken out of "aabb" leaves nothing. The mark must not be empty, since find would then
// succeed forever.
std::string withoutAll(std::string text, std::string_view mark) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.erase(at, mark.size());
    return text;
}

bool nonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

// The lock covers the slot alone; the manager's own state is changed without one. It is not
// recursive, so nothing called while it is held may ask for the shared manager.
rt::Ref<ZMLocationManager> ZMLocationManager::sharedLocationManager() {
    std::lock_guard lock(sharedLock());
    if (!sharedSlot())
        sharedSlot() = rt::Ref<ZMLocationManager>(new ZMLocationManager());
    return sharedSlot();
}

void ZMLocationManager::discardSharedForTesting() {
    std::lock_guard lock(sharedLock());
    if (sharedSlot())
        sharedSlot()->stopUpdatingCurrentLocation();
    sharedSlot().reset();
}

// Reads back the two texts saved with the last accepted fix. One of them missing or empty makes
// the whole coordinate invalid.
geo::Coordinate ZMLocationManager::storedCoordinate() {
    const auto latitude = zmLocationManagerDefaults().stringForKey(kLatitudeKey);
    const auto longitude = zmLocationManagerDefaults().stringForKey(kLongitudeKey);
    if (!nonEmpty(latitude) || !nonEmpty(longitude))
        return geo::Coordinate::invalid();
    return {std::strtod(latitude->c_str(), nullptr), std::strtod(longitude->c_str(), nullptr)};
}

bool ZMLocationManager::isLocatingOn() {
    return geo::LocationManager::authorizationStatus() == geo::AuthorizationStatus::Authorized &&
           geo::LocationManager::locationServicesEnabled();
}

// Locates without a notifier in three cases: the last fix is older than kRelocateInterval, there
// has never been one, or there is a recent one but no place in memory. The first case needs no
// m_isLocating test, as updateLocationWithNotifier makes it itself.
void ZMLocationManager::checkinUpdateLocation() {
    const auto last = zmLocationManagerDefaults().dateForKey(kLocatingTimeKey);
    if (last && fnd::now() - *last > kRelocateInterval)
        updateLocationWithNotifier(nullptr);
    else if (!last && !m_isLocating)
        updateLocationWithNotifier(nullptr);
    else if (last && !m_location && !m_isLocating)
        updateLocationWithNotifier(nullptr);
}

void ZMLocationManager::updateLocationWithNotifier(const rt::Ref<LocationManagerNotifier>& notifier) {
    if (notifier) {
        // Compared by identity, so a notifier that asks twice is listed, and later told, once.
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end())
            return;
        m_notifiers.push_back(notifier);
    }
    if (!m_isLocating)
        startUpdatingCurrentLocation();
}

void ZMLocationManager::startUpdatingCurrentLocation() {
    if (m_isLocating)
        return;
    // Read before the flag is set below, otherwise no attempt would count as the first. The first
    // attempt goes to the platform whatever the status says; from the second on, a denied or
    // restricted status or switched-off services end in refuse().
    const bool firstRequest = !zmLocationManagerDefaults().boolForKey(kLocatingSetupKey);
    zmLocationManagerDefaults().setBoolForKey(true, kLocatingSetupKey);
    (void)zmLocationManagerDefaults().synchronize();
    const auto status = geo::LocationManager::authorizationStatus();
    const bool refused = (status == geo::AuthorizationStatus::Denied && !firstRequest) ||
                         (status == geo::AuthorizationStatus::Restricted && !firstRequest) ||
                         (!firstRequest && !geo::LocationManager::locationServicesEnabled());
    if (refused) {
        refuse();
        return;
    }
    if (!m_locationManager) {
        m_locationManager = geo::LocationManager::create();
        m_locationManager->setDelegate(weak_from_this());
        m_locationManager->setDesiredAccuracy(geo::kAccuracyHundredMeters);
        m_locationManager->setDistanceFilter(400.0);
    }
    // Set before the start, so that a callback arriving during the call can clear it without being
    // overwritten.
    m_isLocating = true;
    m_locationManager->startUpdatingLocation();
}

void ZMLocationManager::stopUpdatingCurrentLocation() {
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
    m_isLocating = false;
}

// Notifiers get no error object here, which tells a refusal from a failed fix, where
// locationManagerDidFailWithError passes one.
void ZMLocationManager::refuse() {
    showAlert();
    // Moved out before the calls, so that a notifier may register again from its callback without
    // disturbing the loop; clear() gives the moved-from list a known state.
    auto notifiers = std::move(m_notifiers);
    m_notifiers.clear();
    for (const auto& notifier : notifiers)
        notifier->notifyCoordinateWithError(std::nullopt);
}

// A status other than Authorized only clears the flag. The notifiers stay listed and hear nothing
// from here.
void ZMLocationManager::locationManagerDidChangeAuthorizationStatus(geo::LocationManager&,
                                                                    geo::AuthorizationStatus status) {
    if (status == geo::AuthorizationStatus::Authorized)
        startUpdatingCurrentLocation();
    else
        m_isLocating = false;
}

void ZMLocationManager::locationManagerDidUpdateToLocation(geo::LocationManager&, const geo::Location& fix,
                                                           const std::optional<geo::Location>&) {
    // A fix too far from now in either direction, or with a negative accuracy, which marks an
    // invalid position, is passed over while updates keep running.
    if (std::fabs(fix.timestamp.timeIntervalSinceNow()) > kFreshFixInterval || fix.horizontalAccuracy < 0)
        return;
    // Holds the manager until the end of the method, even if a notifier's callback leads to the
    // shared reference being dropped.
    auto self = shared_from_this();
    m_currentUserCoordinate = fix.coordinate;
    zmLocationManagerDefaults().setObjectForKey(fnd::Date::now(), kLocatingTimeKey);
    zmLocationManagerDefaults().setObjectForKey(fnd::stringWithFormat("%.12f", fix.coordinate.latitude),
                                                kLatitudeKey);
    zmLocationManagerDefaults().setObjectForKey(fnd::stringWithFormat("%.12f", fix.coordinate.longitude),
                                                kLongitudeKey);
    // The saved names belong to the previous coordinate. They stay absent until reversePlacemark
    // writes new ones, so a failed geocoding leaves none.
    zmLocationManagerDefaults().removeObjectForKey(kProvinceKey);
    zmLocationManagerDefaults().removeObjectForKey(kCityKey);
    zmLocationManagerDefaults().removeObjectForKey(kAreaKey);
    (void)zmLocationManagerDefaults().synchronize();
    m_isLocated = true;
    stopUpdatingCurrentLocation();
    goonNotifyAndReserverPlace(true);
}

// First of two rounds: the same notifiers hear the coordinate now and the place later, so the loop
// runs over a copy and the list stays. Without reversing, a place whose city is known closes the
// second round at once.
void ZMLocationManager::goonNotifyAndReserverPlace(bool reverse) {
    const auto notifiers = m_notifiers;  // the list is kept
    for (const auto& notifier : notifiers)
        notifier->notifyUpdateCoordinate(m_currentUserCoordinate);
    if (reverse)
        coordinateGeocode();
    else if (m_location && nonEmpty(m_location->city))
        notifyLocationResult(std::nullopt);
}

void ZMLocationManager::coordinateGeocode() {
    if (m_geocoder)
        m_geocoder->cancelGeocode();
    m_geocoder = geo::Geocoder::create();
    // Weak, because the manager owns the geocoder; a strong capture could keep both alive through
    // each other.
    std::weak_ptr<ZMLocationManager> weak = weak_from_this();
    m_geocoder->reverseGeocodeLocation(m_currentUserCoordinate,
                                       [weak](const std::vector<geo::Placemark>& places, const std::optional<fnd::Error>& error) {
                                           auto self = weak.lock();
                                           if (!self)
                                               return;
                                           if (!places.empty()) {
                                               self->reversePlacemark(places.front());
                                               self->notifyLocationResult(std::nullopt);
                                           } else {
                                               // Keeps at least the bare coordinate as the place
                                               // when there is none yet. The notifiers still get an
                                               // error, NoPlace if the geocoder gave none.
                                               self->currentLocationGPS();
                                               self->notifyLocationResult(
                                                   error.value_or(geo::makeGeoError(geo::GeoErrorCode::NoPlace, "no place")));
                                           }
                                       });
}

void ZMLocationManager::reversePlacemark(const geo::Placemark& placemark) {
    std::string city = withoutAll(placemark.locality, "市");
    const std::string district = placemark.subLocality;
    // The address line takes precedence over the locality if it contains "市". "中国浙江省杭州市西湖区" is cut
    // to "中国浙江省杭州", then to "浙江省杭州", then to "杭州".
    if (ZMUtility::iosVersion() >= 6.0 && !placemark.formattedAddressLines.empty()) {
        const std::string& line = placemark.formattedAddressLines.front();
        const auto mark = line.find("市");
        if (mark != std::string::npos) {
            city = line.substr(0, mark);
            if (city.find("中国") != std::string::npos)
                city = after(city, "中国");
            if (city.find("省") != std::string::npos)
                city = after(city, "省");
        }
    }
    auto place = std::make_shared<LocationGPS>();
    place->getLocation = true;
    place->coordinate = m_currentUserCoordinate;
    place->district = district;
    place->province = std::string();
    place->city = city;
    m_location = place;
    zmLocationManagerDefaults().setObjectForKey(*place->province, kProvinceKey);
    zmLocationManagerDefaults().setObjectForKey(city, kCityKey);
    zmLocationManagerDefaults().setObjectForKey(district, kAreaKey);
    (void)zmLocationManagerDefaults().synchronize();
}

void ZMLocationManager::notifyLocationResult(const std::optional<fnd::Error>& error) {
    auto notifiers = std::move(m_notifiers);
    m_notifiers.clear();
    for (const auto& notifier : notifiers) {
        if (error)
            notifier->notifyLocationWithError(*error);
        else
            notifier->notifyFetchLocation(m_location);
    }
}

void ZMLocationManager::locationManagerDidFailWithError(geo::LocationManager&, const fnd::Error& error) {
    auto self = shared_from_this();
    stopUpdatingCurrentLocation();
    // With the coordinate invalid, locatedGPS falls back to the last known place.
    m_currentUserCoordinate = geo::Coordinate::invalid();
    auto notifiers = std::move(m_notifiers);
    m_notifiers.clear();
    for (const auto& notifier : notifiers)
        notifier->notifyCoordinateWithError(error);
}

// Creates the place on demand from a valid coordinate and keeps it; an existing place is returned
// unchanged.
rt::Ref<LocationGPS> ZMLocationManager::currentLocationGPS() {
    if (!m_location && m_currentUserCoordinate.isValid()) {
        m_location = std::make_shared<LocationGPS>();
        m_location->coordinate = m_currentUserCoordinate;
    }
    return m_location;
}

geo::Coordinate ZMLocationManager::locatedGPS() const {
    if (m_currentUserCoordinate.isValid())
        return m_currentUserCoordinate;
    return m_location ? m_location->coordinate : geo::Coordinate::invalid();
}

rt::Ref<LocationGPS> ZMLocationManager::locatedLocation() const {
    if (m_location)
        return m_location;
    const auto city = zmLocationManagerDefaults().stringForKey(kCityKey);
    const geo::Coordinate stored = storedCoordinate();
    if (!m_currentUserCoordinate.isValid() || !nonEmpty(city) || !stored.isValid())
        return nullptr;
    // Built for this call and not kept in m_location.
    auto place = std::make_shared<LocationGPS>();
    place->coordinate = stored;
    place->province = zmLocationManagerDefaults().stringForKey(kProvinceKey);
    place->city = city;
    place->district = zmLocationManagerDefaults().stringForKey(kAreaKey);
    return place;
}

std::optional<std::string> ZMLocationManager::gpsString() {
    auto place = sharedLocationManager()->currentLocationGPS();
    if (!place || !place->coordinate.isValid())
        return std::nullopt;
    auto province = place->province;
    auto city = place->city;
    auto district = place->district;
    // All three names are taken from the defaults together, so that none is mixed with one from
    // the place.
    if (!province) {
        province = zmLocationManagerDefaults().stringForKey(kProvinceKey);
        city = zmLocationManagerDefaults().stringForKey(kCityKey);
        district = zmLocationManagerDefaults().stringForKey(kAreaKey);
    }
    // A name counts only if the wider one before it is there: province and district without a city
    // give the province alone.
    if (nonEmpty(province) && nonEmpty(city) && nonEmpty(district))
        return fnd::stringWithFormat("%@ %@ %@", *province, *city, *district);
    if (nonEmpty(province) && nonEmpty(city))
        return fnd::stringWithFormat("%@ %@", *province, *city);
    if (nonEmpty(province))
        return province;
    return std::nullopt;
}

bool ZMLocationManager::checkUpdateInterval() const {
    const auto last = zmLocationManagerDefaults().dateForKey(kLocatingTimeKey);
    return !last || fnd::now() - *last <= kFreshFixInterval;
}

void ZMLocationManager::showAlert() {
    // A held alert is still open, so repeated refusals do not stack up.
    if (m_noServiceAlert)
        return;
    const double version = ZMUtility::iosVersion();
    std::weak_ptr<ui::AlertViewDelegate> self = weak_from_this();
    // Version 6.0 fits both wordings: it gets the two-button alert if the settings address can be
    // opened, otherwise the text for 6.0 and later.
    if (version >= 5.0 && version <= 6.0 && ui::Application::sharedApplication().canOpenURL(kSettingsUrl)) {
        m_noServiceAlert = ui::AlertView::create("", "请开启定位，来使用“祖玛罗旅行”的更多功能", self, std::string("取消"),
                                                 {"确定"});
    } else {
        m_noServiceAlert = ui::AlertView::create(
            "定位失败",
            version >= 6.0 ? "亲！定位服务未开启，无法定位您当前的位置，您需要到“设置—隐私—位置”中开启定位"
                           : "亲！定位服务未开启，无法定位您当前的位置，您需要到“设置—定位服务”中开启定位",
            self, std::string("我知道了"));
    }
    m_noServiceAlert->show();
}

void ZMLocationManager::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert != m_noServiceAlert.get())
        return;
    if (index == alert.firstOtherButtonIndex() && index >= 0)
        ui::Application::sharedApplication().openURL(kSettingsUrl);
    // Comes last, as it may destroy the alert that the parameter refers to. It also lets the next
    // refusal show a new one.
    m_noServiceAlert.reset();
}

}  // namespace zm
