/*
 * Builds the promotion request for one item and stock-keeping unit: the factory stores both
 * optional ids, and describeClass ties them to the parameter names.
 */
#include "models/KGWTradeAllPromotionRequest.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<KGWTradeAllPromotionRequest> KGWTradeAllPromotionRequest::initWithItemNumIdSkuId(
    std::optional<std::string> itemNumId, std::optional<std::string> skuId) {
    auto request = makeWithMethod<KGWTradeAllPromotionRequest>(kApi);
    request->m_itemNumId = std::move(itemNumId);
    request->m_skuId = std::move(skuId);
    return request;
}

void KGWTradeAllPromotionRequest::describeClass(rt::ClassDescription<KGWTradeAllPromotionRequest>& d) {
    d.add("itemNumId", &KGWTradeAllPromotionRequest::m_itemNumId).add("skuId", &KGWTradeAllPromotionRequest::m_skuId);
}

// These names match the ones given in describeClass; rename them in both places together.
std::vector<std::string> KGWTradeAllPromotionRequest::requestParamNames() const { return {"itemNumId", "skuId"}; }

}  // namespace zm
