#pragma once
// A lottery purchase as an order request, the request that fetches the payment data of an unpaid order
// again, the payment data both answer with, and the co-buy parts: the join part of an order and the co-buy
// part of the bet being built.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <string>

namespace zm::lottery {

using rt::Ref;

// Order types.
enum OrderType : int {
    kOrderPlain = 0,
    kOrderStartCoBuy = 1,
    kOrderJoinCoBuy = 2,
    kOrderPursue = 3,
    kOrderCustomFollow = 4,
};

inline constexpr const char* kCreateOrderPath = "api/lottery/create_order";
inline constexpr const char* kUnitedCreateOrderPath = "api/lottery/united_create_order";

// The join part of an order request: the plan's id as decimal text. total_stake is neither filled nor sent
// (the shares bought travel as the order's totalStake).
struct payBuyTogetherAgu {
    std::string lottery_united_id;
    std::string total_stake;
};

struct CreateOrderReq {
    int lotteryType = 0;
    std::string issueId;
    int orderType = kOrderPlain;
    std::string numbers;
    int multi = 0;
    int totalStake = 0;
    double totalFee = 0;
    std::string rewardId;
    std::string pursueIssueIds;
    double pursueFeePerIssue = 0;
    int pursueIssueCount = 0;
    int stopPursueIfWin = 0;
    int dltPursue = 0;
    int playtype = 0;
    std::string needOutOrder = "1";
    int dbType = 0;
    payBuyTogetherAgu joinBuyTogetherReq;

    // The path follows the order type; nothing else decides it.
    std::string httpReqPath() const;
    // The order's own keys, in the order they are added (the defaults and the digest follow).
    fnd::Dictionary parameters() const;
};

struct OrderpayidReq {
    std::string orderId;
    int dbType = 0;
    int playType = 0;
    std::string issueId;
    int lotteryType = 0;
    std::string payId;
    std::string needOutOrder = "1";

    fnd::Dictionary parameters() const;
};

inline constexpr const char* kPayTypeLotteryPage = "caipiao_wap";
inline constexpr const char* kPayTypeClient = "ostrino_client";
inline constexpr const char* kPayTypeWap = "ostrino_wap";

struct OrderPayInfo {
    std::string tradeNumbers;  // one trade, or several joined by "," or ";"
    std::string outOrderId;
    std::string outOrderType;
    std::string payType = kPayTypeWap;
    std::string isPresent;
    std::string lotteryTypeId;
    std::string issueId;
};

// The co-buy part of the bet being built: the chosen plan and the shares the user is buying.
struct CPCooperateBettingInfo {
    int lotteryType = -1;
    int issueID = 0;
    int unitedId = 0;
    int stackCount = 0;
    bool isJoin = true;
    float univalence = 0;  // yuan a share
    float uniteRoi = 0;
    int dbType = 0;
    bool isRecommFlag = false;

    // Computed on each read.
    float totalMoney() const { return univalence * static_cast<float>(stackCount); }
};

}  // namespace zm::lottery
