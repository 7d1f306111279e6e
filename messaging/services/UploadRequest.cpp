/*
 * Builds one HTTP request, sends it and reports the outcome to a delegate. doRequestWithParams()
 * stores the parameters, generates the request and hands it to a named queue, while m_self keeps
 * the object alive. requestFinished() or requestFailed() ends that hold. A finished answer passes
 * through handleResultString(), which fills the result members, calls processResult() and then
 * notifies the delegate. PostImageDataRequest supplies just the address and the POST method.
 */
#include "messaging/services/UploadRequest.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"

namespace zm::msg {

namespace {

std::shared_ptr<net::HttpQueue> uploadQueue() {
    return net::HttpQueue::named(kWebRequestQueueName, 4, kWebRequestTimeout);
}

// Binary values are copied byte for byte; other values go as their text form.
std::string fieldText(const fnd::Value& value) {
    if (value.isData()) return std::string(value.bytes().begin(), value.bytes().end());
    return value.stringValue();
}

}  // namespace

QXASIHTTPBaseRequest::~QXASIHTTPBaseRequest() = default;

net::HttpRequest QXASIHTTPBaseRequest::generateRequestWithUrl(const std::string& url,
                                                             const fnd::Dictionary& parameters) const {
    const std::string target = m_strUrlParam.empty() ? url : url + m_strUrlParam;
    net::HttpRequest request;
    if (getRequestMethod() != kRequestMethodGet) {
        request.setUrl(target);
        request.setMethod("POST");
        const bool typed = parameters.contains("type");
        for (const auto& [key, value] : parameters) {
            // "file_data" is a file part only when a "type" parameter is present too; without
            // "type" the same bytes go out as an ordinary field through fieldText().
            if (key == "file_data" && typed) {
                // Only bytes go, as the file part; a file field of another kind is left out.
                if (value.isData()) request.addData("file_data", value.bytes(), "dataFile");
                continue;
            }
            request.addField(key, fieldText(value));
        }
    } else {
        request.setUrl(queryUrl(target, parameters, fnd::TextEncoding::GB18030));
        request.setMethod("GET");
    }
    request.setTimeout(kWebRequestTimeout);
    return request;
}

void QXASIHTTPBaseRequest::doRequestWithParams(fnd::Dictionary parameters) {
    m_requestParam = std::move(parameters);
    m_request = generateRequestWithUrl(getRequestUrl(), m_requestParam);
    // The handlers are weak, so this self-reference is what lets the caller drop the request
    // before the answer. It needs an object already owned by a shared_ptr, as
    // requestWithDelegate() provides; otherwise shared_from_this() throws.
    m_self = shared_from_this();
    std::weak_ptr<QXASIHTTPBaseRequest> weak = m_self;
    const bool private_ = m_requestParam.contains("token") || m_requestParam.contains("uid") ||
                          m_requestParam.contains("file_data");
    if (private_ && !mayCarryCredentials(m_request->url())) {
        // The failure is posted, not reported directly, so the delegate is not called before
        // doRequestWithParams() has returned. requestFailed() then releases m_self as after a sent
        // request.
        fnd::MainLoop::main().post([weak] {
            if (auto self = weak.lock())
                self->requestFailed(fnd::makeError("msg.web", 1, "login credentials go only to HTTPS or loopback hosts"));
        });
        return;
    }
    net::HttpHandlers handlers;
    handlers.started = [weak] {
        if (auto self = weak.lock(); self && self->m_delegate) self->m_delegate->requestDidStartLoad(*self);
    };
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto self = weak.lock()) self->requestFinished(response);
    };
    handlers.failed = [weak](const fnd::Error& error) {
        if (auto self = weak.lock()) self->requestFailed(error);
    };
    (void)uploadQueue()->send(*m_request, std::move(handlers));
}

// The return value says whether the answer was readable, not whether it succeeded: an object with
// code 500 still reaches requestDidFinishLoad(), so delegates have to ask isSuccess(). The text
// and dictionary are set before processResult() and the delegate run, so both can read them. An
// unreadable answer leaves m_resultDic as it was.
bool QXASIHTTPBaseRequest::handleResultString(std::string_view text) {
    m_resultString = fnd::trimWhitespaceAndNewlines(text);
    auto object = answerObject(m_resultString);
    if (!object) {
        if (m_delegate) m_delegate->requestDidFailLoadWithError(*this, unreadableAnswerError());
        return false;
    }
    m_resultDic = std::move(*object);
    processResult();
    if (m_delegate) m_delegate->requestDidFinishLoad(*this);
    return true;
}

bool QXASIHTTPBaseRequest::isSuccess() const {
    // A code that yields no integer is an empty optional, which never equals 200.
    return m_resultDic["code"].asInt() == std::optional<std::int64_t>(200);
}

void QXASIHTTPBaseRequest::requestFinished(const net::HttpResponse& response) {
    // Moving the self-reference into a local ends the cycle yet keeps the object alive to the end
    // of the call, even if the delegate drops the last outside reference.
    auto keep = std::move(m_self);
    handleResultString(answerText(response));
}

void QXASIHTTPBaseRequest::requestFailed(const fnd::Error& error) {
    auto keep = std::move(m_self);
    if (m_delegate) m_delegate->requestDidFailLoadWithError(*this, error);
}

std::string PostImageDataRequest::getRequestUrl() const {
    // A stored but empty address counts as none and falls through to the setting.
    if (auto stored = fnd::UserDefaults::standardUserDefaults().stringForKey(kUserDefaultKeyMessengerUploadServerAddress);
        stored && !stored->empty())
        return *stored;
    return fnd::Settings::shared().stringValue("messaging.uploadUrl");
}

}  // namespace zm::msg
