#pragma once
// What the order confirmation is opened for: one item bought at once (item, unit, quantity and the
// item's service, activity and group-buy key), or the cart ids the shopper picked. Texts not given are
// empty. A plain record of the screens, not built from JSON.

#include "core/ZMModel.h"

#include <cstdint>
#include <string>

namespace zm {

class ZMCreateTradeInfo : public rt::Object {
public:
    static constexpr const char* kBuyNow = "true";
    static constexpr const char* kFromCart = "false";

    // Buy now.
    static rt::Ref<ZMCreateTradeInfo> initWithAuctionIdAndQuantityAndSelectedSkuIdAndServiceIdAndActivityIdAndtgKeyAndExtraProperty(
        std::string itemId, std::int32_t quantity, std::string skuId, std::string serviceId, std::string activityId,
        std::string tgKey, fnd::Dictionary extraProperties);
    // Buy one, without service, activity, group-buy key or extra entries.
    static rt::Ref<ZMCreateTradeInfo> initWithAuctionIdAndSelectedSkuId(std::string itemId, std::string skuId);
    // Buy one, with extra entries.
    static rt::Ref<ZMCreateTradeInfo> initWithAuctionIdAndSelectedSkuIdAndExtraProperty(std::string itemId,
                                                                                        std::string skuId,
                                                                                        fnd::Dictionary extraProperties);
    // The cart ids joined by ",".
    static rt::Ref<ZMCreateTradeInfo> initWithCartIds(std::string cartIds);

    bool isBuyNow() const { return m_buyNow == kBuyNow; }

    ZM_PROPERTY(std::string, buyNow, setBuyNow);  // kBuyNow or kFromCart
    ZM_PROPERTY(std::string, itemId, setItemId);
    ZM_PROPERTY(std::int32_t, quantity, setQuantity);
    ZM_PROPERTY(std::string, skuId, setSkuId);
    ZM_PROPERTY(std::string, serviceId, setServiceId);
    ZM_PROPERTY(std::string, activityId, setActivityId);
    ZM_PROPERTY(std::string, tgKey, setTgKey);  // the item's group-buy key
    // Entries the order submission adds to its form as they are (the item page's affiliate "zks").
    ZM_PROPERTY(fnd::Dictionary, extraProperties, setExtraProperties);
    ZM_PROPERTY(std::string, cartIds, setCartIds);
    // The address the shopper picked; the build-order call's deliveryId.
    ZM_PROPERTY(std::string, selectedAddressId, setSelectedAddressId);
    ZM_PROPERTY(std::string, imageUrl, setImageUrl);  // carried for the screens
    ZM_PROPERTY(fnd::Array, skuArray, setSkuArray);
};

}  // namespace zm
