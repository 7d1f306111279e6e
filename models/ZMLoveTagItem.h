#pragma once
// One tag of the liked-items feed; the answer's "id" is its tagId.

#include "core/ZMModel.h"

#include <cstdint>
#include <string>

namespace zm {

class ZMLoveTagItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMLoveTagItem>& d) {
        d.add("tagId", &ZMLoveTagItem::m_tagId).add("name", &ZMLoveTagItem::m_name);
    }
    std::span<const KeyMapEntry> keyMapDictionary() const override {
        static constexpr KeyMapEntry map[] = {{"id", "tagId"}};
        return map;
    }

    ZM_PROPERTY(std::int32_t, tagId, setTagId);
    ZM_PROPERTY(std::string, name, setName);
};

}  // namespace zm
