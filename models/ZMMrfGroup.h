/*
 * Describes one group of group-buying items: its identity, its time span and the items themselves.
 * The fields are filled by name, except that the override first lifts the items out of their
 * wrapper object. After that the base class can treat item_list as a plain array.
 */
#pragma once
// A group of group-buying items.

#include "core/ZMModel.h"
#include "models/ZMMrfItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMMrfGroup : public ZMModel {
public:
    // "item_list" must stay the same here and in the override, which stores the unwrapped array
    // under that key.
    static void describeClass(rt::ClassDescription<ZMMrfGroup>& d) {
        d.add("group_id", &ZMMrfGroup::m_group_id)
            .add("group_name", &ZMMrfGroup::m_group_name)
            .add("group_start_time", &ZMMrfGroup::m_group_start_time)
            .add("group_end_time", &ZMMrfGroup::m_group_end_time)
            .add("platform_id", &ZMMrfGroup::m_platform_id)
            .add("mrf_view", &ZMMrfGroup::m_mrf_view)
            .add("item_list", &ZMMrfGroup::m_item_list);
    }

    // The answer keeps its items under "item_list.item_data".
    void setFromDictionary(const fnd::Dictionary& json) override;

    ZM_PROPERTY(std::uint64_t, group_id, setGroup_id);
    ZM_PROPERTY(std::string, group_name, setGroup_name);
    // Start and end are texts as received; nothing here checks that the start comes first.
    ZM_PROPERTY(std::string, group_start_time, setGroup_start_time);
    ZM_PROPERTY(std::string, group_end_time, setGroup_end_time);
    ZM_PROPERTY(std::int32_t, platform_id, setPlatform_id);
    ZM_PROPERTY(std::string, mrf_view, setMrf_view);
    ZM_PROPERTY(std::vector<rt::Ref<ZMMrfItem>>, item_list, setItem_list);
};

}  // namespace zm
