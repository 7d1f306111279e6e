// The request side of FVDALHelper: one builder per gateway method, replies turned into notifications.

#include "ar/game/data/FVDALHelper.h"

#include "ar/game/data/FVKGWRequest.h"
#include "ar/game/data/FVReplyRecords.h"
#include "core/ZMErrorResponse.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/runtime/ClassDescription.h"

#include <algorithm>
#include <array>

namespace zm::ar {
namespace {

constexpr fnd::Logger kFVDALHelperRequestsLog("ar.game");
// Goes with each request below except requestAddressList, which passes no version.
constexpr const char* kGameApiVersion = "1.0";
constexpr const char* kEquipmentType = "zezevo";

// The codes of a missing or expired login, which observers hear with the code and its message.
constexpr std::array<std::string_view, 4> kSessionCodes = {"ERR_SID_INVALID", "27", "ERRCODE_AUTH_REJECT", "26"};

std::string decimal(std::uint32_t number) { return std::to_string(number); }

}  // namespace

// The helper must be owned by a shared pointer, as create() makes it, because shared_from_this
// fails otherwise. The delegate is set before sending so that the reply has somewhere to go.
void FVDALHelper::send(const rt::Ref<RYXRequest>& request) {
    request->setDelegate(shared_from_this());
    request->sendRequest();
}

std::pair<std::string, std::string> FVDALHelper::coordinateTexts(const char* latitudeFormat,
                                                                 const char* longitudeFormat) {
    // Only asks for the position already known and starts no search, so updateLocation has to come
    // earlier for real coordinates. With location services off this call also drops the manager.
    const std::optional<geo::Location> location = getCurretLocation();
    if (!location)
        return {"0", "0"};
    return {fnd::stringWithFormat(latitudeFormat, location->coordinate.latitude),
            fnd::stringWithFormat(longitudeFormat, location->coordinate.longitude)};
}

void FVDALHelper::requestARHandshake() {
    // Latitude keeps four decimals and longitude three: 30.28746 becomes "30.2875" and 120.15361
    // becomes "120.154".
    const auto [lat, lng] = coordinateTexts("%.4f", "%.3f");
    // The list runs value first, then its key, here and in the other builders. A swapped pair
    // would still compile, as both are texts.
    send(FVKGWRequest::requestWithParamKeyPairs(kFVApiImageScanInfo, kGameApiVersion,
                                                {kEquipmentType, "equType", lat, "lat", lng, "lng"}));
}

void FVDALHelper::requestARButterflyWithButterflyId(std::uint32_t butterflyId) {
    send(FVKGWRequest::requestWithParamKeyPairs(kFVApiButterflyInfo, kGameApiVersion,
                                                {decimal(butterflyId), "butterflyId"}));
}

void FVDALHelper::request3DButterflies() {
    const auto [lat, lng] = coordinateTexts("%.4f", "%.3f");
    send(FVKGWRequest::requestWithParamKeyPairs(kFVApiCatchInfo, kGameApiVersion,
                                                {kEquipmentType, "equType", lat, "lat", lng, "lng"}));
}

void FVDALHelper::requestLuckyDrawByPromotionId(const std::string& promotionId) {
    send(FVKGWRequest::requestWithParamKeyPairs(kFVApiLuckDraw, kGameApiVersion, {promotionId, "promotionId"}));
}

void FVDALHelper::requestCouponByCouponIdAndSellerId(const std::string& couponId, const std::string& sellerId) {
    // The coupon's id travels under the key "activityId".
    send(FVKGWRequest::requestWithParamKeyPairs(kFVApiApplyShopBonus, kGameApiVersion,
                                                {couponId, "activityId", sellerId, "sellerId"}));
}

void FVDALHelper::requestActivityListWithStartIdxCount(std::uint32_t startIndex, std::uint32_t count) {
    // Plain %f gives six decimals, finer than the handshake and request3DButterflies send.
    const auto [lat, lng] = coordinateTexts("%f", "%f");
    send(FVKGWRequest::requestWithParamKeyPairs(
        kFVApiActivityInfo, kGameApiVersion,
        {kEquipmentType, "equType", decimal(startIndex), "startIndex", decimal(count), "count", lat, "lat", lng, "lng"}));
}

void FVDALHelper::reduceQuotaWithButterflyId(std::uint32_t butterflyId) {
    send(FVKGWRequest::requestWithParamKeyPairs(kFVApiReduceQuantity, kGameApiVersion,
                                                {decimal(butterflyId), "butterflyId"}));
}

void FVDALHelper::commitContactInfoByDictionary(const fnd::Value& contactInfo) {
    // The dictionary is handed on as it came; its keys aren't checked here, so the caller must use
    // the ones the gateway expects.
    send(FVKGWRequest::requestWithDictionary(kFVApiCommitContact, kGameApiVersion, contactInfo));
}

void FVDALHelper::requestActivityInfoByActivityId(std::uint32_t activityId) {
    send(FVKGWRequest::requestWithParamKeyPairs(kFVApiActivityInfoById, kGameApiVersion,
                                                {decimal(activityId), "activityId"}));
}

void FVDALHelper::requestAddressList() {
    // The one builder with neither a version nor parameters.
    send(FVKGWRequest::requestWithParamKeyPairs(kFVApiAddressList, std::nullopt, {}));
}

// Called through the selector registered in describeClass. The notification's name is the
// request's method, so observers of different calls to one method hear each other's replies.
void FVDALHelper::zmRequestSuccess(rt::Ref<RYXRequest> request) {
    if (!request)
        return;
    kFVDALHelperRequestsLog.info("reply of %@", request->apiMethod());
    const fnd::Value& data = request->responseJSON();
    // Only a dictionary or array with at least one entry is passed on. An empty one, a bare text
    // or a number becomes true, so a success has a payload in each case and can be told from a
    // failure.
    const bool hasContent = (data.isDictionary() || data.isArray()) && data.count() > 0;
    fnd::Notification notification{request->apiMethod(), nullptr, fnd::Value(), hasContent ? data : fnd::Value(true)};
    fnd::NotificationCenter::defaultCenter().postNotification(notification);
}

void FVDALHelper::zmRequestFailed(rt::Ref<RYXRequest> request) {
    if (!request)
        return;
    // Stays null unless the login is at fault; observers take a null user info without payload as
    // any other failure.
    fnd::Value userInfo;
    if (const rt::Ref<ZMErrorResponse>& error = request->responseError()) {
        kFVDALHelperRequestsLog.warning("failure of %@: %@ %@ %@", request->apiMethod(), error->code(),
                                        error->msg(), error->sub_msg());
        // Codes are compared as whole texts. "27" yields a user info with the single entry "27":
        // message, while a code outside the list is only logged.
        if (std::find(kSessionCodes.begin(), kSessionCodes.end(), error->code()) != kSessionCodes.end())
            userInfo = fnd::Value::dictionary({{error->code(), error->msg()}});
    } else {
        kFVDALHelperRequestsLog.warning("failure of %@ without an error", request->apiMethod());
    }
    // Posted on each path past the null check, with or without an error object, so an observer
    // waiting for the reply is released.
    fnd::NotificationCenter::defaultCenter().postNotificationName(request->apiMethod(), nullptr, std::move(userInfo));
}

// The names must match the delegate selectors letter for letter, colon included; a renamed method
// needs only its pointer changed here.
void FVDALHelper::describeClass(rt::ClassDescription<FVDALHelper>& d) {
    d.method("zmRequestSuccess:", &FVDALHelper::zmRequestSuccess).method("zmRequestFailed:", &FVDALHelper::zmRequestFailed);
}

}  // namespace zm::ar
