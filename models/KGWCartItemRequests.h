#pragma once
// The older cart calls on one cart line: add an item, delete a line, change a line's quantity. Every
// parameter set travels in "data" under its own name (quantities as JSON numbers); unset ones are left
// out. The caller reads the answer.

#include "core/KGWRequest.h"
#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class KGWAddCartRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "com.zumaro.kgw.cart.addCart";

    static rt::Ref<KGWAddCartRequest> create() { return makeWithMethod<KGWAddCartRequest>(kApi); }
    static void describeClass(rt::ClassDescription<KGWAddCartRequest>& d);
    std::vector<std::string> requestParamNames() const override {
        return {"itemNumId", "quantity", "from", "skuId"};
    }

    ZM_PROPERTY(std::optional<std::string>, itemNumId, setItemNumId);
    ZM_PROPERTY(std::optional<std::uint32_t>, quantity, setQuantity, 1u);
    ZM_PROPERTY(std::optional<std::string>, from, setFrom, "wap_zezevo");
    ZM_PROPERTY(std::optional<std::string>, skuId, setSkuId);
};

class KGWDeleteCartItemRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "com.zumaro.kgw.cart.deleteCart";

    static rt::Ref<KGWDeleteCartItemRequest> create() { return makeWithMethod<KGWDeleteCartItemRequest>(kApi); }
    static void describeClass(rt::ClassDescription<KGWDeleteCartItemRequest>& d);
    std::vector<std::string> requestParamNames() const override { return {"cartId", "itemNumId"}; }

    ZM_PROPERTY(std::optional<std::string>, cartId, setCartId);
    ZM_PROPERTY(std::optional<std::string>, itemNumId, setItemNumId);
};

class KGWUpdateCartItemRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "com.zumaro.kgw.cart.updateCartCount";

    static rt::Ref<KGWUpdateCartItemRequest> create() { return makeWithMethod<KGWUpdateCartItemRequest>(kApi); }
    static void describeClass(rt::ClassDescription<KGWUpdateCartItemRequest>& d);
    std::vector<std::string> requestParamNames() const override { return {"cartId", "itemNumId", "quantity"}; }

    ZM_PROPERTY(std::optional<std::string>, cartId, setCartId);
    ZM_PROPERTY(std::optional<std::string>, itemNumId, setItemNumId);
    ZM_PROPERTY(std::optional<std::uint32_t>, quantity, setQuantity);
};

}  // namespace zm
