/*
 * Runs a TCP server on one thread around poll, with the state it shares with callers kept in Impl
 * behind one mutex. Bytes travel from readFrom through frameInput and decode to handle, whose
 * answers and notifies are framed into a session's output for writeTo to send. The thread holds
 * the mutex except while it waits in poll, so answer handlers, login notice sources and the
 * undelivered handler run with it locked and must not call the server's locking methods. Public
 * methods that queue output or change the polled descriptors wake the loop afterwards.
 */
#include "sandbox/MessagingServer.h"

#include "messaging/core/CMscHead.h"
#include "messaging/core/DesContext.h"
#include "messaging/core/ImCommandIds.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/WireLimits.h"
#include "platform/security/Random.h"
#include "sandbox/ServiceConfig.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace zm::sandbox {

namespace {

constexpr const char* kMessagingServerErrorDomain = "sandbox.messaging";
constexpr std::size_t kKeySize = 8;
// The comparison is strict: a 256-byte body goes out as it is, a 257-byte one is compressed.
constexpr std::size_t kCompressAbove = 256;
constexpr std::uint32_t kRefusedPassword = 1;
constexpr std::uint32_t kNeedCheckCode = 32;
constexpr std::uint32_t kWrongCheckCode = 39;

struct Account {
    // An empty checkCode means the account logs in without one; authCodeUrl is sent with a refusal
    // over the check code.
    std::string loginId, password, token, userId, nickname, checkCode, authCodeUrl;
    std::string shoppingPassword;  // the shopping account's password, which the client sends after a shopping login
};

struct Versions {
    std::string newest, url, description;
};

struct Session {
    // Identifies the connection for good, while fd can be given to a later connection once this
    // one is closed.
    std::uint64_t number = 0;
    int fd = -1;
    // Bytes not yet framed; between reads it may end in the middle of a message.
    std::string in;
    // Complete frames waiting to be sent, already encrypted, so a later key change does not affect
    // them.
    std::string out;
    std::string key;  // empty until CheckVersion is answered
    std::string loginId;  // set by a successful LoginPw
    std::string nickname;
    bool silent = false;
    // Set to end the session once out has drained, so that a last notify or answer still reaches
    // the client.
    bool closeAfterWrite = false;
};

std::string freshKey() {
    auto bytes = sec::randomBytes(kKeySize);
    if (!bytes)
        return std::string(kKeySize, '\x5a');
    return std::string(bytes->begin(), bytes->end());
}

int listenOn(int port) {
    // Non-blocking, because acceptAll keeps accepting until the call fails and would otherwise
    // hang with the mutex held.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int yes = 1;
    // Lets setRefusing listen on the same port again while earlier connections on it are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Asks the system for the real port, which differs from the requested one when that was 0; the
// number arrives in network byte order.
int boundPort(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    return ntohs(address.sin_port);
}

}  // namespace

struct MessagingServer::Impl {
    std::vector<Account> accounts;
    Versions versions;
    std::function<double()> clock;

    // Guards the members that change after start; std::mutex is not recursive, so code called from
    // the server's thread must not lock it again.
    mutable std::mutex mutex;
    mutable std::condition_variable receivedChanged;
    // Erasing one entry leaves references to the others valid, which handlers rely on while they
    // work with a Session&.
    std::map<int, Session> sessions;  // by descriptor
    std::vector<ReceivedMessage> received;
    std::vector<AllocationRequest> allocationRequests;
    std::vector<LoginNotices> loginNotices;
    std::vector<std::string> allocationServers;
    AllocationMode allocationMode = AllocationMode::Servers;
    std::string webHost;  // what "@host@" in the fixtures stands for
    std::map<std::uint32_t, AnswerHandler> handlers;
    UndeliveredHandler undelivered;
    // Keyed by session number and not by descriptor: an answer held for session 3 on descriptor 7
    // must not go to session 4 if that is given descriptor 7 later.
    std::vector<std::pair<std::uint64_t, std::string>> held;  // session number, frame
    bool holding = false;
    std::uint32_t holdCmdid = 0;  // 0: every answer
    std::uint64_t nextSession = 1;
    int listenFd = -1;
    int port = 0;
    int wakeFd = -1;
    bool running = false;
    std::thread thread;

    // Adds one to the eventfd counter, which makes it readable and ends the poll in run. Without
    // it, output queued by another thread could wait for the 1000 ms timeout.
    void wake() {
        const std::uint64_t one = 1;
        (void)!write(wakeFd, &one, sizeof one);
    }

    // The pointer stays valid because accounts is filled in start, before the thread exists, and
    // is not changed afterwards.
    const Account* account(const std::string& loginId) const {
        for (const Account& a : accounts)
            if (a.loginId == loginId)
                return &a;
        return nullptr;
    }

    // A whole frame: header, then the body compressed above 256 bytes and encrypted under `key`.
    static std::string frame(std::uint8_t cmdtype, std::uint32_t cmdid, std::uint32_t seqid, std::string body,
                             const std::string& key) {
        // The order matters: compress, sum, encrypt, then take the length. The checksum covers the
        // compressed but unencrypted bytes, which is what decode checks on the way in, and len
        // must count the bytes that really follow the header.
        msg::CMscHead head;
        head.cmdtype = cmdtype;
        head.cmdid = cmdid;
        head.seqid = seqid;
        if (body.size() > kCompressAbove && msg::CPackData::CompressData2(body, 0))
            head.compress = 1;
        head.checksum = msg::CMscHead::CalcChecksum(body);
        // Without a usable key the body stays in the clear and the encrypt flag is not set.
        if (auto des = msg::DesContext::fromSessionKey(key)) {
            if (auto encrypted = des->encryptBody(body)) {
                body = std::move(*encrypted);
                head.encrypt = 1;
            }
        }
        head.len = static_cast<std::uint32_t>(body.size());
        std::string out;
        head.PackData(out);
        return out + body;
    }

    // Repeats the request's command id and sequence number so the client can match the answer to
    // it. The frame is built before the holding test, so a held answer keeps the key that was
    // passed for it even if the session changes keys before the release.
    void answer(Session& session, const ReceivedMessage& request, std::string body, const std::string& key) {
        if (session.silent)
            return;
        std::string bytes = frame(1, request.cmdid, request.seqid, std::move(body), key);
        if (holding && (holdCmdid == 0 || holdCmdid == request.cmdid))
            held.emplace_back(session.number, std::move(bytes));
        else
            session.out += bytes;
    }

    // Notifies are never held back.
    void notify(Session& session, std::uint32_t cmdid, std::string body) {
        if (!session.silent)
            session.out += frame(2, cmdid, 0, std::move(body), session.key);
    }

    void handleCheckVersion(Session& session, const ReceivedMessage& m) {
        msg::CImRspCheckversion rsp;
        rsp.retcode = 0;
        rsp.sessionKey = freshKey();
        std::string body;
        rsp.PackData(body);
        // Framed with an empty key, since the client learns the session key from this very answer;
        // the key is stored afterwards and applies from the next message on.
        answer(session, m, std::move(body), std::string());
        session.key = rsp.sessionKey;
    }

    void handleLogin(Session& session, const ReceivedMessage& m) {
        msg::CImReqLogin req;
        msg::CImRspLogin rsp;
        // The account is named by the header's extension, not by a field of the body.
        const Account* a = account(m.ext);
        // The null test has to come before the password tests, which read the account. A shopping
        // password counts when the account has one, so an empty password cannot match a missing
        // one.
        if (req.UnpackData(m.body) != 0 || !a ||
            (req.passwd != a->password && req.passwd != a->token &&
             (a->shoppingPassword.empty() || req.passwd != a->shoppingPassword))) {
            // A body that does not unpack and an unknown login id get the same code as a wrong
            // password.
            rsp.retcode = kRefusedPassword;
        } else if (!a->checkCode.empty() && req.checkcode != a->checkCode) {
            rsp.retcode = req.checkcode.empty() ? kNeedCheckCode : kWrongCheckCode;
            rsp.authCodeUrl = withHost(a->authCodeUrl, webHost);
        } else {
            // The login's base number is the server's clock in seconds: the client stamps what it sends with it.
            rsp.baseNumber = static_cast<std::uint32_t>(clock ? clock() : fnd::now());
            rsp.sessionKey = freshKey();
            rsp.token = a->token;
            rsp.userId = a->userId;
            rsp.nickname = a->nickname;
            rsp.newestVersion = versions.newest;
            rsp.newestVersionUrl = versions.url;
            rsp.newestVersionDesc = versions.description;
        }
        std::string body;
        rsp.PackData(body);
        // Still under the CheckVersion key, because the new key is inside this answer. session.key
        // is replaced further down, before the login notices, which therefore go out under the new
        // key.
        answer(session, m, std::move(body), session.key);
        // Past this point the account pointer is known to be non-null, since an unknown account
        // was refused above.
        if (rsp.retcode != 0)
            return;
        for (auto& [fd, other] : sessions) {
            // The session logging in is skipped by number, so logging in again on the same
            // connection does not close it.
            if (other.number == session.number || other.loginId != a->loginId)
                continue;
            msg::CImNtfForcedisconnect ntf;
            ntf.uuid = req.uuid;
            std::string notice;
            ntf.PackData(notice);
            notify(other, msg::kCmdNtfForceDisconnect, std::move(notice));
            // Cleared at once, so the old session gets no more IM notifies and is no longer
            // counted as logged in, while closeAfterWrite keeps it open until the notice is sent.
            other.loginId.clear();
            other.closeAfterWrite = true;
        }
        session.key = rsp.sessionKey;
        session.loginId = a->loginId;
        session.nickname = a->nickname;
        for (const auto& source : loginNotices)
            for (auto& [cmdid, body] : source(a->loginId))
                notify(session, cmdid, std::move(body));
    }

    void handleSendImMessage(Session& session, const ReceivedMessage& m) {
        // Answered before anything is checked, so a sender that is not logged in or a body that
        // does not unpack also gets the empty answer, but nothing is passed on.
        answer(session, m, std::string(), session.key);
        msg::CImReqSendimmessage req;
        if (session.loginId.empty() || req.UnpackData(m.body) != 0)
            return;
        msg::CImNtfImmessage ntf;
        // The sender's id and nickname come from the session, not from the request, and the send
        // time is the server's clock.
        ntf.loginId = session.loginId;
        ntf.gmtSend = static_cast<std::uint32_t>(clock ? clock() : fnd::now());
        ntf.msgType = req.msgType;
        ntf.msgId = req.msgId;
        ntf.data = req.data;
        ntf.nickname = session.nickname;
        std::string body;
        ntf.PackData(body);
        bool delivered = false;
        for (auto& [fd, receiver] : sessions) {
            if (receiver.loginId == req.receiverId) {
                // The body is copied for each receiver because several sessions may match. A
                // silenced receiver still counts as delivered, although notify drops the message
                // for it.
                notify(receiver, msg::kCmdNtfImMessage, body);
                delivered = true;
            }
        }
        if (!delivered && undelivered && !req.receiverId.empty())
            undelivered(req.receiverId, body);
    }

    void handle(Session& session, const ReceivedMessage& m) {
        // A message that could not be decrypted or decompressed has already been recorded by
        // frameInput; it gets no answer.
        if (!m.decoded)
            return;
        switch (m.cmdid) {
            case msg::kCmdCheckVersion:
                handleCheckVersion(session, m);
                return;
            case msg::kCmdLoginPw:
                handleLogin(session, m);
                return;
            case msg::kCmdHealthCheck:
                answer(session, m, std::string(), session.key);
                return;
            case msg::kCmdLogoff:
                // Takes effect at once for message delivery and session counts; the connection
                // closes after pending output is written.
                session.loginId.clear();
                session.closeAfterWrite = true;
                return;
            case msg::kCmdSendImMessage:
                handleSendImMessage(session, m);
                return;
            default:
                break;
        }
        // Looked up after the built-in commands, so a handler set for one of those, such as
        // HealthCheck, is not called.
        const auto it = handlers.find(m.cmdid);
        if (it == handlers.end())
            return;
        if (auto body = it->second(m))
            answer(session, m, std::move(*body), session.key);
    }

    // Frames what arrived; false when the stream is broken.
    bool frameInput(Session& session) {
        for (;;) {
            msg::CMscHead head;
            const int rc = head.UnpackData(session.in);
            // Result 3 is treated as too few bytes so far. The length tests below wait until the
            // header and four more bytes have arrived.
            if (rc == 3 && session.in.size() < msg::CMscHead::kHeadSize + 4)
                return true;
            if (rc != 0 && rc != 3)
                return false;
            // Tested before waiting for the rest, so an oversized length ends the session without
            // its body being buffered. A length shorter than the extension part would make the
            // body size below wrap around.
            if (head.len > msg::kMaxMessageSize || head.len < head.extensionPartSize())
                return false;
            // len counts the extension part and the body. With a 24-byte header, len 50 and an
            // extension part of 14, the message takes 74 bytes and its body is the 36 bytes from
            // offset 38.
            const std::size_t total = msg::CMscHead::kHeadSize + head.len;
            if (rc == 3 || session.in.size() < total)
                return true;
            ReceivedMessage m;
            m.session = session.number;
            // Taken before the message is handled, so the record of a session's first LoginPw has
            // an empty login id.
            m.sessionLoginId = session.loginId;
            m.cmdtype = head.cmdtype;
            m.encrypted = head.encrypt != 0;
            m.compressed = head.compress != 0;
            m.cmdid = head.cmdid;
            m.seqid = head.seqid;
            m.checksum = head.checksum;
            m.ext = head.ext;
            const std::size_t bodyStart = msg::CMscHead::kHeadSize + head.extensionPartSize();
            m.wireBody = session.in.substr(bodyStart, total - bodyStart);
            session.in.erase(0, total);
            // Decoded under the key in force now. handle may replace it, and the next message in
            // the same input is then decoded under the new one.
            decode(session, m);
            received.push_back(m);
            // Waiters need the mutex, which this thread keeps until its next poll, so by the time
            // one sees the message it has also been handled.
            receivedChanged.notify_all();
            handle(session, m);
        }
    }

    // Undoes frame in reverse: decrypt, check the sum, decompress. A failed step leaves decoded
    // false and body empty, with wireBody still there to inspect. A checksum mismatch is recorded
    // but does not stop decoding.
    static void decode(const Session& session, ReceivedMessage& m) {
        std::string body = m.wireBody;
        if (m.encrypted) {
            auto des = msg::DesContext::fromSessionKey(session.key);
            auto plain =
                des ? des->decryptBody(body)
                    : fnd::Result<std::string>(fnd::makeError(kMessagingServerErrorDomain, 1, "no key"));
            if (!plain)
                return;
            body = std::move(*plain);
        }
        // Zero fill adds nothing to the sum, so the decrypted body must match the sender's checksum.
        m.checksumMatches = msg::CMscHead::CalcChecksum(body) == m.checksum;
        if (m.compressed && msg::CPackData::UncompressData2(body, 0) != 1)
            return;
        m.body = std::move(body);
        m.decoded = true;
    }

    // Destroys the Session, so callers must not touch their reference to it afterwards.
    void closeSession(int fd) {
        close(fd);
        sessions.erase(fd);
    }

    void acceptAll() {
        for (;;) {
            // The flags are given again because Linux does not pass them on from the listening
            // socket; a blocking socket would stall readFrom with the mutex held.
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            Session session;
            session.number = nextSession++;
            session.fd = fd;
            sessions.emplace(fd, std::move(session));
        }
    }

    void readFrom(Session& session) {
        char buffer[65536];
        for (;;) {
            // Reads until the socket would block. A result of 0 is the peer's orderly end and is
            // handled below like an error.
            const ssize_t n = recv(session.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                session.in.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n < 0 && errno == EINTR)
                continue;
            // What came before the end is still handled.
            const int fd = session.fd;
            // The result does not matter, as the session closes either way. Answers to this
            // session are lost with it, but the records and any notifies to other sessions remain.
            frameInput(session);
            closeSession(fd);
            return;
        }
        if (!frameInput(session))
            closeSession(session.fd);
    }

    void writeTo(Session& session) {
        while (!session.out.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the process.
            const ssize_t n = ::send(session.fd, session.out.data(), session.out.size(), MSG_NOSIGNAL);
            if (n > 0) {
                session.out.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // The unsent rest stays in out, and run then polls the session for POLLOUT.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            closeSession(session.fd);
            return;
        }
        if (session.closeAfterWrite)
            closeSession(session.fd);
    }

    void run() {
        std::vector<pollfd> polled;
        std::unique_lock lock(mutex);
        // running is read with the mutex held, both on entry and after each pass.
        while (running) {
            polled.clear();
            polled.push_back(pollfd{wakeFd, POLLIN, 0});
            if (listenFd >= 0)
                polled.push_back(pollfd{listenFd, POLLIN, 0});
            // POLLOUT is asked for when there is output to send; an idle socket is nearly always
            // writable and would make poll return at once, over and over.
            for (const auto& [fd, session] : sessions)
                polled.push_back(pollfd{fd, static_cast<short>(POLLIN | (session.out.empty() ? 0 : POLLOUT)), 0});
            // The one stretch where other threads can get at the state; sessions may be gone or
            // added when the lock is taken again.
            lock.unlock();
            const int rc = poll(polled.data(), polled.size(), 1000);
            lock.lock();
            // A timeout or an interrupted poll has nothing to serve, so the loop checks running
            // and builds a new list.
            if (rc <= 0)
                continue;
            if (polled[0].revents & POLLIN) {
                std::uint64_t count = 0;
                (void)!read(wakeFd, &count, sizeof count);
            }
            for (const pollfd& entry : polled) {
                if (entry.revents == 0 || entry.fd == wakeFd)
                    continue;
                if (entry.fd == listenFd) {
                    acceptAll();
                    continue;
                }
                // Looked up again because dropConnections may have removed the session during the
                // poll.
                auto it = sessions.find(entry.fd);
                if (it == sessions.end())
                    continue;
                if (entry.revents & (POLLIN | POLLHUP | POLLERR))
                    readFrom(it->second);
            }
            // Answers made while reading go out in the same pass.
            std::vector<int> fds;
            for (const auto& [fd, session] : sessions)
                fds.push_back(fd);
            for (int fd : fds) {
                auto it = sessions.find(fd);
                if (it != sessions.end())
                    writeTo(it->second);
            }
        }
        // The mutex is still held here, so no other thread sees a closed descriptor in the map.
        // The listening socket is left to the destructor.
        for (const auto& [fd, session] : sessions)
            close(fd);
        sessions.clear();
    }
};

fnd::Result<std::unique_ptr<MessagingServer>> MessagingServer::start(const ServiceConfig& config, int port) {
    auto impl = std::make_unique<Impl>();
    impl->clock = config.clock;
    // Without the fixture there are no accounts, and each login is refused with code 1.
    if (auto fixture = config.fixture("messaging", "accounts")) {
        impl->versions = {(*fixture)["newestVersion"].stringValue(), (*fixture)["newestVersionUrl"].stringValue(),
                          (*fixture)["newestVersionDesc"].stringValue()};
        for (const fnd::Value& entry : (*fixture)["accounts"].arrayValue()) {
            impl->accounts.push_back({entry["loginId"].stringValue(), entry["password"].stringValue(),
                                      entry["token"].stringValue(), entry["userId"].stringValue(),
                                      entry["nickname"].stringValue(), entry["checkCode"].stringValue(),
                                      entry["authCodeUrl"].stringValue(), entry["shoppingPassword"].stringValue()});
        }
    }
    impl->listenFd = listenOn(port);
    if (impl->listenFd < 0)
        return fnd::makeError(kMessagingServerErrorDomain, 2,
                              "cannot listen on 127.0.0.1:" + std::to_string(port));
    // Keeps the real port, so that after a start with port 0 address() is usable and setRefusing
    // can listen on the same number again.
    impl->port = boundPort(impl->listenFd);
    impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    impl->allocationServers = {"127.0.0.1:" + std::to_string(impl->port)};
    impl->running = true;
    // The Impl stays at its heap address when the unique_ptr is moved, and the destructor joins
    // the thread before freeing it, so the raw pointer holds for the thread's lifetime.
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->run(); });
    return std::unique_ptr<MessagingServer>(new MessagingServer(std::move(impl)));
}

MessagingServer::MessagingServer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

MessagingServer::~MessagingServer() {
    // The thread must have ended first, as it polls both descriptors closed below.
    stop();
    if (m_impl->listenFd >= 0)
        close(m_impl->listenFd);
    if (m_impl->wakeFd >= 0)
        close(m_impl->wakeFd);
}

int MessagingServer::port() const { return m_impl->port; }

std::string MessagingServer::address() const { return "127.0.0.1:" + std::to_string(m_impl->port); }

// The lock is released before the join, because the thread needs it to leave poll and see running.
// A second call finds nothing to join, so the destructor may follow an explicit stop.
void MessagingServer::stop() {
    {
        std::lock_guard guard(m_impl->mutex);
        m_impl->running = false;
    }
    m_impl->wake();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
}

void MessagingServer::addAllocationRoute(httplib::Server& http) {
    Impl* impl = m_impl.get();
    http.Get(kAllocationPath, [impl](const httplib::Request& req, httplib::Response& res) {
        // Runs on the HTTP server's threads, not on this server's own.
        std::lock_guard guard(impl->mutex);
        AllocationRequest record;
        if (req.has_param("loginId"))
            record.loginId = req.get_param_value("loginId");
        // Recorded before the mode is looked at, so failed and empty answers leave a record too.
        // loginId stays unset when the parameter is absent, which differs from an empty value.
        impl->allocationRequests.push_back(record);
        switch (impl->allocationMode) {
            case AllocationMode::Servers: {
                std::string list;
                for (const std::string& server : impl->allocationServers)
                    list += (list.empty() ? "" : ",") + server;
                res.set_content(list, "text/plain");
                return;
            }
            case AllocationMode::Fail:
                res.status = 500;
                return;
            case AllocationMode::Html:
                res.set_content("<!doctype html><html><body>gateway maintenance</body></html>", "text/html");
                return;
            case AllocationMode::Empty:
                res.set_content("", "text/plain");
                return;
        }
    });
}

void MessagingServer::setAllocationServers(std::vector<std::string> servers) {
    std::lock_guard guard(m_impl->mutex);
    m_impl->allocationServers = std::move(servers);
}

void MessagingServer::setWebHost(std::string host) {
    std::lock_guard guard(m_impl->mutex);
    m_impl->webHost = std::move(host);
}

void MessagingServer::setAllocationMode(AllocationMode mode) {
    std::lock_guard guard(m_impl->mutex);
    m_impl->allocationMode = mode;
}

std::vector<AllocationRequest> MessagingServer::allocationRequests() const {
    std::lock_guard guard(m_impl->mutex);
    return m_impl->allocationRequests;
}

// Counts the sessions the notify was queued for, not completed sends. Silenced sessions are
// skipped here because notify would drop the message and the count would be wrong.
std::size_t MessagingServer::pushNotify(const std::string& loginId, std::uint32_t cmdid, const std::string& body) {
    std::size_t count = 0;
    {
        std::lock_guard guard(m_impl->mutex);
        for (auto& [fd, session] : m_impl->sessions) {
            if (session.loginId != loginId || session.silent)
                continue;
            m_impl->notify(session, cmdid, body);
            ++count;
        }
    }
    m_impl->wake();
    return count;
}

// Their messages are still read, recorded and handled, so a login still changes the session.
// Output queued earlier is still sent.
void MessagingServer::silenceSessions() {
    std::lock_guard guard(m_impl->mutex);
    for (auto& [fd, session] : m_impl->sessions)
        session.silent = true;
}

void MessagingServer::dropConnections() {
    {
        std::lock_guard guard(m_impl->mutex);
        // Closes at once and discards unsent output, unlike closeAfterWrite.
        for (const auto& [fd, session] : m_impl->sessions)
            close(fd);
        m_impl->sessions.clear();
    }
    m_impl->wake();
}

void MessagingServer::setRefusing(bool refusing) {
    {
        std::lock_guard guard(m_impl->mutex);
        // Repeating the current setting does nothing. Sessions already open are not affected.
        if (refusing && m_impl->listenFd >= 0) {
            // shutdown stops the listening at once, even while the thread still polls the descriptor.
            shutdown(m_impl->listenFd, SHUT_RDWR);
            close(m_impl->listenFd);
            m_impl->listenFd = -1;
        } else if (!refusing && m_impl->listenFd < 0) {
            m_impl->listenFd = listenOn(m_impl->port);
        }
    }
    // Makes the loop rebuild its poll list, so a new listening socket is served without waiting
    // for the timeout.
    m_impl->wake();
}

void MessagingServer::addLoginNotices(LoginNotices notices) {
    std::lock_guard guard(m_impl->mutex);
    m_impl->loginNotices.push_back(std::move(notices));
}

void MessagingServer::setHoldingAnswers(bool holding, std::uint32_t onlyCmdid) {
    std::lock_guard guard(m_impl->mutex);
    // Turning holding off does not send what was already held; that takes releaseHeldAnswers.
    m_impl->holding = holding;
    m_impl->holdCmdid = onlyCmdid;
}

void MessagingServer::releaseHeldAnswers() {
    {
        std::lock_guard guard(m_impl->mutex);
        // Matched by session number; an answer whose session has closed finds no match and is
        // dropped by the clear. Holding stays on for later answers.
        for (auto& [number, bytes] : m_impl->held)
            for (auto& [fd, session] : m_impl->sessions)
                if (session.number == number)
                    session.out += bytes;
        m_impl->held.clear();
    }
    m_impl->wake();
}

void MessagingServer::setAnswerHandler(std::uint32_t cmdid, AnswerHandler handler) {
    std::lock_guard guard(m_impl->mutex);
    // Replaces an earlier handler for the same command.
    m_impl->handlers[cmdid] = std::move(handler);
}

void MessagingServer::setUndeliveredHandler(UndeliveredHandler handler) {
    std::lock_guard guard(m_impl->mutex);
    // An empty handler turns this off, since handleSendImMessage tests it before the call.
    m_impl->undelivered = std::move(handler);
}

std::vector<ReceivedMessage> MessagingServer::received() const {
    std::lock_guard guard(m_impl->mutex);
    // Returns a copy, so the caller can inspect it while the thread goes on recording.
    return m_impl->received;
}

void MessagingServer::clearReceived() {
    std::lock_guard guard(m_impl->mutex);
    m_impl->received.clear();
}

bool MessagingServer::waitForReceived(const std::function<bool(const std::vector<ReceivedMessage>&)>& done,
                                      int timeoutMs) const {
    std::unique_lock lock(m_impl->mutex);
    // Tests the messages already received first and may return at once. done runs with the mutex
    // held, so it must use its argument and not call received(). On timeout the result is that of
    // a last test.
    return m_impl->receivedChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                            [&] { return done(m_impl->received); });
}

std::size_t MessagingServer::loggedInSessionCount() const {
    std::lock_guard guard(m_impl->mutex);
    std::size_t count = 0;
    // A session that logged off or was displaced is left out here at once, though openSessionCount
    // includes it until it is closed.
    for (const auto& [fd, session] : m_impl->sessions)
        count += session.loginId.empty() ? 0 : 1;
    return count;
}

std::size_t MessagingServer::openSessionCount() const {
    std::lock_guard guard(m_impl->mutex);
    return m_impl->sessions.size();
}

}  // namespace zm::sandbox
