/*
 * Holds one delivery company's id, code and name, filled by those names.
 */
#pragma once
// A logistics company.

#include "core/ZMModel.h"

#include <cstdint>
#include <string>

namespace zm {

class ZMLogisticsCompany : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMLogisticsCompany>& d) {
        d.add("id", &ZMLogisticsCompany::m_id)
            .add("code", &ZMLogisticsCompany::m_code)
            .add("name", &ZMLogisticsCompany::m_name);
    }

    // A plain number, not an optional, so a missing id has no state of its own to test for.
    ZM_PROPERTY(std::uint64_t, id, setId);
    ZM_PROPERTY(std::string, code, setCode);
    ZM_PROPERTY(std::string, name, setName);
};

}  // namespace zm
