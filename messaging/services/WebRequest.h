#pragma once
// The messaging kit's web request base. A request is made and sent in one step by the factory family,
// holds itself until its last callback, adds the stored login token and user id to its parameters,
// sends a GET URL or a POST form on the kit's HTTP queue (120 s, gzip answers), reads the answer text as
// JSON into `resultDic`, reads the result code, lets the subclass apply the answer (`processResult`) and
// tells its delegate. Start, finish and failure run on the main loop; a cancel ends a request through the
// failure path exactly once.

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpQueue.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm::msg {

class DataEnvironment;

inline constexpr const char* kWebRequestQueueName = "messaging.web";
inline constexpr double kWebRequestTimeout = 120.0;
// Errors of unreadable answers: this domain, code 0.
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
inline constexpr double kRequestImageJpegQuality = 0.82;

// getRequestMethod: 0 is GET, anything else POST.
inline constexpr int kRequestMethodGet = 0;
inline constexpr int kRequestMethodPost = 1;
inline constexpr int kRequestMethodPostPicture = 2;

// A picture among the parameters: a POST sends it as the JPEG file part "image.jpg".
class RequestImage : public rt::Object {
public:
    explicit RequestImage(gfx::ImageRef image) : m_image(std::move(image)) {}
    const gfx::ImageRef& image() const { return m_image; }

private:
    gfx::ImageRef m_image;
};

class NTVRequestResult {
public:
    NTVRequestResult(fnd::Value code, fnd::Value message) : m_code(std::move(code)), m_message(std::move(message)) {}
    const fnd::Value& code() const { return m_code; }
    const fnd::Value& message() const { return m_message; }
    // The code is present and its integer value is 200.
    bool isSuccess() const;
    // An alert "温馨提示" with the message and the button "确定", when there is a message.
    void showErrorMessage() const;
    void showErrorHint() const {}

private:
    fnd::Value m_code;
    fnd::Value m_message;
};

class NTVBaseDataRequest;

// Every operation is optional.
class DataRequestDelegate {
public:
    virtual ~DataRequestDelegate() = default;
    virtual void requestDidStartLoad(NTVBaseDataRequest&) {}
    virtual void requestDidFinishLoad(NTVBaseDataRequest&) {}
    virtual void requestDidCancelLoad(NTVBaseDataRequest&) {}
    virtual void requestDidFailLoadWithError(NTVBaseDataRequest&, const fnd::Error&) {}
};

// What the factory family passes to a new request.
struct RequestOptions {
    rt::Ref<DataRequestDelegate> delegate;
    std::string specialUrl;
    fnd::Dictionary parameters;
    rt::Ref<rt::Object> indicatorView;
    std::optional<std::string> indicatorText;
    std::string cancelSubject;
    bool silentAlert = false;
};

class NTVBaseDataRequest : public std::enable_shared_from_this<NTVBaseDataRequest> {
public:
    virtual ~NTVBaseDataRequest();
    NTVBaseDataRequest(const NTVBaseDataRequest&) = delete;
    NTVBaseDataRequest& operator=(const NTVBaseDataRequest&) = delete;

    // --- the factory family: a request of class R, already sent; it holds itself until it ends ---
    template <class R>
    static rt::Ref<R> send(RequestOptions options) {
        auto request = std::make_shared<R>();
        request->start(std::move(options));
        return request;
    }
    template <class R>
    static rt::Ref<R> silentRequestWithDelegate(rt::Ref<DataRequestDelegate> delegate,
                                               fnd::Dictionary parameters = {}) {
        return send<R>({std::move(delegate), {}, std::move(parameters), nullptr, std::nullopt, {}, true});
    }
    template <class R>
    static rt::Ref<R> requestWithDelegate(rt::Ref<DataRequestDelegate> delegate, fnd::Dictionary parameters = {},
                                         std::string cancelSubject = {}) {
        return send<R>({std::move(delegate), {}, std::move(parameters), nullptr, std::nullopt,
                        std::move(cancelSubject), false});
    }
    template <class R>
    static rt::Ref<R> requestWithDelegateWithCancelSubject(rt::Ref<DataRequestDelegate> delegate,
                                                          std::string cancelSubject) {
        return requestWithDelegate<R>(std::move(delegate), {}, std::move(cancelSubject));
    }
    template <class R>
    static rt::Ref<R> requestWithDelegateWithIndicatorView(rt::Ref<DataRequestDelegate> delegate,
                                                          fnd::Dictionary parameters,
                                                          rt::Ref<rt::Object> indicatorView,
                                                          std::string cancelSubject = {}) {
        return send<R>({std::move(delegate), {}, std::move(parameters), std::move(indicatorView), std::nullopt,
                        std::move(cancelSubject), false});
    }
    template <class R>
    static rt::Ref<R> requestWithDelegateWithSpecialUrl(rt::Ref<DataRequestDelegate> delegate, std::string url,
                                                       fnd::Dictionary parameters) {
        return send<R>({std::move(delegate), std::move(url), std::move(parameters), nullptr, std::nullopt, {}, false});
    }

    // The UTF-8 JSON text as a value (null when it does not read).
    static fnd::Value getDicFromString(std::string_view text);
    // The environment the requests read their token, user id and host from, and write answers through;
    // the shared one unless set.
    static rt::Ref<DataEnvironment> environment();
    static void setEnvironment(rt::Ref<DataEnvironment> environment);

    // --- fields ---
    const rt::Ref<DataRequestDelegate>& delegate() const { return m_delegate; }
    void setDelegate(rt::Ref<DataRequestDelegate> delegate) { m_delegate = std::move(delegate); }
    const fnd::Dictionary& requestParam() const { return m_requestParam; }
    fnd::Dictionary& resultDic() { return m_resultDic; }
    const fnd::Dictionary& resultDic() const { return m_resultDic; }
    const std::string& resultString() const { return m_resultString; }
    bool isLoading() const { return m_isLoading; }
    const rt::Ref<rt::Object>& indicatorView() const { return m_indicatorView; }
    const std::optional<std::string>& indicatorText() const { return m_indicatorText; }
    const std::optional<NTVRequestResult>& result() const { return m_result; }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool useSilentAlert() const { return m_useSilentAlert; }
    fnd::Date requestStartTime() const { return m_requestStartTime; }

    // --- operations subclasses override ---
    virtual int getRequestMethod() const { return kRequestMethodGet; }
    // The special URL given at creation, else "".
    virtual std::string getRequestUrl() const { return m_specialUrl; }
    // The environment's run-time web-API host.
    virtual std::string getRequestHost() const;
    // Reads the code and message ("result" object, else the answer itself); subclasses call it first.
    virtual void processResult();
    // Sends the call; the base has no transport.
    virtual void doRequestWithParams(const fnd::Dictionary& parameters);
    // Cancels the transfer; with none, the delegate hears requestDidCancelLoad.
    virtual void cancelRequest();
    // The class name, for log lines.
    virtual const char* requestClassName() const = 0;

    bool isSuccess() const { return m_result && m_result->isSuccess(); }
    // "token" and "userId" of the environment; empty without a stored token.
    fnd::Dictionary getStaticParams() const;
    fnd::TextEncoding getResponseEncoding() const { return fnd::TextEncoding::Utf8; }
    // Looked up in the JSON object "data" of the parameters when they hold one, else in the parameters.
    fnd::Value getParamForKey(std::string_view key) const;
    void showIndicator(bool show) { m_isLoading = show; }
    // Decodes and dispatches the answer text; true when a JSON object was read.
    bool handleResultString(std::string_view text);

protected:
    NTVBaseDataRequest() = default;
    // Makes the request hold itself until releaseSelf().
    void holdSelf() { m_self = shared_from_this(); }
    void releaseSelf();
    void notifyFailure(const fnd::Error& error);
    void setRequestParam(fnd::Dictionary parameters) { m_requestParam = std::move(parameters); }

private:
    void start(RequestOptions options);

    rt::Ref<NTVBaseDataRequest> m_self;
    rt::Ref<DataRequestDelegate> m_delegate;
    fnd::Dictionary m_requestParam;
    fnd::Dictionary m_resultDic;
    std::string m_resultString;
    std::string m_cancelSubject;
    fnd::ObserverHandle m_cancelObserver;
    bool m_isLoading = false;
    rt::Ref<rt::Object> m_indicatorView;
    std::optional<std::string> m_indicatorText;
    std::optional<NTVRequestResult> m_result;
    bool m_useSilentAlert = false;
    fnd::Date m_requestStartTime;
    std::string m_specialUrl;
    std::string m_tag;
};

// The HTTP transport under the request base.
class ASIBaseDataRequest : public NTVBaseDataRequest {
public:
    ~ASIBaseDataRequest() override;
    void doRequestWithParams(const fnd::Dictionary& parameters) override;
    void cancelRequest() override;
    // The HTTP request for `url` and the parameters with the common ones added (see the .cpp).
    fnd::Result<net::HttpRequest> generateRequestWithUrl(const std::string& url, const fnd::Dictionary& parameters);
    // The exchange sent last (for tests and logs).
    const std::optional<net::HttpRequest>& request() const { return m_request; }

protected:
    void requestStarted();
    void requestFinished(const net::HttpResponse& response);
    void requestFailed(const fnd::Error& error);

private:
    std::optional<net::HttpRequest> m_request;
    net::HttpToken m_token = 0;
    bool m_ended = false;
};

// Shared by the request bases: the parameter value as URL text, percent-encoded in `encoding` with every
// reserved character escaped; a number as its decimal text, a list as its elements joined by ","; "" for
// what cannot be encoded.
std::string encodeRequestValue(const fnd::Value& value, fnd::TextEncoding encoding);
// The GET URL: the URL followed by "key=value" pairs in the parameters' order, joined by "&".
std::string queryUrl(const std::string& url, const fnd::Dictionary& parameters, fnd::TextEncoding encoding);
// Answer bytes as text: UTF-8, else GB18030.
std::string answerText(const net::HttpResponse& response);
// A trimmed answer as a JSON object: a top-level array becomes {"data": array}; none when it is no object.
std::optional<fnd::Dictionary> answerObject(std::string_view trimmed);
// Whether credentials may go to `url`: HTTPS, or a loopback host.
bool mayCarryCredentials(const std::string& url);
// The URL without its query, for log lines.
std::string urlForLog(const std::string& url);
fnd::Error unreadableAnswerError();

}  // namespace zm::msg
