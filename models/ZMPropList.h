/*
 * Groups the values of one property under its ids and name, filled by key through describeClass or
 * value by value through addProp.
 */
#pragma once
// One property dimension of the unit chooser with its values.

#include "core/ZMModel.h"
#include "models/ZMPropValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMPropList : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMPropList>& d) {
        d.add("cid", &ZMPropList::m_cid)
            .add("pid", &ZMPropList::m_pid)
            .add("name", &ZMPropList::m_name)
            .add("props", &ZMPropList::m_props);
    }

    ZM_PROPERTY(std::int32_t, cid, setCid);
    ZM_PROPERTY(std::int32_t, pid, setPid);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::vector<rt::Ref<ZMPropValue>>, props, setProps);

    // Values keep the order they were added in. Duplicates and null references are stored as
    // given.
    void addProp(rt::Ref<ZMPropValue> value) { m_props.push_back(std::move(value)); }
};

}  // namespace zm
