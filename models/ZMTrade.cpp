/*
 * Registers the fields of trades and sub-orders by key and answers questions about them. Status
 * titles come from a fixed table, while the quantity total, the lists of sub-orders still to be
 * rated and the shipping fee text are worked out from the stored fields on each call. Nothing is
 * cached, so a result follows the last setter call. Both rating lists go through one filter,
 * ordersWhere, and the two counts are the sizes of those lists.
 */
#include "models/ZMTrade.h"

#include "models/ZMPostage.h"
#include "platform/foundation/StringFormat.h"

namespace zm {
namespace {

// Both views point at string literals, which live as long as the program, so the table owns no
// memory.
struct StatusTitle {
    std::string_view status;
    std::string_view title;
};

// Searched from the top, and the first match wins: keys must stay unique, because a second entry
// for the same key would never be reached. The order of different keys does not matter.
constexpr StatusTitle kStatusTitles[] = {
    {"TRADE_NO_CREATE_PAY", "没有创建欧思锐交易"},
    {"WAIT_BUYER_PAY", "待买家付款订单"},
    {"WAIT_SELLER_SEND_GOODS", "待卖家发货订单"},
    {"WAIT_BUYER_CONFIRM_GOODS", "待买家确认收货订单"},
    {"TRADE_BUYER_SIGNED", "买家已签收"},
    {"TRADE_FINISHED", "交易成功"},
    {"TRADE_CLOSED", "交易关闭"},
    {"TRADE_CLOSED_BY_ZUMARO", "交易被祖玛罗关闭"},
    {"ALL_WAIT_PAY", "等侍付款"},
    {"ALL_CLOSED", "已关闭"},
};

// The predicate picks what is dropped: sub-orders for which rated returns true are left out and
// the rest keep their order. With the flags true, false, false the result holds the second and
// third. It holds references to the same sub-orders, not copies of them.
template <class Rated>
std::vector<rt::Ref<ZMOrder>> ordersWhere(const std::vector<rt::Ref<ZMOrder>>& orders, Rated rated) {
    std::vector<rt::Ref<ZMOrder>> left;
    for (const auto& order : orders) {
        // The null test has to come first, since the predicate takes the sub-order by reference
        // and an empty one must not be dereferenced. Empty entries therefore appear in neither
        // rating list.
        if (order && !rated(*order))
            left.push_back(order);
    }
    return left;
}

}  // namespace

void ZMOrder::describeClass(rt::ClassDescription<ZMOrder>& d) {
    using O = ZMOrder;
    // Many of these fields share a type, payment and total_fee for instance, so a key paired with
    // the wrong member would compile and fill the wrong field.
    d.add("num_iid", &O::m_num_iid)
        .add("iid", &O::m_iid)
        .add("sku_id", &O::m_sku_id)
        .add("sku_properties_name", &O::m_sku_properties_name)
        .add("item_meal_name", &O::m_item_meal_name)
        .add("num", &O::m_num)
        .add("title", &O::m_title)
        .add("price", &O::m_price)
        .add("pic_path", &O::m_pic_path)
        .add("seller_nick", &O::m_seller_nick)
        .add("buyer_nick", &O::m_buyer_nick)
        .add("type", &O::m_type)
        .add("created", &O::m_created)
        .add("refund_status", &O::m_refund_status)
        .add("oid", &O::m_oid)
        .add("outer_iid", &O::m_outer_iid)
        .add("outer_sku_id", &O::m_outer_sku_id)
        .add("total_fee", &O::m_total_fee)
        .add("payment", &O::m_payment)
        .add("discount_fee", &O::m_discount_fee)
        .add("adjust_fee", &O::m_adjust_fee)
        .add("status", &O::m_status)
        .add("snapshot_url", &O::m_snapshot_url)
        .add("snapshot", &O::m_snapshot)
        .add("timeout_action_time", &O::m_timeout_action_time)
        .add("buyer_rate", &O::m_buyer_rate)
        .add("seller_rate", &O::m_seller_rate)
        .add("refund_id", &O::m_refund_id)
        .add("seller_type", &O::m_seller_type)
        .add("modified", &O::m_modified);
}

void ZMTrade::describeClass(rt::ClassDescription<ZMTrade>& d) {
    using T = ZMTrade;
    // The orders entry also names the class of the array's elements, "ZMOrder"; the other entries
    // are plain texts, numbers and bools and need no class name.
    d.add("sid", &T::m_sid)
        .add("seller_nick", &T::m_seller_nick)
        .add("buyer_nick", &T::m_buyer_nick)
        .add("title", &T::m_title)
        .add("type", &T::m_type)
        .add("created", &T::m_created)
        .add("iid", &T::m_iid)
        .add("price", &T::m_price)
        .add("pic_path", &T::m_pic_path)
        .add("num", &T::m_num)
        .add("tid", &T::m_tid)
        .add("buyer_message", &T::m_buyer_message)
        .add("shipping_type", &T::m_shipping_type)
        .add("ostrino_no", &T::m_ostrino_no)
        .add("payment", &T::m_payment)
        .add("discount_fee", &T::m_discount_fee)
        .add("adjust_fee", &T::m_adjust_fee)
        .add("snapshot_url", &T::m_snapshot_url)
        .add("snapshot", &T::m_snapshot)
        .add("status", &T::m_status)
        .add("seller_rate", &T::m_seller_rate)
        .add("buyer_rate", &T::m_buyer_rate)
        .add("can_rate", &T::m_can_rate)
        .add("buyer_memo", &T::m_buyer_memo)
        .add("seller_memo", &T::m_seller_memo)
        .add("trade_memo", &T::m_trade_memo)
        .add("pay_time", &T::m_pay_time)
        .add("end_time", &T::m_end_time)
        .add("modified", &T::m_modified)
        .add("buyer_obtain_point_fee", &T::m_buyer_obtain_point_fee)
        .add("point_fee", &T::m_point_fee)
        .add("real_point_fee", &T::m_real_point_fee)
        .add("total_fee", &T::m_total_fee)
        .add("post_fee", &T::m_post_fee)
        .add("buyer_ostrino_no", &T::m_buyer_ostrino_no)
        .add("receiver_name", &T::m_receiver_name)
        .add("receiver_state", &T::m_receiver_state)
        .add("receiver_city", &T::m_receiver_city)
        .add("receiver_district", &T::m_receiver_district)
        .add("receiver_address", &T::m_receiver_address)
        .add("receiver_zip", &T::m_receiver_zip)
        .add("receiver_mobile", &T::m_receiver_mobile)
        .add("receiver_phone", &T::m_receiver_phone)
        .add("consign_time", &T::m_consign_time)
        .add("buyer_email", &T::m_buyer_email)
        .add("commission_fee", &T::m_commission_fee)
        .add("seller_ostrino_no", &T::m_seller_ostrino_no)
        .add("seller_mobile", &T::m_seller_mobile)
        .add("seller_phone", &T::m_seller_phone)
        .add("seller_name", &T::m_seller_name)
        .add("seller_email", &T::m_seller_email)
        .add("avaiable_confirm_fee", &T::m_avaiable_confirm_fee)
        .add("has_post_fee", &T::m_has_post_fee)
        .add("received_payment", &T::m_received_payment)
        .add("cod_fee", &T::m_cod_fee)
        .add("cod_status", &T::m_cod_status)
        .add("timeout_action_time", &T::m_timeout_action_time)
        .add("is_3D", &T::m_is_3D)
        .add("orders", &T::m_orders, "ZMOrder")
        .add("buyer_flag", &T::m_buyer_flag)
        .add("seller_flag", &T::m_seller_flag)
        .add("has_yfx", &T::m_has_yfx)
        .add("yfx_fee", &T::m_yfx_fee)
        .add("yfx_id", &T::m_yfx_id);
}

std::optional<std::string> ZMTrade::titleForStatus(std::string_view status) {
    for (const StatusTitle& entry : kStatusTitles) {
        // Whole keys are compared, case included, so "TRADE_CLOSED_BY_ZUMARO" does not stop at the
        // shorter "TRADE_CLOSED" before it.
        if (entry.status == status)
            return std::string(entry.title);
    }
    // An empty status ends here too. The caller gets no value instead of an empty title and can
    // choose its own fallback.
    return std::nullopt;
}

// Counts pieces, not lines: two sub-orders with num 2 and 3 give 5. A trade without sub-orders
// gives 0, whatever its own num says.
std::uint32_t ZMTrade::totalGoodsCount() const {
    std::uint32_t count = 0;
    // An empty reference adds 0. The sum is unsigned 32-bit and would wrap past 4294967295.
    for (const auto& order : m_orders)
        count += order ? order->num() : 0;
    return count;
}

// The whole list is built just to take its size, so a caller that needs both should fetch the list
// once and ask it.
std::size_t ZMTrade::ordersNeedBuyerRateCount() const { return ordersNeedBuyerRate().size(); }

std::size_t ZMTrade::ordersNeedSellerRateCount() const { return ordersNeedSellerRate().size(); }

std::vector<rt::Ref<ZMOrder>> ZMTrade::ordersNeedBuyerRate() const {
    // The flag read is the sub-order's own, not the trade's buyer_rate.
    return ordersWhere(m_orders, [](const ZMOrder& order) { return order.buyerRated(); });
}

std::vector<rt::Ref<ZMOrder>> ZMTrade::ordersNeedSellerRate() const {
    return ordersWhere(m_orders, [](const ZMOrder& order) { return order.sellerRated(); });
}

// Chooses a text by shipping type first and applies the format last. For "express" with post_fee
// "10.00" the text is the mode name followed by "10.00元", and the format "(%@)" then puts it in
// brackets.
std::string ZMTrade::shippingFeeWithFormat(const std::optional<std::string>& format) const {
    std::string text;
    // Only "free" and "virtual" are singled out; an empty or unknown type takes the last branch
    // and is passed to modeNameForType as it is.
    if (m_shipping_type == "free")
        text = "卖家包邮";
    else if (m_shipping_type != "virtual")
        text = fnd::stringWithFormat("%@%@元", ZMPostageMode::modeNameForType(m_shipping_type), m_post_fee);
    // Virtual goods leave here with an empty text, so a format holding a label never yields the
    // label with nothing behind it.
    if (text.empty() || !format)
        return text;
    return fnd::stringWithFormat(*format, text);
}

}  // namespace zm
