/*
 * Builds review requests whose item id, page size and version are set at creation, while the other
 * filters stay unset until a setter is called. describeClass maps each parameter name to its
 * field, and requestParamNames lists the same names for sending.
 */
#include "models/KGWItemRatesRequest.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<KGWItemRatesRequest> KGWItemRatesRequest::initWithAuctionNumId(std::optional<std::string> itemId) {
    auto request = makeWithMethod<KGWItemRatesRequest>(kApi);
    request->m_auctionNumId = std::move(itemId);
    // Page sizes are text here, like the other parameters; setPageSize can replace this one
    // afterwards.
    request->m_pageSize = "20";
    request->addTopParamForKey("1.0", "v");
    return request;
}

void KGWItemRatesRequest::describeClass(rt::ClassDescription<KGWItemRatesRequest>& d) {
    d.add("auctionNumId", &KGWItemRatesRequest::m_auctionNumId)
        .add("rateType", &KGWItemRatesRequest::m_rateType)
        .add("hasRateContent", &KGWItemRatesRequest::m_hasRateContent)
        .add("pageNo", &KGWItemRatesRequest::m_pageNo)
        .add("pageSize", &KGWItemRatesRequest::m_pageSize)
        .add("orderType", &KGWItemRatesRequest::m_orderType);
}

std::vector<std::string> KGWItemRatesRequest::requestParamNames() const {
    // Each name must match one registered in describeClass, letter for letter.
    return {"auctionNumId", "rateType", "hasRateContent", "pageNo", "pageSize", "orderType"};
}

}  // namespace zm
