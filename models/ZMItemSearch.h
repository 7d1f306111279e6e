/*
 * Holds the items and the category counts of one search answer as two lists of model objects. Both
 * lists are described by name for filling, and keys repeats the same two names.
 */
#pragma once
// A whole search answer of the open platform: items and category counts.

#include "core/ZMModel.h"
#include "models/ZMItem.h"
#include "models/ZMItemCategory.h"

#include <string>
#include <vector>

namespace zm {

class ZMItemSearch : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMItemSearch>& d) {
        d.add("items", &ZMItemSearch::m_items).add("item_categories", &ZMItemSearch::m_item_categories);
    }
    const std::vector<std::string>& keys() const override {
        // Built once, on the first call, so that the returned reference stays valid. A name
        // changed in describeClass must be changed here too.
        static const std::vector<std::string> archived = {"items", "item_categories"};
        return archived;
    }

    ZM_PROPERTY(std::vector<rt::Ref<ZMItem>>, items, setItems);
    ZM_PROPERTY(std::vector<rt::Ref<ZMItemCategory>>, item_categories, setItem_categories);
};

}  // namespace zm
