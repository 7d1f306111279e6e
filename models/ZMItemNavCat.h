#pragma once
// One category of a search's navigation lists (KGWSmartNavigationRequest).

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

class ZMItemNavCat : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMItemNavCat>& d) {
        d.add("categoryId", &ZMItemNavCat::m_categoryId)
            .add("name", &ZMItemNavCat::m_name)
            .add("auctionCount", &ZMItemNavCat::m_auctionCount);
    }

    ZM_PROPERTY(std::string, categoryId, setCategoryId);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::optional<std::int64_t>, auctionCount, setAuctionCount);  // items in the category
};

}  // namespace zm
