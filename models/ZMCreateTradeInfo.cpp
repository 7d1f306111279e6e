/*
 * Fills the record that opens the order confirmation, by one of two routes: buying an item at once
 * or ordering picked cart lines. The shorter buy-now factories pass through to the longest one, so
 * the marking and copying happen in one place. The buyNow text records the route, and the fields
 * of the other route are left as constructed.
 */
#include "models/ZMCreateTradeInfo.h"

namespace zm {

rt::Ref<ZMCreateTradeInfo>
ZMCreateTradeInfo::initWithAuctionIdAndQuantityAndSelectedSkuIdAndServiceIdAndActivityIdAndtgKeyAndExtraProperty(
    std::string itemId, std::int32_t quantity, std::string skuId, std::string serviceId, std::string activityId,
    std::string tgKey, fnd::Dictionary extraProperties) {
    auto info = std::make_shared<ZMCreateTradeInfo>();
    info->m_buyNow = kBuyNow;
    info->m_itemId = std::move(itemId);
    info->m_quantity = quantity;
    info->m_skuId = std::move(skuId);
    info->m_serviceId = std::move(serviceId);
    info->m_activityId = std::move(activityId);
    info->m_tgKey = std::move(tgKey);
    info->m_extraProperties = std::move(extraProperties);
    return info;
}

rt::Ref<ZMCreateTradeInfo> ZMCreateTradeInfo::initWithAuctionIdAndSelectedSkuId(std::string itemId, std::string skuId) {
    return initWithAuctionIdAndSelectedSkuIdAndExtraProperty(std::move(itemId), std::move(skuId), {});
}

rt::Ref<ZMCreateTradeInfo> ZMCreateTradeInfo::initWithAuctionIdAndSelectedSkuIdAndExtraProperty(
    std::string itemId, std::string skuId, fnd::Dictionary extraProperties) {
    // Quantity is 1. The three empty arguments are the service id, the activity id and the
    // group-buy key; all are texts, so a swapped order would still compile.
    return initWithAuctionIdAndQuantityAndSelectedSkuIdAndServiceIdAndActivityIdAndtgKeyAndExtraProperty(
        std::move(itemId), 1, std::move(skuId), {}, {}, {}, std::move(extraProperties));
}

rt::Ref<ZMCreateTradeInfo> ZMCreateTradeInfo::initWithCartIds(std::string cartIds) {
    auto info = std::make_shared<ZMCreateTradeInfo>();
    // Set explicitly because isBuyNow compares this text with kBuyNow.
    info->m_buyNow = kFromCart;
    info->m_cartIds = std::move(cartIds);
    return info;
}

}  // namespace zm
