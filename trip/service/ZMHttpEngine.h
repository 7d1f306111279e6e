#pragma once
// The flight service transport: one request per call over a shared HTTP queue, with a 20 s time-out until
// the answer's head and 60 s for its body (main-loop timers), the service's envelope statuses sorted out
// and every failure handed to the screen as a ready-made text; and the engine, the registry of the running
// requests that screens cancel when they are left.
//
// Main thread only. A request holds its data delegate (the call's request object) and only a weak link to
// its connection delegate (the screen).

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpQueue.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zm {

// The call's request object: it gets the parsed answer (null when the answer was not a JSON object).
class ZMHttpEngineDataDelegate {
  public:
    virtual ~ZMHttpEngineDataDelegate() = default;
    virtual void httpEngineDidReceiveDataSuccessWithResponse(const fnd::Value& response) = 0;
};

// The screen. Every operation answers whether this delegate implements it; the defaults do not.
class ZMHttpEngineConnDelegate {
  public:
    virtual ~ZMHttpEngineConnDelegate() = default;
    virtual bool requestStart() { return false; }
    virtual bool requestEnd() { return false; }
    virtual bool requestError(const std::string& /*text*/) { return false; }
    // "errorTitle", "errorMsg" and, for a service error code, "errorCode".
    virtual bool requestErrorDic(const fnd::Dictionary& /*error*/) { return false; }
};

namespace trip {
inline constexpr double kConnectTimeout = 20.0;  // until the answer's head
inline constexpr double kBodyTimeout = 60.0;     // from the head to the end of the body
inline constexpr double kIdleTimeout = 20.0;     // no byte moving: a connection failure
inline constexpr const char* kGenericErrorText = "亲，系统出了点问题，等一会儿再试哦。";
// What a refused status (4xx, 5xx) shows: the service's words never reach the screen.
inline constexpr const char* kServiceErrorTitle = "服务错误";
inline constexpr const char* kServiceErrorMessage = "亲！服务暂时不可用，请稍候再试。";
}  // namespace trip

class ZMBaseHttpRequest : public rt::Object {
  public:
    static rt::Ref<ZMBaseHttpRequest> create(std::string method, std::string path,
                                         std::optional<fnd::Dictionary> parameters,
                                         std::optional<std::string> domain = std::nullopt);
    ~ZMBaseHttpRequest() override;

    rt::Ref<ZMHttpEngineDataDelegate> dataDelegate() const { return m_dataDelegate; }
    void setDataDelegate(rt::Ref<ZMHttpEngineDataDelegate> delegate) { m_dataDelegate = std::move(delegate); }
    rt::Weak<ZMHttpEngineConnDelegate> connDelegate() const { return m_connDelegate; }
    void setConnDelegate(rt::Weak<ZMHttpEngineConnDelegate> delegate) { m_connDelegate = std::move(delegate); }

    bool finished() const;
    const std::string& httpMethod() const { return m_httpMethod; }
    void setHttpMethod(std::string method) { m_httpMethod = std::move(method); }
    const std::optional<fnd::Dictionary>& requestParameters() const { return m_requestParameters; }
    void setRequestParameters(std::optional<fnd::Dictionary> parameters) { m_requestParameters = std::move(parameters); }
    const std::string& requestPath() const { return m_requestPath; }
    void setRequestPath(std::string path) { m_requestPath = std::move(path); }
    const std::string& requestDomain() const { return m_requestDomain; }
    void setRequestDomain(std::string domain) { m_requestDomain = std::move(domain); }
    // The key of the call (path and parameters); several running requests may share one.
    const std::string& keyIdentifier() const { return m_keyIdentifier; }
    void setKeyIdentifier(std::string key) { m_keyIdentifier = std::move(key); }
    // The registry's own id of this request, unique in the process.
    std::uint64_t registryId() const { return m_registryId; }
    fnd::Value successResponseDictionary() const;
    // The status code of the answer's head; 0 until it has arrived.
    int responseStatusCode() const { return m_responseStatusCode; }
    // Waits until the request has a success answer (answered) or has finished without one (null). On the
    // main thread, whose loop drives the request, it answers at once what there is.
    fnd::Value waitForResponse() const;

    // Builds and starts the connection; nothing in the base class.
    virtual void sendRequestWithMethod(const std::string& method, const std::string& domain, const std::string& path,
                                       std::optional<fnd::Dictionary> parameters);
    // No delegate hears anything afterwards.
    void cancel();
    void handleTimeOutError();

  protected:
    ZMBaseHttpRequest() = default;
    void initialise(std::string method, std::string path, std::optional<fnd::Dictionary> parameters,
                    std::optional<std::string> domain);
    // Sends on the flight queue; reports "建立链接失败" when the request has no URL that can be sent.
    void startConnection(const std::optional<net::HttpRequest>& request);

  private:
    friend class ZMHttpEngine;
    void didReceiveResponse(int status);
    void didFinishLoading(const net::HttpResponse& response);
    void didFailWithError();
    void dispatchAnswer(const fnd::Value& answer);
    void startTimer(double seconds);
    void stopTimer();
    void stopConnection();
    void markFinished(bool keepAnswer);
    // Out of the registry; an ended request also clears the thread's current request, a cancelled one not.
    void leaveRegistry(bool ended = true);

    rt::Ref<ZMHttpEngineDataDelegate> m_dataDelegate;
    rt::Weak<ZMHttpEngineConnDelegate> m_connDelegate;
    net::HttpToken m_connection = 0;
    std::shared_ptr<fnd::Timer> m_timer;
    std::string m_httpMethod;
    std::optional<fnd::Dictionary> m_requestParameters;
    std::string m_requestPath;
    std::string m_requestDomain;
    std::string m_keyIdentifier;
    std::uint64_t m_registryId = 0;
    int m_responseStatusCode = 0;

    mutable std::mutex m_stateMutex;  // finished and the answer are read by waiting threads
    mutable std::condition_variable m_stateChanged;
    bool m_finished = false;
    fnd::Value m_successResponse;
};

// The flight service's flavour: its domain is the "trip.apiHost" setting (scheme and host) plus "/api"; the
// nine defaults and the digest go into the query (GET) or the form body (POST).
class ZMTripHttpRequest : public ZMBaseHttpRequest {
  public:
    static rt::Ref<ZMTripHttpRequest> create(std::string method, std::string path,
                                         std::optional<fnd::Dictionary> parameters);
    static std::string flightDomain();
    // Adds the defaults (an "api_version" the call set stays) and, last, the digest over all of them.
    static void addDefaultParameters(fnd::Dictionary& parameters, int domainType = 0);
    // The HTTP request the call goes out as; none when no URL can be made of it.
    static std::optional<net::HttpRequest> buildHttpRequest(const std::string& method, const std::string& domain,
                                                            const std::string& path, fnd::Dictionary& parameters);

    void sendRequestWithMethod(const std::string& method, const std::string& domain, const std::string& path,
                               std::optional<fnd::Dictionary> parameters) override;

  protected:
    ZMTripHttpRequest() = default;
};

class ZMHttpEngine {
  public:
    static ZMHttpEngine& sharedInstance();

    // Registers the request (under its own id, its key kept for lookup), names it the thread's current request
    // and sends it. NO for no request.
    bool startAsynchronousRequest(const rt::Ref<ZMBaseHttpRequest>& request);
    void cancelAllRequests();
    bool cancelRequest(const rt::Ref<ZMBaseHttpRequest>& request);
    // Cancels every running request of that key.
    bool cancelRequestWithIdentifier(const std::string& key);
    // The most recently started request of this thread, while none has ended on it since.
    bool cancelCurrentThreadRequest();
    fnd::Value getResponseDataForRequest(const rt::Ref<ZMBaseHttpRequest>& request) const;

    std::size_t runningCount() const { return m_requests.size(); }
    rt::Ref<ZMBaseHttpRequest> currentThreadRequest() const;

    // The queue every flight request goes out on.
    static std::shared_ptr<net::HttpQueue> queue();

  private:
    friend class ZMBaseHttpRequest;
    ZMHttpEngine() = default;
    void requestEnded(const ZMBaseHttpRequest& request, bool clearThreadEntry);

    std::map<std::uint64_t, rt::Ref<ZMBaseHttpRequest>> m_requests;
    std::uint64_t m_nextId = 1;
};

}  // namespace zm
