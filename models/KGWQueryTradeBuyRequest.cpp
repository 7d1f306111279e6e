/*
 * Creates the purchase query and maps its seven parameter names to the fields that hold their
 * values. Callers set the properties after create, and the names listed by requestParamNames
 * select what is sent.
 */
#include "models/KGWQueryTradeBuyRequest.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<KGWQueryTradeBuyRequest> KGWQueryTradeBuyRequest::create() {
    return makeWithMethod<KGWQueryTradeBuyRequest>(kApi);
}

void KGWQueryTradeBuyRequest::describeClass(rt::ClassDescription<KGWQueryTradeBuyRequest>& d) {
    using R = KGWQueryTradeBuyRequest;
    d.add("itemId", &R::m_itemId)
        .add("address", &R::m_address)
        .add("includeCheckCode", &R::m_includeCheckCode)
        .add("includeDeliver", &R::m_includeDeliver)
        .add("quantity", &R::m_quantity)
        .add("skuId", &R::m_skuId)
        .add("tgKey", &R::m_tgKey);
}

std::vector<std::string> KGWQueryTradeBuyRequest::requestParamNames() const {
    // Keep these names equal to those in describeClass; a property registered there but absent
    // here is not among the request's parameters.
    return {"itemId", "address", "includeCheckCode", "includeDeliver", "quantity", "skuId", "tgKey"};
}

}  // namespace zm
