#pragma once
// One property value of an item (a colour, a size), as the unit chooser shows it.

#include "core/ZMModel.h"

#include <cstdint>
#include <string>

namespace zm {

class ZMPropValue : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMPropValue>& d) {
        d.add("cid", &ZMPropValue::m_cid)
            .add("pid", &ZMPropValue::m_pid)
            .add("vid", &ZMPropValue::m_vid)
            .add("name", &ZMPropValue::m_name)
            .add("prop_name", &ZMPropValue::m_prop_name)
            .add("name_alias", &ZMPropValue::m_name_alias)
            .add("is_parent", &ZMPropValue::m_is_parent)
            .add("status", &ZMPropValue::m_status)
            .add("sort_order", &ZMPropValue::m_sort_order);
    }

    ZM_PROPERTY(std::int32_t, cid, setCid);
    ZM_PROPERTY(std::int32_t, pid, setPid);
    ZM_PROPERTY(std::int32_t, vid, setVid);
    ZM_PROPERTY(std::string, name, setName);            // the property's name
    ZM_PROPERTY(std::string, prop_name, setProp_name);  // the value's display name
    ZM_PROPERTY(std::string, name_alias, setName_alias);
    ZM_PROPERTY(bool, is_parent, setIs_parent);
    ZM_PROPERTY(std::string, status, setStatus);
    ZM_PROPERTY(std::uint32_t, sort_order, setSort_order);
};

}  // namespace zm
