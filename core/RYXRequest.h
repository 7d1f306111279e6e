#pragma once
// One call to the open API platform, and the base of every gateway request (KGWRequest). The caller
// makes it for an API method, adds parameters, sets a delegate with selectors (or blocks) and sends it;
// the request adds the defaults, the session, a server-corrected timestamp and the signature, sends a
// form POST (or a GET) on the shared queue "RYXRequest" (4 exchanges at a time, 10 s time-out), decodes
// the JSON answer on the main loop and delivers the outcome there.
//
// From sending until delivery (or cancel) the request holds itself and its delegate, so a caller may let
// go of it. The exchange never holds the request: its completion carries a weak reference and the send's
// generation, and is dropped when the request is gone, cancelled or sent again.
//
// Delivery performs a selector on the delegate only while someone other than this request keeps the
// delegate alive, or when the delegate is itself a request. Blocks, when set, replace the selectors.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"
#include "platform/security/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fnd {
struct Error;
}
namespace net {
class HttpQueue;
class HttpRequest;
struct HttpResponse;
}
namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMErrorResponse;

class RYXRequest : public rt::Object {
public:
    using Block = std::function<void(RYXRequest& request)>;

    static constexpr const char* kQueueName = "RYXRequest";
    static constexpr int kMaxConcurrentExchanges = 4;
    static constexpr double kDefaultTimeout = 10.0;
    static constexpr const char* kStartSelector = "zmRequestStart:";
    static constexpr const char* kFinishSelector = "zmRequestSuccess:";
    static constexpr const char* kFailSelector = "zmRequestFailed:";
    // The code of an expired session: a failure with it asks the session class, looked up by name, for
    // its silent re-login ("reactivateSessionWithoutCheck" on the object its factory answers).
    static constexpr const char* kInvalidSessionCode = "27";
    static constexpr const char* kSessionClassName = "ZMSession";
    // The class asked; kSessionClassName unless a test names a stand-in of its own.
    static void setSessionClassName(std::string name);

    // The defaults: POST, session needed, asynchronous, "app_key", "format" "json", "v" "2.0",
    // "sign_method" "md5", the three default selectors. Make requests through factories (requestWithMethod
    // or a subclass's create) so that they can hold themselves while in flight.
    RYXRequest();
    ~RYXRequest() override;

    static rt::Ref<RYXRequest> requestWithMethod(const std::string& method);
    // Adds "method" and sets apiMethod.
    virtual void initWithMethod(const std::string& method);

    // The shared queue of every request.
    static std::shared_ptr<net::HttpQueue> queue();

    // --- parameters ---
    // Texts and binary data as they are, null as "", anything else as its text (numbers in decimal,
    // booleans "1"/"0", containers as JSON).
    virtual void addParamForKey(const fnd::Value& value, const std::string& key);
    virtual void removeParam(const std::string& key);
    const fnd::Dictionary& params() const { return m_params; }
    // Names of properties that become parameters on every send; none in the base.
    virtual std::vector<std::string> requestParamNames() const;
    // Each property named by requestParamNames as a parameter (removed when it has no value).
    void processRequestParams();

    // --- sending ---
    // Cancels a send in flight first; then holds itself and the delegate and sends. A launch's asynchronous
    // requests are built (signed, stamped) and sent once its first frame is out (fnd::afterFirstLoads).
    virtual void sendRequest();
    // Stops the exchange whether it runs or waits in the queue; nothing is delivered for it. The request
    // gives up its holds on itself and on its delegate.
    void cancel();
    bool isRequesting() const { return m_isRequesting; }
    // Requests of the process between their send and their delivery or cancel (each holds itself meanwhile).
    static std::size_t requestsInFlight();
    // The program quits: every request sent from the main thread and still in flight is cancelled (it
    // delivers nothing and lets itself go). Main thread.
    static void cancelAllInFlight();
    // From any thread: a synchronous send under way, or one about to start, stops at once and delivers
    // nothing; the request then lets itself go as a cancel does.
    void cancelSynchronousSend();

    // --- hooks of subclasses ---
    // The final parameter table of a send: session, timestamp and signature added.
    virtual fnd::Dictionary& dataForRequest();
    virtual std::string urlForRequest() const;
    // The URL with the query of dataForRequest.
    std::string urlForGetRequest();
    // Called with the exchange before it starts.
    virtual void customizeRequest(net::HttpRequest& request);
    // The exchange's start: the start selector, when the delegate answers it.
    void requestStarted();
    virtual void requestFinished(const net::HttpResponse& response);
    virtual void requestFailed(const fnd::Error& error);
    virtual void responseSuccess();
    virtual void responseFailed();
    // Performs the selector on the delegate under the delivery rule, then leaves the flight.
    void responseSelector(const std::string& selector);
    void responseStart();
    void addTraceRecord();

    // A new request of the same registered class, with every parameter added through addParamForKey, the
    // properties of requestParamNames, the same delegate, userInfo, needsUserSession and selectors. Null
    // for an unregistered class.
    virtual rt::Ref<RYXRequest> copy() const;

    // --- delegate ---
    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    // A different delegate: the holds on the old one are released; the new one is not held.
    void setDelegate(const rt::Ref<rt::Object>& delegate);
    void retainDelegate();
    void releaseDelegate();
    int delegateRetainedCount() const { return static_cast<int>(m_delegateHolds.size()); }
    const std::string& requestDidStartSelector() const { return m_startSelector; }
    void setRequestDidStartSelector(std::string selector) { m_startSelector = std::move(selector); }
    const std::string& requestDidFinishSelector() const { return m_finishSelector; }
    void setRequestDidFinishSelector(std::string selector) { m_finishSelector = std::move(selector); }
    const std::string& requestDidFailedSelector() const { return m_failSelector; }
    void setRequestDidFailedSelector(std::string selector) { m_failSelector = std::move(selector); }
    // Blocks get the request; capture the caller weakly (the request keeps its blocks).
    const Block& successBlock() const { return m_successBlock; }
    void setSuccessBlock(Block block) { m_successBlock = std::move(block); }
    const Block& failBlock() const { return m_failBlock; }
    void setFailBlock(Block block) { m_failBlock = std::move(block); }

    // --- fields ---
    const std::string& apiMethod() const { return m_apiMethod; }
    bool usePOST() const { return m_usePOST; }
    void setUsePOST(bool usePOST) { m_usePOST = usePOST; }
    bool needsUserSession() const { return m_needsUserSession; }
    void setNeedsUserSession(bool needs) { m_needsUserSession = needs; }
    bool useSynchronousRequest() const { return m_useSynchronousRequest; }
    void setUseSynchronousRequest(bool synchronous) { m_useSynchronousRequest = synchronous; }
    const fnd::Value& userInfo() const { return m_userInfo; }
    void setUserInfo(fnd::Value userInfo) { m_userInfo = std::move(userInfo); }
    // Seconds the exchange may take: none, the queue's (kDefaultTimeout); 0, no limit of its own (the caller's
    // timer ends the wait by cancelling).
    const std::optional<double>& timeout() const { return m_timeout; }
    void setTimeout(std::optional<double> seconds) { m_timeout = seconds; }
    // The exchange of the current send, as it went out; none before a send and after a cancel.
    const net::HttpRequest* httpRequest() const { return m_httpRequest.get(); }
    const fnd::Value& responseJSON() const { return m_responseJSON; }
    void setResponseJSON(fnd::Value json) { m_responseJSON = std::move(json); }
    const std::optional<std::string>& responseString() const { return m_responseString; }
    const std::optional<sec::Bytes>& responseData() const { return m_responseData; }
    const rt::Ref<ZMErrorResponse>& responseError() const { return m_responseError; }
    void setResponseError(rt::Ref<ZMErrorResponse> error) { m_responseError = std::move(error); }
    // The request as sent, for tracing; cleared at delivery.
    const std::string& sentData() const { return m_sentData; }
    // Device time when the last send started.
    double requestStartTime() const { return m_requestStartTime; }

    // --- helpers ---
    // Upper-case hexadecimal MD5, and the 16 digest bytes.
    static std::string md5(sec::ByteView data);
    static sec::Bytes md5Data(sec::ByteView data);
    // "key=value" pairs joined by "&" in the table's order, both escaped except letters, digits and
    // "-._~"; a value that is not text is written as its JSON text.
    static std::string dictToQueryString(const fnd::Dictionary& dictionary);
    // Upper-case hexadecimal MD5 of all parameter names run together.
    std::string sign() const;

    static void describeClass(rt::ClassDescription<RYXRequest>& d);

protected:
    fnd::Dictionary& mutableParams() { return m_params; }
    void setApiMethod(std::string method) { m_apiMethod = std::move(method); }
    // Stores the error made from a dictionary ("code", "msg", "sub_msg", ...) and runs responseFailed.
    void failWith(const fnd::Value& errorDictionary);
    // The failure of an answer that is not the JSON expected: code "JSON", msg "JSONValue parse failed",
    // sub_msg the answer's reason phrase.
    void failWithUnreadableAnswer(const net::HttpResponse& response);
    void setResponseString(std::optional<std::string> text) { m_responseString = std::move(text); }
    // Leaves the in-flight state and releases the holds on the delegate and on itself.
    void endFlight();
    void clearSentData() { m_sentData.clear(); }
    template <class T>
    static rt::Ref<T> makeWithMethod(const std::string& method) {
        auto request = std::make_shared<T>();
        request->initWithMethod(method);
        return request;
    }

private:
    rt::Ref<RYXRequest> self();
    net::HttpRequest buildHttpRequest();
    void send();
    void sendAsynchronously(const net::HttpRequest& request, std::uint64_t generation);
    void sendSynchronously(const net::HttpRequest& request, std::uint64_t generation);
    void deliverBlock(const Block& block);
    void startSilentRelogin();

    std::string m_apiMethod;
    fnd::Dictionary m_params;
    std::unique_ptr<net::HttpRequest> m_httpRequest;
    bool m_isRequesting = false;
    rt::Weak<rt::Object> m_delegate;
    std::vector<rt::Ref<rt::Object>> m_delegateHolds;
    bool m_usePOST = true;
    bool m_needsUserSession = true;
    std::string m_startSelector = kStartSelector;
    std::string m_finishSelector = kFinishSelector;
    std::string m_failSelector = kFailSelector;
    fnd::Value m_userInfo;
    std::optional<double> m_timeout;
    fnd::Value m_responseJSON;
    std::optional<std::string> m_responseString;
    std::optional<sec::Bytes> m_responseData;
    rt::Ref<ZMErrorResponse> m_responseError;
    std::string m_sentData;
    double m_requestStartTime = 0;
    bool m_useSynchronousRequest = false;
    Block m_successBlock;
    Block m_failBlock;

    rt::Ref<RYXRequest> m_selfHold;
    // The synchronous exchange's token while it runs; set with the stop asked for before it starts.
    std::mutex m_synchronousMutex;
    std::uint64_t m_synchronousToken = 0;
    bool m_synchronousCancelled = false;
    std::uint64_t m_generation = 0;  // a completion of another generation is stale
    std::uint64_t m_httpToken = 0;   // the queue's token of the exchange in flight
    std::string m_sessionAtSend;     // the login the send was made with (one re-login per login)
};

}  // namespace zm
