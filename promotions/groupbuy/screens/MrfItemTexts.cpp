/*
 * Formats an item's price, sale countdown and share text for display. The functions keep no state,
 * and the caller passes in the current time.
 */
#include "promotions/groupbuy/screens/MrfItemTexts.h"

#include "models/ModelHosts.h"
#include "models/ZMMrfItem.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

#include <cmath>

namespace zm {

std::string mrfYuan(std::int64_t fen) { return fnd::stringWithFormat("￥%0.2f", static_cast<double>(fen) / 100.0); }

MrfCountdown mrfCountdown(const ZMMrfItem& item, double now) {
    // The item's times are in milliseconds while now is in seconds. A missing time counts as 0, so
    // a sale without a start has started for any now from 0 on.
    const double start = static_cast<double>(item.online_start_time().value_or(0)) / 1000.0;
    const double end = static_cast<double>(item.online_end_time().value_or(0)) / 1000.0;
    MrfCountdown left;
    left.started = now >= start;
    const double remaining = !left.started ? start - now : (now <= end ? end - now : 0);
    // Whole seconds toward zero; the cap keeps a nonsense end time inside the integer range.
    const auto seconds = static_cast<std::int64_t>(std::min(std::max(std::trunc(remaining), 0.0), 1e12));
    // 3725 seconds give "01", "02" and "05". Hours are not split into days: 90000 seconds show 25
    // hours.
    left.hours = fnd::stringWithFormat("%02d", seconds / 3600);
    left.minutes = fnd::stringWithFormat("%02d", (seconds % 3600) / 60);
    left.seconds = fnd::stringWithFormat("%02d", seconds % 60);
    return left;
}

std::string mrfShareName(const std::string& name) {
    if (fnd::utf16Length(name) < 60)
        return name;
    // A cut inside a surrogate pair drops that half character.
    return fnd::substringToIndex(name, 56).value_or(std::string()) + "...";
}

std::string mrfShareText(const ZMMrfItem& item) {
    // An item without an id leaves the id parameter empty.
    const std::string id = item.item_id() ? std::to_string(*item.item_id()) : std::string();
    return "这个#米拉斐团购#宝贝不错: " + mrfShareName(item.long_name()) + " " + hosts::webItem() + "/item.htm?id=" + id +
           " (分享自 @祖玛罗Apple客户端)";
}

}  // namespace zm
