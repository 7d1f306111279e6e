/*
 * Runs the asynchronous flight calls from registration to their single end. ZMHttpEngine enters a
 * request in its registry and asks it to send; ZMTripHttpRequest signs and builds the HTTP
 * request, and startConnection starts the exchange and a timer. The exchange then ends by answer,
 * failure, timeout, refused status or cancel, and each ending leaves the registry and wakes the
 * threads waiting for the response. The registry's strong reference keeps a running request alive,
 * while the connection and timer callbacks hold it weakly. Only the finished flag and the stored
 * answer are guarded by the mutex.
 */
#include "trip/service/ZMHttpEngine.h"

#include "core/RYX.h"
#include "core/ServiceDigest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Url.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "trip/service/ZMTripErrorManager.h"
#include "trip/service/ZMUtility.h"

namespace zm {
namespace {

// The request last started on this thread, held weakly so that this entry does not prolong its
// life.
thread_local rt::Weak<ZMBaseHttpRequest> t_currentRequest;

void showActivityIndicator(bool visible) {
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible);
}

// Builds the dictionary handed to requestErrorDic: a title and a message for display.
fnd::Dictionary errorDictionary(std::string title, std::string message) {
    return fnd::Dictionary{{"errorTitle", fnd::Value(std::move(title))}, {"errorMsg", fnd::Value(std::move(message))}};
}

// A JSON object, else null.
fnd::Value parseAnswer(const net::HttpResponse& response) {
    const auto text = response.text();
    if (!text)
        return {};
    fnd::Value answer = fnd::Json::read(*text);
    return answer.isDictionary() ? answer : fnd::Value();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// ZMBaseHttpRequest

rt::Ref<ZMBaseHttpRequest> ZMBaseHttpRequest::create(std::string method, std::string path,
                                                 std::optional<fnd::Dictionary> parameters,
                                                 std::optional<std::string> domain) {
    rt::Ref<ZMBaseHttpRequest> request(new ZMBaseHttpRequest());
    request->initialise(std::move(method), std::move(path), std::move(parameters), std::move(domain));
    return request;
}

// No shared owner is left here, so shared_from_this cannot be used and the cleanup is done
// directly. The callbacks hold weak pointers and can no longer reach the object.
ZMBaseHttpRequest::~ZMBaseHttpRequest() {
    if (m_timer)
        m_timer->invalidate();
    if (m_connection != 0)
        ZMHttpEngine::queue()->cancel(m_connection);
}

void ZMBaseHttpRequest::initialise(std::string method, std::string path, std::optional<fnd::Dictionary> parameters,
                                   std::optional<std::string> domain) {
    m_httpMethod = std::move(method);
    m_requestPath = std::move(path);
    m_requestParameters = std::move(parameters);
    // Without a domain the member keeps the value it had.
    if (domain)
        m_requestDomain = std::move(*domain);
}

bool ZMBaseHttpRequest::finished() const {
    std::lock_guard lock(m_stateMutex);
    return m_finished;
}

fnd::Value ZMBaseHttpRequest::successResponseDictionary() const {
    std::lock_guard lock(m_stateMutex);
    return m_successResponse;
}

fnd::Value ZMBaseHttpRequest::waitForResponse() const {
    std::unique_lock lock(m_stateMutex);
    // The main thread gets the present value at once: its loop runs the timers that end an
    // exchange, so waiting there could block the very thing waited for. Other threads sleep until
    // the request ends; a failed, cancelled or rejected call gives null.
    if (!fnd::MainLoop::main().isMainThread())
        m_stateChanged.wait(lock, [this] { return m_finished || !m_successResponse.isNull(); });
    return m_successResponse;
}

// Does nothing in the base; ZMTripHttpRequest overrides it to build and start the exchange.
void ZMBaseHttpRequest::sendRequestWithMethod(const std::string&, const std::string&, const std::string&,
                                              std::optional<fnd::Dictionary>) {}

void ZMBaseHttpRequest::startConnection(const std::optional<net::HttpRequest>& request) {
    auto self = std::static_pointer_cast<ZMBaseHttpRequest>(shared_from_this());
    if (!request) {
        // The delegate's return value tells whether it has shown the error; on false, or without a
        // delegate, an alert is shown instead. The request still has to leave the registry and be
        // marked finished, or waiting threads would sleep on.
        auto delegate = m_connDelegate.lock();
        if (!delegate || !delegate->requestError("建立链接失败"))
            ui::AlertView::create("警告", "建立链接失败，请稍候再试。", {}, std::string("我知道了"))->show();
        leaveRegistry();
        markFinished(false);
        return;
    }
    showActivityIndicator(true);
    // The handlers take a weak pointer, so a request that has been released ignores late
    // callbacks.
    rt::Weak<ZMBaseHttpRequest> weak = self;
    net::HttpHandlers handlers;
    handlers.responseHead = [weak](int status) {
        if (auto strong = weak.lock())
            strong->didReceiveResponse(status);
    };
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto strong = weak.lock())
            strong->didFinishLoading(response);
    };
    handlers.failed = [weak](const fnd::Error&) {
        if (auto strong = weak.lock())
            strong->didFailWithError();
    };
    m_connection = ZMHttpEngine::queue()->send(*request, std::move(handlers));
    startTimer(trip::kConnectTimeout);
    // Told last, so a delegate that cancels at once finds both the connection and the timer to
    // stop.
    if (auto delegate = m_connDelegate.lock())
        delegate->requestStart();
}

void ZMBaseHttpRequest::startTimer(double seconds) {
    // At most one timer runs per request; starting the body timer replaces the connect timer.
    stopTimer();
    rt::Weak<ZMBaseHttpRequest> weak = std::static_pointer_cast<ZMBaseHttpRequest>(shared_from_this());
    m_timer = fnd::MainLoop::main().scheduleTimer(seconds, false, [weak](fnd::Timer&) {
        if (auto strong = weak.lock())
            strong->handleTimeOutError();
    });
}

void ZMBaseHttpRequest::stopTimer() {
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

void ZMBaseHttpRequest::stopConnection() {
    if (m_connection != 0) {
        ZMHttpEngine::queue()->cancel(m_connection);
        // Zero means no connection, so a second stop or the destructor does not cancel it again.
        m_connection = 0;
    }
}

void ZMBaseHttpRequest::markFinished(bool keepAnswer) {
    {
        // The lock is released before notifying, so a woken thread does not run straight into a
        // held mutex. Without keepAnswer the stored answer is dropped and waiters receive null.
        std::lock_guard lock(m_stateMutex);
        m_finished = true;
        if (!keepAnswer)
            m_successResponse = fnd::Value();
    }
    m_stateChanged.notify_all();
}

void ZMBaseHttpRequest::leaveRegistry(bool ended) {
    ZMHttpEngine::sharedInstance().requestEnded(*this, ended);
}

void ZMBaseHttpRequest::cancel() {
    // Leaving the registry may drop the last other reference, so self keeps the object alive to
    // the end of the function. The other endings do the same.
    auto self = shared_from_this();
    // Both delegates go first: a cancelled request reports nothing more. Cancelling a finished
    // request also discards its stored answer.
    m_connDelegate.reset();
    m_dataDelegate.reset();
    showActivityIndicator(false);
    stopTimer();
    stopConnection();
    leaveRegistry(false);
    markFinished(false);
}

void ZMBaseHttpRequest::handleTimeOutError() {
    auto self = shared_from_this();
    // The one-shot timer has just fired, so it needs no invalidating. The connection is stopped
    // before the delegate hears of the timeout, so that no answer follows the error.
    m_timer.reset();
    stopConnection();
    showActivityIndicator(false);
    if (auto delegate = m_connDelegate.lock())
        delegate->requestErrorDic(errorDictionary("请求超时", "亲！您的网络请求超时了，请稍后再试。"));
    leaveRegistry();
    markFinished(false);
}

void ZMBaseHttpRequest::didReceiveResponse(int status) {
    auto self = shared_from_this();
    m_responseStatusCode = status;
    stopTimer();
    // A status such as 200 or 302 lets the body arrive under a timer of its own; 404 or 500 ends
    // the exchange here.
    if (status < 400) {
        startTimer(trip::kBodyTimeout);
        return;
    }
    // A status the service refused with is said in the client's words, as a broken link is: a person meets no
    // HTTP numbers.
    if (auto delegate = m_connDelegate.lock())
        delegate->requestErrorDic(errorDictionary(trip::kServiceErrorTitle, trip::kServiceErrorMessage));
    // Comes after the delegate has been told, because cancel drops it. cancel leaves the thread
    // entry in place, so leaveRegistry is called once more to clear it.
    cancel();
    leaveRegistry();
}

void ZMBaseHttpRequest::didFinishLoading(const net::HttpResponse& response) {
    auto self = shared_from_this();
    // The exchange is over, so there is nothing left to cancel.
    m_connection = 0;
    stopTimer();
    showActivityIndicator(false);
    // requestEnd precedes the result or the service's error, so a delegate sees the end of loading
    // before the outcome.
    if (auto delegate = m_connDelegate.lock())
        delegate->requestEnd();
    dispatchAnswer(parseAnswer(response));
    leaveRegistry();
    markFinished(true);
}

// Three statuses are reported to the connection delegate and return early, leaving the stored
// answer null. Anything else, including a missing status or a null answer, goes to the data
// delegate and is stored.
void ZMBaseHttpRequest::dispatchAnswer(const fnd::Value& answer) {
    const std::string status = answer["status"].asString().value_or(std::string());
    auto delegate = m_connDelegate.lock();
    if (status == "unauthorized_user") {
        if (delegate)
            delegate->requestError("unauthorized_user");
        return;
    }
    if (status == "digest_validate_fail") {
        if (delegate)
            delegate->requestError(trip::kGenericErrorText);
        return;
    }
    if (status == "unknown_error") {
        if (!delegate)
            return;
        const fnd::Value& codeValue = answer["error_code"];
        const auto code = codeValue.asString();
        const auto text = ZMTripErrorManager::getErrorMsgWithErrorCode(code);
        // Falls back to the generic text when the code is not a string, has no text, or its text
        // is merely the code again.
        if (!code || !text || *text == *code) {
            delegate->requestError(trip::kGenericErrorText);
            return;
        }
        // The text may hold title and message in one: in "Sold out###Choose another" the separator
        // is at 8, so the title is "Sold out" and the message starts at 11. Without a separator
        // the whole text is the title and the message is empty.
        const auto separator = text->find("###");
        fnd::Dictionary error = errorDictionary(text->substr(0, separator),
                                                separator == std::string::npos ? std::string() : text->substr(separator + 3));
        error.set("errorCode", codeValue);
        delegate->requestErrorDic(error);
        return;
    }
    // The local copy keeps the data delegate alive even if its handler cancels this request, which
    // resets the member. The call is made outside the lock, so the handler may ask for finished()
    // or the stored answer, which is not yet set at that point.
    if (auto data = m_dataDelegate)
        data->httpEngineDidReceiveDataSuccessWithResponse(answer);
    std::lock_guard lock(m_stateMutex);
    m_successResponse = answer;
}

void ZMBaseHttpRequest::didFailWithError() {
    auto self = shared_from_this();
    m_connection = 0;
    showActivityIndicator(false);
    stopTimer();
    if (auto delegate = m_connDelegate.lock()) {
        delegate->requestErrorDic(errorDictionary("链接错误", "亲！网络请求出现链接错误，请稍候再试。"));
        // cancel drops the delegates once the error has been told. Without a delegate the lines
        // below end the request by themselves.
        cancel();
    }
    leaveRegistry();
    markFinished(false);
}

// ---------------------------------------------------------------------------------------------------------
// ZMTripHttpRequest

rt::Ref<ZMTripHttpRequest> ZMTripHttpRequest::create(std::string method, std::string path,
                                                 std::optional<fnd::Dictionary> parameters) {
    rt::Ref<ZMTripHttpRequest> request(new ZMTripHttpRequest());
    request->initialise(std::move(method), std::move(path), std::move(parameters), flightDomain());
    return request;
}

std::string ZMTripHttpRequest::flightDomain() {
    const std::string host = fnd::Settings::shared().stringValue("trip.apiHost");
    // An unset host gives an empty domain, which buildHttpRequest refuses, so the call ends in the
    // connection error of startConnection.
    return host.empty() ? std::string() : host + "/api";
}

void ZMTripHttpRequest::addDefaultParameters(fnd::Dictionary& parameters, int /*domainType*/) {
    // A caller's own version is kept, such as the "2.0" of the ticket search; the values below
    // replace whatever the caller gave.
    if (!parameters.contains("api_version"))
        parameters.set("api_version", "1.0");
    parameters.set("client_version", ZMUtility::getversionFromBuddle());
    parameters.set("client_type", "3");
    parameters.set("output_type", "json");
    parameters.set("is_zipped", "1");
    parameters.set("ttid", RYX::wapTTID());
    parameters.set("client_name", "trip");
    parameters.set("app_key", fnd::Settings::shared().stringValue("trip.appKey"));
    parameters.set("token", RYX::wapSID());
    // The digest covers the finished dictionary, so it comes last. An old one is removed first:
    // parameters stored by an earlier send already contain it.
    parameters.remove("digest");
    parameters.set("digest", ZMUtility::dictionaryToMD5String(parameters, serviceAppSecret()));
}

std::optional<net::HttpRequest> ZMTripHttpRequest::buildHttpRequest(const std::string& method, const std::string& domain,
                                                                    const std::string& path,
                                                                    fnd::Dictionary& parameters) {
    // Changes the caller's dictionary, even when no request can be made afterwards.
    addDefaultParameters(parameters);
    if (domain.empty())
        return std::nullopt;
    const bool post = method == "POST";
    const std::string urlPath = post ? path : ZMUtility::queryStringWithBase(path, parameters, true);
    const std::string url = domain + "/" + urlPath;
    if (!fnd::Url::urlWithString(url))
        return std::nullopt;
    net::HttpRequest request(url);
    request.setMethod(method);
    request.setTimeout(0);  // the main-loop timers limit the exchange
    request.setIdleTimeout(trip::kIdleTimeout);
    if (post)
        request.setBody(ZMUtility::queryStringWithBase(std::nullopt, parameters, false),
                        "application/x-www-form-urlencoded");
    return request;
}

void ZMTripHttpRequest::sendRequestWithMethod(const std::string& method, const std::string& domain,
                                              const std::string& path, std::optional<fnd::Dictionary> parameters) {
    fnd::Dictionary all = parameters.value_or(fnd::Dictionary());
    auto request = buildHttpRequest(method, domain, path, all);
    // Stored before the start, so the delegate's requestStart already finds the completed
    // parameters.
    setRequestParameters(std::move(all));
    startConnection(request);
}

// ---------------------------------------------------------------------------------------------------------
// ZMHttpEngine

ZMHttpEngine& ZMHttpEngine::sharedInstance() {
    static ZMHttpEngine* engine = new ZMHttpEngine();  // used until the process ends
    return *engine;
}

std::shared_ptr<net::HttpQueue> ZMHttpEngine::queue() {
    return net::HttpQueue::named("trip", 4, trip::kConnectTimeout);
}

// True means the request was taken on, not that it succeeded; failures reach the delegate.
bool ZMHttpEngine::startAsynchronousRequest(const rt::Ref<ZMBaseHttpRequest>& request) {
    if (!request)
        return false;
    // The key is made from the caller's path and parameters before defaults and digest are added,
    // so equal calls share a key whatever their token.
    request->setKeyIdentifier(ZMUtility::md5Value(request->requestPath(), request->requestParameters()));
    request->m_registryId = m_nextId++;
    // Registered before sending, because a request that cannot be built leaves the registry during
    // the send itself.
    m_requests[request->m_registryId] = request;
    t_currentRequest = request;
    request->sendRequestWithMethod(request->httpMethod(), request->requestDomain(), request->requestPath(),
                                   request->requestParameters());
    return true;
}

void ZMHttpEngine::cancelAllRequests() {
    // Each cancel erases from m_requests, which would disturb a loop over it, so the entries are
    // moved out first. They also keep the requests alive meanwhile.
    auto requests = std::move(m_requests);
    m_requests.clear();
    for (auto& [id, request] : requests)
        request->cancel();
}

bool ZMHttpEngine::cancelRequest(const rt::Ref<ZMBaseHttpRequest>& request) {
    if (request)
        request->cancel();
    return true;
}

bool ZMHttpEngine::cancelRequestWithIdentifier(const std::string& key) {
    // Collected first for the same reason as in cancelAllRequests. Several requests may share the
    // key and all are cancelled; true is returned even when none matches.
    std::vector<rt::Ref<ZMBaseHttpRequest>> matching;
    for (const auto& [id, request] : m_requests) {
        if (request->keyIdentifier() == key)
            matching.push_back(request);
    }
    for (auto& request : matching)
        request->cancel();
    return true;
}

bool ZMHttpEngine::cancelCurrentThreadRequest() {
    return cancelRequest(t_currentRequest.lock());
}

rt::Ref<ZMBaseHttpRequest> ZMHttpEngine::currentThreadRequest() const {
    return t_currentRequest.lock();
}

fnd::Value ZMHttpEngine::getResponseDataForRequest(const rt::Ref<ZMBaseHttpRequest>& request) const {
    return request ? request->waitForResponse() : fnd::Value();
}

void ZMHttpEngine::requestEnded(const ZMBaseHttpRequest& request, bool clearThreadEntry) {
    if (clearThreadEntry)
        t_currentRequest.reset();
    auto it = m_requests.find(request.registryId());
    // The pointer is compared as well as the id, so a request cannot remove an entry belonging to
    // another. One already taken out, as by cancelAllRequests, is simply not found.
    if (it != m_requests.end() && it->second.get() == &request) {
        auto keep = std::move(it->second);  // released after the registry has let go of the entry
        m_requests.erase(it);
    }
}

}  // namespace zm
