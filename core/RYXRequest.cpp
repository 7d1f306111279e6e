/*
 * Builds, signs, sends and delivers one open-platform request. sendRequest() makes the request
 * hold itself and its delegate; send() turns properties into parameters, has them signed and
 * passes the exchange to the queue. The answer goes through requestFinished() or requestFailed()
 * to a block or, without one, to a delegate selector, after which endFlight() drops the holds.
 * m_generation ties an answer to its send: cancel() and send() raise it, and a callback with an
 * older number does nothing. Asynchronous sends start on the main thread; a synchronous one may
 * block another thread, but its callbacks still run on the main one.
 */
#include "core/RYXRequest.h"

#include "core/DateFormatting.h"
#include "core/RYX.h"
#include "core/SigningSecret.h"
#include "core/ZMErrorResponse.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpQueue.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <utility>

namespace zm {
namespace {

// Sends may start on any thread that waits for a synchronous answer.
std::atomic<std::size_t>& inFlightCount() {
    static std::atomic<std::size_t> count{0};
    return count;
}

// The requests in flight that were sent from the main thread, for the quit to cancel.
std::vector<rt::Weak<RYXRequest>>& mainThreadFlights() {
    // The list is never destroyed, so a request that ends during process exit still has a list to
    // leave. The entries are weak and keep no request alive.
    static auto* flights = new std::vector<rt::Weak<RYXRequest>>();
    return *flights;
}

constexpr const char* kRYXRequestTimestampFormat = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kTimeoutCode = "httprequest-timeout";
// Performed by name on an object that is also made by name, so the compiler does not notice when
// the method is renamed.
constexpr const char* kReloginSelector = "reactivateSessionWithoutCheck";
// Failures of one login within this time are one expiry and ask for one re-login.
constexpr fnd::TimeInterval kReloginGroupingInterval = 30.0;

// The text a parameter value is signed and sent as.
std::string parameterText(const fnd::Value& value) {
    // Data enters byte for byte, without any text decoding, so the signature covers exactly the
    // bytes given.
    if (value.isData())
        return std::string(value.bytes().begin(), value.bytes().end());
    return value.stringValue();
}

// The answer key of an open-platform method: "zumaro.items.search" answers under "items_search_response".
std::string answerKey(const std::string& method) {
    // A method without the prefix only has its dots replaced: "a.b" answers under "a_b_response".
    std::string key = fnd::stringByReplacingOccurrencesOfString(method, "zumaro.", "");
    std::replace(key.begin(), key.end(), '.', '_');
    return key + "_response";
}

// JSON allows no raw control characters inside strings, so line breaks are dropped and each tab
// becomes four spaces before the parse. Escaped ones, written as a backslash and a letter, are
// ordinary characters here and stay.
std::string cleanedAnswer(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if (c == '\n' || c == '\r')
            continue;
        if (c == '\t')
            cleaned.append("    ");
        else
            cleaned.push_back(c);
    }
    return cleaned;
}

// Main thread only, like the deliveries that read it.
std::string& sessionClassName() {
    static std::string* name = new std::string(RYXRequest::kSessionClassName);
    return *name;
}

}  // namespace

void RYXRequest::setSessionClassName(std::string name) { sessionClassName() = std::move(name); }

RYXRequest::RYXRequest() {
    // The key is read when the request is made, so a request built before the set-up keeps an
    // empty key even if it is sent afterwards.
    m_params.set("app_key", RYX::appKey());
    m_params.set("format", "json");
    m_params.set("v", "2.0");
    m_params.set("sign_method", "md5");
}

RYXRequest::~RYXRequest() {
    // Only a request that nobody holds dies, so nothing is in flight; a synchronous exchange on another
    // thread keeps its request alive through its caller.
    if (m_httpToken)
        queue()->cancel(m_httpToken);
}

rt::Ref<RYXRequest> RYXRequest::requestWithMethod(const std::string& method) {
    return makeWithMethod<RYXRequest>(method);
}

void RYXRequest::initWithMethod(const std::string& method) {
    // The name is kept twice: the parameter is what is signed, sent and used to find the answer's
    // key, while m_apiMethod is a separate copy that does not follow later changes to the
    // parameter.
    m_params.set("method", method);
    m_apiMethod = method;
}

std::shared_ptr<net::HttpQueue> RYXRequest::queue() {
    return net::HttpQueue::named(kQueueName, kMaxConcurrentExchanges, kDefaultTimeout);
}

// Null when no shared pointer owns the request, and also while it is being destroyed.
rt::Ref<RYXRequest> RYXRequest::self() {
    return std::static_pointer_cast<RYXRequest>(weak_from_this().lock());
}

// --- parameters ---

void RYXRequest::addParamForKey(const fnd::Value& value, const std::string& key) {
    // Strings and data are stored unchanged, containers as JSON text and the rest as plain text,
    // so every value stored here is either a string or data when it comes to signing.
    if (value.isString() || value.isData())
        m_params.set(key, value);
    else if (value.isArray() || value.isDictionary())
        m_params.set(key, fnd::Json::write(value));
    else
        m_params.set(key, value.stringValue());
}

void RYXRequest::removeParam(const std::string& key) { m_params.remove(key); }

// The names of properties, readable through valueForKey(), that processRequestParams() turns into
// parameters; the base request has none.
std::vector<std::string> RYXRequest::requestParamNames() const { return {}; }

void RYXRequest::processRequestParams() {
    // This runs at each send, so a property changed between two sends replaces its old parameter,
    // and one that has become null takes the parameter left by the earlier send away.
    for (const std::string& name : requestParamNames()) {
        const fnd::Value value = valueForKey(name);
        if (value.isNull())
            removeParam(name);
        else
            addParamForKey(value, name);
    }
}

// --- sending ---

void RYXRequest::sendRequest() {
    // The local reference keeps the request alive through cancel() below, which may release the
    // last other hold. The null test repeats the assertion because assertions vanish when NDEBUG
    // is defined.
    rt::Ref<RYXRequest> protector = self();
    assert(protector && "make requests through their factories");
    if (!protector)
        return;
    // Sending again while an exchange runs drops the old one without delivering anything for it.
    if (m_isRequesting)
        cancel();
    m_responseData.reset();
    m_responseError.reset();
    m_responseString.reset();
    m_responseJSON = fnd::Value();

    // The self-hold marks a counted flight. endFlight() lowers the count only when it finds that
    // hold, so the two have to change together.
    if (!m_selfHold) {
        ++inFlightCount();
        if (!m_useSynchronousRequest)
            mainThreadFlights().push_back(protector);
    }
    m_selfHold = protector;
    retainDelegate();
    m_isRequesting = true;
    // The login is noted now because it may have changed by the time the answer arrives;
    // startSilentRelogin() compares it. The line break keeps "ab" with "c" apart from "a" with
    // "bc".
    m_sessionAtSend = RYX::session() + "\n" + RYX::wapSID();
    if (m_useSynchronousRequest) {
        send();
        return;
    }
    // A cancel or a send again meanwhile makes this one moot.
    fnd::afterFirstLoads([weak = rt::Weak<RYXRequest>(protector), generation = m_generation] {
        // The captured number is the one before send() raises it. With 4 captured, an undisturbed
        // start finds 4 and send() makes it 5; a cancel() in between has already made it 5, and
        // nothing is sent.
        if (auto request = weak.lock(); request && request->m_generation == generation)
            request->send();
    });
}

void RYXRequest::send() {
    // Has to come before the request is built, because building it signs the parameters.
    processRequestParams();

    net::HttpRequest request = buildHttpRequest();
    // Signed parameters and the session never follow a redirect to another origin.
    request.setRedirectScope(net::RedirectScope::SameOrigin);
    if (m_timeout)
        request.setTimeout(*m_timeout);
    // Called last, so an override can still change the redirect scope and timeout set above. The
    // signature is already made: parameters changed here would not be covered by it.
    customizeRequest(request);
    m_requestStartTime = fnd::now();
    m_httpRequest = std::make_unique<net::HttpRequest>(request);
    // From here on, callbacks of an earlier exchange carry an older number and are ignored.
    const std::uint64_t generation = ++m_generation;
    if (m_useSynchronousRequest)
        sendSynchronously(request, generation);
    else
        sendAsynchronously(request, generation);
}

net::HttpRequest RYXRequest::buildHttpRequest() {
    // A GET carries all parameters in its URL, so that URL is also the whole record of what was
    // sent.
    if (!m_usePOST) {
        net::HttpRequest request(urlForGetRequest());
        m_sentData = request.url();
        return request;
    }
    net::HttpRequest request(urlForRequest());
    std::vector<std::string> fields;
    for (const auto& [name, value] : dataForRequest()) {
        // Binary values are attached as data and left out of m_sentData, which lists only the text
        // fields.
        if (value.isData()) {
            request.addData(name, value.bytes());
        } else {
            std::string text = parameterText(value);
            // The record is made first, since the next line moves the text away.
            fields.push_back(name + "=" + text);
            request.addField(name, std::move(text));
        }
    }
    request.setMethod("POST");
    m_sentData = request.url() + "?" + fnd::componentsJoinedByString(fields, "&");
    return request;
}

void RYXRequest::sendAsynchronously(const net::HttpRequest& request, std::uint64_t generation) {
    assert(fnd::MainLoop::main().isMainThread() && "asynchronous sends start on the main thread");
    // The handlers hold the request weakly; its own self-hold keeps it alive during the flight,
    // and a cancelled request can die without waiting for the queue.
    rt::Weak<RYXRequest> weak = self();
    // The request as it is now, or null when it is gone or this exchange is no longer its current one.
    auto current = [weak, generation]() -> rt::Ref<RYXRequest> {
        rt::Ref<RYXRequest> request = weak.lock();
        return request && request->m_generation == generation ? request : nullptr;
    };
    net::HttpHandlers handlers;
    handlers.started = [current] {
        if (auto request = current())
            request->requestStarted();
    };
    handlers.finished = [current](const net::HttpResponse& response) {
        if (auto request = current()) {
            // The token is cleared before delivery. Clearing it afterwards would wipe the token of
            // a new send started by the receiver, which could then no longer be cancelled.
            request->m_httpToken = 0;
            request->requestFinished(response);
        }
    };
    handlers.failed = [current](const fnd::Error& error) {
        if (auto request = current()) {
            request->m_httpToken = 0;
            request->requestFailed(error);
        }
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(weak);
    m_httpToken = queue()->send(request, std::move(handlers), std::move(caller));
}

void RYXRequest::sendSynchronously(const net::HttpRequest& request, std::uint64_t generation) {
    fnd::MainLoop& loop = fnd::MainLoop::main();
    loop.performOnMainAndWait([this] { requestStarted(); });
    // The token is made before the blocking call so that another thread has something to cancel
    // while this one waits.
    const net::HttpToken token = net::HttpQueue::makeToken();
    m_httpToken = token;
    fnd::Result<net::HttpResponse> result = fnd::makeError("ryx.request", 1, "cancelled before it started");
    bool cancelled = false;
    {
        std::lock_guard guard(m_synchronousMutex);
        // Flag and token change under one mutex, so a cancel either left the flag to be found here
        // or sees the token and goes to the queue. Reading the flag also clears it, so one cancel
        // stops one send.
        cancelled = std::exchange(m_synchronousCancelled, false);
        m_synchronousToken = cancelled ? 0 : token;
    }
    if (!cancelled) {
        result = queue()->sendSynchronous(request, token);
        std::lock_guard guard(m_synchronousMutex);
        m_synchronousToken = 0;
        // A cancel made during the exchange wins even over an answer that arrived complete; a
        // cancellation reported by the queue itself counts the same.
        cancelled = std::exchange(m_synchronousCancelled, false) ||
                    (!result && net::httpErrorKind(result.error()) == net::HttpErrorKind::Cancelled);
    }
    // Decoding and delivery run on the main thread; from another thread the caller waits for them. A
    // cancelled exchange delivers nothing and lets its request go.
    loop.performOnMainAndWait([this, &result, generation, cancelled] {
        // A cancel() made meanwhile has already raised the number and ended the flight, so neither
        // is done twice.
        if (m_generation != generation)
            return;
        m_httpToken = 0;
        if (cancelled)
            endFlight();
        else if (result)
            requestFinished(*result);
        else
            requestFailed(result.error());
    });
}

// Touches only the two fields behind the mutex and leaves ending the flight to the thread that
// sends. With no exchange running, the flag waits and stops the next synchronous send before it
// starts.
void RYXRequest::cancelSynchronousSend() {
    std::lock_guard guard(m_synchronousMutex);
    m_synchronousCancelled = true;
    if (m_synchronousToken)
        queue()->cancel(m_synchronousToken);
}

void RYXRequest::cancelAllInFlight() {
    assert(fnd::MainLoop::main().isMainThread());
    // Each cancel takes its request off the list.
    while (!mainThreadFlights().empty()) {
        // The last entry is looked up afresh at each turn, because a cancel edits this list and
        // would invalidate an iterator held across it.
        auto request = mainThreadFlights().back().lock();
        if (!request) {
            mainThreadFlights().pop_back();
            continue;
        }
        request->cancel();
        // Makes sure each turn shortens the list even if the cancel left the entry in place;
        // without that the loop would not end.
        std::erase_if(mainThreadFlights(), [&](const rt::Weak<RYXRequest>& flight) {
            auto held = flight.lock();
            return !held || held == request;
        });
    }
}

void RYXRequest::cancel() {
    if (m_httpToken) {
        queue()->cancel(m_httpToken);
        m_httpToken = 0;
    }
    // Callbacks already on their way from the queue now carry an old number and deliver nothing.
    ++m_generation;
    m_httpRequest.reset();
    // Comes last because it may release the last hold on this request; no member may be touched
    // after it.
    endFlight();
}

std::size_t RYXRequest::requestsInFlight() { return inFlightCount(); }

void RYXRequest::endFlight() {
    rt::Ref<RYXRequest> hold = std::move(m_selfHold);  // released last, when this function returns
    // Empty when no flight is open, as after cancel() on an idle request, so the count is not
    // lowered a second time.
    if (hold) {
        --inFlightCount();
        // The flag must still read as it did in sendRequest(), since it decides whether the
        // request was put on the list.
        if (!m_useSynchronousRequest)
            std::erase_if(mainThreadFlights(), [this](const rt::Weak<RYXRequest>& flight) {
                auto held = flight.lock();
                return !held || held.get() == this;
            });
    }
    m_isRequesting = false;
    releaseDelegate();
}

// --- the open-platform signature and URLs ---

fnd::Dictionary& RYXRequest::dataForRequest() {
    const std::string session = RYX::session();
    // Parameters survive from one send to the next, so a session that is no longer wanted has to
    // be taken out, not merely left unset.
    if (m_needsUserSession && !session.empty())
        m_params.set("session", session);
    else
        m_params.remove("session");
    m_params.set("timestamp", dateStringWithFormat(RYX::timestamp(), kRYXRequestTimestampFormat));
    // The signature of an earlier send must go before the names are collected, or it would become
    // part of the text being signed.
    m_params.remove("sign");

    std::vector<std::string> names = m_params.keys();
    // The signed text is each name followed by its value, in byte order of the names: v=2.0 and
    // format=json give "formatjsonv2.0".
    std::sort(names.begin(), names.end());
    std::string body;
    for (const std::string& name : names)
        body += name + parameterText(m_params[name]);

    const SigningSecret secret = SigningSecret::derive();
    sec::Bytes signedBytes;
    // The secret goes both before and after the body: 16 secret bytes and 100 body bytes reserve
    // 132. Reserving it all at once also keeps the inserts from reallocating, which would leave a
    // copy of the secret in freed memory.
    signedBytes.reserve(2 * secret.bytes().size() + body.size());
    signedBytes.insert(signedBytes.end(), secret.bytes().begin(), secret.bytes().end());
    signedBytes.insert(signedBytes.end(), body.begin(), body.end());
    signedBytes.insert(signedBytes.end(), secret.bytes().begin(), secret.bytes().end());
    m_params.set("sign", md5(signedBytes));
    // The buffer holds the secret twice, so it is wiped before its memory is given back.
    wipeBytes(signedBytes);
    return m_params;
}

std::string RYXRequest::urlForRequest() const { return RYX::ryxAPIURL(); }

std::string RYXRequest::urlForGetRequest() {
    const std::string query = dictToQueryString(dataForRequest());
    const std::string base = urlForRequest();
    if (query.empty())
        return base;
    // A base that already has a query is extended: "h/r" becomes "h/r?a=1", and "h/r?x=2" becomes
    // "h/r?x=2&a=1".
    return base + (base.find('?') == std::string::npos ? "?" : "&") + query;
}

void RYXRequest::customizeRequest(net::HttpRequest&) {}

// --- answers ---

void RYXRequest::requestStarted() {
    rt::Ref<rt::Object> target = delegate();
    // Performed directly and not through responseSelector(), which would end the flight that has
    // just begun.
    if (target && target->respondsToSelector(m_startSelector))
        target->performSelector(m_startSelector, fnd::Value(self()));
}

// The failures of an exchange meet here; the error is stored first because responseFailed() reads
// its code.
void RYXRequest::failWith(const fnd::Value& errorDictionary) {
    m_responseError = ZMErrorResponse::modelWithJSON(errorDictionary);
    responseFailed();
}

void RYXRequest::failWithUnreadableAnswer(const net::HttpResponse& response) {
    failWith(fnd::Value::dictionary(
        {{"code", "JSON"}, {"msg", "JSONValue parse failed"}, {"sub_msg", response.reasonPhrase}}));
}

void RYXRequest::requestFinished(const net::HttpResponse& response) {
    const std::optional<std::string> text = response.text();
    m_responseString = cleanedAnswer(text.value_or(""));
    auto answer = fnd::Json::parse(*m_responseString);
    // Missing text was replaced by an empty string above, so it is tested separately. Valid JSON
    // that is not a dictionary, such as a bare array, counts as unreadable too.
    if (!text || !answer || !answer->isDictionary()) {
        failWithUnreadableAnswer(response);
        return;
    }
    // Checked before the result, so an answer that carries both is a failure.
    if (const fnd::Value* error = answer->find("error_response")) {
        failWith(*error);
        return;
    }
    // An answer without the expected key still counts as success; m_responseJSON and
    // m_responseData then stay empty, as sendRequest() left them.
    if (const fnd::Value* result = answer->find(answerKey(m_params["method"].stringValue()))) {
        m_responseJSON = *result;
        m_responseData = response.body;
    }
    responseSuccess();
}

void RYXRequest::requestFailed(const fnd::Error& error) {
    // Only the code tells a timeout from other network failures: the message is the same for both,
    // and the others have an empty code.
    const bool timedOut = net::httpErrorKind(error) == net::HttpErrorKind::TimedOut;
    failWith(fnd::Value::dictionary({{"code", timedOut ? kTimeoutCode : ""},
                                     {"msg", ZMErrorResponse::kNetworkErrorMessage},
                                     {"sub_msg", ""}}));
}

// --- delivery ---

void RYXRequest::responseSuccess() {
    m_sentData.clear();
    if (m_successBlock)
        deliverBlock(m_successBlock);
    else
        responseSelector(m_finishSelector);
}

void RYXRequest::responseFailed() {
    m_sentData.clear();
    // The re-login is asked for before delivery, and the failure is delivered all the same; this
    // request is not sent again from here.
    if (m_responseError && m_responseError->code() == kInvalidSessionCode)
        startSilentRelogin();
    if (m_failBlock)
        deliverBlock(m_failBlock);
    else
        responseSelector(m_failSelector);
}

void RYXRequest::startSilentRelogin() {
    // Requests that fail together were sent with the same login: the first one asks for the re-login.
    // The same login failing again later (the earlier re-login failed) asks again.
    static std::optional<std::string> reloginFor;
    static fnd::TimeInterval reloginAt = 0;
    const fnd::TimeInterval now = fnd::now();
    // With failures of one login at 100 s, 110 s and 131 s, the first asks, the second is 10 s
    // later and is skipped, and the third asks again. Skipped failures do not move the start of
    // the interval, and a different login asks at once.
    if (reloginFor == m_sessionAtSend && now - reloginAt < kReloginGroupingInterval)
        return;
    reloginFor = m_sessionAtSend;
    reloginAt = now;
    if (rt::Ref<rt::Object> session = rt::createInstance(sessionClassName()))
        session->performSelector(kReloginSelector);
}

void RYXRequest::deliverBlock(const Block& block) {
    rt::Ref<RYXRequest> protector = self();
    // If the block sends this request again, sendRequest() cancels first and raises the number,
    // say from 7 to 8; the comparison below then fails and the new flight keeps its holds.
    const std::uint64_t generation = m_generation;
    const Block call = block;  // the block may replace itself while it runs
    call(*this);
    if (m_generation == generation)  // a send made by the block keeps its own flight
        endFlight();
}

void RYXRequest::responseSelector(const std::string& selector) {
    rt::Ref<RYXRequest> protector = self();
    // Alive: someone besides this request's holds keeps the delegate, or the delegate is a request.
    const long owners = m_delegate.use_count();
    // The owners are counted before this line takes a reference of its own. A screen held by its
    // parent and by this request counts 2 and is told; a count of 1 means that only this request
    // still keeps it.
    rt::Ref<rt::Object> target = delegate();
    const bool alive = owners > 1 || (owners == 1 && dynamic_cast<RYXRequest*>(target.get()));
    const std::uint64_t generation = m_generation;
    // A selector the delegate lacks is passed over silently as long as it answers the finish or
    // the fail selector; only a delegate with neither is logged.
    if (alive && !selector.empty() && target->respondsToSelector(selector))
        target->performSelector(selector, fnd::Value(protector));
    else if (alive && selector != m_startSelector && !target->respondsToSelector(m_finishSelector) &&
             !target->respondsToSelector(m_failSelector))
        // A delegate of an unregistered class has no selectors: its screen would wait for ever.
        fnd::logFormat(fnd::LogLevel::Warning, "zm.request",
                       "the delegate (class \"%@\") answers none of the request's selectors", target->className());
    if (m_generation == generation)  // a send made by the delegate keeps its own flight
        endFlight();
}

void RYXRequest::responseStart() { responseSelector(m_startSelector); }

void RYXRequest::addTraceRecord() { m_sentData.clear(); }

// --- delegate ---

void RYXRequest::setDelegate(const rt::Ref<rt::Object>& delegate) {
    // Compares ownership and not addresses, which needs no lock and also works once the old
    // delegate has died.
    const bool same = !m_delegate.owner_before(delegate) && !delegate.owner_before(m_delegate);
    if (same)
        return;
    // Holds on the old delegate end here, even in mid-flight; the new one is held only from the
    // next sendRequest().
    releaseDelegate();
    m_delegate = delegate;
}

void RYXRequest::retainDelegate() {
    if (rt::Ref<rt::Object> target = m_delegate.lock())
        m_delegateHolds.push_back(std::move(target));
}

void RYXRequest::releaseDelegate() {
    std::vector<rt::Ref<rt::Object>> holds;
    holds.swap(m_delegateHolds);  // a delegate that dies now may not find this request half-changed
}

// --- copying ---

rt::Ref<RYXRequest> RYXRequest::copy() const {
    // Created through the runtime class, so a copy of a subclass is of that subclass; a class that
    // cannot be created this way gives null.
    const rt::Class* cls = objectClass();
    auto request = cls ? std::dynamic_pointer_cast<RYXRequest>(cls->createInstance()) : nullptr;
    if (!request)
        return nullptr;
    // An old signature and timestamp are copied as well, but dataForRequest() replaces both at the
    // next send.
    for (const auto& [key, value] : m_params)
        request->addParamForKey(value, key);
    // The blocks and the POST and synchronous flags are not assigned here, so a caller that needs
    // them sets them on the copy.
    request->m_delegate = m_delegate;
    request->m_userInfo = m_userInfo;
    request->m_timeout = m_timeout;
    request->m_needsUserSession = m_needsUserSession;
    request->m_startSelector = m_startSelector;
    request->m_finishSelector = m_finishSelector;
    request->m_failSelector = m_failSelector;
    // The properties that become parameters travel with the copy, or its next send would drop them.
    for (const std::string& name : requestParamNames())
        request->setValueForKey(valueForKey(name), name);
    return request;
}

// --- helpers ---

std::string RYXRequest::md5(sec::ByteView data) { return sec::hexUpper(sec::md5(data)); }

sec::Bytes RYXRequest::md5Data(sec::ByteView data) { return sec::md5(data); }

// Key and value are escaped separately before they are joined, so a "&" or "=" inside a value
// cannot be taken for a separator: q with "a&b" becomes "q=a%26b".
std::string RYXRequest::dictToQueryString(const fnd::Dictionary& dictionary) {
    std::vector<std::string> pairs;
    pairs.reserve(dictionary.size());
    for (const auto& [key, value] : dictionary) {
        const std::string text = value.isString() ? value.string() : fnd::Json::write(value);
        pairs.push_back(fnd::percentEscapeQuery(key) + "=" + fnd::percentEscapeQuery(text));
    }
    return fnd::componentsJoinedByString(pairs, "&");
}

// Digests only the parameter names, with neither values nor secret; the signature that is sent
// comes from dataForRequest().
std::string RYXRequest::sign() const {
    std::string names;
    for (const auto& [key, value] : m_params)
        names += key;
    return md5(names);
}

void RYXRequest::describeClass(rt::ClassDescription<RYXRequest>& d) {
    // These strings are how members are reached by name at run time, so changing one breaks
    // look-ups that the compiler does not check.
    d.add("apiMethod", &RYXRequest::m_apiMethod)
        .add("usePOST", &RYXRequest::m_usePOST)
        .add("needsUserSession", &RYXRequest::m_needsUserSession)
        .add("useSynchronousRequest", &RYXRequest::m_useSynchronousRequest)
        .add("userInfo", &RYXRequest::m_userInfo)
        .method("sendRequest", &RYXRequest::sendRequest)
        .method("cancel", &RYXRequest::cancel);
}

}  // namespace zm
