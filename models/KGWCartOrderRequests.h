#pragma once
// The older cart checkout calls: the confirm-order page for picked cart lines
// ("com.zumaro.kgw.cart.buildConfirmOrderInfo") and the order made from it
// ("com.zumaro.kgw.cart.createCartOrder"), which adds four entries per seller's order to its data.

#include "core/KGWRequest.h"
#include "core/ZMModel.h"
#include "models/ZMCartItem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

struct KGWBuildConfirmOrderInfoResult {
    fnd::Value confirmOrderInfo;  // the answer's object as it comes
    std::string orderInfoString;
    std::vector<rt::Ref<ZMCartOrderItem>> cartOrderItems;
};

class KGWBuildConfirmOrderInfoRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "com.zumaro.kgw.cart.buildConfirmOrderInfo";

    static rt::Ref<KGWBuildConfirmOrderInfoRequest> create() {
        return makeWithMethod<KGWBuildConfirmOrderInfoRequest>(kApi);
    }
    static void describeClass(rt::ClassDescription<KGWBuildConfirmOrderInfoRequest>& d);
    std::vector<std::string> requestParamNames() const override { return {"divisionCode", "cartType", "cartIds"}; }

    // The answer's "confirmOrderInfo"; a result without orders when it is missing.
    KGWBuildConfirmOrderInfoResult buildConfirmOrderInfoResult() const;

    // The cart ids of cartItems, joined by ","; sent as the parameter "cartIds".
    std::string cartIds() const;
    fnd::Value valueForUndefinedKey(std::string_view key) const override;
    ZM_PROPERTY(std::optional<std::string>, divisionCode, setDivisionCode);  // the delivery area
    ZM_PROPERTY(std::optional<std::string>, cartType, setCartType, "0");
    ZM_PROPERTY(std::vector<rt::Ref<ZMCartItem>>, cartItems, setCartItems);
};

class KGWCreateCartOrderRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "com.zumaro.kgw.cart.createCartOrder";

    static rt::Ref<KGWCreateCartOrderRequest> create() { return makeWithMethod<KGWCreateCartOrderRequest>(kApi); }
    static void describeClass(rt::ClassDescription<KGWCreateCartOrderRequest>& d);
    std::vector<std::string> requestParamNames() const override {
        return {"cartIds", "cartType", "payType", "addressId", "orderInfoString"};
    }

    // Empties the data, then sets the declared parameters and, per order of cartItems, the entries
    // "<seller id>:<post mode>|post", "|anony", "|memo" and "|seq". Every send starts from this.
    void buildOrderData();
    void sendRequest() override;

    // The cart ids of every line of every order, joined by ","; sent as the parameter "cartIds".
    std::string cartIds() const;
    fnd::Value valueForUndefinedKey(std::string_view key) const override;
    ZM_PROPERTY(std::optional<std::string>, cartType, setCartType, "0");
    // None while cartType is "0".
    std::optional<std::string> payType() const;
    void setPayType(std::optional<std::string> payType) { m_payType = std::move(payType); }
    ZM_PROPERTY(std::optional<std::string>, addressId, setAddressId);
    ZM_PROPERTY(std::optional<std::string>, orderInfoString, setOrderInfoString);
    ZM_PROPERTY(std::vector<rt::Ref<ZMCartOrderItem>>, cartItems, setCartItems);

private:
    std::optional<std::string> m_payType;
};

}  // namespace zm
