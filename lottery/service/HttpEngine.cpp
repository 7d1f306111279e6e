/*
 * Sends the calls of the lottery service as signed HTTP requests and hands each caller a parsed
 * model, a raw text or an error. A service method fills a dictionary, _sendRequestWithMethod adds
 * the default values and the digest and builds the request, and start() puts it on the queue. For
 * typed calls operation() lets LotteryParser read the answer by request type, and typed() unwraps
 * the std::any it gives, so request type and completion type have to agree. The LotteryOperation
 * returned carries the cancel flag, which is checked before either block runs. Methods that cannot
 * form a request return null and call neither block. Changes of reachability set how many
 * exchanges the queue runs at once.
 */
#include "lottery/service/HttpEngine.h"

#include "lottery/service/BuyTogether.h"
#include "lottery/service/LotteryTypes.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/service/MatchModels.h"
#include "lottery/service/OrderCreation.h"
#include "lottery/service/OrderModels.h"
#include "lottery/service/SchemeDetail.h"

#include "core/RYX.h"
#include "core/ServiceDigest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/PreferredLanguages.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/Reachability.h"

namespace zm::lottery {

namespace {

constexpr const char* kGet = "GET";
constexpr const char* kPost = "POST";

// A dispatcher model handed to a typed completion.
template <class T>
std::function<void(std::any)> typed(Completion<T> completion) {
    // std::any_cast needs exactly the type the parser stored and throws std::bad_any_cast
    // otherwise, so a change of the model for a request type must be made in the parser and in the
    // completion's type together. With an empty completion the model is dropped without a cast.
    return [completion = std::move(completion)](std::any model) {
        if (completion)
            completion(std::any_cast<T>(std::move(model)));
    };
}

// An empty value leaves its key out altogether, so it is neither sent nor covered by the digest.
// Calls that must send a key even when it is empty use set() directly.
void setWhenPresent(fnd::Dictionary& parameters, std::string_view key, const std::string& value) {
    if (!value.empty())
        parameters.set(key, value);
}

// The user's preferred languages, then English.
std::string acceptLanguage() {
    // Each language brings its own separator, so "fr" and "de" give "fr, de, en-us", and an empty
    // list gives just "en-us".
    std::string languages;
    for (const std::string& language : fnd::preferredLanguages())
        languages += language + ", ";
    return languages + "en-us";
}

// A value for which asString() has nothing goes out as empty text with its key still in the
// request. The digest is computed from the dictionary's values before this conversion.
std::string wireText(const fnd::Value& value) { return value.asString().value_or(std::string()); }

}  // namespace

void LotteryOperation::cancel() {
    // The exchange lets only the first call through, even when several threads cancel at once. The
    // flag is set before the queue is told, so an answer that arrives between the two steps
    // already sees the cancellation.
    if (m_cancelled.exchange(true))
        return;
    if (m_queue)
        m_queue->cancel(m_token);
}

// An empty base is kept as it is and looked up in the settings by serviceBase(). The queue starts
// at the Wi-Fi width until reachabilityChanged() learns the real connection.
HttpEngine::HttpEngine(std::string serviceBase)
    : m_serviceBase(std::move(serviceBase)), m_queue(net::HttpQueue::named(kQueueName, kWiFiWidth, kTimeout)) {}

HttpEngine::~HttpEngine() {
    // Both members are empty if watchReachability() never ran, hence the checks. The observer goes
    // before the notifier stops, so stopping cannot call back into an engine being destroyed.
    if (m_reachabilityObserver)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_reachabilityObserver);
    if (m_reachability)
        m_reachability->stopNotifier();
}

Ref<HttpEngine> HttpEngine::httpEnging() {
    // Built on the first call, with initialization guarded by the language against concurrent
    // callers, and kept until the program ends.
    static Ref<HttpEngine> shared = create();
    return shared;
}

Ref<HttpEngine> HttpEngine::create(std::string serviceBase) {
    Ref<HttpEngine> engine(new HttpEngine(std::move(serviceBase)));
    // Watching cannot start in the constructor: weak_from_this() yields an empty pointer until a
    // shared pointer owns the engine. Engines therefore have to be made through here to follow the
    // network.
    engine->watchReachability();
    return engine;
}

std::string HttpEngine::serviceBase() const {
    // The setting is read again on each call when no base was given, so a changed setting applies
    // to the next request. The host being watched does not follow it, because watchReachability()
    // reads the base once.
    return m_serviceBase.empty() ? fnd::Settings::shared().stringValue("lottery.serviceBase") : m_serviceBase;
}

void HttpEngine::watchReachability() {
    const auto url = fnd::Url::urlWithString(serviceBase());
    // A base that does not parse, or has no host, is watched under an empty host name instead of
    // dereferencing a missing value.
    m_reachability = net::Reachability::reachabilityWithHostName(url && url->host() ? *url->host() : std::string());
    // The notification block holds the engine weakly. A strong pointer would keep the engine alive
    // through its own observer, and the destructor that removes that observer would never run.
    std::weak_ptr<HttpEngine> weak = weak_from_this();
    m_reachabilityObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        weak, net::kReachabilityChangedNotification, m_reachability.get(), [weak](const fnd::Notification&) {
            if (auto engine = weak.lock())
                engine->reachabilityChanged();
        });
    m_reachability->startNotifier();
    // The watcher reports changes only: the status at start is taken now, or a steady network would read as
    // none (the hall's rows would say "网络连接失败" over an answer without issues).
    reachabilityChanged();
}

void HttpEngine::reachabilityChanged() {
    const net::NetworkStatus status = m_reachability->currentReachabilityStatus();
    // Any status but NotReachable counts as a network. The width changes only for Wi-Fi and
    // mobile, so losing the connection keeps the last width for the exchanges still queued.
    m_isExistNetwork = status != net::NetworkStatus::NotReachable;
    if (status == net::NetworkStatus::ReachableViaWiFi)
        m_queue->setMaxConcurrentExchanges(kWiFiWidth);
    else if (status == net::NetworkStatus::ReachableViaWWAN)
        m_queue->setMaxConcurrentExchanges(kMobileWidth);
}

// Runs after the caller's own parameters are in place, so for these keys the values set here win.
// The token is added only for a logged-in user, which means the same call has a different digest
// before and after login.
void HttpEngine::addDefaultParameters(fnd::Dictionary& parameters) {
    parameters.set("client_type", "1");
    parameters.set("client_version", RYX::getAppVersion());
    parameters.set("ttid", RYX::wapTTID());
    parameters.set("client_name", "lottery");
    if (RYX::isLoggedIn())
        parameters.set("token", RYX::wapSID());
}

net::HttpRequest HttpEngine::_sendRequestWithMethod(const std::string& method, const std::string& path,
                                                    std::optional<fnd::Dictionary> parameters) const {
    // A call without parameters of its own, such as the version check, starts from an empty
    // dictionary and still carries the defaults and the digest.
    fnd::Dictionary signedParameters = parameters ? std::move(*parameters) : fnd::Dictionary();
    addDefaultParameters(signedParameters);
    // The digest has to come last: it covers all parameters set so far, the defaults included, but
    // not itself. A parameter added below this line would be sent without being covered by it.
    signedParameters.set("digest", serviceRequestDigest(signedParameters, serviceAppSecret()));

    // The slash is put in here, so paths are written without a leading one, as in
    // "api/lottery/issues", and the base should not end in one.
    net::HttpRequest request(serviceBase() + "/" + path);
    request.setMethod(method);
    request.setTimeout(kTimeout);
    request.setHeader("Accept-Language", acceptLanguage());
    if (method == kPost) {
        // Form fields are handed over unescaped, unlike the query below, where this code does the
        // escaping itself.
        for (const auto& [key, value] : signedParameters)
            request.addField(key, wireText(value));
    } else {
        // The empty string marks the first pair: it gets "?" and the later ones "&", so a=1 and
        // b=2 become "?a=1&b=2". The result is appended to the address, which must not hold a
        // query yet.
        std::string query;
        for (const auto& [key, value] : signedParameters) {
            query += query.empty() ? "?" : "&";
            query += fnd::percentEscapeQuery(key) + "=" + fnd::percentEscapeQuery(wireText(value));
        }
        request.setUrl(request.url() + query);
    }
    return request;
}

// The one way onto the queue for asynchronous calls. onAnswer is called without a check and so
// must not be empty, while onError may be. onAnswer also receives the guarded error block, so that
// a parse or write failure takes the same route as a failed exchange.
Ref<LotteryOperation> HttpEngine::start(net::HttpRequest request, AnswerHandler onAnswer, ErrorBlock onError) {
    auto operation = std::make_shared<LotteryOperation>(m_queue);
    std::weak_ptr<LotteryOperation> weakOperation = operation;
    // The handlers refer to the operation weakly, so the exchange does not keep it alive. If the
    // caller has simply let go of it, the lock fails, which reads as not cancelled, and the blocks
    // are still called: dropping the operation is not a way to cancel.
    const auto cancelled = [weakOperation] {
        auto op = weakOperation.lock();
        return op && op->isCancelled();
    };
    // Both blocks stay with the exchange until it reports; a cancelled one reports nothing.
    ErrorBlock fail = [cancelled, onError = std::move(onError)](const LotteryError& error) {
        if (!cancelled() && onError)
            onError(error);
    };
    net::HttpHandlers handlers;
    handlers.finished = [cancelled, onAnswer = std::move(onAnswer), fail](const net::HttpResponse& response) {
        if (cancelled())
            return;
        // An answer that arrived with an unsuccessful status is reported with the same code as a
        // broken connection, and its body is not parsed.
        if (!response.succeeded()) {
            fail(LotteryError::withCode(kTransportFailed));
            return;
        }
        onAnswer(response, fail);
    };
    // The queue's own error is dropped here; callers see kTransportFailed whatever the cause was.
    handlers.failed = [fail](const fnd::Error&) { fail(LotteryError::withCode(kTransportFailed)); };
    // The token names this exchange on the queue, and cancel() passes it back to stop exactly this
    // one.
    operation->m_token = m_queue->send(std::move(request), std::move(handlers));
    return operation;
}

// For callers that want the text itself: nothing is parsed, and an answer without readable text
// arrives as an empty string through the completion, not as an error.
Ref<LotteryOperation> HttpEngine::responseWithOperation(net::HttpRequest request, Completion<std::string> onCompletion,
                                                        ErrorBlock onError) {
    return start(
        std::move(request),
        [onCompletion = std::move(onCompletion)](const net::HttpResponse& response, const ErrorBlock&) {
            if (onCompletion)
                onCompletion(response.text().value_or(std::string()));
        },
        std::move(onError));
}

// The request type selects the reader inside LotteryParser. A reader's failure goes to onError
// with the parser's own error, so it can be told from kTransportFailed. onCompletion is called
// without a check; typed() satisfies this by always giving a callable wrapper, even around an
// empty completion.
Ref<LotteryOperation> HttpEngine::operation(net::HttpRequest request, int requestType,
                                            std::function<void(std::any)> onCompletion, ErrorBlock onError) {
    auto sent = start(
        std::move(request),
        [requestType, onCompletion = std::move(onCompletion)](const net::HttpResponse& response,
                                                              const ErrorBlock& fail) {
            auto model = LotteryParser::JsonParser(response.text().value_or(std::string()), requestType);
            if (!model)
                fail(model.error());
            else
                onCompletion(std::move(model).value());
        },
        std::move(onError));
    // Set only here, so operations from responseWithOperation() and downloadFileWithUrl() keep the
    // member's initial value.
    sent->m_requestType = requestType;
    return sent;
}

Ref<LotteryOperation> HttpEngine::GetLotteryIssues(const IssuesReq& req, Completion<Ref<Issues>> onCompletion,
                                                   ErrorBlock onError) {
    fnd::Dictionary p;
    p.set("lottery_types", req.lotteryTypes);
    p.set("api_version", "2.0");
    return operation(_sendRequestWithMethod(kGet, "api/lottery/issues", std::move(p)), kReqIssues,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetPickspalMatches(const CPPickspalMatchReq& req,
                                                     Completion<std::optional<DayMatchLists>> onCompletion,
                                                     ErrorBlock onError) {
    fnd::Dictionary p;
    setWhenPresent(p, "play_type", req.playType);
    std::string path;
    int requestType = 0;
    // Path and request type are chosen together because the type decides how the path's answer is
    // read: 21 gives "api/lottery/query_matchinfo" with kReqFootballMatches. A lottery type
    // outside these four returns null before anything is sent.
    switch (req.lotteryType) {
        case 21: path = "api/lottery/query_matchinfo", requestType = kReqFootballMatches; break;
        case 20: path = "api/lottery/query_matchinfo_basketball", requestType = kReqBasketballMatches; break;
        case 16: path = "api/lottery/query_matchinfo_dc", requestType = kReqSingleMatches; break;
        case 24: path = "api/lottery/query_matchinfo_aysf", requestType = kReqWinLosePassMatches; break;
        default: return nullptr;
    }
    // For 16 and 24 the parsed model is a DCMatchAnswer, which typed() could not cast to the
    // optional day lists this method promises, so a lambda casts to the record and passes on its
    // days. Moving onCompletion here is fine for the code below, since this branch always returns.
    if (req.lotteryType == 16 || req.lotteryType == 24) {
        p.set("issue_id", "0");
        // The single-match readers answer the day lists of a betting list in their own record.
        auto days = [onCompletion = std::move(onCompletion)](std::any model) {
            if (onCompletion)
                onCompletion(std::any_cast<DCMatchAnswer>(std::move(model)).days);
        };
        return operation(_sendRequestWithMethod(kGet, path, std::move(p)), requestType, std::move(days),
                         std::move(onError));
    }
    return operation(_sendRequestWithMethod(kGet, path, std::move(p)), requestType, typed(std::move(onCompletion)),
                     std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetLotteryAwards(const AwardInfoReq& req,
                                                   Completion<std::optional<AwardList>> onCompletion,
                                                   ErrorBlock onError) {
    fnd::Dictionary p;
    p.set("lottery_types", req.lotteryTypes);
    return operation(_sendRequestWithMethod(kGet, "api/lottery/awards", std::move(p)), kReqAwards,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetLotteryMatchAwards(const AwardInfoReq& req,
                                                        Completion<std::optional<DayMatchLists>> onCompletion,
                                                        ErrorBlock onError) {
    // The text must be exactly "20" or "21". A list such as "20,21", which the plural field name
    // might suggest, matches neither and returns null.
    const bool basketball = req.lotteryTypes == "20";
    if (!basketball && req.lotteryTypes != "21")
        return nullptr;
    fnd::Dictionary p;
    p.set("lottery_type", req.lotteryTypes);
    p.set("date_time", req.queryTime);
    const char* path = basketball ? "api/lottery/query_matchaward_basketball" : "api/lottery/query_matchaward";
    return operation(_sendRequestWithMethod(kGet, path, std::move(p)),
                     basketball ? kReqBasketballAwards : kReqFootballAwards, typed(std::move(onCompletion)),
                     std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetLotteryDCMatchAwards(const AwardInfoReq& req,
                                                          const std::optional<std::string>& issueId,
                                                          Completion<DCMatchAnswer> onCompletion, ErrorBlock onError) {
    // Only "24" and "16" are accepted, and this one flag then picks the play type, the path and
    // the request type, which have to stay in step.
    const bool winLosePass = req.lotteryTypes == "24";
    if (!winLosePass && req.lotteryTypes != "16")
        return nullptr;
    fnd::Dictionary p;
    p.set("lottery_type", req.lotteryTypes);
    // Only an absent issue leaves the key out; an issue that is present but empty is still sent,
    // unlike with setWhenPresent().
    if (issueId)
        p.set("issue_id", *issueId);
    p.set("play_type", winLosePass ? 311 : 200);
    const char* path = winLosePass ? "api/lottery/query_matchaward_aysf" : "api/lottery/query_matchaward_dc";
    return operation(_sendRequestWithMethod(kGet, path, std::move(p)),
                     winLosePass ? kReqWinLosePassAwards : kReqSingleMatchAwards, typed(std::move(onCompletion)),
                     std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetLotteryMultiAwards(const MultiAwardInfoReq& req,
                                                        Completion<Ref<MultiAwardInfo>> onCompletion,
                                                        ErrorBlock onError) {
    fnd::Dictionary p;
    p.set("lottery_type", req.lotteryType);
    p.set("page_number", req.pageNum);
    p.set("rows_per_page", req.rowsPerPage);
    return operation(_sendRequestWithMethod(kGet, "api/lottery/multi_awards", std::move(p)), kReqMultiAwards,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetLotteryOrders(const OrdersReq& req, Completion<Ref<Orders>> onCompletion,
                                                   ErrorBlock onError) {
    fnd::Dictionary p;
    p.set("is_win", req.isWin);
    // The request's lotteryType travels as "orderlist_type" here, not as "lottery_type" as in the
    // neighbouring calls.
    p.set("orderlist_type", req.lotteryType);
    p.set("page_number", req.pageNum);
    p.set("rows_per_page", req.rowsPerPage);
    p.set("api_version", "3.0");
    return operation(_sendRequestWithMethod(kGet, "api/lottery/orders", std::move(p)), kReqOrders,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetLotteryOrderDetail(const OrderDetailReq& req,
                                                        Completion<Ref<OrderInfo>> onCompletion, ErrorBlock onError) {
    fnd::Dictionary p;
    p.set("order_id", req.orderId);
    p.set("order_type", req.orderType);
    setWhenPresent(p, "pay_id", req.payId);
    p.set("issue_id", req.issueId);
    p.set("lottery_type", req.lotteryType);
    // Order types 1 to 4 have request types of their own directly after kReqOrderDetail: type 3 is
    // read as kReqOrderDetail + 3, while 0 or 7 falls back to kReqOrderDetail itself. Those four
    // values must stay consecutive. The "order_type" sent to the service is the caller's number in
    // either case.
    const bool known = req.orderType >= 1 && req.orderType <= 4;
    return operation(_sendRequestWithMethod(kGet, "api/lottery/order_detail", std::move(p)),
                     kReqOrderDetail + (known ? req.orderType : 0), typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetLotteryQueryUser(Completion<Ref<UserDetail>> onCompletion, ErrorBlock onError) {
    fnd::Dictionary p;
    p.set("api_version", "2.0");
    return operation(_sendRequestWithMethod(kGet, "api/lottery/query_user", std::move(p)), kReqQueryUser,
                     typed(std::move(onCompletion)), std::move(onError));
}

// Holds the calling thread until the exchange ends, so it does not belong on a thread that must
// stay responsive. There is no operation to cancel and no error block: a failed exchange, an
// unsuccessful status and an unreadable answer all come back as null.
Ref<UserDetail> HttpEngine::synGetLotteryQueryUser() {
    fnd::Dictionary p;
    p.set("api_version", "2.0");
    auto response = m_queue->sendSynchronous(_sendRequestWithMethod(kGet, "api/lottery/query_user", std::move(p)));
    if (!response || !response->succeeded())
        return nullptr;
    // Calls the reader directly instead of going through JsonParser, which gives the typed result
    // without std::any.
    auto detail = LotteryParser::queryUserPareser(response->text().value_or(std::string()));
    return detail ? *detail : nullptr;
}

Ref<LotteryOperation> HttpEngine::VerifyUser(const UserVerifyReq& req, Completion<fnd::Value> onCompletion,
                                             ErrorBlock onError) {
    fnd::Dictionary p;
    p.set("protectId", req.protectId);
    // Encoded once here and once more on the wire, as the service reads it.
    p.set("protectDetail", fnd::percentEscapeQuery(req.protectDetail));
    // The second encoding happens while the query is built, so a percent sign is "%25" in the
    // dictionary and "%2525" in the address. The digest is computed over the once-encoded form.
    return operation(_sendRequestWithMethod(kGet, "api/lottery/verify_user", std::move(p)), kReqVerifyUser,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::CreateLotteryOrder(const Ref<CreateOrderReq>& req,
                                                     Completion<Ref<OrderPayInfo>> onCompletion, ErrorBlock onError) {
    if (!req)
        return nullptr;
    // The request object supplies both path and parameters, so different kinds of order share this
    // method as long as their answers can be read as kReqCreateOrder.
    return operation(_sendRequestWithMethod(kPost, req->httpReqPath(), req->parameters()), kReqCreateOrder,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::CreateUser(const Ref<UserDetailReq>& req, Completion<Ref<OrderPayInfo>> onCompletion,
                                             ErrorBlock onError) {
    if (!req)
        return nullptr;
    fnd::Dictionary p;
    p.set("real_name", req->realName);
    p.set("id_card", req->identifyCard);
    p.set("mobile", req->phoneNumber);
    p.set("question_id", req->protectQuestionId);
    p.set("question_answer", req->protectQuestionAnswer);
    // Registration is read with the request type of order creation, which is why its completion
    // receives an OrderPayInfo. A change to that reader affects both calls.
    return operation(_sendRequestWithMethod(kPost, "api/lottery/create_user", std::move(p)), kReqCreateOrder,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetLotteryPursuePlan(const std::string& orderId,
                                                       Completion<Ref<PursueOrderInfo>> onCompletion,
                                                       ErrorBlock onError) {
    fnd::Dictionary p;
    p.set("order_id", orderId);
    return operation(_sendRequestWithMethod(kGet, "api/lottery/pursue_plan", std::move(p)), kReqPursuePlan,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetLotteryQueryOrderpayid(const Ref<OrderpayidReq>& req,
                                                            Completion<Ref<OrderPayInfo>> onCompletion,
                                                            ErrorBlock onError) {
    if (!req)
        return nullptr;
    return operation(_sendRequestWithMethod(kGet, "api/lottery/query_orderpayid", req->parameters()),
                     kReqQueryOrderPayId, typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetFreindshipRecommend(Completion<Ref<AppRecords>> onCompletion, ErrorBlock onError) {
    fnd::Dictionary p;
    p.set("appid", "lottery");
    return operation(_sendRequestWithMethod(kGet, "api/zezevo/appstore", std::move(p)), kReqFriendshipRecommend,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::checkUpgradeWithReq(Completion<Ref<Upgrade>> onCompletion, ErrorBlock onError) {
    return operation(_sendRequestWithMethod(kGet, "api/version/check", std::nullopt), kReqCheckUpgrade,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::pushSubscribe(const std::optional<std::string>& deviceToken,
                                                Completion<fnd::Value> onCompletion, ErrorBlock onError) {
    // An absent token returns null and neither block is called, so a caller waiting for a result
    // has to check the pointer. A token that is present but empty is still sent.
    if (!deviceToken)
        return nullptr;
    fnd::Dictionary p;
    p.set("device_token", *deviceToken);
    return operation(_sendRequestWithMethod(kPost, "api/push/subscribe", std::move(p)), kReqPushSubscribe,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::pushReadCount(int readCount, Completion<int> onCompletion, ErrorBlock onError) {
    // With a count of zero no request is made and neither block runs.
    if (readCount == 0)
        return nullptr;
    fnd::Dictionary p;
    p.set("read_count", readCount);
    return operation(_sendRequestWithMethod(kPost, "api/push/mark/read", std::move(p)), kReqPushReadCount,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetFunctionHelper(Completion<fnd::Value> onCompletion, ErrorBlock onError) {
    // The same two values the defaults then set again: the digest covers each key once.
    fnd::Dictionary p;
    p.set("client_type", "1");
    p.set("client_version", RYX::getAppVersion());
    return operation(_sendRequestWithMethod(kGet, "api/lottery/lottery_init", std::move(p)), kReqFunctionHelper,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetBuyToghterList(const Ref<buyToghterListRegustAgu>& req,
                                                    Completion<Ref<buyTogetherListInfo>> onCompletion,
                                                    ErrorBlock onError) {
    if (!req)
        return nullptr;
    fnd::Dictionary p;
    // The page size is always sent, as text; the filters below go out only when they are filled
    // in.
    p.set("page_size", std::to_string(req->page_size));
    setWhenPresent(p, "sort", req->sort);
    setWhenPresent(p, "status", req->status);
    setWhenPresent(p, "page", req->page);
    setWhenPresent(p, "issue", req->issue);
    setWhenPresent(p, "sort_obj", req->sort_obj);
    setWhenPresent(p, "lottery_type", req->lottery_type);
    return operation(_sendRequestWithMethod(kGet, "api/lottery/united_list", std::move(p)), kReqBuyTogetherList,
                     typed(std::move(onCompletion)), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetBuyTogetherDetail(const Ref<ReguestBuyTogetherDetails>& req,
                                                       Completion<Ref<BuyToghterDetails>> onCompletion,
                                                       ErrorBlock onError) {
    if (!req)
        return nullptr;
    fnd::Dictionary p;
    setWhenPresent(p, "db_type", req->db_type);
    setWhenPresent(p, "user_id", req->user_id);
    setWhenPresent(p, "order_id", req->order_id);
    setWhenPresent(p, "lottery_type", req->lottery_type);
    setWhenPresent(p, "issue_id", req->issue_id);
    return operation(_sendRequestWithMethod(kGet, "api/lottery/united_detail", std::move(p)), kReqBuyTogetherDetail,
                     typed(std::move(onCompletion)), std::move(onError));
}

namespace {

// Shared by the number and the match scheme calls, which differ only in their path. Each empty
// field is left out, so the service sees just what the caller filled in.
fnd::Dictionary schemeParameters(const ChooseNumberOrTeamDetailReq& req) {
    fnd::Dictionary p;
    setWhenPresent(p, "db_type", req.db_type);
    setWhenPresent(p, "user_id", req.user_id);
    setWhenPresent(p, "order_id", req.order_id);
    setWhenPresent(p, "issue_id", req.issue_id);
    setWhenPresent(p, "lottery_type", req.lottery_type);
    setWhenPresent(p, "order_type", req.order_type);
    return p;
}

}  // namespace

Ref<LotteryOperation> HttpEngine::GetChooseNumDetailJsonStr(const Ref<ChooseNumberOrTeamDetailReq>& req,
                                                            Completion<std::string> onCompletion, ErrorBlock onError) {
    if (!req)
        return nullptr;
    // The answer is passed on as raw text, so malformed JSON still reaches the completion and has
    // to be handled by whoever parses it.
    return responseWithOperation(_sendRequestWithMethod(kGet, kNumberSchemePath, schemeParameters(*req)),
                                 std::move(onCompletion), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::GetChooseTeamDetailJsonStr(const Ref<ChooseNumberOrTeamDetailReq>& req,
                                                             Completion<std::string> onCompletion, ErrorBlock onError) {
    if (!req)
        return nullptr;
    return responseWithOperation(_sendRequestWithMethod(kGet, kMatchSchemePath, schemeParameters(*req)),
                                 std::move(onCompletion), std::move(onError));
}

Ref<LotteryOperation> HttpEngine::downloadFileWithUrl(const std::string& url, const std::string& destination,
                                                      std::function<void()> onCompletion, ErrorBlock onError) {
    // The address is used as given: no default parameters, token, digest or language header are
    // added, because this request does not pass through _sendRequestWithMethod.
    net::HttpRequest request(url);
    request.setMethod(kGet);
    request.setTimeout(kTimeout);
    // Written beside the destination and renamed over it only once the whole body is there.
    return start(
        std::move(request),
        [destination, onCompletion = std::move(onCompletion)](const net::HttpResponse& response,
                                                              const ErrorBlock& fail) {
            // Mode 0600 lets only the owning user read and write the file. A failed write is
            // reported as kTransportFailed, the same as a failed download, and the completion runs
            // only once the file is in place.
            if (!fnd::writeFileAtomically(destination, response.bodyBytes(), 0600)) {
                fail(LotteryError::withCode(kTransportFailed));
                return;
            }
            if (onCompletion)
                onCompletion();
        },
        std::move(onError));
}

}  // namespace zm::lottery
