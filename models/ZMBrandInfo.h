/*
 * Holds the fields of a brand as plain data, with no logic beyond the mapping. describeClass ties
 * each property name to the member that stores it, and keyMapDictionary covers the one answer key
 * whose property is named differently. The accessors come from ZM_PROPERTY, so a property's name,
 * member and setter have to stay in step across these places.
 */
#pragma once
// One brand record. The record's own "id" is kept in nothing_id.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

// The brand-prefixed names and the plain chineseName and englishName are separate fields: neither
// pair is filled from or falls back to the other here.
class ZMBrandInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMBrandInfo>& d) {
        // Every ZM_PROPERTY below has its entry here under the same name; a new property needs
        // both.
        d.add("brandChineseName", &ZMBrandInfo::m_brandChineseName)
            .add("brandCreateTime", &ZMBrandInfo::m_brandCreateTime)
            .add("brandCreater", &ZMBrandInfo::m_brandCreater)
            .add("brandDesigner", &ZMBrandInfo::m_brandDesigner)
            .add("brandEnglishName", &ZMBrandInfo::m_brandEnglishName)
            .add("brandId", &ZMBrandInfo::m_brandId)
            .add("brandLocation", &ZMBrandInfo::m_brandLocation)
            .add("brandLogo", &ZMBrandInfo::m_brandLogo)
            .add("brandOfficialWebsite", &ZMBrandInfo::m_brandOfficialWebsite)
            .add("brandStory", &ZMBrandInfo::m_brandStory)
            .add("chineseName", &ZMBrandInfo::m_chineseName)
            .add("englishName", &ZMBrandInfo::m_englishName)
            .add("feature2", &ZMBrandInfo::m_feature2)
            .add("features", &ZMBrandInfo::m_features)
            .add("gmtCreate", &ZMBrandInfo::m_gmtCreate)
            .add("gmtModified", &ZMBrandInfo::m_gmtModified)
            .add("nothing_id", &ZMBrandInfo::m_nothing_id)
            .add("lastModifier", &ZMBrandInfo::m_lastModifier)
            .add("secondaryLogo", &ZMBrandInfo::m_secondaryLogo)
            .add("status", &ZMBrandInfo::m_status)
            .add("tags", &ZMBrandInfo::m_tags);
    }
    std::span<const KeyMapEntry> keyMapDictionary() const override {
        // Answer key first, property name second: an "id" of 7 ends up as nothing_id 7. The array
        // is static because the returned span only points at it and would dangle if it were a
        // local.
        static constexpr KeyMapEntry map[] = {{"id", "nothing_id"}};
        return map;
    }

    ZM_PROPERTY(std::string, brandChineseName, setBrandChineseName);
    ZM_PROPERTY(std::string, brandCreateTime, setBrandCreateTime);
    ZM_PROPERTY(std::string, brandCreater, setBrandCreater);
    ZM_PROPERTY(std::string, brandDesigner, setBrandDesigner);
    ZM_PROPERTY(std::string, brandEnglishName, setBrandEnglishName);
    // Optional, so a missing number stays distinct from 0.
    ZM_PROPERTY(std::optional<std::int64_t>, brandId, setBrandId);
    ZM_PROPERTY(std::string, brandLocation, setBrandLocation);
    ZM_PROPERTY(std::string, brandLogo, setBrandLogo);
    ZM_PROPERTY(std::string, brandOfficialWebsite, setBrandOfficialWebsite);
    ZM_PROPERTY(std::string, brandStory, setBrandStory);
    ZM_PROPERTY(std::string, chineseName, setChineseName);
    ZM_PROPERTY(std::string, englishName, setEnglishName);
    ZM_PROPERTY(std::string, feature2, setFeature2);
    ZM_PROPERTY(std::string, features, setFeatures);
    // Both times are kept as text; nothing here parses them.
    ZM_PROPERTY(std::string, gmtCreate, setGmtCreate);
    ZM_PROPERTY(std::string, gmtModified, setGmtModified);
    ZM_PROPERTY(std::optional<std::int64_t>, nothing_id, setNothing_id);  // the record's "id"
    ZM_PROPERTY(std::string, lastModifier, setLastModifier);
    ZM_PROPERTY(std::string, secondaryLogo, setSecondaryLogo);
    ZM_PROPERTY(std::optional<std::int64_t>, status, setStatus);
    ZM_PROPERTY(std::string, tags, setTags);
};

}  // namespace zm
