#pragma once
// The older create-trade call ("com.zumaro.kgw.trade.createTrade"): one item bought at once, with its
// address, delivery and promotion state. Every parameter set travels in "data" under its own name; unset
// ones are left out. The buyer's address is the fixed one of the settings.

#include "core/KGWRequest.h"
#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

// What the create-trade call answers.
class ZMCreateTradeResult : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeResult>& d);

    ZM_PROPERTY(std::string, bizOrderId, setBizOrderId);
    ZM_PROPERTY(std::string, ostrinoOrderId, setOstrinoOrderId);
    ZM_PROPERTY(std::string, buyerNumId, setBuyerNumId);
    ZM_PROPERTY(std::string, buyerNick, setBuyerNick);
    ZM_PROPERTY(std::string, sellerNick, setSellerNick);
    ZM_PROPERTY(std::string, reason, setReason);
    ZM_PROPERTY(std::string, extraInfo, setExtraInfo);
};

class KGWCreateTradeRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "com.zumaro.kgw.trade.createTrade";
    // The deployment setting with the buyer address the call reports (an IPv4 address).
    static constexpr const char* kBuyerIpSetting = "trade.buyerIp";

    // The defaults: buyerIp from the settings, quantity 1, wapOrderFrom "10", ua the device's system
    // name and version, codeSubServiceType "0", skuId "0".
    static rt::Ref<KGWCreateTradeRequest> create();
    static void describeClass(rt::ClassDescription<KGWCreateTradeRequest>& d);
    std::vector<std::string> requestParamNames() const override;

    // The answer's data as a result.
    rt::Ref<ZMCreateTradeResult> createTradeResult() const;

    bool anonymous() const { return m_anonymous; }
    // Also adds the data entry "anony" ("true" or "false").
    void setAnonymous(bool anonymous);

    ZM_PROPERTY(std::optional<std::string>, itemNumId, setItemNumId);
    ZM_PROPERTY(std::optional<std::string>, buyerIp, setBuyerIp);
    ZM_PROPERTY(std::optional<std::int32_t>, quantity, setQuantity, 1);
    ZM_PROPERTY(std::optional<std::string>, wapOrderFrom, setWapOrderFrom, "10");
    ZM_PROPERTY(std::optional<std::string>, ua, setUa);
    ZM_PROPERTY(std::optional<std::string>, memo, setMemo);
    ZM_PROPERTY(std::optional<std::string>, addressId, setAddressId);
    ZM_PROPERTY(std::optional<std::string>, shipping, setShipping);
    ZM_PROPERTY(std::optional<std::string>, autoNameValuePair, setAutoNameValuePair);
    ZM_PROPERTY(std::optional<std::string>, codeSubServiceType, setCodeSubServiceType, "0");
    ZM_PROPERTY(std::optional<std::string>, skuId, setSkuId, "0");
    ZM_PROPERTY(std::optional<std::string>, mrfProcessState, setMrfProcessState);
    ZM_PROPERTY(std::optional<std::string>, mrfKey, setMrfKey);
    ZM_PROPERTY(std::optional<std::string>, wapPromId, setWapPromId);
    ZM_PROPERTY(std::optional<std::string>, ttid, setTtid);

private:
    bool m_anonymous = false;
};

}  // namespace zm
