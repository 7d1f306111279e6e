/*
 * Fills an item from the gateway's fields and answers the general item getters from them when the
 * general value is not stored. Setters normalise on the way in, cutting the yuan sign from prices
 * and rewriting picture hosts, so later readers such as limitPromotionRate work on cleaned text.
 * The fallback getters compute their result on each call and store nothing. The discount methods
 * build on one another: the flag decides the rate, and the rate feeds a temporary promotion object
 * that formats the price range.
 */
#include "models/ZMWapItem.h"

#include "models/DecimalNumber.h"
#include "models/ModelHosts.h"
#include "models/ZMItemLimitPromotion.h"
#include "models/ZMLocation.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"

#include <cmath>

namespace zm {
namespace {

std::string withoutYuanSign(std::string price) {
    constexpr std::string_view kYuan = "元";
    // Sizes here are in bytes, so the whole multi-byte character goes. Only one sign at the very
    // end is cut; "12元" becomes "12".
    if (fnd::hasSuffix(price, kYuan))
        price.resize(price.size() - kYuan.size());
    return price;
}

}  // namespace

void ZMWapItem::describeClass(rt::ClassDescription<ZMWapItem>& d) {
    // pic_path, promotedService and priceWithRate are bound through their accessors, so that
    // mapped values pass through the setters and read values through the fallbacks. The other
    // fields bind straight to their members.
    d.add("pic_path", &ZMWapItem::pic_path, &ZMWapItem::setPic_path)
        .add("item_id", &ZMWapItem::m_item_id)
        .add("auctionURL", &ZMWapItem::m_auctionURL)
        .add("quantity", &ZMWapItem::m_quantity)
        .add("sold", &ZMWapItem::m_sold)
        .add("ratesum", &ZMWapItem::m_ratesum)
        .add("shipping", &ZMWapItem::m_shipping)
        .add("spuId", &ZMWapItem::m_spuId)
        .add("isCod", &ZMWapItem::m_isCod)
        .add("isprepay", &ZMWapItem::m_isprepay)
        .add("isB2c", &ZMWapItem::m_isB2c)
        .add("ordinaryPostFee", &ZMWapItem::m_ordinaryPostFee)
        .add("autoPost", &ZMWapItem::m_autoPost)
        .add("userId", &ZMWapItem::m_userId)
        .add("promotedService", &ZMWapItem::promotedService, &ZMWapItem::setPromotedService)
        .add("auctionFlag", &ZMWapItem::m_auctionFlag)
        .add("fastPostFee", &ZMWapItem::m_fastPostFee)
        .add("sellerLoc", &ZMWapItem::m_sellerLoc)
        .add("isInLimitPromotion", &ZMWapItem::m_isInLimitPromotion)
        .add("priceWithRate", &ZMWapItem::priceWithRate, &ZMWapItem::setPriceWithRate)
        .add("promotionPrice", &ZMWapItem::m_promotionPrice)
        .add("directionalPromotion", &ZMWapItem::m_directionalPromotion);
}

const std::vector<std::string>& ZMWapItem::keys() const {
    static const std::vector<std::string> archived =
        keysFollowedBy({"pic_path", "item_id", "quantity", "isprepay", "sold", "isB2c", "ordinaryPostFee",
                        "autoPost", "promotedService", "auctionFlag"},
                       ZMItem::keys());
    return archived;
}

// A stored 0 still wins over item_id, because the test is for presence and not for value.
std::optional<std::int64_t> ZMWapItem::num_iid() const {
    if (m_num_iid)
        return m_num_iid;
    return decimalNumber(fnd::Value(m_item_id));
}

std::string ZMWapItem::pic_url() const {
    if (!m_pic_url.empty())
        return m_pic_url;
    constexpr std::size_t kSizeSuffix = 10;  // "_80x80.jpg"
    // The length is taken in UTF-16 units to match the index that substringToIndex is given. A
    // path of 10 units or fewer has nothing left before the suffix and gives an empty text.
    const std::size_t length = fnd::utf16Length(m_pic_path);
    if (length <= kSizeSuffix)
        return {};
    return fnd::substringToIndex(m_pic_path, length - kSizeSuffix).value_or(std::string());
}

std::string ZMWapItem::post_fee() const { return m_post_fee.empty() ? m_fastPostFee : m_post_fee; }

std::string ZMWapItem::promoted_service() const {
    if (!m_promoted_service.empty())
        return m_promoted_service;
    // Bit i stands for service i and bit 0 is ignored: "6" is binary 110, so bits 1 and 2 are set
    // and the result is "1,2".
    const std::int64_t bits = fnd::prefixInteger(m_promotedService);
    std::vector<std::string> services;
    for (int i = 1; i <= 9; ++i) {
        if (bits & (std::int64_t{1} << i))
            services.push_back(std::to_string(i));
    }
    return fnd::componentsJoinedByString(services, ",");
}

std::string ZMWapItem::promotedService() const {
    if (!m_promotedService.empty())
        return m_promotedService;
    // Reads the member, not promoted_service(), as that getter reads m_promotedService in turn. If
    // both used the getters, an item with neither value would recurse without end.
    if (m_promoted_service.empty())
        return {};
    std::int32_t bits = 0;
    for (const std::string& part : fnd::componentsSeparatedByString(m_promoted_service, ","))
        bits |= fnd::intValue(part);
    return fnd::stringWithFormat("%d", bits);
}

void ZMWapItem::setPrice(std::string price) { ZMItem::setPrice(withoutYuanSign(std::move(price))); }

void ZMWapItem::setPriceWithRate(std::string price) { m_priceWithRate = withoutYuanSign(std::move(price)); }

void ZMWapItem::setPic_path(std::string path) {
    // The empty check matters because every host ends with an empty suffix. A host "img.<domain>"
    // becomes "itimg.<domain>"; the address is rebuilt from scheme, host and path alone. Text that
    // does not parse as a URL, or has another host, is stored as given.
    const std::string domain = hosts::wirelessPictureDomain();
    auto url = fnd::Url::urlWithString(path);
    // A host already named "it..." was rewritten before (an item read back from its stored form).
    if (!domain.empty() && url && url->host() && fnd::hasSuffix(*url->host(), domain) &&
        !fnd::hasPrefix(*url->host(), "it")) {
        m_pic_path = url->scheme() + "://it" + *url->host() + url->path();
        return;
    }
    m_pic_path = std::move(path);
}

std::string ZMWapItem::locationString() const {
    // The location is either an object or a text; the cast gives null for anything but a
    // ZMLocation, which leads to the text case.
    if (auto place = std::dynamic_pointer_cast<ZMLocation>(location().objectValue()))
        return place->state() + " " + place->city();
    return location().isString() ? location().string() : std::string();
}

float ZMWapItem::limitPromotionRate() const {
    if (!isLimitPromotionAuction())
        return 1.0f;
    // Guards the division below. With price "200" and priceWithRate "150" the rate is 0.75.
    const double price = fnd::prefixDouble(m_price);
    if (price == 0)
        return 1.0f;
    return static_cast<float>(fnd::prefixDouble(m_priceWithRate) / price);
}

std::string ZMWapItem::limitPromotionPriceRange() const {
    auto promotion = ZMModel::model<ZMItemLimitPromotion>();
    // Rounding is needed because the rate is a float: 29 / 100 is held slightly below 0.29, and
    // cutting it off would give 289 instead of 290.
    promotion->setLimitPromotionPrice(m_priceWithRate);
    // The gateway gives the discounted price, not the rate in thousandths; the rate carries it over.
    promotion->setLpp(std::to_string(std::lround(limitPromotionRate() * 1000.0)));
    // The promotion takes a shared, non-const item, hence the lock and the cast. The item must
    // already be owned by a Ref; otherwise lock gives null and the promotion gets no item.
    auto self = std::const_pointer_cast<rt::Object>(weak_from_this().lock());
    promotion->setItem(std::static_pointer_cast<ZMItem>(self));
    return promotion->priceRangeString();
}

}  // namespace zm
