#pragma once
// The messaging transport's facade: the one object through which the client logic talks to the
// messaging server. It numbers outgoing messages, compresses and encrypts their bodies, keeps a pending
// record per call until its answer, the loss of the link or its time-out resolves it, queues calls made
// while logged out, and delivers outcomes and notifies on the main loop. It runs the worker threads
// (dispatcher, notify, answer, time-out; IosNetWorkers.cpp) and the login thread (IosNetLogin.cpp).
//
// One instance serves the process (sharedInstance); tests make their own with an IosNetEnvironment
// whose network core, clock, sleeps and allocation fetcher they control. stop() ends and joins every
// thread the instance started; the destructor stops.

#include "messaging/core/INetImpl.h"
#include "messaging/core/Locks.h"
#include "messaging/core/SProtoMsg.h"
#include "messaging/core/SafeQueue.h"
#include "messaging/core/WaitObject.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Thread.h"
#include "platform/foundation/Value.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fnd {
class MainLoop;
class NotificationCenter;
}  // namespace fnd

namespace zm::msg {

// Receiver of a call's outcome, called on the main loop. Failures carry the empty domain and the
// transport's code: -1 offline queue full or answer not decompressible, -2 link lost or answer
// overdue, -3 not handed to a connection in time, -4 waited logged out too long.
class AsyncCallbackBase {
public:
    virtual ~AsyncCallbackBase() = default;
    virtual void ResponseSuccess(std::uint32_t cmdid, const std::string& request, const std::string& answer) = 0;
    virtual void ResponseFail(std::uint32_t cmdid, const std::string& request, const fnd::Error& error) = 0;
};

// Receiver of every server notify (decrypted and decompressed), called on the main loop.
class ClientAsyncNotifyServiceBase {
public:
    virtual ~ClientAsyncNotifyServiceBase() = default;
    virtual void Notify(std::uint32_t cmdid, const std::string& body) = 0;
};

// One pending or queued call.
struct SRpcActionResponse {
    std::int32_t kind = 0;
    std::uint32_t seqid = 0;
    std::uint32_t cmdid = 0;
    std::string request;  // as the caller gave it
    fnd::TimeInterval time = 0;  // creation, then the send time
    std::uint32_t timeout = 0;  // seconds
    std::shared_ptr<AsyncCallbackBase> callback;
    std::shared_ptr<WaitObject> waiter;  // a synchronous call
    std::int32_t result = 0;
    std::string answer;  // for a synchronous call
    // Set once the outcome is delivered or the call cancelled, whichever comes first: a call cancelled
    // after its outcome was posted to the main loop is not delivered.
    std::atomic<bool> settled{false};
};
using SRpcActionResponsePtr = std::shared_ptr<SRpcActionResponse>;

// Notifications of the login thread, posted on the main loop with the transport as object.
inline constexpr const char* kUiLoginIng = "uiloginIng";
inline constexpr const char* kUiLoginSuccess = "uiloginSuccess";
inline constexpr const char* kUiReLoginSuccess = "uiReLoginSuccess";
inline constexpr const char* kUiLoginFail = "uiloginFail";
// User information of the two success notifications.
inline constexpr const char* kIOSNetKeyToken = "kIOSNetKeyToken";
inline constexpr const char* kIOSNetKeyBaseNumber = "kIOSNetKeyBaseNumber";  // the answer's number x 10,000
inline constexpr const char* kIOSNetKeyLoginId = "kIOSNetKeyLoginId";
inline constexpr const char* kIOSNetKeyUserId = "kIOSNetKeyUserId";
inline constexpr const char* kIOSNetKeyNickname = "kIOSNetKeyNickname";
inline constexpr const char* kIOSNetKeyNewestVersion = "kIOSNetKeyNewestVersion";
inline constexpr const char* kIOSNetKeyNewestVersionURL = "kIOSNetKeyNewestVersionURL";
inline constexpr const char* kIOSNetKeyNewestVersionDesc = "kIOSNetKeyNewestVersionDesc";
// User information of "uiloginFail": the error's domain (always "") and code (the server's refusal).
inline constexpr const char* kLoginErrorDomainKey = "domain";
inline constexpr const char* kLoginErrorCodeKey = "code";

// Sleeps of the transport's threads on its clock. wakeAll() ends every sleep, now and later, at once.
class NetSleeper {
public:
    virtual ~NetSleeper() = default;
    virtual void sleep(double seconds) = 0;
    virtual void wakeAll() = 0;
    // Real time.
    static std::shared_ptr<NetSleeper> system();
};

// The GET of the allocation service. cancel() ends a running fetch (the transport stops).
class AllocationFetcher {
public:
    virtual ~AllocationFetcher() = default;
    // The answer's text (any status below 400), or an error.
    virtual fnd::Result<std::string> fetch(const std::string& url, double timeoutSeconds) = 0;
    virtual void cancel() = 0;
    // Over the platform's HTTP client, without any cache.
    static std::shared_ptr<AllocationFetcher> http();
};

struct IosNetEnvironment {
    INetImpl* core = nullptr;  // not owned; outlives the transport
    std::function<fnd::TimeInterval()> now;  // wall-clock seconds
    std::shared_ptr<NetSleeper> sleeper;
    std::shared_ptr<AllocationFetcher> fetcher;
    std::string fallbackAllocationUrl;  // asked when the allocation URL fails
    fnd::MainLoop* loop = nullptr;  // where outcomes, notifies and notifications are delivered
    fnd::NotificationCenter* center = nullptr;
    std::string systemVersion;  // sent at login as "ZEZEVO_<version>"
};

class IosNet {
public:
    static constexpr std::uint16_t kMaxWorkers = 8;
    static constexpr std::size_t kMaxOfflineCalls = 20;
    static constexpr std::uint32_t kDefaultTimeout = 100;

    // The process-wide transport: the process's network core, the main loop's clock, real sleeps, the
    // HTTP allocation fetcher and the fallback "messaging.allocationFallbackUrl" of the settings.
    static IosNet& sharedInstance();
    // "messaging.allocationUrl" of the settings with the "loginId" query set to the user id.
    static std::string allocationUrlForUser(const std::string& userId);

    explicit IosNet(IosNetEnvironment environment);
    ~IosNet();
    IosNet(const IosNet&) = delete;
    IosNet& operator=(const IosNet&) = delete;

    std::uint32_t getNextSeqId();
    void setAllotSrv(const std::string& url);
    void setCliVersion(const std::string& version);
    // Only the first call has an effect.
    void setClientService(std::shared_ptr<ClientAsyncNotifyServiceBase> service);

    std::string getUserId();
    std::string getLoginUid();
    std::string getCheckCode();
    std::string getToken();
    std::string getAuthCodeUrl();
    std::string getNickname();
    std::string getNewver();
    std::string getNewverurl();  // "??????" when the stored bytes are not UTF-8
    std::string getNewverDesc();
    std::vector<std::string> getLastloginsrvs();
    std::int32_t getPwType();

    // Starts the network core and, per call, `workers` (clamped to 1..8) notify, answer and dispatcher
    // threads, then one time-out thread.
    bool initNet(std::uint16_t workers);

    // Starts the login thread for a first login (when none runs; otherwise only the UUID changes). When the
    // running one is ending after a logout, this login starts as soon as it has ended. Empty texts and an
    // empty server list stand for absent ones.
    void startLoginWithLoginId(const std::string& loginId, const std::string& password, std::int32_t pwType,
                               const std::vector<std::string>& lastServers, const std::string& checkCode,
                               const std::string& authCodeUrl, const std::string& uuid);
    // Starts the login thread for a re-login (when none runs).
    void restartLogin();
    // Sends the logoff (with a login id), waits 300 ms, drops the connection, waits 200 ms.
    void logout(std::int32_t reason);
    // Like logout(0) without dropping the connection.
    void enterBackLogout();
    // A health check when nothing was sent for healthcheckperiod seconds.
    void doHealthCheck();
    // Ends and joins every thread the transport started; pending synchronous calls fail.
    void stop();

    // Connects to host:port (IPv4) within timeoutSeconds; answers the connected (blocking) descriptor or
    // -1. A failed attempt returns only once the whole time-out has passed (the rest slept through
    // `sleepRest`, real time when empty), so that a caller retrying in a loop cannot storm the server.
    static int conntoServer(const char* host, std::uint16_t port, std::uint32_t timeoutSeconds,
                            const std::function<void(double)>& sleepRest = {});
    // conntoServer with the rest slept on the transport's clock.
    int conntoServerForPortForTimeout(const std::string& host, std::uint16_t port, std::uint32_t timeoutSeconds);

    // A call answered through `callback` (may be null); time-out 0 is 100 s. Answers the sequence id.
    std::uint32_t asyncCall(std::uint32_t cmdid, const std::string& body, std::shared_ptr<AsyncCallbackBase> callback,
                            std::uint32_t timeoutSeconds);
    // A message without a delivered answer; dropped while logged out.
    void notifyCall(std::uint32_t cmdid, const std::string& body);
    // Waits for the answer body; throws INetException ("call timeouted ", "server has bug , seqid is
    // wrong", "connlost or connfailed rspret not 0"). For the login thread.
    std::string syncCall(std::uint32_t cmdid, const std::string& body, std::uint32_t timeoutSeconds);

    bool isLoginThreadExist();
    void clearLastLoginServers();
    // Removes a pending or queued call; its outcome is never delivered and its callback is released.
    void cancelAsyncCall(std::uint32_t seqid);

    std::int32_t devtype() const { return m_devtype.load(); }
    void setDevtype(std::int32_t devtype) { m_devtype = devtype; }
    std::int32_t healthcheckperiod() const { return m_healthcheckperiod.load(); }
    void setHealthcheckperiod(std::int32_t seconds) { m_healthcheckperiod = seconds; }

    // --- state, for the client logic and tests ---
    bool isLoggedIn();
    bool isOnline();
    bool reusesServerList();
    int currentFd();
    std::int32_t loginErrorCode();
    std::size_t pendingCallCount();
    // Answered asynchronous calls whose outcome still waits on the main loop.
    std::size_t deliveringCallCount();
    std::vector<std::uint32_t> offlineCallSeqIds();
    // Threads started by initNet that still run.
    std::size_t workerThreadCount();

private:
    // IosNet.cpp: the send path and outcome delivery.
    void sendLocked(std::uint32_t seqid, std::uint32_t cmdid, std::string body, std::uint32_t timeoutSeconds,
                    SRpcActionResponsePtr record);
    void deliverAnswer(const SProtoMsgPtr& message);
    // Decrypts with the session key and decompresses; false when that fails. Under the lock.
    bool openBodyLocked(const SProtoMsg& message, std::string& body);
    void failOfflineCallLocked(const SRpcActionResponsePtr& call, std::int32_t error);
    void expireOfflineCallsLocked(fnd::TimeInterval now);
    bool waitForAnswer(WaitObject& waiter, std::uint32_t timeoutSeconds);
    void postToMain(std::function<void()> task);
    void postNotification(const char* name, fnd::Value userInfo);
    fnd::TimeInterval now() const { return m_env.now(); }

    // IosNetWorkers.cpp
    void clientDispatchThrFunc();
    void clientServiceThrFunc();
    void clientAsyncCallbackThrFunc();
    void clearTimeoutThrFunc();

    // IosNetLogin.cpp
    enum class RoundResult { Success, Refused, Failed };
    void startLoginThreadLocked(bool relogin);
    // The login thread ends after a logout; a login asked for meanwhile starts.
    void loginThreadEndedLocked();
    void loginThreadFunc(bool relogin);
    bool allocateServers();
    RoundResult connectAndLogin();
    RoundResult loginOnServer(int fd);
    void replayOfflineCallsLocked();
    void healthLoop();
    fnd::Value successInfoLocked();
    void dropConnectionLocked();

    IosNetEnvironment m_env;
    std::atomic<std::int32_t> m_devtype{0};
    std::atomic<std::int32_t> m_healthcheckperiod{5};

    std::atomic<bool> m_stopLogin{false};
    std::atomic<bool> m_stopThreads{false};

    // Guarded by m_lock.
    RecursiveMutex m_lock;
    std::condition_variable_any m_loginChanged;  // the login was announced, or the transport stops
    bool m_loggedIn = false;
    // The login's success was posted: notifies that came with the login answer may follow it, never precede it.
    bool m_loginAnnounced = false;
    bool m_loginThread = false;
    bool m_online = false;
    bool m_loggedOut = false;
    // A first login asked for while the login thread was ending after a logout.
    bool m_loginAfterLogout = false;
    bool m_reuseServerList = false;
    std::string m_uuid, m_loginId, m_password, m_sessionKey, m_allotUrl, m_cliVersion, m_checkCode, m_authCodeUrl;
    std::string m_userId, m_token, m_nickname, m_newver, m_newverUrl, m_newverDesc;
    std::int32_t m_pwType = 0;
    std::int32_t m_loginError = 0;
    std::int32_t m_baseNumber = 0;
    fnd::TimeInterval m_initTime = 0;
    fnd::TimeInterval m_lastSendTime = 0;
    fnd::TimeInterval m_lastRecvTime = 0;
    std::uint32_t m_seq = 0;
    std::vector<std::string> m_servers;
    int m_fd = -1;
    std::map<std::uint32_t, SRpcActionResponsePtr> m_pending;
    // Calls whose outcome is posted but not yet delivered, so that a cancel can still stop it.
    std::map<std::uint32_t, std::weak_ptr<SRpcActionResponse>> m_delivering;
    std::deque<SRpcActionResponsePtr> m_offline;
    std::shared_ptr<ClientAsyncNotifyServiceBase> m_clientService;

    SafeQueue<SProtoMsgPtr> m_answerQueue;
    SafeQueue<SProtoMsgPtr> m_notifyQueue;

    std::mutex m_threadsLock;
    std::vector<fnd::Thread> m_workers;
    std::atomic<std::size_t> m_runningWorkers{0};
    struct LoginThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<LoginThread> m_loginThreads;
};

}  // namespace zm::msg
