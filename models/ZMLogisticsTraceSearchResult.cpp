/*
 * Fills a delivery trace from an answer, then removes the steps that cannot be shown as a time
 * with a text.
 */
#include "models/ZMLogisticsTraceSearchResult.h"

namespace zm {

void ZMLogisticsTraceSearchResult::describeClass(rt::ClassDescription<ZMLogisticsTraceSearchResult>& d) {
    using R = ZMLogisticsTraceSearchResult;
    d.add("out_sid", &R::m_out_sid)
        .add("company_name", &R::m_company_name)
        .add("tid", &R::m_tid)
        .add("status", &R::m_status)
        .add("trace_list", &R::m_trace_list, "ZMTransitStepInfo");
}

void ZMLogisticsTraceSearchResult::setFromDictionary(const fnd::Dictionary& json) {
    // The base class must fill the list first, or there would be nothing to filter.
    ZMModel::setFromDictionary(json);
    // The remaining steps keep their order. The null test comes first because the other two read
    // the step. Lists given to setTrace_list do not pass this filter.
    std::erase_if(m_trace_list, [](const rt::Ref<ZMTransitStepInfo>& step) {
        return !step || step->status_time().empty() || step->status_desc().empty();
    });
}

}  // namespace zm
