/*
 * Prepares the two cart checkout calls and reads the first one's answer. Both compute "cartIds"
 * from the cart lines they hold at the moment the key is looked up, instead of storing it. The
 * order call also rebuilds its whole data on each send, since its per-seller entries have keys
 * that depend on the orders.
 */
#include "models/KGWCartOrderRequests.h"

#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

namespace zm {
namespace {

// Items must not be null; their order and any duplicates are kept.
void appendCartIds(const std::vector<rt::Ref<ZMCartItem>>& items, std::vector<std::string>& ids) {
    for (const auto& item : items)
        ids.push_back(item->cartId());
}

}  // namespace

void KGWBuildConfirmOrderInfoRequest::describeClass(rt::ClassDescription<KGWBuildConfirmOrderInfoRequest>& d) {
    using R = KGWBuildConfirmOrderInfoRequest;
    d.add("divisionCode", &R::m_divisionCode)
        .add("cartType", &R::m_cartType);
}

// Reached because "cartIds" is not described as a field; other keys go on to the base class.
fnd::Value KGWBuildConfirmOrderInfoRequest::valueForUndefinedKey(std::string_view key) const {
    return key == "cartIds" ? fnd::Value(cartIds()) : KGWRequest::valueForUndefinedKey(key);
}

std::string KGWBuildConfirmOrderInfoRequest::cartIds() const {
    std::vector<std::string> ids;
    appendCartIds(m_cartItems, ids);
    return fnd::componentsJoinedByString(ids, ",");
}

KGWBuildConfirmOrderInfoResult KGWBuildConfirmOrderInfoRequest::buildConfirmOrderInfoResult() const {
    const fnd::Value& info = responseJSON()["confirmOrderInfo"];
    // A missing or non-text orderInfoString becomes an empty string.
    return {info, info["orderInfoString"].asString().value_or(""),
            ZMModel::modelArrayWithJSON<ZMCartOrderItem>(info["orderInfoListApi"])};
}

void KGWCreateCartOrderRequest::describeClass(rt::ClassDescription<KGWCreateCartOrderRequest>& d) {
    using R = KGWCreateCartOrderRequest;
    // payType is bound to its getter, not to the field, so the rule on cartType also applies to
    // what is sent.
    d.add("cartType", &R::m_cartType)
        .add("payType", &R::payType, &R::setPayType)
        .add("addressId", &R::m_addressId)
        .add("orderInfoString", &R::m_orderInfoString);
}

std::string KGWCreateCartOrderRequest::cartIds() const {
    std::vector<std::string> ids;
    for (const auto& order : m_cartItems)
        appendCartIds(order->items(), ids);
    return fnd::componentsJoinedByString(ids, ",");
}

fnd::Value KGWCreateCartOrderRequest::valueForUndefinedKey(std::string_view key) const {
    return key == "cartIds" ? fnd::Value(cartIds()) : KGWRequest::valueForUndefinedKey(key);
}

std::optional<std::string> KGWCreateCartOrderRequest::payType() const {
    // The stored pay type is only hidden, so it shows again once cartType changes. An unset
    // cartType does not equal "0" and lets it through.
    return m_cartType == "0" ? std::nullopt : m_payType;
}

void KGWCreateCartOrderRequest::buildOrderData() {
    // Clearing comes first so that entries of orders since removed from cartItems do not linger.
    // It also drops entries a caller added by hand before sending.
    for (const std::string& key : data().keys())
        removeParam(key);
    processRequestParams();
    for (const auto& order : m_cartItems) {
        const auto sellerId = order->seller() ? order->seller()->user_id() : std::nullopt;
        // Seller 42 with post mode "2" gives the key "42:2|post"; without a seller id the part
        // before the colon is empty.
        const std::string prefix = fnd::stringWithFormat(
            "%@:%@|", sellerId ? std::to_string(*sellerId) : std::string(), order->postMode());
        // With cartType "1" the post entry is fixed to "2" and the order's own selection is
        // ignored.
        addParamForKey(m_cartType == "1" ? std::string("2") : order->selectedOrderPostMode(), prefix + "post");
        addParamForKey(order->anonymous() ? "1" : "0", prefix + "anony");
        addParamForKey(order->memo(), prefix + "memo");
        addParamForKey(order->saleWinSeq(), prefix + "seq");
    }
}

void KGWCreateCartOrderRequest::sendRequest() {
    buildOrderData();
    KGWRequest::sendRequest();
}

}  // namespace zm
