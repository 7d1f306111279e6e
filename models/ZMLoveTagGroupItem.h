/*
 * Holds a named group together with the tags that belong to it. Filling a group also builds its
 * tag objects, and each of these maps its own "id" to tagId.
 */
#pragma once
// A tag group of the liked-items feed.

#include "core/ZMModel.h"
#include "models/ZMLoveTagItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMLoveTagGroupItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMLoveTagGroupItem>& d) {
        d.add("groupName", &ZMLoveTagGroupItem::m_groupName)
            .add("groupCode", &ZMLoveTagGroupItem::m_groupCode)
            .add("tags", &ZMLoveTagGroupItem::m_tags)
            .add("groupId", &ZMLoveTagGroupItem::m_groupId);
    }

    // The group's fields have no such mapping: groupId is filled from "groupId", not from "id".
    ZM_PROPERTY(std::string, groupName, setGroupName);
    ZM_PROPERTY(std::string, groupCode, setGroupCode);
    // The list shares its tags by reference, so a change to a tag shows to other holders too.
    ZM_PROPERTY(std::vector<rt::Ref<ZMLoveTagItem>>, tags, setTags);
    ZM_PROPERTY(std::int32_t, groupId, setGroupId);
};

}  // namespace zm
