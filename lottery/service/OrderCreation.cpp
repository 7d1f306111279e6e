/*
 * Maps order requests to the key-value sets the service expects and its answers to payment data.
 * CreateOrderReq picks both path and keys from its order type, while OrderpayidReq sends one fixed
 * set of keys. Both answers go through payInfoFrom, so a new order and an unpaid one yield the
 * same OrderPayInfo.
 */
#include "lottery/service/OrderCreation.h"

#include "lottery/service/AnswerReading.h"
#include "lottery/service/LotteryParser.h"

namespace zm::lottery {

using namespace reading;

namespace {

// The payment data of either answer; only the trade numbers' key differs.
LotteryResult<Ref<OrderPayInfo>> payInfoFrom(std::string_view answer, std::string_view tradeNumbersKey) {
    auto results = LotteryParser::RootPareser(answer);
    if (!results)
        return results.error();
    const fnd::Value& payload = *results;
    auto info = std::make_shared<OrderPayInfo>();
    info->tradeNumbers = textOf(payload, tradeNumbersKey);
    // An absent key leaves the member's default in place. This matters for payType, which starts
    // as "ostrino_wap" and must survive an answer without "pay_type".
    const auto assignWhenPresent = [&](std::string& field, std::string_view key) {
        if (has(payload, key))
            field = textOf(payload, key);
    };
    assignWhenPresent(info->outOrderId, "out_order_id");
    assignWhenPresent(info->outOrderType, "out_order_type");
    assignWhenPresent(info->payType, "pay_type");
    assignWhenPresent(info->isPresent, "is_present");
    assignWhenPresent(info->lotteryTypeId, "lottery_type_id");
    assignWhenPresent(info->issueId, "issue_id");
    return info;
}

}  // namespace

std::string CreateOrderReq::httpReqPath() const {
    // Only joining goes to the united path; starting a co-buy (type 1) uses the ordinary one.
    return orderType == kOrderJoinCoBuy ? kUnitedCreateOrderPath : kCreateOrderPath;
}

fnd::Dictionary CreateOrderReq::parameters() const {
    fnd::Dictionary p;
    p.set("lottery_type", lotteryType);
    p.set("issue_id", issueId);
    if (orderType != kOrderPlain)
        p.set("order_type", orderType);
    // A join names an existing plan, so it sends no numbers, multiple, fee or play type.
    if (orderType == kOrderJoinCoBuy) {
        p.set("total_stake", totalStake);
        p.set("lottery_united_id", joinBuyTogetherReq.lottery_united_id);
        p.set("db_type", dbType);
    } else {
        p.set("numbers", numbers);
        // A multiple of 0 or 1 is left out; 2 is the smallest value sent.
        if (multi > 1)
            p.set("multi", multi);
        p.set("total_stake", totalStake);
        p.set("total_fee", totalFee);
        p.set("play_type", static_cast<double>(playtype));
    }
    if (!rewardId.empty())
        p.set("reward_id", rewardId);
    if (orderType == kOrderPursue) {
        p.set("pursue_issue_ids", pursueIssueIds);
        p.set("pursue_fee_per_issue", pursueFeePerIssue);
        p.set("pursue_issue_count", pursueIssueCount);
        p.set("stop_pursue_if_win", stopPursueIfWin);
    }
    // Depends on the lottery type and a non-zero value, not on the order type.
    if (lotteryType == 8 && dltPursue != 0)
        p.set("dlt_pursue", dltPursue);
    p.set("need_outorder", needOutOrder);
    return p;
}

fnd::Dictionary OrderpayidReq::parameters() const {
    fnd::Dictionary p;
    p.set("order_id", orderId);
    p.set("db_type", dbType);
    p.set("play_type", playType);
    p.set("issue_id", issueId);
    p.set("lottery_type", lotteryType);
    p.set("pay_id", payId);
    p.set("need_outorder", needOutOrder);
    return p;
}

LotteryResult<Ref<OrderPayInfo>> LotteryParser::createOrderPareser(std::string_view answer) {
    return payInfoFrom(answer, "trade_number");
}

LotteryResult<Ref<OrderPayInfo>> LotteryParser::queryOrderpayidPareser(std::string_view answer) {
    return payInfoFrom(answer, "ostrinoTradeNo");
}

}  // namespace zm::lottery
