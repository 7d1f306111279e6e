/*
 * Creates the item detail request and links its property to the wire: requestParamNames gives the
 * name under which describeClass registers the field.
 */
#include "models/KGWItemDetailRequest.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<KGWItemDetailRequest> KGWItemDetailRequest::create() { return makeWithMethod<KGWItemDetailRequest>(kApi); }

void KGWItemDetailRequest::describeClass(rt::ClassDescription<KGWItemDetailRequest>& d) {
    d.add("itemNumId", &KGWItemDetailRequest::m_itemNumId);
}

std::vector<std::string> KGWItemDetailRequest::requestParamNames() const { return {"itemNumId"}; }

void KGWItemDetailRequest::setV(std::string version) {
    // Must run before the move below, which leaves version without a usable text.
    addTopParamForKey(version, "v");
    m_v = std::move(version);
}

}  // namespace zm
