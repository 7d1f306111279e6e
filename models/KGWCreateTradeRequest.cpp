/*
 * Sets up the single-item create-trade call and turns its answer into a result object. Two
 * defaults, the buyer address and the system description, are only known at run time and are
 * filled in by create; the rest come from the field declarations. The anonymous flag takes a
 * separate path and is written straight into the request data.
 */
#include "models/KGWCreateTradeRequest.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"

namespace zm {

void ZMCreateTradeResult::describeClass(rt::ClassDescription<ZMCreateTradeResult>& d) {
    using R = ZMCreateTradeResult;
    d.add("bizOrderId", &R::m_bizOrderId)
        .add("ostrinoOrderId", &R::m_ostrinoOrderId)
        .add("buyerNumId", &R::m_buyerNumId)
        .add("buyerNick", &R::m_buyerNick)
        .add("sellerNick", &R::m_sellerNick)
        .add("reason", &R::m_reason)
        .add("extraInfo", &R::m_extraInfo);
}

rt::Ref<KGWCreateTradeRequest> KGWCreateTradeRequest::create() {
    auto request = makeWithMethod<KGWCreateTradeRequest>(kApi);
    // Read once per request, so a later change of the settings does not reach a request that
    // already exists.
    request->m_buyerIp = fnd::Settings::shared().string(kBuyerIpSetting);
    const fnd::Device& device = fnd::Device::current();
    // A system named "X" at version "9.1" gives "X 9.1".
    request->m_ua = device.systemName() + " " + device.systemVersion();
    return request;
}

void KGWCreateTradeRequest::describeClass(rt::ClassDescription<KGWCreateTradeRequest>& d) {
    using R = KGWCreateTradeRequest;
    // The anonymous flag is left out here and in requestParamNames, as its setter adds the entry
    // itself.
    d.add("itemNumId", &R::m_itemNumId)
        .add("buyerIp", &R::m_buyerIp)
        .add("quantity", &R::m_quantity)
        .add("wapOrderFrom", &R::m_wapOrderFrom)
        .add("ua", &R::m_ua)
        .add("memo", &R::m_memo)
        .add("addressId", &R::m_addressId)
        .add("shipping", &R::m_shipping)
        .add("autoNameValuePair", &R::m_autoNameValuePair)
        .add("codeSubServiceType", &R::m_codeSubServiceType)
        .add("skuId", &R::m_skuId)
        .add("mrfProcessState", &R::m_mrfProcessState)
        .add("mrfKey", &R::m_mrfKey)
        .add("wapPromId", &R::m_wapPromId)
        .add("ttid", &R::m_ttid);
}

std::vector<std::string> KGWCreateTradeRequest::requestParamNames() const {
    // Has to stay in step with describeClass: a field described there but not named here is not
    // requested as a parameter.
    return {"itemNumId",          "buyerIp", "quantity",        "wapOrderFrom", "ua",
            "memo",               "addressId", "shipping",      "autoNameValuePair",
            "codeSubServiceType", "skuId",   "mrfProcessState", "mrfKey",       "wapPromId", "ttid"};
}

// Builds a new result from the current answer on each call, so it is of use only after the answer
// has arrived.
rt::Ref<ZMCreateTradeResult> KGWCreateTradeRequest::createTradeResult() const {
    return ZMModel::modelWithJSON<ZMCreateTradeResult>(responseJSON());
}

void KGWCreateTradeRequest::setAnonymous(bool anonymous) {
    m_anonymous = anonymous;
    // The entry is written only when the setter runs: a new request reports false but has no
    // "anony" entry until then. The values are "true" and "false" here, whereas the cart order
    // call uses "1" and "0".
    addParamForKey(anonymous ? "true" : "false", "anony");
}

}  // namespace zm
