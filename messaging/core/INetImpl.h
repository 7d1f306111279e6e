#pragma once
// The network core of the messaging transport. It owns the registered TCP connection, runs the poll
// thread that writes queued bytes and reads incoming ones, frames the stream into messages, and turns
// everything that happens on the wire into SProtoMsg records on one receive queue: answers, notifies,
// lost-connection answers (error -2), expired unsent requests (error -3) and the connection-closed
// event (kind 254). Bodies and their flags pass through unchanged.
//
// Descriptors handed to RegisterFd belong to the core from then on. An unregistered descriptor is
// closed only after 10 seconds (by the expiry sweep), so the poll thread never polls a number that was
// closed and reused.

#include "messaging/core/Locks.h"
#include "messaging/core/SProtoMsg.h"
#include "messaging/core/SafeQueue.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace zm::msg {

class ProtoTcpConnect;

// The poll entry of one descriptor.
struct ConnPollFD {
    std::shared_ptr<ProtoTcpConnect> conn;
    int fd = -1;
    short events = 0;
    short revents = 0;
};

class INetImpl {
public:
    using NowFunction = std::function<fnd::TimeInterval()>;
    static constexpr fnd::TimeInterval kDeferredCloseDelay = 10;
    static constexpr std::size_t kMaxPolled = 8;
    static constexpr std::size_t kReadBufferSize = 131072;
    static constexpr int kPollMilliseconds = 100;

    // The process-wide core, on the main loop's clock.
    static INetImpl& Instance();

    // `now` gives the wall-clock seconds that deadlines are measured in.
    explicit INetImpl(NowFunction now);
    // Stops the poll thread and closes every descriptor the core still holds.
    ~INetImpl();
    INetImpl(const INetImpl&) = delete;
    INetImpl& operator=(const INetImpl&) = delete;

    // Starts the poll thread (once).
    void Start();
    // Ends the poll thread: unsent requests are answered with error -3 and due deferred closes run.
    void Stop();

    // Takes over `fd` (made non-blocking) as the current connection; earlier connections are dropped
    // without lost-connection answers and their descriptors closed later. Before Start: fatal.
    void RegisterFd(int fd);
    // Schedules `fd` to be closed in 10 s; when registered, its pending requests get lost-connection
    // answers and it is no longer polled. Negative descriptors are ignored.
    void UnRegisterFd(int fd);
    void clearEvent(int fd);
    // Sets the polled events of a registered descriptor (error and hang-up always); false otherwise.
    bool setEvent(int fd, bool read, bool write);

    // Sends on the current connection (header built here, flags 1, ext the extension); with no
    // connection the request waits on the send-wait queue until its time-out. Before Start: fatal.
    void PostMsg(std::int32_t kind, std::uint32_t cmdid, std::uint32_t seqid, const std::string& ext,
                 const std::string& body, std::uint8_t desFlag, std::uint8_t zlibFlag, std::uint32_t timeoutSeconds,
                 std::uint16_t checksum);
    // Puts a received message on the receive queue.
    void SaveRspMsg(std::int32_t kind, std::uint32_t cmdid, std::uint32_t seqid, std::string ext, std::string body,
                    bool desFlag, bool zlibFlag, std::uint16_t checksum);
    // The oldest received message, waiting at most ms milliseconds; null on time-out.
    SProtoMsgPtr GetRecvMsg(std::int64_t ms);
    // The oldest received message, waiting until one comes or `stop` is set (null); the one who sets it
    // calls WakeReceivers.
    SProtoMsgPtr GetRecvMsg(const std::atomic<bool>& stop);
    void WakeReceivers() { m_recvQueue.WakeAll(); }
    // Posts every waiting request again, oldest first, each with a fresh deadline.
    void FlushWaitingMsgs();
    // Puts a lost-connection answer (kind 1, error -2) for seqid on the receive queue.
    void NotifyConnLost(std::uint32_t seqid);
    // Puts the connection-closed event of fd on the receive queue.
    void NotifyConnClosed(int fd);

    // The poll thread's expiry sweep: expired waiting requests (error -3), overdue requests (error -2),
    // and the deferred closes older than 10 seconds.
    void sweepExpired();

    fnd::TimeInterval now() const { return m_now(); }
    bool isRegistered(int fd);
    std::size_t deferredCloseCount();

private:
    void pollLoop();
    void deferCloseLocked(int fd);
    void closeDueDeferred(fnd::TimeInterval now);
    void wake();
    void drainWake();
    void reportClosed(const std::shared_ptr<ConnPollFD>& entry);

    NowFunction m_now;
    std::map<int, std::shared_ptr<ConnPollFD>> m_conns;
    SafeQueue<SProtoMsgPtr> m_recvQueue;
    SafeQueue<SProtoMsgPtr> m_sendWaitQueue;
    std::map<int, fnd::TimeInterval> m_deferredCloses;
    RecursiveMutex m_lock;
    std::atomic<bool> m_running{false};
    bool m_started = false;
    int m_wakeFd = -1;  // lets PostMsg and RegisterFd end the poll wait at once
    fnd::Thread m_pollThread;
};

}  // namespace zm::msg
