#pragma once
// The older cart list call ("com.zumaro.kgw.cart.queryCartList"), and its answer cut into one section
// per seller for the valid and the invalid lines.

#include "core/KGWRequest.h"
#include "core/ZMModel.h"
#include "models/ZMCartItem.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

// One seller's lines, in list order.
struct KGWQueryCartListSection {
    rt::Ref<ZMUser> shopOwner;  // the seller of the section's first line
    std::vector<rt::Ref<ZMCartItem>> cartItems;
};

struct KGWQueryCartListResult {
    std::vector<KGWQueryCartListSection> validItemSections;
    std::vector<KGWQueryCartListSection> invalidItemSections;
};

class KGWQueryCartListRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "com.zumaro.kgw.cart.queryCartList";

    static rt::Ref<KGWQueryCartListRequest> create() { return makeWithMethod<KGWQueryCartListRequest>(kApi); }
    static void describeClass(rt::ClassDescription<KGWQueryCartListRequest>& d);
    std::vector<std::string> requestParamNames() const override { return {"from", "cartType"}; }

    // The answer's "CartList": "validList" and "invalidList" in sections by seller, ordered by each
    // seller's first line; a missing list gives no sections.
    KGWQueryCartListResult queryCartListResult() const;
    static std::vector<KGWQueryCartListSection> sectionsBySeller(const std::vector<rt::Ref<ZMCartItem>>& items);

    ZM_PROPERTY(std::optional<std::string>, from, setFrom, "all");
    ZM_PROPERTY(std::optional<std::string>, cartType, setCartType, "2");
};

}  // namespace zm
