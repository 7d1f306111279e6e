/*
 * Checks the envelope of a service answer and hands the answer to the reader that a request-type
 * code selects. JsonParser passes the whole answer text on, and the readers defined here go
 * through RootPareser first, so a bad status ends as a LotteryError. The template erased then
 * wraps the differently typed models in one std::any, while errors pass through unchanged.
 */
#include "lottery/service/LotteryParser.h"

#include "lottery/service/BuyTogether.h"
#include "lottery/service/FunctionHelper.h"
#include "lottery/service/LotteryTypes.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/service/MatchModels.h"
#include "lottery/service/OrderCreation.h"
#include "lottery/service/OrderModels.h"
#include "lottery/service/SchemeDetail.h"

#include "platform/foundation/Json.h"

#include <array>
#include <utility>

namespace zm::lottery {

namespace {

constexpr const char* kShareExceededWord = "united_order_share_exceeded";

// Searched from the top by RootPareser; the words are distinct, so the order of the rows does not
// matter. A new status word needs a row here, or it is reported as kUnknownStatus (-140).
constexpr std::array<std::pair<std::string_view, int>, 25> kStatusCodes{{
    {"illegal_arguments", -102},
    {"illegal_client_type", -103},
    {"illegal_client_version", -104},
    {"unauthorized_user", -105},
    {"digest_validate_fail", -106},
    {"zero_results", -107},
    {"id_card_error", -108},
    {"id_card_age_error", -109},
    {"not_lottery_user", -110},
    {"need_lottery_user_detail", -111},
    {"issue_overdue", -112},
    {"stop_sale", -113},
    {"system_config_error", -114},
    {"order_info_verification_failed", -115},
    {"create_order_failed", -116},
    {"issue_stop", -117},
    {"max_money_per_order_exceed", -118},
    {"issue_lottery_oeder_limit", -119},
    {"limit_num_error", -120},
    {"max_tickets_per_excceed", -121},
    {"not_sale_time", -122},
    {"id_card_number_invalid", -123},
    {"max_money", -124},
    {"united_order_full", -125},
    {"unknown_error", -101},
}};

// The reader's model, or its error, as the dispatcher hands them on.
template <class T>
LotteryResult<std::any> erased(LotteryResult<T> result) {
    // The error is not put into the std::any, so ok() of the new result still tells failure from
    // success.
    if (!result)
        return result.error();
    // std::any_cast must later name exactly T: for awardsPareser that is std::optional<AwardList>,
    // and a cast to AwardList fails.
    return std::any(std::move(result).value());
}

}  // namespace

LotteryResult<fnd::Value> LotteryParser::RootPareser(std::string_view answer) {
    const fnd::Value root = fnd::Json::read(answer);
    if (!root.isDictionary())
        return LotteryError::withCode(kNotJson);

    const std::string status = root["status"].stringValue();
    if (status == "ok") {
        const fnd::Value& results = root["results"];
        // An ok answer without a results object is a success with a null value, so readers must
        // cope with an empty payload.
        if (!results.isDictionary())
            return fnd::Value();
        // The share-exceeded word can also sit inside an ok answer. Both places give code -126,
        // but here the domain is the general one and userInfo is the results object, whereas the
        // top-level case below uses its own domain and the whole root.
        if (results["status"].stringValue() == kShareExceededWord)
            return LotteryError{kServerReturnErrorDomain, kShareExceeded, results};
        return results;
    }
    // Handled ahead of the table because this one word splits into two codes by error_code: -141,
    // which has a fixed text, or -101, which has none.
    if (status == "unknown_error") {
        const bool noAccount = root["error_code"].stringValue() == "NO_OSTRINOACCOUNT";
        return LotteryError::withCode(noAccount ? kNoPaymentAccount : kUnknownError);
    }
    if (status == kShareExceededWord)
        return LotteryError{kShareExceededDomain, kShareExceeded, root};
    for (const auto& [word, code] : kStatusCodes) {
        if (word == status)
            return LotteryError::withCode(code);
    }
    return LotteryError::withCode(kUnknownStatus);
}

LotteryResult<fnd::Value> LotteryParser::defaultPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    return fnd::Value();
}

LotteryResult<fnd::Value> LotteryParser::createUserPareser(std::string_view answer) { return defaultPareser(answer); }

LotteryResult<fnd::Value> LotteryParser::feedbackPareser(std::string_view answer) { return defaultPareser(answer); }

LotteryResult<std::any> LotteryParser::JsonParser(std::string_view answer, int requestType) {
    switch (requestType) {
        case kReqIssues: return erased(issuesPareser(answer));
        case kReqAwards: return erased(awardsPareser(answer));
        case kReqMultiAwards: return erased(multiAwardsPareser(answer));
        case kReqOrders: return erased(ordersPareser(answer));
        case kReqPursuePlan: return erased(pursuePlanPareser(answer));
        // Five consecutive codes carry the order type as their offset: code 9 gives
        // orderDetailPareser order type 9 - 6 = 3. The next code, 11, is already kReqCreateOrder.
        case kReqOrderDetail:
        case kReqOrderDetail + 1:
        case kReqOrderDetail + 2:
        case kReqOrderDetail + 3:
        case kReqOrderDetail + 4: return erased(orderDetailPareser(answer, requestType - kReqOrderDetail));
        case kReqCreateOrder: return erased(createOrderPareser(answer));
        case kReqCreateUser: return erased(createUserPareser(answer));
        case kReqQueryUser: return erased(queryUserPareser(answer));
        case kReqVerifyUser: return erased(verifyUserPareser(answer));
        case kReqFeedback: return erased(feedbackPareser(answer));
        case kReqFriendshipRecommend: return erased(freindshipRecommend(answer));
        case kReqQueryOrderPayId: return erased(queryOrderpayidPareser(answer));
        case kReqCheckUpgrade: return erased(checkUpgrade(answer));
        case kReqPushSubscribe: return erased(pushSubscribePareser(answer));
        case kReqPushReadCount: return erased(pushReadCountPareser(answer));
        case kReqFootballMatches: return erased(matchPareser(answer, 21, false));
        case kReqFootballAwards: return erased(matchPareser(answer, 21, true));
        case kReqBasketballMatches: return erased(matchPareser(answer, 20, false));
        case kReqBasketballAwards: return erased(matchPareser(answer, 20, true));
        // dcMatchPareser takes the flag before the lottery type, the reverse of matchPareser; bool
        // and int convert into each other, so swapped arguments would still compile.
        case kReqSingleMatches: return erased(dcMatchPareser(answer, false, 16));
        case kReqSingleMatchAwards: return erased(dcMatchPareser(answer, true, 16));
        case kReqBuyTogetherList: return erased(buyTogetherPareser(answer));
        case kReqBuyTogetherDetail: return erased(buyTogetherDetail(answer));
        case kReqChooseNumDetail: return erased(getChooseNumDetail(answer));
        case kReqChooseTeamDetail: return erased(getChooseTeamDetail(answer));
        case kReqWinLosePassMatches: return erased(dcMatchPareser(answer, false, 24));
        case kReqWinLosePassAwards: return erased(dcMatchPareser(answer, true, 24));
        case kReqFunctionHelper: return erased(getCPFuncionHelperInfo(answer));
        // An unknown code still has its envelope checked, so a failed status is reported.
        default: return erased(defaultPareser(answer));
    }
}

}  // namespace zm::lottery
