/*
 * Carries the client's calls to the transport core and the answers back to their callers, along
 * with the login state and threads this needs. A call becomes a record with a sequence id;
 * sendLocked encodes its body, files the record in m_pending and posts the message. deliverAnswer
 * later finds the record by that id and wakes the waiting syncCall or posts the callback to the
 * main loop. Asynchronous calls made while logged out wait in m_offline. m_lock guards this state
 * and is taken again by nested calls, so it must be recursive.
 */
#include "messaging/core/IosNet.h"

#include "messaging/core/CMscHead.h"
#include "messaging/core/CPackData.h"
#include "messaging/core/CommUtils.h"
#include "messaging/core/DesContext.h"
#include "messaging/core/INetException.h"
#include "messaging/core/ImCommandIds.h"
#include "messaging/core/ImMessageCommands.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/Reachability.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace zm::msg {

namespace {

constexpr fnd::Logger kIosNetLog{"msg.net"};

constexpr int kSocketBufferSize = 131072;
// A body must be longer than this to be compressed: 256 bytes go out plain, 257 are tried.
constexpr std::size_t kCompressAbove = 256;
constexpr std::uint32_t kNotifyCallTimeout = 5;
constexpr std::int32_t kErrOfflineFull = -1;
constexpr std::int32_t kErrUndecodable = -1;
constexpr std::int32_t kErrOfflineTooLong = -4;
constexpr std::int64_t kSyncWaitSliceMs = 50;
constexpr const char* kAllocationQueue = "messaging.allocation";

// Non-blocking connect, then a wait for writability until the deadline; the descriptor is left blocking.
bool connectWithin(int fd, const sockaddr_in& address, std::chrono::steady_clock::time_point deadline) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    if (net::Reachability::isNetworkCut()) {
        errno = ENETUNREACH;
        return false;
    }
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        for (;;) {
            // The rest is worked out anew on each turn, so interrupting signals can't stretch the
            // wait. It is clamped at 0 because poll takes a negative timeout as no limit: a
            // deadline passed 20 ms ago would give -20 and block.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{fd, POLLOUT, 0};
            const int rc = poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc == 1) {
                // Writability only says that the connect has ended; SO_ERROR tells whether it
                // succeeded. When poll times out, connected stays false.
                int error = 0;
                socklen_t size = sizeof error;
                connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            }
            break;
        }
    }
    return fcntl(fd, F_SETFL, flags) == 0 && connected;
}

// After wakeAll, m_woken stays true, so sleeps under way and later ones return at once. This keeps
// a thread that is being stopped from falling into another pause.
class SystemSleeper final : public NetSleeper {
public:
    void sleep(double seconds) override {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_woken; });
    }
    void wakeAll() override {
        std::lock_guard guard(m_mutex);
        m_woken = true;
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

// Fetches can be cancelled from another thread. m_mutex isn't held during the request, or cancel()
// would have to wait for it to end. Cancelling is final: later fetches fail before they send.
class HttpAllocationFetcher final : public AllocationFetcher {
public:
    fnd::Result<std::string> fetch(const std::string& url, double timeoutSeconds) override {
        net::HttpRequest request(url);
        request.setTimeout(timeoutSeconds);  // no download cache: every fetch asks the service
        const net::HttpToken token = net::HttpQueue::makeToken();
        std::shared_ptr<net::HttpQueue> queue;
        {
            // Testing the flag and recording the token under one lock leaves no gap: a cancel()
            // either comes first and stops the fetch here, or finds the token.
            std::lock_guard guard(m_mutex);
            if (m_cancelled)
                return fnd::makeError("msg.allot", 1, "the transport stopped");
            // Held here, so that a transport stopped at exit can still cancel through it.
            if (!m_queue)
                m_queue = net::HttpQueue::named(kAllocationQueue);
            queue = m_queue;
            m_token = token;
        }
        auto response = queue->sendSynchronous(request, token);
        {
            std::lock_guard guard(m_mutex);
            m_token = 0;
        }
        if (!response)
            return response.error();
        // An error status arrives as a normal response, so it is turned into an error here with
        // the status as its code.
        if (response->statusCode >= 400)
            return fnd::makeError("msg.allot", response->statusCode, "the allocation service answered an error status");
        return std::string(response->bodyBytes());
    }
    void cancel() override {
        std::lock_guard guard(m_mutex);
        m_cancelled = true;
        if (m_token != 0)
            m_queue->cancel(m_token);
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<net::HttpQueue> m_queue;
    net::HttpToken m_token = 0;
    bool m_cancelled = false;
};

}  // namespace

std::shared_ptr<NetSleeper> NetSleeper::system() { return std::make_shared<SystemSleeper>(); }

std::shared_ptr<AllocationFetcher> AllocationFetcher::http() { return std::make_shared<HttpAllocationFetcher>(); }

IosNet& IosNet::sharedInstance() {
    static IosNet instance([] {
        IosNetEnvironment env;
        env.core = &INetImpl::Instance();
        env.now = [] { return fnd::now(); };
        env.sleeper = NetSleeper::system();
        env.fetcher = AllocationFetcher::http();
        env.fallbackAllocationUrl = fnd::Settings::shared().stringValue("messaging.allocationFallbackUrl");
        env.loop = &fnd::MainLoop::main();
        env.center = &fnd::NotificationCenter::defaultCenter();
        env.systemVersion = fnd::Device::current().systemVersion();
        return env;
    }());
    return instance;
}

// The setting must hold an address without a query, since "?loginId=" is appended as it is.
// Escaping keeps an id that contains & or = from adding parameters of its own.
std::string IosNet::allocationUrlForUser(const std::string& userId) {
    return fnd::Settings::shared().stringValue("messaging.allocationUrl") + "?loginId=" + fnd::percentEscapeQuery(userId);
}

// Fills in defaults for some parts the caller left empty. core gets no default and must be set:
// sendLocked and stop() use it without a test, and the destructor calls stop().
IosNet::IosNet(IosNetEnvironment environment) : m_env(std::move(environment)) {
    if (!m_env.sleeper)
        m_env.sleeper = NetSleeper::system();
    if (!m_env.fetcher)
        m_env.fetcher = AllocationFetcher::http();
    if (!m_env.now)
        m_env.now = [] { return fnd::now(); };
    if (!m_env.loop)
        m_env.loop = &fnd::MainLoop::main();
    if (!m_env.center)
        m_env.center = &fnd::NotificationCenter::defaultCenter();
}

IosNet::~IosNet() { stop(); }

// Ids repeat only after the 32-bit counter wraps. asyncCall and notifyCall already hold m_lock
// when they call this.
std::uint32_t IosNet::getNextSeqId() {
    std::lock_guard guard(m_lock);
    return ++m_seq;
}

void IosNet::setAllotSrv(const std::string& url) {
    std::lock_guard guard(m_lock);
    m_allotUrl = url;
}

void IosNet::setCliVersion(const std::string& version) {
    std::lock_guard guard(m_lock);
    m_cliVersion = version;
}

// The first service that isn't null stays; later ones are ignored.
void IosNet::setClientService(std::shared_ptr<ClientAsyncNotifyServiceBase> service) {
    std::lock_guard guard(m_lock);
    if (!m_clientService)
        m_clientService = std::move(service);
}

#define ZM_IOSNET_GETTER(name, member) \
    std::string IosNet::name() {       \
        std::lock_guard guard(m_lock); \
        return member;                 \
    }
ZM_IOSNET_GETTER(getUserId, m_userId)
ZM_IOSNET_GETTER(getLoginUid, m_loginId)
ZM_IOSNET_GETTER(getCheckCode, m_checkCode)
ZM_IOSNET_GETTER(getToken, m_token)
ZM_IOSNET_GETTER(getAuthCodeUrl, m_authCodeUrl)
ZM_IOSNET_GETTER(getNickname, m_nickname)
ZM_IOSNET_GETTER(getNewver, m_newver)
ZM_IOSNET_GETTER(getNewverDesc, m_newverDesc)
#undef ZM_IOSNET_GETTER

std::string IosNet::getNewverurl() {
    std::lock_guard guard(m_lock);
    return fnd::isValidUtf8(m_newverUrl) ? m_newverUrl : std::string("??????");
}

std::vector<std::string> IosNet::getLastloginsrvs() {
    std::lock_guard guard(m_lock);
    return m_servers;
}

std::int32_t IosNet::getPwType() {
    std::lock_guard guard(m_lock);
    return m_pwType;
}

// Sends the logoff, pauses so that it can leave, then drops the connection. The caller is blocked
// for about half a second, unless the sleeper was woken for good. Without a login id it only sets
// the two flags and returns. The pauses run outside this method's lock, so other threads can go
// on.
void IosNet::logout(std::int32_t reason) {
    {
        std::lock_guard guard(m_lock);
        m_loggedOut = true;
        m_loginAfterLogout = false;
        if (m_loginId.empty())
            return;
        CImReqLogoff logoff;
        logoff.loginId = m_loginId;
        logoff.logoutType = static_cast<std::uint32_t>(reason);
        std::string body;
        logoff.PackData(body);
        notifyCall(kCmdLogoff, body);
        kIosNetLog.debug("%s(%d): logouted", __func__, __LINE__);
    }
    m_env.sleeper->sleep(0.3);
    {
        std::lock_guard guard(m_lock);
        dropConnectionLocked();
    }
    m_env.sleeper->sleep(0.2);
}

// Works like logout but doesn't drop the connection, and leaves logoutType at 0, the value for a
// logoff not made by hand.
void IosNet::enterBackLogout() {
    {
        std::lock_guard guard(m_lock);
        m_loggedOut = true;
        m_loginAfterLogout = false;
        if (m_loginId.empty())
            return;
        CImReqLogoff logoff;
        logoff.loginId = m_loginId;
        std::string body;
        logoff.PackData(body);
        notifyCall(kCmdLogoff, body);
        kIosNetLog.debug("%s(%d): logouted", __func__, __LINE__);
    }
    m_env.sleeper->sleep(0.3);
    m_env.sleeper->sleep(0.2);
}

// Sends only after a quiet spell: sendLocked renews m_lastSendTime for each message, so ordinary
// traffic puts the check off. With a period of 60, a message sent at 100 holds it back until 160.
// While logged out, notifyCall drops it.
void IosNet::doHealthCheck() {
    std::lock_guard guard(m_lock);
    if (now() - m_lastSendTime >= m_healthcheckperiod.load())
        notifyCall(kCmdHealthCheck, std::string());
}

// Sets the flags before it wakes the sleepers, so that a woken thread can see that it must end. It
// must not run on one of the collected threads, which would then join itself. A second call finds
// the thread lists empty.
void IosNet::stop() {
    m_stopLogin = true;
    m_stopThreads = true;
    m_env.sleeper->wakeAll();
    m_env.core->WakeReceivers();
    m_env.fetcher->cancel();
    m_answerQueue.Close();
    m_notifyQueue.Close();
    {
        std::lock_guard guard(m_lock);
        m_loginChanged.notify_all();
        // A synchronous caller wakes as if the link was lost.
        for (const auto& [seqid, call] : m_pending) {
            // Records stay in m_pending: syncCall takes out its own when it wakes, and throws on
            // the result set here. Calls with only a callback are left as they are.
            if (call->waiter) {
                call->result = SProtoMsg::kErrConnLost;
                call->waiter->Signal();
            }
        }
    }
    // No thread starts once the stop flag is set (checked under m_threadsLock), so one collection is all.
    std::vector<fnd::Thread> workers;
    std::vector<LoginThread> logins;
    {
        std::lock_guard guard(m_threadsLock);
        // Swapped out so that the joins below run without m_threadsLock, which a thread may still
        // need before it can end.
        workers.swap(m_workers);
        logins.swap(m_loginThreads);
    }
    for (auto& worker : workers)
        worker.join();
    for (auto& login : logins)
        if (login.thread.joinable())
            login.thread.join();
}

// Returns a connected, blocking descriptor that the caller must close, or -1. The clock starts
// before the name lookup, so that counts too. A failure uses up the whole timeout: if a connect
// with 10 seconds is refused after 2, the remaining 8 are slept, so a caller that retries can't
// spin.
int IosNet::conntoServer(const char* host, std::uint16_t port, std::uint32_t timeoutSeconds,
                         const std::function<void(double)>& sleepRest) {
    const auto start = std::chrono::steady_clock::now();
    const auto timeout = std::chrono::seconds(timeoutSeconds);
    char service[16];
    std::snprintf(service, sizeof service, "%d", static_cast<int>(port));
    sockaddr_in address{};
    int fd = -1;
    if (resolveSockAddr(host, service, "tcp", address))
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        // Set before the connect because TCP agrees on window scaling in the handshake, which a
        // larger receive buffer set later couldn't change.
        const int size = kSocketBufferSize;
        if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0 ||
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size) != 0 ||
            !connectWithin(fd, address, start + timeout)) {
            close(fd);
            fd = -1;
        }
    }
    kIosNetLog.debug("%s(%d): conn to server %s,fd=%d", __func__, __LINE__, fd >= 0 ? "success" : "failed",
                     fd);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (fd < 0 && elapsed < timeout) {
        const auto rest = timeout - elapsed;
        if (sleepRest)
            sleepRest(std::chrono::duration<double>(rest).count());
        else
            std::this_thread::sleep_for(rest);
    }
    return fd;
}

// Passes the instance's sleeper, so stop() can cut short the pause after a failed connect.
int IosNet::conntoServerForPortForTimeout(const std::string& host, std::uint16_t port, std::uint32_t timeoutSeconds) {
    return conntoServer(host.c_str(), port, timeoutSeconds, [this](double seconds) { m_env.sleeper->sleep(seconds); });
}

// The caller must hold m_lock. The order is compress, checksum, encrypt: encrypted data hardly
// shrinks, and the checksum covers the body as it is before encryption. body is a copy, so
// record->request keeps the plain bytes for the callback. A null record marks a one-way message,
// whose answer finds no entry in deliverAnswer and is dropped.
void IosNet::sendLocked(std::uint32_t seqid, std::uint32_t cmdid, std::string body, std::uint32_t timeoutSeconds,
                        SRpcActionResponsePtr record) {
    std::uint8_t zlibFlag = 0;
    if (body.size() > kCompressAbove && CPackData::CompressData2(body, 0))
        zlibFlag = 1;
    const std::uint16_t checksum = CMscHead::CalcChecksum(body);
    std::uint8_t desFlag = 0;
    if (!m_sessionKey.empty()) {
        // Keys shorter than a DES key are refused at login, so a key here always works.
        if (auto des = DesContext::fromSessionKey(m_sessionKey)) {
            if (auto encrypted = des->encryptBody(body)) {
                body = std::move(*encrypted);
                desFlag = 1;
            }
        }
    }
    m_lastSendTime = now();
    if (record) {
        // Replaces the time asyncCall gave the call, so it now counts from sending. The record is
        // filed before the message is posted, so that a fast answer finds it.
        record->time = m_lastSendTime;
        m_pending[seqid] = std::move(record);
    }
    m_env.core->PostMsg(0, cmdid, seqid, m_loginId, body, desFlag, zlibFlag, timeoutSeconds, checksum);
}

// Returns without waiting, with the id that cancelAsyncCall takes. While logged out the call is
// queued with its time, from which expireOfflineCallsLocked works out its age. Over the queue's
// limit it fails through the answer queue, so the callback doesn't run inside this method.
std::uint32_t IosNet::asyncCall(std::uint32_t cmdid, const std::string& body, std::shared_ptr<AsyncCallbackBase> callback,
                                std::uint32_t timeoutSeconds) {
    if (timeoutSeconds == 0)
        timeoutSeconds = kDefaultTimeout;
    std::lock_guard guard(m_lock);
    const std::uint32_t seqid = getNextSeqId();
    auto call = std::make_shared<SRpcActionResponse>();
    call->seqid = seqid;
    call->cmdid = cmdid;
    call->request = body;
    call->timeout = timeoutSeconds;
    call->callback = std::move(callback);
    call->time = now();
    if (m_loggedIn) {
        sendLocked(seqid, cmdid, body, timeoutSeconds, std::move(call));
    } else if (m_offline.size() > kMaxOfflineCalls) {
        failOfflineCallLocked(call, kErrOfflineFull);
    } else {
        m_offline.push_back(std::move(call));
    }
    return seqid;
}

// While logged out the message is dropped, neither queued nor reported.
void IosNet::notifyCall(std::uint32_t cmdid, const std::string& body) {
    std::lock_guard guard(m_lock);
    if (!m_loggedIn)
        return;
    sendLocked(getNextSeqId(), cmdid, body, kNotifyCallTimeout, nullptr);
}

bool IosNet::waitForAnswer(WaitObject& waiter, std::uint32_t timeoutSeconds) {
    // Real time in slices, so that stop() is noticed even if a waiter was made after it signalled.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waiter.TimedWait(kSyncWaitSliceMs) == 0)
            return true;
        if (m_stopThreads)
            return false;
    }
    // A signal may land between the last slice and the deadline test, so the state is read once
    // more before giving up.
    return waiter.signalled();
}

// Blocks until an answer, the timeout, a cancel or stop(), and throws INetException for anything
// but a good answer. It must not be called with m_lock held, since deliverAnswer needs that lock
// to wake it. Unlike asyncCall it sends at once, logged in or not.
std::string IosNet::syncCall(std::uint32_t cmdid, const std::string& body, std::uint32_t timeoutSeconds) {
    if (timeoutSeconds == 0)
        timeoutSeconds = kDefaultTimeout;
    const std::uint32_t seqid = getNextSeqId();
    auto waiter = std::make_shared<WaitObject>();
    {
        std::lock_guard guard(m_lock);
        auto call = std::make_shared<SRpcActionResponse>();
        call->seqid = seqid;
        call->cmdid = cmdid;
        call->request = body;
        call->timeout = timeoutSeconds;
        call->waiter = waiter;
        sendLocked(seqid, cmdid, body, timeoutSeconds, std::move(call));
    }
    kIosNetLog.debug("%s(%d): synccall before TimedWait=%d seconds,seqid=%d", __func__, __LINE__,
                     timeoutSeconds, seqid);
    const bool answered = waitForAnswer(*waiter, timeoutSeconds);
    kIosNetLog.debug("%s(%d): synccall  after TimedWait=%d seconds, ret=%d", __func__, __LINE__,
                     timeoutSeconds, answered ? 0 : 1);

    std::lock_guard guard(m_lock);
    const auto it = m_pending.find(seqid);
    // With the record removed under the lock, an answer that comes later finds nothing and
    // deliverAnswer drops it.
    if (!answered) {
        if (it != m_pending.end())
            m_pending.erase(it);
        kIosNetLog.debug("%s(%d): synccall calltimeout ,seqid=%d", __func__, __LINE__, seqid);
        throw INetException("call timeouted ");
    }
    // A cancelled call also ends here, because cancelAsyncCall removes the record before it
    // signals.
    if (it == m_pending.end()) {
        kIosNetLog.debug("%s(%d): synccall server has bug ,seqid is wrong ,seqid=%d", __func__, __LINE__,
                         seqid);
        throw INetException("server has bug , seqid is wrong");
    }
    const SRpcActionResponsePtr call = it->second;
    m_pending.erase(it);
    if (call->result == 0)
        return std::move(call->answer);
    kIosNetLog.debug("%s(%d): synccall  connlost or connfailed rspret not 0 ,seqid=%d", __func__, __LINE__,
                     seqid);
    throw INetException("connlost or connfailed rspret not 0");
}

bool IosNet::isLoginThreadExist() {
    std::lock_guard guard(m_lock);
    return m_loginThread;
}

void IosNet::clearLastLoginServers() {
    std::lock_guard guard(m_lock);
    m_servers.clear();
}

// Looks for the call in the three places it can be: filed in m_pending, posted to the main loop,
// or still queued offline. An id found in none of them is ignored.
void IosNet::cancelAsyncCall(std::uint32_t seqid) {
    std::lock_guard guard(m_lock);
    const auto it = m_pending.find(seqid);
    if (it != m_pending.end()) {
        const SRpcActionResponsePtr call = it->second;
        m_pending.erase(it);
        if (call->waiter)
            call->waiter->Signal();
        return;
    }
    // The posted task can't be taken back, so settled is set and the task then returns without
    // calling the callback. If the task set it first, the cancel comes too late and changes
    // nothing.
    if (const auto delivering = m_delivering.find(seqid); delivering != m_delivering.end()) {
        if (const auto call = delivering->second.lock())
            call->settled = true;
        m_delivering.erase(delivering);
        return;
    }
    const auto queued = std::find_if(m_offline.begin(), m_offline.end(), [seqid](const auto& c) { return c->seqid == seqid; });
    if (queued != m_offline.end())
        m_offline.erase(queued);
}

bool IosNet::isLoggedIn() {
    std::lock_guard guard(m_lock);
    return m_loggedIn;
}

bool IosNet::isOnline() {
    std::lock_guard guard(m_lock);
    return m_online;
}

bool IosNet::reusesServerList() {
    std::lock_guard guard(m_lock);
    return m_reuseServerList;
}

int IosNet::currentFd() {
    std::lock_guard guard(m_lock);
    return m_fd;
}

std::int32_t IosNet::loginErrorCode() {
    std::lock_guard guard(m_lock);
    return m_loginError;
}

std::size_t IosNet::pendingCallCount() {
    std::lock_guard guard(m_lock);
    return m_pending.size();
}

// Entries can outlive their calls until deliverAnswer next clears them, so expired and settled
// ones aren't counted.
std::size_t IosNet::deliveringCallCount() {
    std::lock_guard guard(m_lock);
    return static_cast<std::size_t>(std::count_if(m_delivering.begin(), m_delivering.end(), [](const auto& entry) {
        const auto call = entry.second.lock();
        return call && !call->settled;
    }));
}

std::vector<std::uint32_t> IosNet::offlineCallSeqIds() {
    std::lock_guard guard(m_lock);
    std::vector<std::uint32_t> ids;
    for (const auto& call : m_offline)
        ids.push_back(call->seqid);
    return ids;
}

std::size_t IosNet::workerThreadCount() { return m_runningWorkers.load(); }

// Makes up an answer carrying the error, so that an unsent call ends on the same path as a sent
// one. The record must be in m_pending, because deliverAnswer looks it up there by seqid.
void IosNet::failOfflineCallLocked(const SRpcActionResponsePtr& call, std::int32_t error) {
    auto message = std::make_shared<SProtoMsg>();
    message->kind = call->kind;
    message->cmdid = call->cmdid;
    message->seqid = call->seqid;
    message->error = error;
    m_pending[call->seqid] = call;
    (void)m_answerQueue.Put(std::move(message));
}

// Fails calls that waited longer than their own timeout and keeps the others in order. A call
// queued at 100 with a timeout of 30 is still kept at 130 and fails after that.
void IosNet::expireOfflineCallsLocked(fnd::TimeInterval t) {
    std::deque<SRpcActionResponsePtr> kept;
    for (auto& call : m_offline) {
        if (call->time + call->timeout < t)
            failOfflineCallLocked(call, kErrOfflineTooLong);
        else
            kept.push_back(std::move(call));
    }
    m_offline.swap(kept);
}

// Undoes sendLocked's steps in reverse: decrypt first, then uncompress. False means that the body
// can't be used, which deliverAnswer reports as kErrUndecodable.
bool IosNet::openBodyLocked(const SProtoMsg& message, std::string& body) {
    body = message.body;
    if (message.desFlag) {
        auto des = DesContext::fromSessionKey(m_sessionKey);
        if (!des)
            return false;
        auto plain = des->decryptBody(body);
        if (!plain)
            return false;
        body = std::move(*plain);
    }
    return !message.zlibFlag || CPackData::UncompressData2(body, 0) == 1;
}

// Ends the call that the message's seqid names. A waiter's record stays in m_pending, because
// syncCall reads result and answer from it and then removes it. A record with a callback moves to
// m_delivering, where a cancel can still reach it until the main loop runs the callback.
void IosNet::deliverAnswer(const SProtoMsgPtr& message) {
    SRpcActionResponsePtr call;
    std::string body;
    {
        std::lock_guard guard(m_lock);
        const auto it = m_pending.find(message->seqid);
        if (it == m_pending.end())
            return;  // a one-way message's answer, a late answer, a cancelled call
        call = it->second;
        call->result = message->error;
        if (call->result == 0 && !openBodyLocked(*message, body))
            call->result = kErrUndecodable;
        if (!call->callback) {
            if (call->waiter) {
                kIosNetLog.debug("%s(%d): clientAsyncCallbackThrFunc get one SyncResponse, "
                                 "Signal,cmdid=0x%x,seqid=%d,rspdatasize=%lu,errcode=%d",
                                 __func__, __LINE__, message->cmdid, message->seqid,
                                 static_cast<unsigned long>(body.size()), call->result);
                call->answer = std::move(body);
                call->waiter->Signal();
            } else {
                kIosNetLog.debug("%s(%d): clientAsyncCallbackThrFunc get one SyncResponse, "
                                 "nowait,cmdid=0x%x,seqid=%d,rspdatasize=%lu,errcode=%d",
                                 __func__, __LINE__, message->cmdid, message->seqid,
                                 static_cast<unsigned long>(body.size()), call->result);
                m_pending.erase(it);
            }
            return;
        }
        m_pending.erase(it);
        // m_delivering holds weak pointers, while the posted task owns the record. Clearing the
        // entries of finished tasks here keeps the map from growing with each call.
        std::erase_if(m_delivering, [](const auto& entry) { return entry.second.expired(); });
        m_delivering[call->seqid] = call;
    }
    kIosNetLog.debug("%s(%d): clientAsyncCallbackThrFunc get one asyncResponse,cmdid=0x%x,seqid=%d", __func__,
                     __LINE__, call->cmdid, call->seqid);
    postToMain([call = std::move(call), body = std::move(body)]() mutable {
        if (call->settled.exchange(true))
            return;  // cancelled after it was posted
        if (call->result == 0)
            call->callback->ResponseSuccess(call->cmdid, call->request, body);
        else
            call->callback->ResponseFail(call->cmdid, call->request, fnd::Error{"", call->result, "transport error"});
        call->callback.reset();  // released as soon as the outcome is delivered
    });
}

void IosNet::postToMain(std::function<void()> task) { m_env.loop->post(std::move(task)); }

// The task captures the centre and the sender's address, so it reads no member of IosNet when it
// runs.
void IosNet::postNotification(const char* name, fnd::Value userInfo) {
    fnd::NotificationCenter* center = m_env.center;
    const void* sender = this;
    postToMain([center, sender, name = std::string(name), userInfo = std::move(userInfo)]() mutable {
        center->postNotificationName(std::move(name), sender, std::move(userInfo));
    });
}

}  // namespace zm::msg
