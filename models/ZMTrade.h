/*
 * Declares the order records and the questions that can be asked of them. A ZMTrade refers to its
 * sub-orders through a vector, and the goods total and the rating lists are taken from that
 * vector, not from the trade's own fields of similar name. Amounts of money and times are texts
 * and need converting before any arithmetic, while quantities are unsigned numbers. ZMTraceRecord
 * stands apart: neither of the other two classes refers to it.
 */
#pragma once
// A bought order of the open platform: the trade, one sub-order per item bought, and one step of a
// parcel's trace. Filled by property name from the platform's trade answers; nothing is archived.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// Repeats some fields that ZMTrade has as well, such as title, price and status. The two sets are
// stored separately and no code here keeps them in step.
class ZMOrder : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMOrder>& d);

    // Used by ZMTrade::ordersNeedBuyerRate, which leaves out a sub-order when this is true.
    bool buyerRated() const { return m_buyer_rate; }
    bool sellerRated() const { return m_seller_rate; }

    // ZMSku has the types the other way round: there num_iid is text and sku_id an optional
    // number, so neither can be compared directly with its namesake here.
    ZM_PROPERTY(std::optional<std::int64_t>, num_iid, setNum_iid);
    ZM_PROPERTY(std::string, iid, setIid);
    ZM_PROPERTY(std::string, sku_id, setSku_id);
    ZM_PROPERTY(std::string, sku_properties_name, setSku_properties_name);
    ZM_PROPERTY(std::string, item_meal_name, setItem_meal_name);
    // Added up by totalGoodsCount. Being unsigned it cannot go below zero: 1 minus 2 gives
    // 4294967295.
    ZM_PROPERTY(std::uint32_t, num, setNum);
    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, price, setPrice);
    ZM_PROPERTY(std::string, pic_path, setPic_path);
    ZM_PROPERTY(std::string, seller_nick, setSeller_nick);
    ZM_PROPERTY(std::string, buyer_nick, setBuyer_nick);
    ZM_PROPERTY(std::string, type, setType);
    ZM_PROPERTY(std::string, created, setCreated);
    ZM_PROPERTY(std::string, refund_status, setRefund_status);
    // Test for a value before use; an unset number is not the same as 0.
    ZM_PROPERTY(std::optional<std::int64_t>, oid, setOid);
    ZM_PROPERTY(std::string, outer_iid, setOuter_iid);
    ZM_PROPERTY(std::string, outer_sku_id, setOuter_sku_id);
    ZM_PROPERTY(std::string, total_fee, setTotal_fee);
    // Stored on its own; nothing here derives it from price, num, discount_fee or adjust_fee.
    ZM_PROPERTY(std::string, payment, setPayment);
    ZM_PROPERTY(std::string, discount_fee, setDiscount_fee);
    ZM_PROPERTY(std::string, adjust_fee, setAdjust_fee);
    ZM_PROPERTY(std::string, status, setStatus);
    ZM_PROPERTY(std::string, snapshot_url, setSnapshot_url);
    ZM_PROPERTY(std::string, snapshot, setSnapshot);
    ZM_PROPERTY(std::string, timeout_action_time, setTimeout_action_time);
    ZM_PROPERTY(bool, buyer_rate, setBuyer_rate);
    ZM_PROPERTY(bool, seller_rate, setSeller_rate);
    // Unlike oid this has no empty state, and its range ends at 4294967295.
    ZM_PROPERTY(std::uint32_t, refund_id, setRefund_id);
    ZM_PROPERTY(std::string, seller_type, setSeller_type);
    ZM_PROPERTY(std::string, modified, setModified);
};

// The query methods are static or const and change nothing, but their answers depend on the
// setters: orders must be filled before the counts and lists, shipping_type and post_fee before
// the fee text.
class ZMTrade : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMTrade>& d);

    // The display title of a trade status key (or of the order list's "ALL_WAIT_PAY"/"ALL_CLOSED"
    // filters); none for any other key.
    static std::optional<std::string> titleForStatus(std::string_view status);

    // The quantities of all sub-orders.
    std::uint32_t totalGoodsCount() const;
    // Empty references in orders are not counted, so this can be less than the vector's size even
    // when no sub-order has been rated.
    std::size_t ordersNeedBuyerRateCount() const;
    // The two counts overlap: a sub-order that neither side has rated is in both, so their sum is
    // not a number of sub-orders.
    std::size_t ordersNeedSellerRateCount() const;
    // The vector is new on each call. Removing an element from it leaves the trade's orders alone,
    // while a change made to a sub-order through it shows in the trade.
    std::vector<rt::Ref<ZMOrder>> ordersNeedBuyerRate() const;
    std::vector<rt::Ref<ZMOrder>> ordersNeedSellerRate() const;
    // "卖家包邮" for free shipping, nothing for virtual goods, else the mode name, post_fee and "元"; a
    // text that is not empty is put into the format (one "%@") when one is given.
    std::string shippingFeeWithFormat(const std::optional<std::string>& format) const;

    ZM_PROPERTY(std::string, sid, setSid);
    ZM_PROPERTY(std::string, seller_nick, setSeller_nick);
    ZM_PROPERTY(std::string, buyer_nick, setBuyer_nick);
    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, type, setType);
    ZM_PROPERTY(std::string, created, setCreated);
    ZM_PROPERTY(std::string, iid, setIid);
    ZM_PROPERTY(std::string, price, setPrice);
    ZM_PROPERTY(std::string, pic_path, setPic_path);
    // The trade's own quantity, which totalGoodsCount does not read; the two may differ.
    ZM_PROPERTY(std::uint32_t, num, setNum);
    // Has the same type as the tid of ZMShipping, so the two compare directly. Two empty optionals
    // compare equal, so check for a value before matching records.
    ZM_PROPERTY(std::optional<std::int64_t>, tid, setTid);
    ZM_PROPERTY(std::string, buyer_message, setBuyer_message);
    // "free", "virtual", "express", "ems", "post" or another key of the platform.
    ZM_PROPERTY(std::string, shipping_type, setShipping_type);
    ZM_PROPERTY(std::string, ostrino_no, setOstrino_no);
    ZM_PROPERTY(std::string, payment, setPayment);
    ZM_PROPERTY(std::string, discount_fee, setDiscount_fee);
    ZM_PROPERTY(std::string, adjust_fee, setAdjust_fee);
    ZM_PROPERTY(std::string, snapshot_url, setSnapshot_url);
    ZM_PROPERTY(std::string, snapshot, setSnapshot);
    ZM_PROPERTY(std::string, status, setStatus);
    // This flag and buyer_rate belong to the trade as a whole. The rating lists read only the
    // sub-orders' flags, so a true here does not empty them.
    ZM_PROPERTY(bool, seller_rate, setSeller_rate);
    ZM_PROPERTY(bool, buyer_rate, setBuyer_rate);
    // Neither rating list looks at this; a caller that wants both conditions tests both.
    ZM_PROPERTY(bool, can_rate, setCan_rate);
    ZM_PROPERTY(std::string, buyer_memo, setBuyer_memo);
    ZM_PROPERTY(std::string, seller_memo, setSeller_memo);
    ZM_PROPERTY(std::string, trade_memo, setTrade_memo);
    ZM_PROPERTY(std::string, pay_time, setPay_time);
    ZM_PROPERTY(std::string, end_time, setEnd_time);
    ZM_PROPERTY(std::string, modified, setModified);
    ZM_PROPERTY(std::string, buyer_obtain_point_fee, setBuyer_obtain_point_fee);
    ZM_PROPERTY(std::string, point_fee, setPoint_fee);
    ZM_PROPERTY(std::string, real_point_fee, setReal_point_fee);
    ZM_PROPERTY(std::string, total_fee, setTotal_fee);
    // Goes into the fee text unchanged, without rounding; when it is empty only the mode name and
    // "元" remain.
    ZM_PROPERTY(std::string, post_fee, setPost_fee);  // yuan
    ZM_PROPERTY(std::string, buyer_ostrino_no, setBuyer_ostrino_no);
    ZM_PROPERTY(std::string, receiver_name, setReceiver_name);
    // The address is held in separate parts from state to street, and no method here joins them as
    // ZMShippingAddress does with fullAddress.
    ZM_PROPERTY(std::string, receiver_state, setReceiver_state);
    ZM_PROPERTY(std::string, receiver_city, setReceiver_city);
    ZM_PROPERTY(std::string, receiver_district, setReceiver_district);
    ZM_PROPERTY(std::string, receiver_address, setReceiver_address);
    ZM_PROPERTY(std::string, receiver_zip, setReceiver_zip);
    ZM_PROPERTY(std::string, receiver_mobile, setReceiver_mobile);
    ZM_PROPERTY(std::string, receiver_phone, setReceiver_phone);
    ZM_PROPERTY(std::string, consign_time, setConsign_time);
    ZM_PROPERTY(std::string, buyer_email, setBuyer_email);
    ZM_PROPERTY(std::string, commission_fee, setCommission_fee);
    ZM_PROPERTY(std::string, seller_ostrino_no, setSeller_ostrino_no);
    ZM_PROPERTY(std::string, seller_mobile, setSeller_mobile);
    ZM_PROPERTY(std::string, seller_phone, setSeller_phone);
    ZM_PROPERTY(std::string, seller_name, setSeller_name);
    ZM_PROPERTY(std::string, seller_email, setSeller_email);
    ZM_PROPERTY(std::string, avaiable_confirm_fee, setAvaiable_confirm_fee);  // the platform's spelling
    // Text, unlike the bool has_yfx, so its content has to be compared.
    ZM_PROPERTY(std::string, has_post_fee, setHas_post_fee);
    ZM_PROPERTY(std::string, received_payment, setReceived_payment);
    ZM_PROPERTY(std::string, cod_fee, setCod_fee);
    ZM_PROPERTY(std::string, cod_status, setCod_status);
    ZM_PROPERTY(std::string, timeout_action_time, setTimeout_action_time);
    ZM_PROPERTY(bool, is_3D, setIs_3D);
    // An array, or an object wrapping the array under one key.
    ZM_PROPERTY(std::vector<rt::Ref<ZMOrder>>, orders, setOrders);
    // A number in spite of its name, so it can tell more than two cases apart.
    ZM_PROPERTY(std::uint32_t, buyer_flag, setBuyer_flag);
    ZM_PROPERTY(std::uint32_t, seller_flag, setSeller_flag);
    ZM_PROPERTY(bool, has_yfx, setHas_yfx);  // freight insurance
    // Not part of shippingFeeWithFormat, which shows post_fee alone.
    ZM_PROPERTY(std::string, yfx_fee, setYfx_fee);
    ZM_PROPERTY(std::string, yfx_id, setYfx_id);
};

// One step of a parcel's trace.
class ZMTraceRecord : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMTraceRecord>& d) {
        // These keys are written in camel case, unlike the underscore keys of the trade and its
        // sub-orders.
        d.add("acceptAddress", &ZMTraceRecord::m_acceptAddress)
            .add("acceptTime", &ZMTraceRecord::m_acceptTime)
            .add("remark", &ZMTraceRecord::m_remark);
    }

    // Place and remark, one blank between.
    std::string fullDescription() const { return m_acceptAddress + " " + m_remark; }

    // Opens fullDescription; when it is empty, that text begins with the blank.
    ZM_PROPERTY(std::string, acceptAddress, setAcceptAddress);
    // Left out of fullDescription, so a caller that shows the time adds it.
    ZM_PROPERTY(std::string, acceptTime, setAcceptTime);
    ZM_PROPERTY(std::string, remark, setRemark);
};

}  // namespace zm
