/*
 * Sends web requests over an HTTP queue and turns each answer into a dictionary, a result code and
 * a delegate call. A request is started with its options, builds a GET URL or a POST form with the
 * stored login parameters merged in, and keeps itself alive through a reference to itself while
 * the exchange runs. An answer passes from bytes to text to JSON object to `processResult` before
 * the delegate hears of it. Finish, failure and cancel of the HTTP transport meet at one ended
 * flag, which lets only the first of them through. The environment override is shared by all
 * requests and guarded by a mutex.
 */
#include "messaging/services/WebRequest.h"

#include "messaging/services/DataEnvironment.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpError.h"
#include "platform/ui/AlertView.h"

#include <mutex>

namespace zm::msg {

namespace {

constexpr fnd::Logger kWebRequestLog("msg.web");

// Escaped in a value besides what may not stand in a URL at all.
constexpr std::string_view kValueReserved = ":/?#[]@!$&'()*+,;=<>%{}|\\^~`\" ";

std::mutex& environmentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read and write this only with environmentMutex() held; a null reference means that no override
// is set.
rt::Ref<DataEnvironment>& environmentOverride() {
    static rt::Ref<DataEnvironment> environment;
    return environment;
}

std::shared_ptr<net::HttpQueue> webQueue() {
    return net::HttpQueue::named(kWebRequestQueueName, 4, kWebRequestTimeout);
}

// A form field's text: texts as they are, numbers in decimal, data as its bytes, anything else as JSON.
std::string formText(const fnd::Value& value) {
    if (value.isString()) return value.stringValue();
    if (value.isData()) return std::string(value.bytes().begin(), value.bytes().end());
    if (value.isBool()) return value.boolValue() ? "1" : "0";
    if (value.isNumber()) return value.stringValue();
    return fnd::Json::write(value);
}

}  // namespace

// --- shared helpers ---

std::string encodeRequestValue(const fnd::Value& value, fnd::TextEncoding encoding) {
    // The joined list is encoded as one string, so its commas are escaped too: ["a1","b2"] becomes
    // "a1,b2" and then "a1%2Cb2". The second call gets a string, so the recursion ends there.
    if (value.isArray()) {
        // A list (of plug-in ids) goes as its elements joined by ",".
        std::string joined;
        for (const auto& element : value.arrayValue())
            joined += (joined.empty() ? "" : ",") + (element.isString() || element.isNumber() ? element.stringValue() : "");
        return encodeRequestValue(fnd::Value(joined), encoding);
    }
    // A dictionary, a picture or null gives "" here, so in a GET URL its key still appears, with
    // nothing after the "=".
    if (!value.isString() && !value.isNumber()) return {};
    auto bytes = fnd::encodeText(value.stringValue(), encoding);
    if (!bytes) return {};
    // "~" is unreserved for the escaper but the service wants it escaped too.
    return fnd::stringByReplacingOccurrencesOfString(fnd::percentEscape(bytes.value(), kValueReserved), "~", "%7E");
}

std::string queryUrl(const std::string& url, const fnd::Dictionary& parameters, fnd::TextEncoding encoding) {
    std::string query;
    for (const auto& [key, value] : parameters) {
        if (!query.empty()) query += '&';
        query += key + "=" + encodeRequestValue(value, encoding);
    }
    return url + query;
}

// UTF-8 has to be tried first: its strict byte patterns reject most GB18030 text, whereas GB18030
// would accept many UTF-8 bytes and yield wrong characters. Bytes that fit neither give "", which
// handleResultString reports as a failure.
std::string answerText(const net::HttpResponse& response) {
    const auto bytes = response.bodyBytes();
    if (auto text = fnd::decodeText(bytes, fnd::TextEncoding::Utf8)) return text.value();
    if (auto text = fnd::decodeText(bytes, fnd::TextEncoding::GB18030)) return text.value();
    return {};
}

// The text must be trimmed, because only its first character decides whether it is wrapped:
// "[1,2]" is parsed as {"data":[1,2]}. A bare number or string parses as JSON but is no
// dictionary, so it gives none.
std::optional<fnd::Dictionary> answerObject(std::string_view trimmed) {
    if (trimmed.empty()) return std::nullopt;
    const std::string text = trimmed.front() == '[' ? "{\"data\":" + std::string(trimmed) + "}" : std::string(trimmed);
    auto value = fnd::Json::parse(text);
    if (!value || !value.value().isDictionary()) return std::nullopt;
    return value.value().dictionaryValue();
}

bool mayCarryCredentials(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || !parsed->host()) return false;
    if (fnd::compare(parsed->scheme(), "https", fnd::CompareOptions::CaseInsensitive) == 0) return true;
    const std::string& host = *parsed->host();
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// Only scheme, host and path are put back together. The query must stay out because a GET request
// carries the token and user id there.
std::string urlForLog(const std::string& url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed) return "(no URL)";
    return parsed->scheme() + "://" + parsed->host().value_or("") + parsed->path();
}

fnd::Error unreadableAnswerError() { return fnd::makeError(kURLErrorDomain, 0, "the answer is no JSON object"); }

// --- NTVRequestResult ---

bool NTVRequestResult::isSuccess() const { return m_code.asInt() == std::optional<std::int64_t>(200); }

void NTVRequestResult::showErrorMessage() const {
    const std::string text = m_message.stringValue();
    if (text.empty()) return;
    ui::AlertView::create("温馨提示", text, {}, "确定")->show();
}

// --- NTVBaseDataRequest ---

rt::Ref<DataEnvironment> NTVBaseDataRequest::environment() {
    {
        // The lock covers only the look at the override and the copy of its reference. The block
        // ends before the shared environment is fetched, so that call does not run under this
        // mutex.
        std::lock_guard lock(environmentMutex());
        if (environmentOverride()) return environmentOverride();
    }
    return DataEnvironment::sharedDataEnvironment();
}

// Passing null removes the override, and environment() falls back to the shared one.
void NTVBaseDataRequest::setEnvironment(rt::Ref<DataEnvironment> environment) {
    std::lock_guard lock(environmentMutex());
    environmentOverride() = std::move(environment);
}

fnd::Value NTVBaseDataRequest::getDicFromString(std::string_view text) { return fnd::Json::read(text); }

NTVBaseDataRequest::~NTVBaseDataRequest() {
    if (m_cancelObserver) fnd::NotificationCenter::defaultCenter().removeObserver(m_cancelObserver);
}

// Runs after construction because shared_from_this() needs a shared_ptr that already owns the
// object. The options are stored before doRequestWithParams, since the subclass reads the special
// URL and the delegate from the members.
void NTVBaseDataRequest::start(RequestOptions options) {
    m_indicatorView = std::move(options.indicatorView);
    m_indicatorText = std::move(options.indicatorText);
    m_delegate = std::move(options.delegate);
    m_useSilentAlert = options.silentAlert;
    m_specialUrl = std::move(options.specialUrl);
    // Requests started with the same subject are all cancelled by one notification of that name;
    // an empty subject registers no observer.
    if (!options.cancelSubject.empty()) {
        m_cancelSubject = std::move(options.cancelSubject);
        // The observer holds the request weakly, otherwise the registration would keep a finished
        // request alive and its destructor, which removes the observer, would not run.
        std::weak_ptr<NTVBaseDataRequest> weak = weak_from_this();
        m_cancelObserver = fnd::NotificationCenter::defaultCenter().addObserver(
            std::weak_ptr<void>(shared_from_this()), m_cancelSubject, nullptr, [weak](const fnd::Notification&) {
                if (auto self = weak.lock()) self->cancelRequest();
            });
    }
    m_requestStartTime = fnd::Date::now();
    doRequestWithParams(options.parameters);
}

void NTVBaseDataRequest::releaseSelf() {
    // Held for the rest of the call: the caller may still be inside one of our operations.
    auto keep = std::move(m_self);
}

std::string NTVBaseDataRequest::getRequestHost() const { return environment()->urlRequestHost(); }

void NTVBaseDataRequest::doRequestWithParams(const fnd::Dictionary& parameters) {
    m_requestParam = parameters;
    kWebRequestLog.info("should implement request logic here!");
}

// Only tells the delegate: no flag is set and no reference is released here. ASIBaseDataRequest
// falls back on it while it has no token.
void NTVBaseDataRequest::cancelRequest() {
    if (m_delegate) m_delegate->requestDidCancelLoad(*this);
}

// Both {"result":{"code":200,"msg":"ok"}} and {"code":200,"msg":"ok"} give code 200. A "result"
// that is no dictionary is ignored and the top level is read instead.
void NTVBaseDataRequest::processResult() {
    const fnd::Value* node = m_resultDic.find("result");
    const fnd::Dictionary& source = node && node->isDictionary() ? node->dictionaryValue() : m_resultDic;
    m_result.emplace(source["code"], source["msg"]);
    if (!m_result->isSuccess())
        kWebRequestLog.info("%s failed with code %@", requestClassName(), m_result->code().stringValue());
}

// The user id goes along only with a token; without one neither key is added, and
// generateRequestWithUrl then has no credentials of ours to check.
fnd::Dictionary NTVBaseDataRequest::getStaticParams() const {
    fnd::Dictionary params;
    auto env = environment();
    if (auto token = env->getToken()) {
        params.set("token", *token);
        params.set("userId", env->getUserId());
    }
    return params;
}

// The "data" parameter is JSON text that itself wraps its fields in a "data" object: with data =
// {"data":{"id":7}} the key "id" gives 7. Once that parameter exists, the other parameters are not
// searched.
fnd::Value NTVBaseDataRequest::getParamForKey(std::string_view key) const {
    if (const auto* data = m_requestParam.find("data")) {
        const fnd::Value object = fnd::Json::read(data->stringValue());
        return object["data"][key];
    }
    return m_requestParam[key];
}

// True means that the answer was read, not that the service accepted the call. An answer with code
// 500 still ends in requestDidFinishLoad, so delegates have to ask isSuccess() themselves.
bool NTVBaseDataRequest::handleResultString(std::string_view text) {
    m_resultString = fnd::trimWhitespaceAndNewlines(text);
    if (m_resultString.empty()) {
        kWebRequestLog.info("%s: empty answer", requestClassName());
        notifyFailure(unreadableAnswerError());
        return false;
    }
    auto object = answerObject(m_resultString);
    if (!object) {
        notifyFailure(unreadableAnswerError());
        kWebRequestLog.info("%s: the answer does not read", requestClassName());
        return false;
    }
    m_resultDic = std::move(*object);
    // Must come before the delegate call, so that result() and whatever a subclass applies are in
    // place when the delegate looks.
    processResult();
    if (m_delegate) m_delegate->requestDidFinishLoad(*this);
    return true;
}

void NTVBaseDataRequest::notifyFailure(const fnd::Error& error) {
    if (m_delegate) m_delegate->requestDidFailLoadWithError(*this, error);
}

// --- ASIBaseDataRequest ---

ASIBaseDataRequest::~ASIBaseDataRequest() {
    if (m_token && !m_ended) webQueue()->cancel(m_token);
}

fnd::Result<net::HttpRequest> ASIBaseDataRequest::generateRequestWithUrl(const std::string& url,
                                                                       const fnd::Dictionary& parameters) {
    fnd::Dictionary merged = parameters;
    // The stored values are set last and so replace a "token" or "userId" passed by the caller.
    for (const auto& [key, value] : getStaticParams()) merged.set(key, value);
    // Looks at the merged set, so credentials passed in by the caller are held to the same rule.
    // It returns before any request is filled.
    if ((merged.contains("token") || merged.contains("userId")) && !mayCarryCredentials(url))
        return fnd::makeError("msg.web", 1, "login credentials go only to HTTPS or loopback hosts");

    net::HttpRequest request;
    // The picture method (2) takes this branch as well. What becomes a file part is decided by
    // each value, not by the method.
    if (getRequestMethod() != kRequestMethodGet) {
        request.setUrl(url);
        request.setMethod("POST");
        for (const auto& [key, value] : merged) {
            auto image = std::dynamic_pointer_cast<RequestImage>(value.objectValue());
            if (image && image->image()) {
                auto jpeg = image->image()->jpegRepresentation(kRequestImageJpegQuality);
                if (!jpeg) return jpeg.error();
                request.addData(key, std::move(jpeg.value()), "image.jpg", "image/jpeg");
            } else if (key == "sound" && value.isData()) {
                request.addData("sound", value.bytes(), "sound");
            } else {
                request.addField(key, formText(value));
            }
        }
    } else {
        request.setUrl(queryUrl(url, merged, fnd::TextEncoding::Utf8));
        request.setMethod("GET");
    }
    request.setTimeout(kWebRequestTimeout);
    return request;
}

void ASIBaseDataRequest::doRequestWithParams(const fnd::Dictionary& parameters) {
    setRequestParam(parameters);
    // Has to precede everything below: the callbacks hold only weak references, so without it a
    // request whose caller drops the returned reference would vanish before its answer.
    holdSelf();
    auto built = generateRequestWithUrl(getRequestUrl(), parameters);
    std::weak_ptr<ASIBaseDataRequest> weak = std::static_pointer_cast<ASIBaseDataRequest>(shared_from_this());
    if (!built) {
        // Posted rather than called directly, so the delegate does not hear of the failure while
        // the factory call is still running and its caller has no reference yet.
        fnd::MainLoop::main().post([weak, error = built.error()] {
            if (auto self = weak.lock()) self->requestFailed(error);
        });
        return;
    }
    m_request = built.value();
    net::HttpHandlers handlers;
    handlers.started = [weak] {
        if (auto self = weak.lock()) self->requestStarted();
    };
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto self = weak.lock()) self->requestFinished(response);
    };
    handlers.failed = [weak](const fnd::Error& error) {
        if (auto self = weak.lock()) self->requestFailed(error);
    };
    m_token = webQueue()->send(*m_request, std::move(handlers));
}

// After the end this does nothing, so a cancel notification that arrives late, or a cancel from
// within a delegate's finish or failure call, has no effect.
void ASIBaseDataRequest::cancelRequest() {
    if (m_ended) return;
    if (!m_token) {
        NTVBaseDataRequest::cancelRequest();
        return;
    }
    // The queue never reports a cancelled exchange, so the failure path runs here, once.
    webQueue()->cancel(m_token);
    requestFailed(net::makeHttpError(net::HttpErrorKind::Cancelled, "cancelled"));
}

void ASIBaseDataRequest::requestStarted() {
    showIndicator(true);
    if (delegate()) delegate()->requestDidStartLoad(*this);
}

void ASIBaseDataRequest::requestFinished(const net::HttpResponse& response) {
    if (m_ended) return;
    // Set before the delegate is called, so a cancelRequest() made from there returns at once
    // instead of reporting a second end.
    m_ended = true;
    showIndicator(false);
    handleResultString(answerText(response));
    // Stays last, because the steps above still use members and this may drop the reference that
    // keeps the request alive.
    releaseSelf();
}

void ASIBaseDataRequest::requestFailed(const fnd::Error& error) {
    if (m_ended) return;
    m_ended = true;
    showIndicator(false);
    // m_request is empty when building failed, so the URL then comes from getRequestUrl().
    kWebRequestLog.info("%s failed: %@ %@", requestClassName(),
                        urlForLog(m_request ? m_request->url() : getRequestUrl()), error.message);
    notifyFailure(error);
    if (error.domain == net::kHttpErrorDomain && net::httpErrorKind(error) != net::HttpErrorKind::Cancelled)
        kWebRequestLog.debug("%s: code %d", requestClassName(), error.code);
    releaseSelf();
}

}  // namespace zm::msg
