#pragma once
// Asks the gateway about buying one item ("kgw.trade.queryTradeBuy"): item, unit, quantity and address.
// Every parameter set travels in "data" under its own name; unset ones are left out. The answer's "data"
// is the result (responseJSON); no model is made of it.

#include "core/KGWRequest.h"
#include "core/ZMModel.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class KGWQueryTradeBuyRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "kgw.trade.queryTradeBuy";

    static rt::Ref<KGWQueryTradeBuyRequest> create();
    static void describeClass(rt::ClassDescription<KGWQueryTradeBuyRequest>& d);
    std::vector<std::string> requestParamNames() const override;

    ZM_PROPERTY(std::optional<std::string>, itemId, setItemId);
    ZM_PROPERTY(std::optional<std::string>, address, setAddress, "default");  // an address id, or "default"
    ZM_PROPERTY(std::optional<std::string>, includeCheckCode, setIncludeCheckCode);
    ZM_PROPERTY(std::optional<std::string>, includeDeliver, setIncludeDeliver, "false");
    ZM_PROPERTY(std::optional<std::string>, quantity, setQuantity, "1");
    ZM_PROPERTY(std::optional<std::string>, skuId, setSkuId);
    ZM_PROPERTY(std::optional<std::string>, tgKey, setTgKey);  // given by the caller
};

}  // namespace zm
