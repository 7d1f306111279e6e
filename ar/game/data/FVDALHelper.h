#pragma once
// The butterfly game's data access, on the main thread:
// - requests: one builder per gateway method; the reply comes back as a notification named after the
//   method (FVDALHelperRequests.cpp). Success carries the reply's "data" as the notification's payload
//   (true for an empty reply); a missing or expired login carries a user info of one entry (code: message);
//   any other failure carries neither.
// - the museum: Documents/"fvMuseumRepos.sqlite", copied once from the bundle's template, one connection per
//   helper with a busy time-out (several helpers share the file), statements with bound parameters only
//   (FVDALHelperMuseum.cpp). The gift token is stored sealed (FVGiftTokenSeal.h).
// - the locator: one position per updateLocation, announced by "FV_LOCATIONSTATUS_LOCATION_READY" or
//   "..._DISABLE" (FVDALHelperLocation.cpp).

#include "ar/game/data/FVEntities.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/geo/LocationManager.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
class Statement;
}
namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {
class RYXRequest;
}

namespace zm::ar {

inline constexpr const char* kFVLocationReadyNotification = "FV_LOCATIONSTATUS_LOCATION_READY";
inline constexpr const char* kFVLocationDisableNotification = "FV_LOCATIONSTATUS_LOCATION_DISABLE";

inline constexpr const char* kFVMuseumFileName = "fvMuseumRepos.sqlite";
inline constexpr const char* kFVMuseumTemplateName = "fvSqliteTemplate";
inline constexpr const char* kFVMuseumTemplateType = "sqlite";

// Answers of the museum's store operations.
enum FVStoreCode : std::uint16_t { kFVStored = 0, kFVNothingGiven = 1, kFVNotPrepared = 2, kFVWriteFailed = 3 };
// Answers of getIsTutorialHasBeenRead.
enum FVTutorialState : std::uint16_t { kFVTutorialUnread = 0, kFVTutorialRead = 1, kFVTutorialUnknown = 2 };

class FVDALHelper : public rt::Object, public geo::LocationManagerDelegate {
public:
    // Copies the museum template when needed (checknCreateSqliteRepos).
    static rt::Ref<FVDALHelper> create();
    FVDALHelper();
    // Closes the museum connection, then stops and drops the location manager.
    ~FVDALHelper() override;

    // --- requests (replies as notifications) ---
    void requestARHandshake();
    void requestARButterflyWithButterflyId(std::uint32_t butterflyId);
    void request3DButterflies();
    void requestLuckyDrawByPromotionId(const std::string& promotionId);
    void requestCouponByCouponIdAndSellerId(const std::string& couponId, const std::string& sellerId);
    void requestActivityListWithStartIdxCount(std::uint32_t startIndex, std::uint32_t count);
    void reduceQuotaWithButterflyId(std::uint32_t butterflyId);
    void commitContactInfoByDictionary(const fnd::Value& contactInfo);
    void requestActivityInfoByActivityId(std::uint32_t activityId);
    void requestAddressList();
    // The delegate selectors "zmRequestSuccess:" and "zmRequestFailed:".
    void zmRequestSuccess(rt::Ref<RYXRequest> request);
    void zmRequestFailed(rt::Ref<RYXRequest> request);

    // --- museum ---
    bool checknCreateSqliteRepos();
    // The open connection, opened at first use; null when the file cannot be had or opened.
    db::Connection* getSharedConnection();
    bool closeSqlite();
    static std::string museumPath();
    std::uint16_t persistentButterflyByButterflyEntity(FVButterflyEntity* butterfly);
    std::uint16_t persistentActivityByActivityPreview(const FVActivityPreview* preview);
    std::optional<std::vector<std::shared_ptr<FVActivityPreview>>> getAllPersistenceActivities();
    std::optional<std::vector<std::shared_ptr<FVButterflyEntity>>> getAllPersistenceButterfliesByActivityId(
        std::uint32_t activityId);
    bool removeButterflyByButterflyId(std::uint32_t butterflyId);
    bool updateOfflineState(std::uint32_t butterflyId);
    bool selectOfflineState(std::uint32_t butterflyId);
    std::uint16_t getIsTutorialHasBeenRead();
    std::uint16_t markTutorialHasBeenRead();
    // The stored media stamp read as a signed 64-bit number by its leading digits; 0 when there is none.
    std::int64_t getARMediaMD5();
    // The stored media stamp as it was stored; empty when there is none (compare stamps as texts with it).
    std::string getARMediaMD5Text();
    std::uint16_t persistentARMediaMD5ByString(const std::optional<std::string>& stamp);
    // Kept for callers of the older museum; none of them does anything.
    bool removeAllMuseumButterflies() { return false; }
    std::shared_ptr<FVButterflyEntity> getButterflyEntityById(std::uint32_t) { return nullptr; }
    std::shared_ptr<FVActivityPreview> getActivityPreviewById(std::uint32_t) { return nullptr; }
    std::int64_t DEPRECATED__getCouponStatByType(std::int64_t) { return 0; }

    // --- location ---
    static constexpr double kDistanceFilter = 100.0;
    bool isLocationAccessible() const;
    // Starts one search for a position; NO when location services are off.
    bool updateLocation();
    // The last position; none without a manager, and none (dropping the manager) with services off.
    std::optional<geo::Location> getCurretLocation();
    const std::shared_ptr<geo::LocationManager>& locationManager() const { return m_locationManager; }
    void locationManagerDidUpdateToLocation(geo::LocationManager& manager, const geo::Location& newLocation,
                                            const std::optional<geo::Location>& oldLocation) override;
    void locationManagerDidFailWithError(geo::LocationManager& manager, const fnd::Error& error) override;
    void locationManagerDidChangeAuthorizationStatus(geo::LocationManager& manager,
                                                     geo::AuthorizationStatus status) override;

    static void describeClass(rt::ClassDescription<FVDALHelper>& d);

private:
    void send(const rt::Ref<RYXRequest>& request);
    // "lat" and "lng" of the current position in a printf form; "0" and "0" without one.
    std::pair<std::string, std::string> coordinateTexts(const char* latitudeFormat, const char* longitudeFormat);
    // Prepares on the shared connection; an error when there is none.
    fnd::Result<db::Statement> prepare(std::string_view sql);
    void dropLocationManager();

    std::unique_ptr<db::Connection> m_connection;
    std::shared_ptr<geo::LocationManager> m_locationManager;
};

}  // namespace zm::ar
