/*
 * Plain picture record; the first one in an item's gallery stands in when the item has no stored
 * picture.
 */
#pragma once
// One picture of an item's gallery.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

class ZMItemImg : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMItemImg>& d) {
        d.add("id", &ZMItemImg::m_id)
            .add("url", &ZMItemImg::m_url)
            .add("created", &ZMItemImg::m_created)
            .add("position", &ZMItemImg::m_position);
    }

    // None when unset, so a missing id differs from 0.
    ZM_PROPERTY(std::optional<std::int64_t>, id, setId);
    ZM_PROPERTY(std::string, url, setUrl);
    ZM_PROPERTY(std::string, created, setCreated);
    // ZMItem::pic_url ignores this and takes the list's first element.
    ZM_PROPERTY(std::uint32_t, position, setPosition);  // place in the gallery
};

}  // namespace zm
