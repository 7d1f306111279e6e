/*
 * Registers five text fields under their own names, so a category record is read and written by
 * name; the class adds no logic of its own.
 */
#pragma once
// One category of the category browser.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMCategoryDTOItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCategoryDTOItem>& d) {
        d.add("catId", &ZMCategoryDTOItem::m_catId)
            .add("name", &ZMCategoryDTOItem::m_name)
            .add("url", &ZMCategoryDTOItem::m_url)
            .add("leaf", &ZMCategoryDTOItem::m_leaf)
            .add("num", &ZMCategoryDTOItem::m_num);
    }

    ZM_PROPERTY(std::string, catId, setCatId);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, url, setUrl);
    // Kept as text, not as a bool, so a caller has to compare texts.
    ZM_PROPERTY(std::string, leaf, setLeaf);
    ZM_PROPERTY(std::string, num, setNum);
};

}  // namespace zm
