/*
 * Builds requests for a seller's reviews, with page size, mall flag and version set at creation.
 * The page number and kind of review stay unset until the caller sets them, and describeClass and
 * requestParamNames must agree on the parameter names.
 */
#include "models/KGWShopRateRequest.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<KGWShopRateRequest> KGWShopRateRequest::initWithSellerId(std::optional<std::string> sellerId) {
    auto request = makeWithMethod<KGWShopRateRequest>(kApi);
    request->m_sellerId = std::move(sellerId);
    request->m_pageSize = "10";
    // A text and not a bool, as the parameters are optional strings; setRequireMall(std::nullopt)
    // leaves it out.
    request->m_requireMall = "true";
    request->addTopParamForKey("1.0", "v");
    return request;
}

void KGWShopRateRequest::describeClass(rt::ClassDescription<KGWShopRateRequest>& d) {
    d.add("sellerId", &KGWShopRateRequest::m_sellerId)
        .add("pageNo", &KGWShopRateRequest::m_pageNo)
        .add("pageSize", &KGWShopRateRequest::m_pageSize)
        .add("rateResult", &KGWShopRateRequest::m_rateResult)
        .add("requireMall", &KGWShopRateRequest::m_requireMall);
}

std::vector<std::string> KGWShopRateRequest::requestParamNames() const {
    return {"sellerId", "pageNo", "pageSize", "rateResult", "requireMall"};
}

}  // namespace zm
