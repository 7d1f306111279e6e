#pragma once
// One category of a shop's own category tree; its sub-categories are of the same class, to any depth.
// The record's "id" is kept in catId.

#include "core/ZMModel.h"

#include <string>
#include <vector>

namespace zm {

class ZMShopCategory : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMShopCategory>& d) {
        d.add("catId", &ZMShopCategory::m_catId)
            .add("imagePath", &ZMShopCategory::m_imagePath)
            .add("name", &ZMShopCategory::m_name)
            .add("subCats", &ZMShopCategory::m_subCats, "ZMShopCategory");
    }
    std::span<const KeyMapEntry> keyMapDictionary() const override {
        static constexpr KeyMapEntry map[] = {{"id", "catId"}};
        return map;
    }

    ZM_PROPERTY(std::string, catId, setCatId);
    ZM_PROPERTY(std::string, imagePath, setImagePath);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::vector<rt::Ref<ZMShopCategory>>, subCats, setSubCats);
};

}  // namespace zm
