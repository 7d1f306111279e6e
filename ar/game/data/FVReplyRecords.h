#pragma once
// Which reply key fills which entity field: the one reader of each game reply (the "data" object the
// gateway answered, carried by the reply notification). Integers read from numbers or decimal texts, text
// fields only from texts, dates from "yyyy-MM-dd HH:mm:ss" texts in the device's time zone; a missing key
// leaves its field empty. Keys are case-sensitive, and the two butterfly replies spell several of them
// differently ("couponId"/"couponid", "luckyDrawId"/"luckdrawId", "bannerUrl"/"bannerURL").

#include "ar/game/data/FVEntities.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zm::ar {

// The gateway methods of the game.
inline constexpr const char* kFVApiImageScanInfo = "kgw.msp.butterfly.getButterflyImageScanInfo";
inline constexpr const char* kFVApiButterflyInfo = "kgw.msp.butterfly.getButterflyInfo";
inline constexpr const char* kFVApiCatchInfo = "kgw.msp.butterfly.getButterflyCatchInfo";
inline constexpr const char* kFVApiLuckDraw = "kgw.msp.butterfly.luckDrawButterfly";
inline constexpr const char* kFVApiApplyShopBonus = "kgw.shop.applyShopbonus";
inline constexpr const char* kFVApiActivityInfo = "kgw.msp.butterfly.getActivityInfo";
inline constexpr const char* kFVApiReduceQuantity = "kgw.msp.butterfly.reduceBufferQuantity";
inline constexpr const char* kFVApiCommitContact = "kgw.msp.butterfly.commitAwardContactInfo";
inline constexpr const char* kFVApiActivityInfoById = "kgw.msp.butterfly.getActivityInfoById";
inline constexpr const char* kFVApiAddressList = "com.zumaro.kgw.deliver.getAddressList";

// The date form of replies and of the museum file.
inline constexpr const char* kFVDateFormat = "yyyy-MM-dd HH:mm:ss";

// The special butterfly of image recognition ("kgw.msp.butterfly.getButterflyInfo": the reply is the butterfly).
std::shared_ptr<FVButterflyEntity> arButterflyFromReply(const fnd::Value& reply);

// The butterflies of the 3D game ("kgw.msp.butterfly.getButterflyCatchInfo": "butterflyList", in order, each
// with the banner of the reply's "bannerURL").
std::vector<std::shared_ptr<FVButterflyEntity>> butterfliesFromCatchReply(const fnd::Value& reply);

// The recognition pack ("kgw.msp.butterfly.getButterflyImageScanInfo"): a pack only when "switchStatus" is 1,
// with the id of the special butterfly to ask for next.
struct FVScanInfo {
    std::shared_ptr<FVARPackEntity> pack;
    std::uint32_t butterflyId = 0;
};
FVScanInfo scanInfoFromReply(const fnd::Value& reply);

// The activities of the activities screen ("kgw.msp.butterfly.getActivityInfo": "activityList", in order).
std::vector<std::shared_ptr<FVActivityEntity>> activitiesFromReply(const fnd::Value& reply);

// The activity of a caught butterfly ("kgw.msp.butterfly.getActivityInfoById": "activity"); the butterfly's
// poolOffset becomes its 1-based place in the activity's "butterfly" list (length + 1 when absent).
std::shared_ptr<FVActivityPreview> activityPreviewFromReply(const fnd::Value& reply, FVButterflyEntity* caught);

// The lucky draw ("kgw.msp.butterfly.luckDrawButterfly"): the reward of its "type" (1 amount, 2 token, 5
// item) goes into the butterfly; answers the type (any other is a lost draw and changes nothing).
std::int64_t applyLuckyDrawReply(FVButterflyEntity& butterfly, const fnd::Value& reply);

// The coupon grant ("kgw.shop.applyShopbonus"): the coupon's name, and an "endTime" earlier than the
// butterfly's end shortens it.
void applyCouponReply(FVButterflyEntity& butterfly, const fnd::Value& reply);

// The delivery address ("com.zumaro.kgw.deliver.getAddressList"): the first entry whose "status" is 1, else
// the first; an empty address for an empty list.
std::shared_ptr<FVDeliverAddressEntity> deliverAddressFromReply(const fnd::Value& reply);

// The media animation of an unpacked media pack's property list, lying in `folder`.
std::shared_ptr<FVARMediaEntity> mediaFromProperties(const fnd::Value& properties, const std::string& folder);

}  // namespace zm::ar
