/*
 * Plain record of one category, read and filled through the class description, which binds each
 * key to the member of the same name.
 */
#pragma once
// One category of the open platform's category list.

#include "core/ZMModel.h"

#include <cstdint>
#include <string>

namespace zm {

class ZMItemCat : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMItemCat>& d) {
        d.add("cid", &ZMItemCat::m_cid)
            .add("parent_cid", &ZMItemCat::m_parent_cid)
            .add("sort_order", &ZMItemCat::m_sort_order)
            .add("is_parent", &ZMItemCat::m_is_parent)
            .add("name", &ZMItemCat::m_name)
            .add("status", &ZMItemCat::m_status);
    }

    // Unsigned 32-bit, the same type as ZMItem's cid, so the two compare without conversion.
    ZM_PROPERTY(std::uint32_t, cid, setCid);
    ZM_PROPERTY(std::uint32_t, parent_cid, setParent_cid);
    ZM_PROPERTY(std::uint32_t, sort_order, setSort_order);
    ZM_PROPERTY(bool, is_parent, setIs_parent);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, status, setStatus);
};

}  // namespace zm
