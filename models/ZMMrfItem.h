#pragma once
// One item of the group-buying service: its group-buy price and stock (prices in fen), status and times.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

class ZMMrfItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMMrfItem>& d);

    ZM_PROPERTY(std::int32_t, platform_id, setPlatform_id);
    ZM_PROPERTY(std::int32_t, category_id, setCategory_id);
    ZM_PROPERTY(std::int32_t, child_category, setChild_category);
    ZM_PROPERTY(std::int32_t, parent_category, setParent_category);
    ZM_PROPERTY(std::int32_t, original_price, setOriginal_price);  // fen, before the discount
    ZM_PROPERTY(std::int32_t, activity_price, setActivity_price);  // fen
    ZM_PROPERTY(std::string, discount, setDiscount);
    ZM_PROPERTY(std::string, pay_postage, setPay_postage);  // "true" when the seller pays
    ZM_PROPERTY(std::int32_t, current_stock, setCurrent_stock);
    ZM_PROPERTY(bool, exist_hold_stock, setExist_hold_stock);
    ZM_PROPERTY(std::int32_t, sold_count, setSold_count);
    ZM_PROPERTY(std::string, is_lock, setIs_lock);
    ZM_PROPERTY(std::string, item_desc, setItem_desc);
    ZM_PROPERTY(std::string, item_guarantee, setItem_guarantee);
    ZM_PROPERTY(std::optional<std::int64_t>, item_id, setItem_id);
    ZM_PROPERTY(std::string, item_status, setItem_status);
    ZM_PROPERTY(std::string, item_url, setItem_url);
    ZM_PROPERTY(std::string, long_name, setLong_name);
    ZM_PROPERTY(std::string, pic_url, setPic_url);  // picture name on the numbered picture hosts
    ZM_PROPERTY(std::string, pic_url_from_ic, setPic_url_from_ic);
    ZM_PROPERTY(std::string, pic_wide_url, setPic_wide_url);
    ZM_PROPERTY(std::optional<std::int64_t>, online_end_time, setOnline_end_time);      // ms since 1970
    ZM_PROPERTY(std::optional<std::int64_t>, online_start_time, setOnline_start_time);  // ms since 1970
    ZM_PROPERTY(std::int32_t, seller_credit, setSeller_credit);
    ZM_PROPERTY(std::uint64_t, seller_id, setSeller_id);
    ZM_PROPERTY(std::string, seller_nick, setSeller_nick);
    ZM_PROPERTY(std::string, shop_type, setShop_type);
    ZM_PROPERTY(std::string, short_name, setShort_name);

    // The picture on the numbered host its name's second character chooses (3 for a shorter name).
    std::string fullPicUrl() const;
    std::string fullWidePicUrl() const;
    // 1 waiting, 2 on sale, 3 still a chance, 4 sold out, 5 ended; 0 for another status.
    int itemStatus() const;
    // The status as shown; empty for another status.
    std::string itemStatusTitle() const;
};

}  // namespace zm
