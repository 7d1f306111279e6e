#pragma once
// What the client tells the user about joining a group buy: one function for every caller (the item
// page and the group-buy screens), so the texts live in one place.

#include <optional>
#include <string>

namespace zm {

class ZMMrfJoinResult;

struct MrfJoinAlert {
    std::string title;    // empty: no title
    std::string message;
    std::string button = "确定";
    int tag = 0;
    // "ORDER_MADE": the cashier page to open once the alert is dismissed (none without a "trade_no").
    std::optional<std::string> payURL;
};

inline constexpr int kMrfOrderMadeAlertTag = 111;

// The alert for a join answer; none for "SUCCESS_APPLY" (the caller goes on buying) and unknown codes.
// "ORDER_MADE"'s message is the payment deadline in milliseconds since 1970, shown as local "HH:mm".
std::optional<MrfJoinAlert> mrfJoinAlertForResult(const ZMMrfJoinResult& result);
// The "trade_no" of the result's url; none without one.
std::optional<std::string> mrfJoinTradeNo(const ZMMrfJoinResult& result);
// The alert for a join call that failed.
MrfJoinAlert mrfJoinFailedAlert();

}  // namespace zm
