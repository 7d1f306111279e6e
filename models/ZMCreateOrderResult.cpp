/*
 * Maps the order answer's fields by name and splits the joined payment order ids on request.
 */
#include "models/ZMCreateOrderResult.h"

#include "platform/foundation/StringUtils.h"

namespace zm {

void ZMCreateOrderResult::describeClass(rt::ClassDescription<ZMCreateOrderResult>& d) {
    using R = ZMCreateOrderResult;
    d.add("bizOrderId", &R::m_bizOrderId)
        .add("ostrinoOrderId", &R::m_ostrinoOrderId)
        .add("buyerNumId", &R::m_buyerNumId)
        .add("nextUrl", &R::m_nextUrl)
        .add("secrityPay", &R::m_secrityPay)
        .add("time", &R::m_time)
        .add("orderKey", &R::m_orderKey);
}

std::optional<std::vector<std::string>> ZMCreateOrderResult::ostrinoOrderIdArray() const {
    // Tested before the text is dereferenced below; a present "12,34" is then split into "12" and
    // "34".
    if (!m_ostrinoOrderId)
        return std::nullopt;
    return fnd::componentsSeparatedByString(*m_ostrinoOrderId, ",");
}

}  // namespace zm
