// The locator side of FVDALHelper and its life cycle: one position per updateLocation, told by notification.

#include "ar/game/data/FVDALHelper.h"

#include "platform/db/Sqlite.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace zm::ar {
namespace {

constexpr fnd::Logger kLog("ar.game");

void post(const char* name) { fnd::NotificationCenter::defaultCenter().postNotificationName(name); }

}  // namespace

rt::Ref<FVDALHelper> FVDALHelper::create() { return std::make_shared<FVDALHelper>(); }

FVDALHelper::FVDALHelper() { (void)checknCreateSqliteRepos(); }

FVDALHelper::~FVDALHelper() {
    closeSqlite();
    dropLocationManager();
}

void FVDALHelper::dropLocationManager() {
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
    m_locationManager.reset();
}

bool FVDALHelper::isLocationAccessible() const { return geo::LocationManager::locationServicesEnabled(); }

bool FVDALHelper::updateLocation() {
    if (!isLocationAccessible())
        return false;
    if (!m_locationManager) {
        m_locationManager = geo::LocationManager::create();
        m_locationManager->setDelegate(std::static_pointer_cast<FVDALHelper>(shared_from_this()));
        m_locationManager->setDistanceFilter(kDistanceFilter);
    } else {
        // The manager measures the filter from the last fix it reported, even across a restart, which would
        // keep a search from the same place silent. A search ends at its first position, so the filter never
        // has another fix to hold back: it is lifted until that position arrives.
        m_locationManager->setDistanceFilter(geo::kDistanceFilterNone);
    }
    m_locationManager->startUpdatingLocation();
    return true;
}

std::optional<geo::Location> FVDALHelper::getCurretLocation() {
    if (!isLocationAccessible()) {
        dropLocationManager();
        return std::nullopt;
    }
    return m_locationManager ? m_locationManager->location() : std::nullopt;
}

void FVDALHelper::locationManagerDidUpdateToLocation(geo::LocationManager& manager, const geo::Location&,
                                                     const std::optional<geo::Location>&) {
    // Where the user is stays out of the log.
    kLog.info("position arrived");
    manager.stopUpdatingLocation();
    manager.setDistanceFilter(kDistanceFilter);
    post(kFVLocationReadyNotification);
}

void FVDALHelper::locationManagerDidFailWithError(geo::LocationManager& manager, const fnd::Error& error) {
    kLog.warning("no position: %@", error.describe());
    manager.stopUpdatingLocation();
    post(kFVLocationDisableNotification);
}

void FVDALHelper::locationManagerDidChangeAuthorizationStatus(geo::LocationManager&, geo::AuthorizationStatus status) {
    if (status != geo::AuthorizationStatus::Restricted && status != geo::AuthorizationStatus::Denied)
        return;
    kLog.warning("location access refused");
    // From system 5.0 on the refused manager is dropped, so the next updateLocation makes a new one.
    if (fnd::Device::current().compareSystemVersion("5.0") >= 0)
        dropLocationManager();
    post(kFVLocationDisableNotification);
}

}  // namespace zm::ar
