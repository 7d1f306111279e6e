/*
 * Maps the order-confirmation answer onto a tree of result, trades, orders and item lines, and
 * adds up prices and quantities over it. Node lists pass through converting accessors, while plain
 * fields and child lists are bound directly. Totals are computed from the tree on each call and
 * not stored, so a changed node or line shows up in the next call.
 */
#include "models/KGWBuildOrderResult.h"

#include "platform/foundation/NumberParsing.h"

namespace zm {

void KGWBuildOrderExtInfoHolder::describeClass(rt::ClassDescription<KGWBuildOrderExtInfoHolder>& d) {
    // Bound through an accessor pair because the typed nodes must be converted from and to a plain
    // value.
    d.add("extInfo", &KGWBuildOrderExtInfoHolder::extInfoValue, &KGWBuildOrderExtInfoHolder::setExtInfoValue);
}

fnd::Value KGWBuildOrderExtInfoHolder::extInfoValue() const { return ZMCreateTradeNodeType::nodeArrayValue(m_extInfo); }

// Null nodes count as 0, and so does an empty list.
double KGWBuildOrderExtInfoHolder::extInfoPrice() const {
    double sum = 0;
    for (const auto& node : m_extInfo)
        sum += node ? node->getPrice() : 0.0;
    return sum;
}

void KGWBuildOrderResultItemInfo::describeClass(rt::ClassDescription<KGWBuildOrderResultItemInfo>& d) {
    using I = KGWBuildOrderResultItemInfo;
    d.add("itemId", &I::m_itemId)
        .add("skuId", &I::m_skuId)
        .add("sku", &I::m_sku)
        .add("title", &I::m_title)
        .add("pic", &I::m_pic)
        .add("shopName", &I::m_shopName)
        .add("sellerNick", &I::m_sellerNick)
        .add("quantity", &I::m_quantity)
        .add("sPrice", &I::m_sPrice)
        .add("tPrice", &I::m_tPrice)
        .add("maxAmount", &I::m_maxAmount);
}

// The line total arrives as text and is parsed here; "20.00" with one field priced 5 gives 25. The
// quantity is not multiplied in, as tPrice already covers the whole line.
double KGWBuildOrderResultItemInfo::totalPrice() const { return extInfoPrice() + fnd::prefixDouble(m_tPrice); }

void KGWBuildOrderResutlOrderInfo::describeClass(rt::ClassDescription<KGWBuildOrderResutlOrderInfo>& d) {
    using O = KGWBuildOrderResutlOrderInfo;
    // The class name given as text sets the element type of the list, so it must match the class's
    // spelling exactly, "Resutl" included.
    d.add("orderId", &O::m_orderId)
        .add("insureType", &O::m_insureType)
        .add("itemCell", &O::m_itemCell, "KGWBuildOrderResultItemInfo");
}

void KGWBuildOrderResultTradeInfo::describeClass(rt::ClassDescription<KGWBuildOrderResultTradeInfo>& d) {
    using T = KGWBuildOrderResultTradeInfo;
    d.add("groupTitle", &T::m_groupTitle)
        .add("groupPrice", &T::m_groupPrice)
        .add("groupId", &T::m_groupId)
        .add("orderGroup", &T::m_orderGroup, "KGWBuildOrderResutlOrderInfo");
}

// Adds three levels: the trade's own fields, each order's fields, and each line's total. With a
// trade field of 2, an order field of 3 and one line of 25, the result is 30. Missing orders,
// nodes and lines add nothing.
double KGWBuildOrderResultTradeInfo::totalPrice() const {
    double sum = extInfoPrice();
    for (const auto& order : m_orderGroup) {
        if (!order)
            continue;
        // The order has no total of its own, so its fields are added here; the lines bring theirs
        // in through totalPrice.
        for (const auto& node : order->extInfo())
            sum += node ? node->getPrice() : 0.0;
        for (const auto& line : order->itemCell())
            sum += line ? line->totalPrice() : 0.0;
    }
    return sum;
}

std::int32_t KGWBuildOrderResultTradeInfo::totalQuantity() const {
    std::int64_t sum = 0;
    for (const auto& order : m_orderGroup) {
        // A missing order is replaced by an empty list, which lives as long as the loop; lines of
        // "2" and "3" add 5.
        for (const auto& line : order ? order->itemCell() : std::vector<rt::Ref<KGWBuildOrderResultItemInfo>>{})
            sum += line ? fnd::prefixInteger(line->quantity()) : 0;
    }
    return static_cast<std::int32_t>(sum);
}

void KGWBuildOrderResult::describeClass(rt::ClassDescription<KGWBuildOrderResult>& d) {
    using R = KGWBuildOrderResult;
    d.add("address", &R::m_address, "ZMShippingAddress")
        .add("tradeGroup", &R::m_tradeGroup, "KGWBuildOrderResultTradeInfo")
        .add("invalidGroup", &R::m_invalidGroup, "KGWBuildOrderResultInvalidGroupInfo")
        .add("payInfo", &R::payInfoValue, &R::setPayInfoValue)
        .add("tradeHidden", &R::m_tradeHidden)
        .add("checkCode", &R::m_checkCode)
        .add("checkCodeValue", &R::m_checkCodeValue);
}

fnd::Value KGWBuildOrderResult::payInfoValue() const { return ZMCreateTradeNodeType::nodeArrayValue(m_payInfo); }

}  // namespace zm
