/*
 * Turns the gateway's loosely typed replies into the game's entities. Each public reader makes or
 * fills an entity through the small helpers at the top, which replace a value of the wrong kind
 * with an empty one, so a malformed reply gives a sparse record and not an error. Callers
 * therefore have to check for empty fields themselves. Two readers, for the lucky draw and the
 * coupon, change a butterfly that already exists, and the one for a caught butterfly's activity
 * both makes a record and updates the butterfly.
 */
#include "ar/game/data/FVReplyRecords.h"

#include "core/DateFormatting.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zm::ar {
namespace {

// A number is not converted: an id sent as 123 instead of "123" comes out empty.
std::string text(const fnd::Value& value) { return value.isString() ? value.string() : std::string(); }

// Clamps before narrowing, because a plain cast would wrap: -1 becomes 0 and not 4294967295, and
// 4294967296 becomes 4294967295 and not 0.
std::uint32_t unsignedInteger(const fnd::Value& value) {
    const std::int64_t number = value.intValue();
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(number, 0, std::numeric_limits<std::uint32_t>::max()));
}

FVDate date(const fnd::Value& value) {
    if (!value.isString() || value.string().empty())
        return std::nullopt;
    return dateFromStringWithFormat(value.string(), kFVDateFormat);
}

// The banner value: a text that may hold a JSON object (an object given as such counts the same).
fnd::Value bannerObject(const fnd::Value& banner) {
    if (banner.isDictionary())
        return banner;
    // A plain image address does not decode to an object, so the caller gets a null value and
    // falls back to using the text itself.
    const fnd::Value decoded = fnd::Json::read(text(banner));
    return decoded.isDictionary() ? decoded : fnd::Value();
}

// The fields both butterfly replies spell alike.
void readCommonButterflyFields(FVButterflyEntity& butterfly, const fnd::Value& reply) {
    butterfly.setButterflyId(unsignedInteger(reply["butterflyId"]));
    butterfly.setButterflyActivityId(unsignedInteger(reply["activityId"]));
    butterfly.setName(text(reply["butterflyName"]));
    butterfly.setFvLotteryType(unsignedInteger(reply["type"]));
    butterfly.setStartDate(date(reply["startDate"]));
    butterfly.setExpiredDate(date(reply["endDate"]));
    butterfly.setSellerId(text(reply["sellerId"]));
    butterfly.setSmallUrl(text(reply["url1"]));
    butterfly.setMediumUrl(text(reply["url2"]));
    butterfly.setLargeUrl(text(reply["url3"]));
}

// A real as the entities keep it (32 bits), held inside the float range.
float real(const fnd::Value& value) {
    const double number = value.realValue();
    constexpr double limit = std::numeric_limits<float>::max();
    // NaN has to be caught first, since clamp would let it through. Without the clamp, a double
    // beyond the float range, such as 1e300, would make the cast undefined; here it becomes the
    // largest float.
    return static_cast<float>(std::isnan(number) ? 0.0 : std::clamp(number, -limit, limit));
}

const fnd::Value& listOf(const fnd::Value& reply, const char* key) {
    // The fallback is static because a reference is returned. In the other case the reference
    // points into the reply, so the result must not be used after the reply is gone.
    static const fnd::Value empty = fnd::Value::array();
    const fnd::Value& list = reply[key];
    return list.isArray() ? list : empty;
}

}  // namespace

std::shared_ptr<FVButterflyEntity> arButterflyFromReply(const fnd::Value& reply) {
    auto butterfly = FVButterflyEntity::create();
    readCommonButterflyFields(*butterfly, reply);
    butterfly->setCouponId(text(reply["couponId"]));
    butterfly->setLuckyDrawId(text(reply["luckyDrawId"]));
    const fnd::Value banner = bannerObject(reply["bannerUrl"]);
    // With an object, the two addresses come from its own keys; otherwise the whole text is taken
    // as the image address and the web address stays empty.
    if (banner.isDictionary()) {
        butterfly->setBannerImgUrl(text(banner["bannerImgUrl"]));
        butterfly->setBannerWebUrl(text(banner["bannerWebUrl"]));
    } else {
        butterfly->setBannerImgUrl(text(reply["bannerUrl"]));
    }
    return butterfly;
}

std::vector<std::shared_ptr<FVButterflyEntity>> butterfliesFromCatchReply(const fnd::Value& reply) {
    const fnd::Value banner = bannerObject(reply["bannerURL"]);
    // An object without entries counts as no object here, unlike in arButterflyFromReply, which
    // asks only whether the banner is a dictionary. The keys inside the object also start with a
    // capital in this reply ("BannerImgUrl"), so the two banner readers cannot be merged as they
    // stand.
    const bool bannerIsObject = banner.count() > 0;
    std::vector<std::shared_ptr<FVButterflyEntity>> butterflies;
    for (const fnd::Value& element : listOf(reply, "butterflyList").arrayValue()) {
        auto butterfly = FVButterflyEntity::create();
        readCommonButterflyFields(*butterfly, element);
        butterfly->setCouponId(text(element["couponid"]));
        butterfly->setLuckyDrawId(text(element["luckdrawId"]));
        butterfly->setBannerImgUrl(bannerIsObject ? text(banner["BannerImgUrl"]) : text(reply["bannerURL"]));
        butterfly->setBannerWebUrl(bannerIsObject ? text(banner["BannerWebUrl"]) : std::string());
        butterflies.push_back(std::move(butterfly));
    }
    return butterflies;
}

FVScanInfo scanInfoFromReply(const fnd::Value& reply) {
    // With any other status the caller gets a null pack and id 0, so the pack has to be tested
    // before it is used.
    if (reply["switchStatus"].intValue() != 1)
        return {};
    auto pack = FVARPackEntity::create();
    // Only the switch is turned on; the detecting flag keeps its initial false, and the butterfly
    // and media of the pack stay null until someone sets them.
    pack->setSwitcher(true);
    pack->setPatternUrl(text(reply["dynurl"]));
    pack->setMediaUrl(text(reply["url"]));
    pack->setMd5(text(reply["md5"]));
    return {std::move(pack), unsignedInteger(reply["butterflyId"])};
}

std::vector<std::shared_ptr<FVActivityEntity>> activitiesFromReply(const fnd::Value& reply) {
    std::vector<std::shared_ptr<FVActivityEntity>> activities;
    for (const fnd::Value& element : listOf(reply, "activityList").arrayValue()) {
        auto activity = FVActivityEntity::create();
        activity->setActivityId(unsignedInteger(element["activityId"]));
        activity->setName(text(element["activityName"]));
        activity->setIconUrl(text(element["iconurl"]));
        activity->setDetailUrl(text(element["activityInfoURL"]));
        activity->setIsLocConstraint(element["isLocationlimit"].boolValue());
        // A list object is set even when the reply names no place, so an activity made here has a
        // non-null, possibly empty list, whereas one straight from create() has a null pointer.
        // The butterflies below are handled alike.
        auto locations = std::make_shared<std::vector<customizedLocation>>();
        for (const fnd::Value& place : listOf(element, "activityLocation").arrayValue())
            locations->push_back({place["lat"].realValue(), place["lng"].realValue(), place["radius"].realValue()});
        activity->setLocations(std::move(locations));
        auto butterflies = std::make_shared<std::vector<std::shared_ptr<FVButterflyPreview>>>();
        for (const fnd::Value& entry : listOf(element, "butterfly").arrayValue()) {
            auto butterfly = FVButterflyPreview::create();
            butterfly->setButterflyId(unsignedInteger(entry["butterflyId"]));
            butterfly->setName(text(entry["butterflyName"]));
            // This reply has a single picture address per butterfly. It goes into the medium one,
            // and the small and large ones stay empty.
            butterfly->setMediumUrl(text(entry["url"]));
            butterflies->push_back(std::move(butterfly));
        }
        activity->setButterflies(std::move(butterflies));
        activities.push_back(std::move(activity));
    }
    return activities;
}

std::shared_ptr<FVActivityPreview> activityPreviewFromReply(const fnd::Value& reply, FVButterflyEntity* caught) {
    const fnd::Value& activity = reply["activity"];
    const fnd::Array& butterflies = listOf(activity, "butterfly").arrayValue();
    auto preview = FVActivityPreview::create();
    preview->setActivityId(unsignedInteger(activity["activityId"]));
    preview->setName(text(activity["activityName"]));
    preview->setDetailUrl(text(activity["activityInfoURL"]));
    preview->setButterflyCount(static_cast<std::uint32_t>(butterflies.size()));
    preview->setIsLocConstraint(activity["isLocationlimit"].boolValue());
    if (caught) {
        // Starts at the "absent" answer and is overwritten by the first match. With the ids 7, 9,
        // 12 a caught 9 gets 2, and a caught 20 gets 4. An empty list gives 1, so poolOffset
        // greater than butterflyCount means not found.
        std::size_t offset = butterflies.size() + 1;
        for (std::size_t i = 0; i < butterflies.size(); ++i) {
            if (unsignedInteger(butterflies[i]["butterflyId"]) == caught->butterflyId()) {
                offset = i + 1;
                break;
            }
        }
        caught->setPoolOffset(static_cast<std::uint32_t>(offset));
    }
    return preview;
}

std::int64_t applyLuckyDrawReply(FVButterflyEntity& butterfly, const fnd::Value& reply) {
    // The type is kept as the full 64-bit number and not clamped like the other integers, so an
    // odd value such as -1 is returned as it came and cannot turn into a known type.
    const std::int64_t type = reply["type"].intValue();
    switch (type) {
        case kFVLotteryCash: butterfly.setBonusAmount(real(reply["amount"])); break;
        case kFVLotteryGift: butterfly.setEncryptoToken(text(reply["encryptToken"])); break;
        case kFVLotteryItemCoupon: butterfly.setItemId(text(reply["itemNumId"])); break;
        // A shop coupon (3) also ends here: its type is returned, but the butterfly stays
        // unchanged.
        default: break;
    }
    return type;
}

void applyCouponReply(FVButterflyEntity& butterfly, const fnd::Value& reply) {
    butterfly.setCouponName(text(reply["name"]));
    const FVDate endTime = date(reply["endTime"]);
    // Both dates must be known, and the end can only move earlier: a butterfly ending on the 20th
    // with a coupon ending on the 15th now ends on the 15th, while a coupon ending on the 25th
    // changes nothing. A butterfly without an end date does not get one from the coupon.
    if (endTime && butterfly.expiredDate() && *butterfly.expiredDate() > *endTime)
        butterfly.setExpiredDate(endTime);
}

std::shared_ptr<FVDeliverAddressEntity> deliverAddressFromReply(const fnd::Value& reply) {
    auto address = FVDeliverAddressEntity::create();
    const fnd::Array& list = listOf(reply, "addressList").arrayValue();
    if (list.empty())
        return address;
    const auto chosen = std::find_if(list.begin(), list.end(), [](const fnd::Value& e) { return e["status"].intValue() == 1; });
    const fnd::Value& entry = chosen != list.end() ? *chosen : list.front();
    address->setFullName(text(entry["fullName"]));
    address->setPostCode(text(entry["post"]));
    address->setMobile(text(entry["mobile"]));
    // The server sends the text "null" for a part it has not got.
    std::string joined;
    // The parts are joined from the largest area to the smallest with no separator, so "A",
    // "null", "B", "C" gives "ABC". The order of this list is the order in the finished address.
    for (const char* part : {"province", "city", "area", "addressDetail"}) {
        const std::string value = text(entry[part]);
        if (value != "null")
            joined += value;
    }
    address->setAddress(std::move(joined));
    return address;
}

std::shared_ptr<FVARMediaEntity> mediaFromProperties(const fnd::Value& properties, const std::string& folder) {
    auto media = FVARMediaEntity::create();
    // The folder is stored as given and the remaining fields are names or measures that nothing
    // here checks against the files in it. An absent prefix or audio name is left as empty text.
    media->setMediaFolder(folder);
    media->setFrameCount(unsignedInteger(properties["frameCount"]));
    media->setFramePrefix(text(properties["prefix"]));
    media->setAudioName(text(properties["audio"]));
    media->setAudioType(text(properties["trackFormat"]));
    media->setAudioDuration(real(properties["trackDuration"]));
    media->setDuration(real(properties["duration"]));
    media->setWidth(real(properties["width"]));
    media->setHeight(real(properties["height"]));
    media->setScale(real(properties["scale"]));
    return media;
}

}  // namespace zm::ar
