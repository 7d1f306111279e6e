// The login thread: server allocation over HTTP, CheckVersion and LoginPw on each server in turn, the
// replay of calls made while logged out, and then the watchdog of the connection (health checks, a
// silent or closed link starts a re-login). One login thread runs at a time.

#include "messaging/core/IosNet.h"

#include "messaging/core/DesContext.h"
#include "messaging/core/INetException.h"
#include "messaging/core/ImCommandIds.h"
#include "messaging/core/ImMessageCommands.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <optional>

namespace zm::msg {

namespace {

constexpr fnd::Logger kIosNetLoginLog{"msg.net"};

constexpr double kAllocationTimeout = 3.0;
constexpr std::uint32_t kConnectTimeout = 10;
// Applies to each of the two login exchanges separately, so a server that accepts the connection
// but stays silent costs about 5 s per call before the next one is tried.
constexpr std::uint32_t kLoginCallTimeout = 5;
constexpr std::size_t kMaxPasswordBytes = 48;
constexpr std::size_t kMaxVersionBytes = 128;
// Age in seconds, one day, from which the first round asks for a new server list although one is
// already held.
constexpr double kFreshServersSeconds = 86400;
constexpr double kShortRoundSeconds = 4;
constexpr int kMaxBackoffStep = 5;
constexpr double kBackoffUnitSeconds = 3;
constexpr double kHealthPassSeconds = 0.05;
// At 0.05 s per pass this calls doHealthCheck about every 1.05 s. The call itself decides whether
// a check is due.
constexpr int kHealthCheckEveryPasses = 21;
constexpr std::int64_t kBaseNumberScale = 10000;
// Used as a lower limit only: a longer session key passes the checks below.
constexpr std::size_t kDesKeyBytes = 8;

struct ServerEntry {
    std::string host;
    std::uint16_t port = 0;
};

// "host:port" with a decimal port of 1..65535; anything else is no server.
std::optional<ServerEntry> parseServer(std::string_view entry) {
    // Exactly one colon with a host before it is required, so an IPv6 literal, which holds
    // several, is rejected.
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos || colon == 0 || entry.find(':', colon + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = entry.substr(colon + 1);
    // Five digits at most keep std::stoi within int, so it cannot throw. "host:70000" passes here
    // and fails the range check below.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int port = std::stoi(std::string(digits));
    if (port < 1 || port > 65535)
        return std::nullopt;
    return ServerEntry{std::string(entry.substr(0, colon)), static_cast<std::uint16_t>(port)};
}

// Finds the marker anywhere in the text. Only the text is lowered for the comparison, so the
// pattern itself must stay in lower case.
bool containsHtmlDoctype(const std::string& text) {
    static constexpr std::string_view kDoctype = "<!doctype html>";
    const auto it = std::search(text.begin(), text.end(), kDoctype.begin(), kDoctype.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return it != text.end();
}

std::string schemeOf(const std::string& url) {
    const auto colon = url.find("://");
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// Bytes that may not stand in a URL as they are (controls, space, quotes, non-ASCII) are escaped.
std::string escapeUrl(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        // '%' is not in the list, so sequences the URL already carries escaped are not escaped
        // twice. A space becomes "%20" and the byte 0xE4 becomes "%E4"; c is unsigned because a
        // negative char would index outside kHex.
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Keeps the valid entries in their order, which is the order in which connectAndLogin tries them;
// duplicates stay. "a:80, b:x,,c:90" gives "a:80" and "c:90".
std::vector<std::string> splitServers(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        const std::string part = fnd::trimWhitespaceAndNewlines(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (parseServer(part))
            parts.push_back(part);
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

}  // namespace

void IosNet::startLoginWithLoginId(const std::string& loginId, const std::string& password, std::int32_t pwType,
                                   const std::vector<std::string>& lastServers, const std::string& checkCode,
                                   const std::string& authCodeUrl, const std::string& uuid) {
    kIosNetLoginLog.debug("%s(%d): startLogin, servers=%zu", __func__, __LINE__, lastServers.size());
    m_stopLogin = false;
    std::lock_guard guard(m_lock);
    m_reuseServerList = false;
    m_uuid = uuid;
    // A live login thread keeps its credentials. It reads m_uuid under the lock when it builds
    // LoginPw, so the new UUID goes out with the next attempt that gets there.
    if (m_loginThread && !m_loggedOut)
        return;
    m_loginId = loginId;
    m_password = password;
    m_pwType = pwType;
    // An empty list leaves the servers already known in place. The entries are not checked here;
    // connectAndLogin skips those that do not parse.
    if (!lastServers.empty())
        m_servers = lastServers;
    m_checkCode = checkCode;
    m_authCodeUrl = authCodeUrl;
    // m_loggedOut stays set on this path, because it is what makes the old thread end.
    // loginThreadEndedLocked clears it before starting the login stored here.
    if (m_loginThread) {
        // The thread still winds down after a logout; starting now would be lost in its ending.
        m_loginAfterLogout = true;
        return;
    }
    m_loggedOut = false;
    startLoginThreadLocked(false);
}

// Logs in again with the credentials and servers already stored. Clearing m_loggedOut also means
// that a running thread which has not yet noticed a logout carries on instead of ending.
void IosNet::restartLogin() {
    kIosNetLoginLog.debug("%s(%d): restartLogin", __func__, __LINE__);
    m_stopLogin = false;
    std::lock_guard guard(m_lock);
    m_loggedOut = false;
    if (!m_loginThread)
        startLoginThreadLocked(true);
}

// The caller holds m_lock, and m_threadsLock is taken inside it; code that needs both must keep
// this order to avoid a deadlock.
void IosNet::startLoginThreadLocked(bool relogin) {
    std::lock_guard guard(m_threadsLock);
    if (m_stopThreads)
        return;
    // Threads that have ended are joined here; the calling thread may be the one that is ending.
    for (auto it = m_loginThreads.begin(); it != m_loginThreads.end();) {
        // The flag is set after loginThreadFunc has returned and released its locks, so this join
        // is short and cannot wait for the m_lock held here. A thread must not join itself, hence
        // the id check.
        if (it->finished->load() && it->thread.get_id() != std::this_thread::get_id()) {
            it->thread.join();
            it = m_loginThreads.erase(it);
        } else {
            ++it;
        }
    }
    // Set before the thread exists and under the caller's m_lock, so a second start request cannot
    // slip in between.
    m_loginThread = true;
    m_loginAfterLogout = false;
    // Shared by the thread and its list entry, so the flag stays valid when the vector moves its
    // entries.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, relogin, finished] {
        loginThreadFunc(relogin);
        *finished = true;
    });
    m_loginThreads.push_back({std::move(thread), std::move(finished)});
}

// Called by the login thread with m_lock held, as its last step or just before it. A login stored
// by startLoginWithLoginId gets a new thread here, after which m_loginThread is true again;
// callers must look at it before starting another.
void IosNet::loginThreadEndedLocked() {
    m_loginThread = false;
    if (!m_loginAfterLogout || m_stopThreads)
        return;
    m_loggedOut = false;
    startLoginThreadLocked(false);
}

// Needs m_lock. It does nothing to the core when no connection is held, so it can be called at the
// start of each attempt and again on failure.
void IosNet::dropConnectionLocked() {
    if (m_fd >= 0)
        m_env.core->UnRegisterFd(m_fd);
    m_fd = -1;
}

// Runs login rounds until one is refused, one succeeds or a logout or stop is seen. A failed round
// is repeated without limit; a refusal ends the thread, since the same credentials would be sent
// again; a success turns the thread into the connection's watchdog.
void IosNet::loginThreadFunc(bool relogin) {
    int backoff = 0;
    bool allocate;
    {
        std::lock_guard guard(m_lock);
        allocate = m_servers.empty() || now() - m_initTime >= kFreshServersSeconds;
    }
    for (;;) {
        postNotification(kUiLoginIng, fnd::Value());
        fnd::TimeInterval roundStart;
        {
            std::lock_guard guard(m_lock);
            // The check and the ending happen under one hold of m_lock, so a concurrent login
            // request finds the thread either still running or already ended and is not lost in
            // between.
            if (m_stopThreads || m_loggedOut) {
                loginThreadEndedLocked();
                return;
            }
            kIosNetLoginLog.debug("%s(%d): Before Login", __func__, __LINE__);
            roundStart = now();
            m_loggedIn = false;
            m_loginAnnounced = false;
        }
        RoundResult result = RoundResult::Failed;
        if (!allocate || allocateServers())
            result = connectAndLogin();
        // Only the first round may skip the allocation. After a failed round the known servers are
        // in doubt, so a new list is requested.
        allocate = true;

        if (result == RoundResult::Refused) {
            std::int32_t code;
            {
                // The code is copied under the lock because the notification is posted after it is
                // released, when another login could already change m_loginError.
                std::lock_guard guard(m_lock);
                m_loginThread = false;
                dropConnectionLocked();
                code = m_loginError;
                kIosNetLoginLog.debug("%s(%d): login with failed", __func__, __LINE__);
            }
            postNotification(kUiLoginFail, fnd::Value::dictionary({{kLoginErrorDomainKey, ""}, {kLoginErrorCodeKey, code}}));
            return;
        }
        if (result == RoundResult::Success) {
            fnd::Value info;
            {
                std::lock_guard guard(m_lock);
                kIosNetLoginLog.debug("%s(%d): After Login Success", __func__, __LINE__);
                kIosNetLoginLog.debug("%s(%d): Finished Login", __func__, __LINE__);
                m_reuseServerList = false;
                info = successInfoLocked();
            }
            postNotification(relogin ? kUiReLoginSuccess : kUiLoginSuccess, std::move(info));
            {
                // Set only after the success has been posted. Set earlier, a thread waiting on
                // m_loginChanged could post a server notify ahead of it.
                std::lock_guard guard(m_lock);
                m_online = true;
                m_loginAnnounced = true;
                m_loginChanged.notify_all();
            }
            healthLoop();
            return;
        }
        {
            std::lock_guard guard(m_lock);
            m_reuseServerList = false;
        }
        // A round that took over 4 s, such as one with a connection attempt that used up its 10 s,
        // has already spaced the attempts. Only shorter rounds wait: 3, 6, 9, 12 and 15 s, then 3
        // s again.
        if (now() - roundStart > kShortRoundSeconds)
            continue;
        backoff = backoff >= kMaxBackoffStep ? 1 : backoff + 1;
        m_env.sleeper->sleep(kBackoffUnitSeconds * backoff);
    }
}

bool IosNet::allocateServers() {
    std::string url;
    {
        std::lock_guard guard(m_lock);
        // Set by healthLoop when the link fell silent: the known servers are tried once more
        // before the allocation service is asked.
        if (m_reuseServerList && !m_servers.empty()) {
            kIosNetLoginLog.debug("LoginAllot not access server for bNeedAllot is false");
            return true;
        }
        // Copied so that m_lock is free during the fetches, which can take 3 s each.
        url = m_allotUrl;
    }
    kIosNetLoginLog.debug("LoginAllot url requested");
    auto answer = m_env.fetcher->fetch(escapeUrl(url), kAllocationTimeout);
    if (!answer) {
        kIosNetLoginLog.debug("LoginAllot Failed, error=%s", answer.error().describe().c_str());
        const std::string& fallback = m_env.fallbackAllocationUrl;
        // The fallback never lowers the scheme the first address asked for.
        if (schemeOf(url) == "https" && schemeOf(fallback) != "https") {
            kIosNetLoginLog.warning("LoginAllot fallback skipped: it would leave https");
        } else {
            answer = m_env.fetcher->fetch(escapeUrl(fallback), kAllocationTimeout);
            if (!answer)
                kIosNetLoginLog.debug("LoginAllot to 80 again Failed, error=%s",
                                      answer.error().describe().c_str());
        }
    }
    // An HTML page in place of a server list is treated like a failed fetch: the older list, if
    // there is one, stays in use.
    if (answer && containsHtmlDoctype(*answer)) {
        kIosNetLoginLog.debug("LoginAllot Failed,response is invalid");
    } else if (answer) {
        // Differs from the other failures: an empty answer fails the round even when an older list
        // is held.
        if (answer->empty())
            return false;
        std::vector<std::string> servers = splitServers(*answer);
        kIosNetLoginLog.debug("allotrsp=%zu servers", servers.size());
        if (!servers.empty()) {
            std::lock_guard guard(m_lock);
            m_servers = std::move(servers);
            return true;
        }
    }
    std::lock_guard guard(m_lock);
    return !m_servers.empty();
}

// Tries the servers in order until one accepts or refuses the login. Only Failed moves on to the
// next server; a refusal counts for all of them.
IosNet::RoundResult IosNet::connectAndLogin() {
    kIosNetLoginLog.debug("%s(%d): try LoginAuthPw", __func__, __LINE__);
    {
        std::lock_guard guard(m_lock);
        dropConnectionLocked();
    }
    const std::vector<std::string> servers = getLastloginsrvs();
    for (std::size_t i = 0; i < servers.size() && !m_stopLogin; ++i) {
        const auto server = parseServer(servers[i]);
        if (!server)
            continue;
        const int fd = conntoServerForPortForTimeout(server->host, server->port, kConnectTimeout);
        if (fd < 0)
            continue;
        const RoundResult result = loginOnServer(fd);
        if (result == RoundResult::Failed)
            continue;
        if (result == RoundResult::Success && i != 0) {
            // Servers that failed before this one are dropped, so the next login begins with the
            // one that worked: with a, b, c and success on b, the list becomes b, c.
            std::lock_guard guard(m_lock);
            m_servers.assign(servers.begin() + static_cast<std::ptrdiff_t>(i), servers.end());
        }
        return result;
    }
    return RoundResult::Failed;
}

// Makes the two exchanges, CheckVersion and then LoginPw, over a connected descriptor. m_lock is
// released during both calls, since opening an answer's body needs it. Failed means the next
// server may be tried, Refused ends the whole login.
IosNet::RoundResult IosNet::loginOnServer(int fd) {
    std::string version, password;
    {
        std::lock_guard guard(m_lock);
        if (m_stopLogin) {
            m_env.core->UnRegisterFd(fd);
            return RoundResult::Refused;
        }
        m_env.core->RegisterFd(fd);
        m_fd = fd;
        // A session key belongs to one connection; the previous one must not be applied to this
        // server's first exchange.
        m_sessionKey.clear();
        version = m_cliVersion;
        password = m_password;
    }
    auto giveUpServer = [this, fd] {
        std::lock_guard guard(m_lock);
        m_env.core->UnRegisterFd(fd);
        // The lock was free during the calls, so m_fd may have changed meanwhile; it is reset only
        // while it still names this descriptor.
        if (m_fd == fd)
            m_fd = -1;
        return RoundResult::Failed;
    };

    CImReqCheckversion check;
    // An over-long version is replaced by an empty text, not cut: 128 bytes are sent, 129 are not.
    // The password is treated the same way at 48 bytes.
    check.cliVersion = version.size() > kMaxVersionBytes ? std::string() : version;
    std::string body;
    check.PackData(body);
    std::string answer;
    kIosNetLoginLog.debug("%s(%d): sending CheckVersion ", __func__, __LINE__);
    try {
        answer = syncCall(kCmdCheckVersion, body, kLoginCallTimeout);
    } catch (const INetException&) {
        kIosNetLoginLog.debug("%s(%d): send CheckVersion Failed with exception", __func__, __LINE__);
        return giveUpServer();
    }
    kIosNetLoginLog.debug("%s(%d): send CheckVersion Rsp", __func__, __LINE__);
    CImReqLogin login;
    {
        std::lock_guard guard(m_lock);
        CImRspCheckversion checked;
        const int rc = checked.UnpackData(answer);
        // A key too short for DES could not protect what follows: the answer counts as undecodable.
        const bool usable = rc == 0 && (checked.retcode != 0 || checked.sessionKey.size() >= kDesKeyBytes);
        if (!usable || checked.retcode != 0) {
            // An answer that cannot be used is reported as code 0, which tells it apart from a
            // refusal with the server's own code.
            m_loginError = usable ? static_cast<std::int32_t>(checked.retcode) : 0;
            kIosNetLoginLog.debug("%s(%d): send CheckVersion Rsp Failed, ret=%d,pkret=%d", __func__, __LINE__,
                                  m_loginError, rc);
            return RoundResult::Refused;
        }
        // Must be in place before LoginPw is sent, because that message carries the password and
        // is encrypted with this key. The login answer then brings the key for the rest of the
        // session.
        m_sessionKey = checked.sessionKey;
        login.pwtype = static_cast<std::uint8_t>(m_pwType);
        login.passwd = password.size() > kMaxPasswordBytes ? std::string() : password;
        login.cliVersion = check.cliVersion;
        login.checkcode = m_checkCode;
        login.uuid = m_uuid;
        login.devtype = static_cast<std::uint8_t>(m_devtype.load());
        login.osInfo = "ZEZEVO_" + m_env.systemVersion;
        login.authCodeUrl = m_authCodeUrl;
    }
    body.clear();
    login.PackData(body);
    kIosNetLoginLog.debug("%s(%d): begin send LoginPw", __func__, __LINE__);
    try {
        answer = syncCall(kCmdLoginPw, body, kLoginCallTimeout);
    } catch (const INetException&) {
        kIosNetLoginLog.debug("%s(%d): send LoginPw Failed with exception", __func__, __LINE__);
        return giveUpServer();
    }
    kIosNetLoginLog.debug("%s(%d): after send LoginPw", __func__, __LINE__);
    CImRspLogin result;
    const int rc = result.UnpackData(answer);
    // The key's length matters only when the login was accepted; a refusal is evaluated without
    // one. Unlike at CheckVersion, an unusable answer here only gives up this server.
    if (rc != 0 || (result.retcode == 0 && result.sessionKey.size() < kDesKeyBytes)) {
        kIosNetLoginLog.debug("%s(%d): after send LoginPw,failed with unpack,ret=%d", __func__, __LINE__, rc);
        return giveUpServer();
    }
    std::lock_guard guard(m_lock);
    // A refusal still stores the fields that the getters hand out, such as the check code's URL,
    // before the failure is announced.
    if (result.retcode != 0) {
        m_newverUrl = result.newestVersionUrl;
        m_authCodeUrl = result.authCodeUrl;
        m_token = result.token;
        m_userId = result.userId;
        m_loginError = static_cast<std::int32_t>(result.retcode);
        kIosNetLoginLog.debug("%s(%d): after send LoginPw,failed with errcode=%d,pwtype=%d,passwd=******",
                              __func__, __LINE__, m_loginError, m_pwType);
        return RoundResult::Refused;
    }
    m_baseNumber = static_cast<std::int32_t>(result.baseNumber);
    m_token = result.token;
    m_sessionKey = result.sessionKey;
    m_nickname = result.nickname;
    m_newver = result.newestVersion;
    m_newverUrl = result.newestVersionUrl;
    m_newverDesc = result.newestVersionDesc;
    m_userId = result.userId;
    // The order matters: the new session key is already set, and m_loggedIn must be true before
    // the replay, or asyncCall would queue the calls again.
    m_loggedIn = true;
    m_env.core->FlushWaitingMsgs();
    replayOfflineCallsLocked();
    return RoundResult::Success;
}

void IosNet::replayOfflineCallsLocked() {
    std::deque<SRpcActionResponsePtr> calls;
    // Emptied before the loop, so anything added to m_offline during the replay does not touch the
    // deque being walked.
    calls.swap(m_offline);
    const fnd::TimeInterval t = now();
    for (const auto& call : calls) {
        // The time spent waiting counts against the call's time-out: with 30 s allowed and 12.4 s
        // waited, 17.6 s remain and are rounded up to 18.
        const double waited = t - call->time;
        if (waited > call->timeout) {
            failOfflineCallLocked(call, -4);
            continue;
        }
        // At least a second is left: a rest of 0 would read as the 100 s default.
        const auto left = static_cast<std::uint32_t>(std::max(1.0, std::ceil(call->timeout - waited)));
        asyncCall(call->cmdid, call->request, call->callback, left);
    }
}

fnd::Value IosNet::successInfoLocked() {
    // The base number is widened before the multiplication: 300,000 x 10,000 is 3,000,000,000,
    // which does not fit in 32 bits.
    return fnd::Value::dictionary({
        {kIOSNetKeyToken, m_token},
        {kIOSNetKeyBaseNumber, static_cast<std::int64_t>(m_baseNumber) * kBaseNumberScale},
        {kIOSNetKeyLoginId, m_loginId},
        {kIOSNetKeyUserId, m_userId},
        {kIOSNetKeyNickname, m_nickname},
        {kIOSNetKeyNewestVersion, m_newver},
        {kIOSNetKeyNewestVersionURL, fnd::isValidUtf8(m_newverUrl) ? m_newverUrl : std::string("??????")},
        {kIOSNetKeyNewestVersionDesc, m_newverDesc},
    });
}

void IosNet::healthLoop() {
    int passes = 0;
    for (;;) {
        {
            std::lock_guard guard(m_lock);
            if (m_stopThreads || m_loggedOut) {
                loginThreadEndedLocked();
                kIosNetLoginLog.debug("%s(%d): HealthCheck THread Exit with gRun==false or Logouted",
                                      __func__, __LINE__);
                return;
            }
            if (!m_online)
                break;
        }
        // Taken before the sleep, so a sleep that overruns is not counted as silence in this pass.
        // Data that arrives meanwhile can still update m_lastRecvTime before the next one.
        const fnd::TimeInterval t = now();
        m_env.sleeper->sleep(kHealthPassSeconds);
        if (++passes % kHealthCheckEveryPasses == 0)
            doHealthCheck();
        std::lock_guard guard(m_lock);
        // With the default period of 5 s the link is given up after more than 15 s without
        // received data.
        if (t - m_lastRecvTime > 3.0 * m_healthcheckperiod.load()) {
            kIosNetLoginLog.debug("%s(%d): HealthCheck Timeouted,maybe network is down already", __func__,
                                  __LINE__);
            dropConnectionLocked();
            // Lets the re-login go straight to the known servers, even when the list is more than
            // a day old.
            m_reuseServerList = true;
            break;
        }
    }
    std::lock_guard guard(m_lock);
    loginThreadEndedLocked();
    // The lock was released after the loop, so a logout may have come in, and restartLogin would
    // undo it by clearing m_loggedOut. m_loginThread is true here if the call above has just
    // started a stored login. restartLogin takes m_lock again, which works because it is
    // recursive.
    if (!m_loginThread && !m_stopThreads && !m_loggedOut) {
        kIosNetLoginLog.debug("%s(%d): connect with server failed, try restartlogin again", __func__,
                              __LINE__);
        restartLogin();
    }
}

}  // namespace zm::msg
