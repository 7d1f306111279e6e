/*
 * Holds one brand group as received: describeClass binds each key to the member of the same name,
 * and apart from the optional tag id every field is text. It has no logic of its own, so splitting
 * or converting values is up to the caller.
 */
#pragma once
// A brand group of the brand street: its tag, names and the brand ids in it (one text).

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

class ZMGlobalBrand : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMGlobalBrand>& d) {
        d.add("brandIds", &ZMGlobalBrand::m_brandIds)
            .add("features", &ZMGlobalBrand::m_features)
            .add("groupId", &ZMGlobalBrand::m_groupId)
            .add("hotBrandsTms", &ZMGlobalBrand::m_hotBrandsTms)
            .add("sort", &ZMGlobalBrand::m_sort)
            .add("tagChineseName", &ZMGlobalBrand::m_tagChineseName)
            .add("tagEnglishName", &ZMGlobalBrand::m_tagEnglishName)
            .add("tagId", &ZMGlobalBrand::m_tagId)
            .add("tagName", &ZMGlobalBrand::m_tagName);
    }

    ZM_PROPERTY(std::string, brandIds, setBrandIds);
    ZM_PROPERTY(std::string, features, setFeatures);
    ZM_PROPERTY(std::string, groupId, setGroupId);
    ZM_PROPERTY(std::string, hotBrandsTms, setHotBrandsTms);
    // Being text, it compares lexicographically: "10" comes before "9".
    ZM_PROPERTY(std::string, sort, setSort);
    ZM_PROPERTY(std::string, tagChineseName, setTagChineseName);
    ZM_PROPERTY(std::string, tagEnglishName, setTagEnglishName);
    // None when no tag id was set, which keeps a missing id apart from 0.
    ZM_PROPERTY(std::optional<std::int64_t>, tagId, setTagId);
    ZM_PROPERTY(std::string, tagName, setTagName);
};

}  // namespace zm
