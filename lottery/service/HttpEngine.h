#pragma once
// The one client of the lottery service. Each endpoint operation builds its parameters, adds the default
// parameters ("client_type", "client_version", "ttid", "client_name", and "token" while logged in), signs the
// whole dictionary with the shared service digest under "digest", and sends the request on the queue
// "LotteryHttpEngine", which runs 6 exchanges at once on Wi-Fi and 2 on the mobile network.
//
// Exactly one of the two blocks runs, once, on the main loop: the completion with the model the answer
// reader made of the answer (which may be "nothing"), or the error block with the envelope's error or, for
// any transport failure or an HTTP status outside 2xx, code -1 of "server_return_error". The returned
// handle cancels the request: after cancel() neither block runs. Operations that refuse a missing argument
// send nothing and answer a null handle.
//
// The service's base address (scheme, host and port) is the setting "lottery.serviceBase".

#include "lottery/service/LotteryError.h"
#include "lottery/service/LotteryParser.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {
class HttpQueue;
class HttpRequest;
struct HttpResponse;
class Reachability;
}  // namespace net

namespace zm::lottery {

struct IssuesReq;
struct AwardInfoReq;
struct MultiAwardInfoReq;
struct OrdersReq;
struct OrderDetailReq;
struct CreateOrderReq;
struct OrderpayidReq;
struct UserDetailReq;
struct UserVerifyReq;
struct CPPickspalMatchReq;
struct buyToghterListRegustAgu;
struct ReguestBuyTogetherDetails;
struct ChooseNumberOrTeamDetailReq;

// The running request. cancel() may be called at any time, also after the request has reported.
class LotteryOperation {
public:
    explicit LotteryOperation(std::shared_ptr<net::HttpQueue> queue) : m_queue(std::move(queue)) {}
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    // The request-type code whose reader reads the answer; 0 for raw answers and downloads.
    int requestType() const { return m_requestType; }

private:
    friend class HttpEngine;

    std::shared_ptr<net::HttpQueue> m_queue;
    std::uint64_t m_token = 0;
    int m_requestType = 0;
    std::atomic<bool> m_cancelled{false};
};

using ErrorBlock = std::function<void(const LotteryError&)>;
template <class T>
using Completion = std::function<void(T)>;

class HttpEngine : public std::enable_shared_from_this<HttpEngine> {
public:
    static constexpr const char* kQueueName = "LotteryHttpEngine";
    static constexpr int kWiFiWidth = 6;
    static constexpr int kMobileWidth = 2;
    static constexpr double kTimeout = 30;

    // The shared engine (main thread): made on first use, isExistNetwork and the queue's width following
    // the reachability of the service's host from then on.
    static Ref<HttpEngine> httpEnging();
    // An engine of its own; an empty base address means the setting.
    static Ref<HttpEngine> create(std::string serviceBase = {});
    ~HttpEngine();

    bool isExistNetwork() const { return m_isExistNetwork; }
    void setIsExistNetwork(bool value) { m_isExistNetwork = value; }
    std::string serviceBase() const;

    // --- the request pieces ---
    // Adds the default parameters, replacing keys of the same names.
    static void addDefaultParameters(fnd::Dictionary& parameters);
    // The signed, unsent request for the path (relative to the base address): GET parameters form the
    // query, POST parameters the URL-encoded body.
    net::HttpRequest _sendRequestWithMethod(const std::string& method, const std::string& path,
                                            std::optional<fnd::Dictionary> parameters) const;

    // --- endpoints ---
    Ref<LotteryOperation> GetLotteryIssues(const IssuesReq& req, Completion<Ref<Issues>> onCompletion,
                                           ErrorBlock onError);
    // The lottery type (16, 20, 21 or 24) picks path and reader; "play_type" only when the request has one.
    Ref<LotteryOperation> GetPickspalMatches(const CPPickspalMatchReq& req,
                                             Completion<std::optional<DayMatchLists>> onCompletion,
                                             ErrorBlock onError);
    Ref<LotteryOperation> GetLotteryAwards(const AwardInfoReq& req, Completion<std::optional<AwardList>> onCompletion,
                                           ErrorBlock onError);
    // Football (21) or basketball (20) results of the request's day.
    Ref<LotteryOperation> GetLotteryMatchAwards(const AwardInfoReq& req,
                                                Completion<std::optional<DayMatchLists>> onCompletion,
                                                ErrorBlock onError);
    // Single-match (16) or win-lose pass (24) results, of the given issue or the current one.
    Ref<LotteryOperation> GetLotteryDCMatchAwards(const AwardInfoReq& req, const std::optional<std::string>& issueId,
                                                  Completion<DCMatchAnswer> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> GetLotteryMultiAwards(const MultiAwardInfoReq& req,
                                                Completion<Ref<MultiAwardInfo>> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> GetLotteryOrders(const OrdersReq& req, Completion<Ref<Orders>> onCompletion,
                                           ErrorBlock onError);
    Ref<LotteryOperation> GetLotteryOrderDetail(const OrderDetailReq& req, Completion<Ref<OrderInfo>> onCompletion,
                                                ErrorBlock onError);
    Ref<LotteryOperation> GetLotteryQueryUser(Completion<Ref<UserDetail>> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> VerifyUser(const UserVerifyReq& req, Completion<fnd::Value> onCompletion,
                                     ErrorBlock onError);
    Ref<LotteryOperation> CreateLotteryOrder(const Ref<CreateOrderReq>& req,
                                             Completion<Ref<OrderPayInfo>> onCompletion, ErrorBlock onError);
    // The caller uses only success or failure.
    Ref<LotteryOperation> CreateUser(const Ref<UserDetailReq>& req, Completion<Ref<OrderPayInfo>> onCompletion,
                                     ErrorBlock onError);
    Ref<LotteryOperation> GetLotteryPursuePlan(const std::string& orderId,
                                               Completion<Ref<PursueOrderInfo>> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> GetLotteryQueryOrderpayid(const Ref<OrderpayidReq>& req,
                                                    Completion<Ref<OrderPayInfo>> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> GetFreindshipRecommend(Completion<Ref<AppRecords>> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> checkUpgradeWithReq(Completion<Ref<Upgrade>> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> pushSubscribe(const std::optional<std::string>& deviceToken,
                                        Completion<fnd::Value> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> pushReadCount(int readCount, Completion<int> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> GetFunctionHelper(Completion<fnd::Value> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> GetBuyToghterList(const Ref<buyToghterListRegustAgu>& req,
                                            Completion<Ref<buyTogetherListInfo>> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> GetBuyTogetherDetail(const Ref<ReguestBuyTogetherDetails>& req,
                                               Completion<Ref<BuyToghterDetails>> onCompletion, ErrorBlock onError);
    // The scheme answers as text, unread.
    Ref<LotteryOperation> GetChooseNumDetailJsonStr(const Ref<ChooseNumberOrTeamDetailReq>& req,
                                                    Completion<std::string> onCompletion, ErrorBlock onError);
    Ref<LotteryOperation> GetChooseTeamDetailJsonStr(const Ref<ChooseNumberOrTeamDetailReq>& req,
                                                     Completion<std::string> onCompletion, ErrorBlock onError);

    // A plain GET of an absolute address (no parameters, no digest). The body is written beside the
    // destination and renamed over it once complete, so a failed or cancelled download leaves what was there.
    Ref<LotteryOperation> downloadFileWithUrl(const std::string& url, const std::string& destination,
                                              std::function<void()> onCompletion, ErrorBlock onError);

    // The user query, waiting for the answer on the calling thread (up to the time-out); null on failure.
    Ref<UserDetail> synGetLotteryQueryUser();

    // Raw: the answer text as it came.
    Ref<LotteryOperation> responseWithOperation(net::HttpRequest request, Completion<std::string> onCompletion,
                                                ErrorBlock onError);
    // Parsed: the reader of the request-type code; the completion gets its model as the dispatcher holds it.
    Ref<LotteryOperation> operation(net::HttpRequest request, int requestType,
                                    std::function<void(std::any)> onCompletion, ErrorBlock onError);

private:
    explicit HttpEngine(std::string serviceBase);
    void watchReachability();
    void reachabilityChanged();
    // Sends on the engine's queue; onAnswer gets a 2xx answer and the guarded error block.
    using AnswerHandler = std::function<void(const net::HttpResponse&, const ErrorBlock&)>;
    Ref<LotteryOperation> start(net::HttpRequest request, AnswerHandler onAnswer, ErrorBlock onError);

    std::string m_serviceBase;  // empty: the setting
    std::shared_ptr<net::HttpQueue> m_queue;
    std::shared_ptr<net::Reachability> m_reachability;
    fnd::ObserverHandle m_reachabilityObserver;
    bool m_isExistNetwork = false;
};

}  // namespace zm::lottery
