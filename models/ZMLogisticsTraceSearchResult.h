#pragma once
// The delivery trace of a trade as the open platform's logistics-trace method answers it: waybill,
// company and the parcel's steps. A step without its time or its description is dropped.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMTransitStepInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMTransitStepInfo>& d) {
        d.add("status_time", &ZMTransitStepInfo::m_status_time).add("status_desc", &ZMTransitStepInfo::m_status_desc);
    }

    ZM_PROPERTY(std::string, status_time, setStatus_time);  // as the service writes it
    ZM_PROPERTY(std::string, status_desc, setStatus_desc);
};

class ZMLogisticsTraceSearchResult : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMLogisticsTraceSearchResult>& d);

    void setFromDictionary(const fnd::Dictionary& json) override;

    ZM_PROPERTY(std::string, out_sid, setOut_sid);  // the waybill number
    ZM_PROPERTY(std::string, company_name, setCompany_name);
    ZM_PROPERTY(std::optional<std::int64_t>, tid, setTid);
    ZM_PROPERTY(std::string, status, setStatus);
    // In the service's order; an array, or an object wrapping the array under one key.
    ZM_PROPERTY(std::vector<rt::Ref<ZMTransitStepInfo>>, trace_list, setTrace_list);
};

}  // namespace zm
