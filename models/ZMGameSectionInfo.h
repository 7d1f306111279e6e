#pragma once
// One section (server or region) of a game. The record's "id" and "name" are kept in info_id and
// info_name.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMGameSectionInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMGameSectionInfo>& d) {
        d.add("info_id", &ZMGameSectionInfo::m_info_id).add("info_name", &ZMGameSectionInfo::m_info_name);
    }
    std::span<const KeyMapEntry> keyMapDictionary() const override {
        static constexpr KeyMapEntry map[] = {{"id", "info_id"}, {"name", "info_name"}};
        return map;
    }

    ZM_PROPERTY(std::string, info_id, setInfo_id);
    ZM_PROPERTY(std::string, info_name, setInfo_name);
};

}  // namespace zm
