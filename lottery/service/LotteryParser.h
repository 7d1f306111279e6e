#pragma once
// The readers of the lottery service's answers. Every reader first checks the envelope (RootPareser): the
// answer must be a JSON object whose "status" is "ok"; its "results" object is what the model readers read.
// A reader answers its model (a null Ref or none where the answer holds nothing) or the envelope's error.
//
// The readers live beside their models (LotteryTypes.cpp, OrderModels.cpp, ...); the envelope and the
// dispatcher by request-type code live in LotteryParser.cpp.

#include "lottery/service/LotteryError.h"

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::lottery {

using rt::Ref;

struct Issues;
struct AwardInfo;
struct MultiAwardInfo;
class Orders;
struct OrderInfo;
struct PursueOrderInfo;
struct OrderPayInfo;
struct UserDetail;
struct Upgrade;
struct AppRecords;
struct CPDayMatchList;
struct buyTogetherListInfo;
struct BuyToghterDetails;
class ChooseDetailBase;
struct ChooseTeamDetailItemInfo;

using DayMatchLists = std::vector<Ref<CPDayMatchList>>;
using AwardList = std::vector<Ref<AwardInfo>>;

// The answer of a single-match or win-lose pass list: for a result list also the issues shown above it.
struct DCMatchAnswer {
    std::optional<AwardList> awardIssues;  // present for result lists only
    DayMatchLists days;
};

// Request-type codes: which reader the dispatcher runs for an answer.
enum RequestType : int {
    kReqIssues = 1,
    kReqAwards = 2,
    kReqMultiAwards = 3,
    kReqOrders = 4,
    kReqPursuePlan = 5,
    kReqOrderDetail = 6,  // 6 + order type for order types 1 to 4
    kReqCreateOrder = 11,
    kReqCreateUser = 12,
    kReqQueryUser = 13,
    kReqVerifyUser = 14,
    kReqFeedback = 15,
    kReqFriendshipRecommend = 16,
    kReqQueryOrderPayId = 17,
    kReqCheckUpgrade = 18,
    kReqPushSubscribe = 19,
    kReqPushReadCount = 20,
    kReqFootballMatches = 21,
    kReqFootballAwards = 22,
    kReqBasketballMatches = 23,
    kReqBasketballAwards = 24,
    kReqSingleMatches = 25,
    kReqSingleMatchAwards = 26,
    kReqBuyTogetherList = 27,
    kReqBuyTogetherDetail = 28,
    kReqChooseNumDetail = 29,
    kReqChooseTeamDetail = 30,
    kReqWinLosePassMatches = 31,
    kReqWinLosePassAwards = 32,
    kReqFunctionHelper = 33,
};

class LotteryParser {
public:
    // The envelope: the "results" object (null when absent or not an object), or the status's error.
    static LotteryResult<fnd::Value> RootPareser(std::string_view answer);
    // The envelope check alone; nothing is read.
    static LotteryResult<fnd::Value> defaultPareser(std::string_view answer);

    // The dispatcher: the reader of the request-type code, its model held in the std::any with exactly
    // the type that reader answers (codes 12, 15 and unknown ones hold a null fnd::Value).
    static LotteryResult<std::any> JsonParser(std::string_view answer, int requestType);

    // Issues and draws.
    static LotteryResult<Ref<Issues>> issuesPareser(std::string_view answer);
    static LotteryResult<std::optional<AwardList>> awardsPareser(std::string_view answer);
    static LotteryResult<Ref<MultiAwardInfo>> multiAwardsPareser(std::string_view answer);

    // Orders.
    static LotteryResult<Ref<Orders>> ordersPareser(std::string_view answer);
    static LotteryResult<Ref<OrderInfo>> orderDetailPareser(std::string_view answer, int orderType);
    static LotteryResult<Ref<PursueOrderInfo>> pursuePlanPareser(std::string_view answer);
    static LotteryResult<Ref<OrderPayInfo>> createOrderPareser(std::string_view answer);
    static LotteryResult<Ref<OrderPayInfo>> queryOrderpayidPareser(std::string_view answer);

    // The lottery user.
    static LotteryResult<fnd::Value> createUserPareser(std::string_view answer);
    static LotteryResult<Ref<UserDetail>> queryUserPareser(std::string_view answer);
    static LotteryResult<fnd::Value> verifyUserPareser(std::string_view answer);

    // Configuration and the small services.
    static LotteryResult<fnd::Value> feedbackPareser(std::string_view answer);
    static LotteryResult<Ref<AppRecords>> freindshipRecommend(std::string_view answer);
    static LotteryResult<Ref<Upgrade>> checkUpgrade(std::string_view answer);
    static LotteryResult<fnd::Value> pushSubscribePareser(std::string_view answer);
    static LotteryResult<int> pushReadCountPareser(std::string_view answer);
    static LotteryResult<fnd::Value> getCPFuncionHelperInfo(std::string_view answer);

    // Match lists (lottery type 20 or 21; 16 or 24).
    static LotteryResult<std::optional<DayMatchLists>> matchPareser(std::string_view answer, int lotteryType,
                                                                   bool isAward);
    static LotteryResult<DCMatchAnswer> dcMatchPareser(std::string_view answer, bool isAward, int lotteryType);
    // Trimmed, and cut after maxHanziLength characters unless letters or digits continue there.
    static std::string getName(const std::string& name, int maxHanziLength);
    static std::string getScoreUnitOfSportType(const std::string& sportType);

    // Co-buying and schemes.
    static LotteryResult<Ref<buyTogetherListInfo>> buyTogetherPareser(std::string_view answer);
    static LotteryResult<Ref<BuyToghterDetails>> buyTogetherDetail(std::string_view answer);
    static LotteryResult<Ref<ChooseDetailBase>> getChooseNumDetail(std::string_view answer);
    static LotteryResult<std::vector<Ref<ChooseTeamDetailItemInfo>>> getChooseTeamDetail(std::string_view answer);
};

}  // namespace zm::lottery
