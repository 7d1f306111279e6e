/*
 * Runs the current TCP connection from a single poll thread and hands what happens on it to
 * receivers through one queue. PostMsg builds a request and queues it on the connection, or parks
 * it on the send-wait queue while there is none; the poll thread waits on the descriptor, lets the
 * connection write and read, and sweeps time-outs. m_lock guards the connection and deferred-close
 * maps and is recursive, because methods that hold it call one another. Start has to come before
 * RegisterFd and PostMsg, which otherwise abort the process, and a stopped core can't be started
 * again.
 */
#include "messaging/core/INetImpl.h"

#include "messaging/core/CMscHead.h"
#include "messaging/core/CommUtils.h"
#include "messaging/core/ProtoTcpConnect.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/net/Reachability.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace zm::msg {

namespace {

constexpr fnd::Logger kINetImplLog{"msg.net"};

[[noreturn]] void fatalInternalError(const char* where) {
    kINetImplLog.error("fatal: INetImpl::%s called before Start", where);
    std::abort();
}

// poll reports these two whether they were asked for or not; the poll loop also uses the mask to
// recognise a descriptor that has nothing but an error to tell.
constexpr short kErrorEvents = POLLERR | POLLHUP;

}  // namespace

INetImpl& INetImpl::Instance() {
    // The main loop (whose clock the core reads) is made first, so it is destroyed after the core.
    fnd::MainLoop::main();
    static INetImpl instance(fnd::now);
    return instance;
}

// The wake descriptor is non-blocking, so neither a wake nor a drain can hold up its caller.
INetImpl::INetImpl(NowFunction now) : m_now(std::move(now)), m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

INetImpl::~INetImpl() {
    // The poll thread is joined before m_lock is taken: it needs that lock to finish, so joining
    // with the lock held would deadlock.
    Stop();
    std::lock_guard guard(m_lock);
    for (const auto& [fd, entry] : m_conns)
        close(fd);
    m_conns.clear();
    for (const auto& [fd, since] : m_deferredCloses)
        close(fd);
    m_deferredCloses.clear();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void INetImpl::Start() {
    std::lock_guard guard(m_lock);
    // m_started is never cleared, so a second Start does nothing, even after Stop.
    if (m_started)
        return;
    m_started = true;
    // Set before the thread exists, because pollLoop leaves at once when it finds m_running false.
    m_running = true;
    m_pollThread = fnd::Thread([this] { pollLoop(); });
}

void INetImpl::Stop() {
    m_running = false;
    // Ends a poll wait in progress, so the join need not sit out the rest of the 100 ms.
    wake();
    if (m_pollThread.joinable())
        m_pollThread.join();
}

void INetImpl::RegisterFd(int fd) {
    kINetImplLog.debug("RegisterFd,fd=%d\n", fd);
    // Also fails after Stop, which clears m_running for good.
    if (!m_running)
        fatalInternalError("RegisterFd");
    setnonblocking(fd);
    {
        std::lock_guard guard(m_lock);
        for (const auto& [old, entry] : m_conns)
            if (old != fd)
                deferCloseLocked(old);
        m_conns.clear();
        // The descriptor is in use again, so an earlier UnRegisterFd of the same number must not
        // let the sweep close it.
        m_deferredCloses.erase(fd);
        auto entry = std::make_shared<ConnPollFD>();
        entry->conn = std::make_shared<ProtoTcpConnect>(*this, fd);
        entry->fd = fd;
        // The entry has to be in the map before setEvent, which looks it up there and would
        // otherwise change nothing.
        m_conns[fd] = std::move(entry);
        setEvent(fd, true, true);
    }
    wake();
}

void INetImpl::deferCloseLocked(int fd) {
    m_deferredCloses[fd] = now();
    kINetImplLog.debug("enter INetImpl::closeFd,fd=%d\n", fd);
}

void INetImpl::UnRegisterFd(int fd) {
    if (fd < 0)
        return;
    kINetImplLog.debug("UnRegisterFd,fd=%d", fd);
    std::lock_guard guard(m_lock);
    deferCloseLocked(fd);
    const auto it = m_conns.find(fd);
    if (it != m_conns.end()) {
        // Comes before clearEvent, which erases the map entry that `it` points to.
        it->second->conn->handleConnClosed();
        clearEvent(fd);
    }
}

void INetImpl::clearEvent(int fd) {
    std::lock_guard guard(m_lock);
    if (m_running && m_conns.erase(fd) > 0)
        kINetImplLog.debug("clearEvent,fd=%d\n", fd);
}

bool INetImpl::setEvent(int fd, bool read, bool write) {
    std::lock_guard guard(m_lock);
    const auto it = m_conns.find(fd);
    if (!m_running || it == m_conns.end())
        return false;
    // With read and write both false the descriptor stays polled, for errors and hang-ups only.
    short events = kErrorEvents;
    if (read)
        events |= POLLIN | POLLPRI;
    if (write)
        events |= POLLOUT;
    it->second->events = events;
    return true;
}

void INetImpl::PostMsg(std::int32_t kind, std::uint32_t cmdid, std::uint32_t seqid, const std::string& ext,
                       const std::string& body, std::uint8_t desFlag, std::uint8_t zlibFlag,
                       std::uint32_t timeoutSeconds, std::uint16_t checksum) {
    kINetImplLog.debug("INetImp::PostMsg cmdid=0x%x,seqid=%u,cmdtype=%d\n", cmdid, seqid, kind);
    if (!m_running)
        fatalInternalError("PostMsg");
    // Held from the test for a connection to the end, so the connection can't be replaced between
    // choosing it and queuing on it.
    std::lock_guard guard(m_lock);
    if (m_conns.empty()) {
        auto waiting = std::make_shared<SProtoMsg>();
        waiting->kind = kind;
        waiting->cmdid = cmdid;
        waiting->seqid = seqid;
        waiting->ext = ext;
        waiting->body = body;
        waiting->desFlag = desFlag;
        waiting->zlibFlag = zlibFlag;
        waiting->timeout = timeoutSeconds;
        waiting->checksum = checksum;
        waiting->time = now();
        (void)m_sendWaitQueue.Put(std::move(waiting));
        return;
    }
    // RegisterFd empties the map before it adds an entry, so the first entry is the current
    // connection.
    const auto& entry = m_conns.begin()->second;
    CMscHead head;
    head.cmdtype = static_cast<std::uint8_t>(kind);
    head.encrypt = desFlag;
    head.compress = zlibFlag;
    head.seqid = seqid;
    // A 100-byte body with a 20-byte ext gives a len of 124.
    head.len = static_cast<std::uint32_t>(body.size() + 4 + ext.size());
    head.cmdid = cmdid;
    head.checksum = checksum;
    head.flags = CMscHead::kFlagExtension;
    head.ext = ext;
    std::string bytes;
    head.PackData(bytes);
    bytes += body;
    entry->conn->enqueue(kind, seqid, bytes, timeoutSeconds);
    // Asks for the write event again, which the poll loop drops once nothing is pending. The wake
    // then makes the poll thread build its list anew with this event instead of waiting out the
    // current poll.
    setEvent(entry->fd, true, true);
    wake();
}

void INetImpl::SaveRspMsg(std::int32_t kind, std::uint32_t cmdid, std::uint32_t seqid, std::string ext,
                          std::string body, bool desFlag, bool zlibFlag, std::uint16_t checksum) {
    auto message = std::make_shared<SProtoMsg>();
    message->kind = kind;
    message->cmdid = cmdid;
    message->seqid = seqid;
    message->ext = std::move(ext);
    message->body = std::move(body);
    message->desFlag = desFlag ? 1 : 0;
    message->zlibFlag = zlibFlag ? 1 : 0;
    message->checksum = checksum;
    (void)m_recvQueue.Put(std::move(message));
    kINetImplLog.debug("INetImpl::SaveRspMsg - cmdid=0x%x,seqid=0x%x\n", cmdid, seqid);
}

SProtoMsgPtr INetImpl::GetRecvMsg(std::int64_t ms) {
    SProtoMsgPtr message;
    if (!m_recvQueue.Get(ms, message))
        return nullptr;
    return message;
}

SProtoMsgPtr INetImpl::GetRecvMsg(const std::atomic<bool>& stop) {
    SProtoMsgPtr message;
    if (!m_recvQueue.Get(message, stop))
        return nullptr;
    return message;
}

void INetImpl::FlushWaitingMsgs() {
    // Kept over the whole flush, so a request posted by another thread can't slip in between the
    // older ones. PostMsg takes the lock again on the same thread.
    std::lock_guard guard(m_lock);
    // Taken out first: with no connection, PostMsg puts them back on the same queue.
    std::vector<SProtoMsgPtr> waiting;
    SProtoMsgPtr message;
    while (m_sendWaitQueue.TryGet(message))
        waiting.push_back(std::move(message));
    // A request parked at 100 with a 30-second time-out would expire at 130; flushed at 120 with
    // still no connection, it is parked anew and expires at 150.
    for (const auto& m : waiting)
        PostMsg(m->kind, m->cmdid, m->seqid, m->ext, m->body, m->desFlag, m->zlibFlag, m->timeout, m->checksum);
}

void INetImpl::NotifyConnLost(std::uint32_t seqid) {
    auto answer = std::make_shared<SProtoMsg>();
    answer->kind = SProtoMsg::kAnswer;
    answer->error = SProtoMsg::kErrConnLost;
    // seqid is what ties this answer to its request; cmdid is left at its default.
    answer->seqid = seqid;
    (void)m_recvQueue.Put(std::move(answer));
}

void INetImpl::sweepExpired() {
    const fnd::TimeInterval t = now();
    std::vector<std::shared_ptr<ProtoTcpConnect>> connections;
    {
        std::lock_guard guard(m_lock);
        SProtoMsgPtr message;
        while (m_sendWaitQueue.TryGet(message)) {
            // A request parked at 100 with a time-out of 30 is still in time at 129.9 and expired
            // at exactly 130. The first one still in time goes back to the front, which keeps the
            // queue's order, and ends the search.
            if (t < message->time + message->timeout) {
                m_sendWaitQueue.PutFront(std::move(message));
                break;
            }
            message->error = SProtoMsg::kErrNotSent;
            (void)m_recvQueue.Put(std::move(message));
        }
        for (const auto& [fd, entry] : m_conns)
            connections.push_back(entry->conn);
    }
    // Runs on copies, without m_lock; the shared pointers keep a connection alive even if
    // RegisterFd drops it meanwhile.
    for (const auto& connection : connections)
        connection->clearTimeoutSeq();
    closeDueDeferred(t);
}

void INetImpl::closeDueDeferred(fnd::TimeInterval t) {
    std::lock_guard guard(m_lock);
    for (auto it = m_deferredCloses.begin(); it != m_deferredCloses.end();) {
        // The delay must be exceeded: a descriptor deferred at 100 stays open at 110 and goes with
        // the first sweep after that.
        if (t - it->second > kDeferredCloseDelay) {
            close(it->first);
            it = m_deferredCloses.erase(it);
        } else {
            ++it;
        }
    }
}

bool INetImpl::isRegistered(int fd) {
    std::lock_guard guard(m_lock);
    return m_conns.count(fd) > 0;
}

std::size_t INetImpl::deferredCloseCount() {
    std::lock_guard guard(m_lock);
    return m_deferredCloses.size();
}

void INetImpl::wake() {
    if (m_wakeFd < 0)
        return;
    // An eventfd adds up what is written, so several wakes before the next drain are cleared by
    // one read.
    const std::uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
}

void INetImpl::drainWake() {
    std::uint64_t count = 0;
    (void)!read(m_wakeFd, &count, sizeof count);
}

void INetImpl::reportClosed(const std::shared_ptr<ConnPollFD>& entry) {
    {
        std::lock_guard guard(m_lock);
        // A connection replaced meanwhile (RegisterFd of a new one) is not reported: the current one is fine.
        const auto it = m_conns.find(entry->fd);
        // Compares the entry itself and not just the number, since the same descriptor may have
        // been registered again with a new connection.
        if (it == m_conns.end() || it->second != entry)
            return;
        entry->conn->handleConnClosed();
        UnRegisterFd(entry->fd);
    }
    // Queued last, after the connection has dealt with its pending requests. The caller's shared
    // pointer keeps the entry valid although UnRegisterFd has erased it from the map.
    NotifyConnClosed(entry->fd);
}

void INetImpl::NotifyConnClosed(int fd) {
    auto closed = std::make_shared<SProtoMsg>();
    closed->kind = SProtoMsg::kConnClosed;
    closed->error = SProtoMsg::kErrConnLost;
    closed->fd = fd;
    (void)m_recvQueue.Put(std::move(closed));
}

void INetImpl::pollLoop() {
    // One slot more than the connections need, for the wake descriptor that follows them.
    std::vector<pollfd> polled(kMaxPolled + 1);
    // Left unfilled: each read fills what arrives, where a buffer zeroed up front would bring in all its
    // pages when the thread starts, a connection or not.
    const auto readBuffer = std::make_unique_for_overwrite<char[]>(kReadBufferSize);
    std::uint64_t pass = 0;
    std::vector<std::pair<std::shared_ptr<ConnPollFD>, short>> ready;

    while (m_running) {
        if (++pass > 10)
            sweepExpired();

        std::size_t count = 0;
        {
            // The list is copied under the lock so that poll can wait without it; otherwise
            // PostMsg would block for up to 100 ms.
            std::lock_guard guard(m_lock);
            for (const auto& [fd, entry] : m_conns) {
                if (count == kMaxPolled)
                    break;
                polled[count++] = pollfd{fd, entry->events, 0};
            }
        }
        polled[count] = pollfd{m_wakeFd, POLLIN, 0};
        int rc;
        do
            rc = poll(polled.data(), count + 1, kPollMilliseconds);
        while (rc < 0 && errno == EINTR);
        if (rc < 0) {
            // Without the pause a lasting poll failure would turn the loop into a busy one.
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
            continue;
        }
        if (polled[count].revents & POLLIN)
            drainWake();

        ready.clear();
        // A cut network breaks every open connection, as a link that went down does.
        if (net::Reachability::isNetworkCut()) {
            // Collected first, because reportClosed erases from m_conns and would upset a loop
            // running over it.
            std::vector<std::shared_ptr<ConnPollFD>> open;
            {
                std::lock_guard guard(m_lock);
                for (const auto& [fd, entry] : m_conns)
                    open.push_back(entry);
            }
            for (const auto& entry : open)
                reportClosed(entry);
            continue;
        }
        {
            std::lock_guard guard(m_lock);
            for (std::size_t i = 0; i < count; ++i) {
                short events = polled[i].revents;
                if (events == 0)
                    continue;
                const auto it = m_conns.find(polled[i].fd);
                // Unregistered or replaced during the wait, so its events no longer matter.
                if (it == m_conns.end())
                    continue;
                // A bare POLLHUP becomes readable and writable too, so the handlers below run and
                // meet the failure themselves; POLLIN with POLLHUP is left as it is.
                if ((events & kErrorEvents) && !(events & (POLLIN | POLLOUT)))
                    events |= POLLIN | POLLOUT;
                it->second->revents = events;
                ready.emplace_back(it->second, events);
            }
        }

        // The handlers run without m_lock, and the shared pointers in ready keep each entry alive
        // meanwhile.
        for (const auto& [entry, events] : ready) {
            if (events & POLLOUT) {
                if (!entry->conn->handleWriteEvt()) {
                    // Decided under the core's lock, which PostMsg holds while queuing, so a message
                    // queued meanwhile keeps its write event.
                    std::lock_guard guard(m_lock);
                    if (!entry->conn->hasPendingWrite())
                        setEvent(entry->fd, true, false);
                }
            }
            // Only the read side ends a connection here; a false from handleWriteEvt at most drops
            // the write event.
            if ((events & (POLLIN | POLLPRI)) &&
                !entry->conn->handleReadEvt(readBuffer.get(), kReadBufferSize))
                reportClosed(entry);
        }
    }

    {
        std::lock_guard guard(m_lock);
        SProtoMsgPtr message;
        // No sweep will run again, so requests still parked are answered now, whatever time they
        // have left.
        while (m_sendWaitQueue.TryGet(message)) {
            message->error = SProtoMsg::kErrNotSent;
            (void)m_recvQueue.Put(std::move(message));
        }
    }
    // Descriptors deferred for 10 seconds or less stay open until the destructor closes them.
    closeDueDeferred(now());
}

}  // namespace zm::msg
