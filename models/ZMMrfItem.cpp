/*
 * Describes a group-buying item's fields and derives from them its picture addresses and its sale
 * status. The picture methods share one helper that picks a host from the picture's own name. The
 * status number and title both come from a single table, looked up by the code in m_item_status,
 * so the two agree. Nothing is cached: each call works from the current field values.
 */
#include "models/ZMMrfItem.h"

#include "models/ModelHosts.h"
#include "platform/foundation/StringUtils.h"

#include <string_view>

namespace zm {
namespace {

// The views point at string literals, which live as long as the program.
struct ItemStatus {
    std::string_view code;
    int status;
    std::string_view title;
};

// Numbers start at 1 because itemStatus gives 0 for a code not listed here. A new status needs
// just one more row.
constexpr ItemStatus kItemStatuses[] = {
    {"WAIT_FOR_START", 1, "即将开始"}, {"AVAIL_BUY", 2, "正在出售"}, {"EXIST_HOLDER", 3, "还有机会"},
    {"NO_STOCK", 4, "卖光了"},         {"OUT_OF_TIME", 5, "已结束"},
};

// Compares the whole code, case included, and gives null for an unknown or empty one. The pointer
// refers to the constant table and must not be freed.
const ItemStatus* statusOf(std::string_view code) {
    for (const ItemStatus& entry : kItemStatuses) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

// Builds host, "/tps/" and the picture's path, in that order.
std::string onNumberedHost(const std::string& picture) {
    // The second character names the host: "i2/a.jpg" gives "2". A text of fewer than two UTF-16
    // units has no second character and takes host "3"; the length test comes first so that the
    // range lies within the text.
    const std::string number = fnd::utf16Length(picture) >= 2
                                   ? fnd::substringWithRange(picture, {1, 1}).value_or(std::string())
                                   : std::string("3");
    return hosts::numberedPicture(number) + "/tps/" + picture;
}

}  // namespace

// Prices and status are stored as received; the methods below do the deriving.
void ZMMrfItem::describeClass(rt::ClassDescription<ZMMrfItem>& d) {
    d.add("platform_id", &ZMMrfItem::m_platform_id)
        .add("category_id", &ZMMrfItem::m_category_id)
        .add("child_category", &ZMMrfItem::m_child_category)
        .add("parent_category", &ZMMrfItem::m_parent_category)
        .add("original_price", &ZMMrfItem::m_original_price)
        .add("activity_price", &ZMMrfItem::m_activity_price)
        .add("discount", &ZMMrfItem::m_discount)
        .add("pay_postage", &ZMMrfItem::m_pay_postage)
        .add("current_stock", &ZMMrfItem::m_current_stock)
        .add("exist_hold_stock", &ZMMrfItem::m_exist_hold_stock)
        .add("sold_count", &ZMMrfItem::m_sold_count)
        .add("is_lock", &ZMMrfItem::m_is_lock)
        .add("item_desc", &ZMMrfItem::m_item_desc)
        .add("item_guarantee", &ZMMrfItem::m_item_guarantee)
        .add("item_id", &ZMMrfItem::m_item_id)
        .add("item_status", &ZMMrfItem::m_item_status)
        .add("item_url", &ZMMrfItem::m_item_url)
        .add("long_name", &ZMMrfItem::m_long_name)
        .add("pic_url", &ZMMrfItem::m_pic_url)
        .add("pic_url_from_ic", &ZMMrfItem::m_pic_url_from_ic)
        .add("pic_wide_url", &ZMMrfItem::m_pic_wide_url)
        .add("online_end_time", &ZMMrfItem::m_online_end_time)
        .add("online_start_time", &ZMMrfItem::m_online_start_time)
        .add("seller_credit", &ZMMrfItem::m_seller_credit)
        .add("seller_id", &ZMMrfItem::m_seller_id)
        .add("seller_nick", &ZMMrfItem::m_seller_nick)
        .add("shop_type", &ZMMrfItem::m_shop_type)
        .add("short_name", &ZMMrfItem::m_short_name);
}

std::string ZMMrfItem::fullPicUrl() const { return onNumberedHost(m_pic_url); }

std::string ZMMrfItem::fullWidePicUrl() const {
    // Without a wide picture the normal one stands in, so a caller need not test for it.
    return m_pic_wide_url.empty() ? fullPicUrl() : onNumberedHost(m_pic_wide_url);
}

int ZMMrfItem::itemStatus() const {
    const ItemStatus* entry = statusOf(m_item_status);
    // "NO_STOCK" gives 4; an unknown code gives 0.
    return entry ? entry->status : 0;
}

std::string ZMMrfItem::itemStatusTitle() const {
    const ItemStatus* entry = statusOf(m_item_status);
    // Copies the title out of the table; an unknown code gives an empty text, matching the status
    // 0.
    return entry ? std::string(entry->title) : std::string();
}

}  // namespace zm
