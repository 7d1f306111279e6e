/*
 * Pairs a category id with its count and names both as its archived keys.
 */
#pragma once
// One category count of a search answer.

#include "core/ZMModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMItemCategory : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMItemCategory>& d) {
        d.add("category_id", &ZMItemCategory::m_category_id).add("count", &ZMItemCategory::m_count);
    }
    // Replaces the base class's list instead of extending it as ZMItem does.
    const std::vector<std::string>& keys() const override {
        static const std::vector<std::string> archived = {"category_id", "count"};
        return archived;
    }

    // Signed, while ZMItem and ZMItemCat keep their cid unsigned.
    ZM_PROPERTY(std::int32_t, category_id, setCategory_id);
    ZM_PROPERTY(std::int32_t, count, setCount);
};

}  // namespace zm
