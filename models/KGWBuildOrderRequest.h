#pragma once
// Builds an order before it is submitted ("kgw.trade.buildOrder"): from the cart ids the shopper picked, or
// from one item bought at once. Every parameter set travels in "data" under its own name; unset ones are
// left out. The answer's "data" (its "iType" names the format, "realData" holds the order) becomes
// responseJSON; see KGWBuildOrderResult for the node format.

#include "core/KGWRequest.h"

#include <optional>
#include <string>
#include <vector>

#define ZM_BUILD_ORDER_PARAMETER(name, setter)                                     \
public:                                                                            \
    const std::optional<std::string>& name() const { return m_##name; }            \
    void setter(std::optional<std::string> value) { m_##name = std::move(value); } \
                                                                                   \
private:                                                                           \
    std::optional<std::string> m_##name;                                           \
                                                                                   \
public:

namespace zm {

class KGWBuildOrderRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "kgw.trade.buildOrder";
    // The answer format of the order-form nodes.
    static constexpr const char* kNodeFormat = "1";

    static rt::Ref<KGWBuildOrderRequest> create();
    static void describeClass(rt::ClassDescription<KGWBuildOrderRequest>& d);
    std::vector<std::string> requestParamNames() const override;

    ZM_BUILD_ORDER_PARAMETER(deliveryId, setDeliveryId)  // the picked delivery address
    ZM_BUILD_ORDER_PARAMETER(cartIds, setCartIds)        // joined by ","
    ZM_BUILD_ORDER_PARAMETER(buyNow, setBuyNow)          // "true" or "false"
    ZM_BUILD_ORDER_PARAMETER(itemId, setItemId)
    ZM_BUILD_ORDER_PARAMETER(quantity, setQuantity)
    ZM_BUILD_ORDER_PARAMETER(skuId, setSkuId)
    ZM_BUILD_ORDER_PARAMETER(tgKey, setTgKey)  // the item's group-buy key
    ZM_BUILD_ORDER_PARAMETER(serviceId, setServiceId)
    ZM_BUILD_ORDER_PARAMETER(activityId, setActivityId)
    ZM_BUILD_ORDER_PARAMETER(sellerId, setSellerId)
    ZM_BUILD_ORDER_PARAMETER(pid, setPid)
    ZM_BUILD_ORDER_PARAMETER(strPid, setStrPid)
    ZM_BUILD_ORDER_PARAMETER(unionId, setUnionId)
};

}  // namespace zm

#undef ZM_BUILD_ORDER_PARAMETER
