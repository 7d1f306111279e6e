/*
 * Binds the build-order call's parameter names to their fields and lists which names go into the
 * request data. The two lists work as a pair: one makes a field reachable by name, the other asks
 * for it.
 */
#include "models/KGWBuildOrderRequest.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<KGWBuildOrderRequest> KGWBuildOrderRequest::create() { return makeWithMethod<KGWBuildOrderRequest>(kApi); }

void KGWBuildOrderRequest::describeClass(rt::ClassDescription<KGWBuildOrderRequest>& d) {
    using R = KGWBuildOrderRequest;
    d.add("deliveryId", &R::m_deliveryId)
        .add("cartIds", &R::m_cartIds)
        .add("buyNow", &R::m_buyNow)
        .add("itemId", &R::m_itemId)
        .add("quantity", &R::m_quantity)
        .add("skuId", &R::m_skuId)
        .add("tgKey", &R::m_tgKey)
        .add("serviceId", &R::m_serviceId)
        .add("activityId", &R::m_activityId)
        .add("sellerId", &R::m_sellerId)
        .add("pid", &R::m_pid)
        .add("strPid", &R::m_strPid)
        .add("unionId", &R::m_unionId);
}

std::vector<std::string> KGWBuildOrderRequest::requestParamNames() const {
    // Each name needs its entry in describeClass, because this class adds no lookup of its own for
    // undescribed keys.
    return {"deliveryId", "cartIds", "buyNow",   "itemId", "quantity", "skuId",  "tgKey",
            "serviceId",  "activityId", "sellerId", "pid",    "strPid",   "unionId"};
}

}  // namespace zm
