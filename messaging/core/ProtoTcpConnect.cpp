/*
 * Moves bytes between one descriptor and two buffers, and tracks which requests still await an
 * answer. Outgoing bytes go from enqueue to handleWriteEvt; incoming ones go from handleReadEvt
 * through receiveBytes to ProcessMsgData, which cuts out messages and passes them to the core. A
 * sequence id leaves m_deadlines when a message with that id arrives, when its time passes or when
 * the connection closes, and the last two report it to the core as lost. One recursive lock guards
 * the buffers and the deadlines, and it is held during the calls into the core.
 */
#include "messaging/core/ProtoTcpConnect.h"

#include "messaging/core/CMscHead.h"
#include "messaging/core/CommUtils.h"
#include "messaging/core/INetImpl.h"
#include "messaging/core/SProtoMsg.h"
#include "messaging/core/WireLimits.h"

#include "platform/foundation/Log.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace zm::msg {

namespace {
constexpr fnd::Logger kProtoTcpConnectLog{"msg.net"};
}  // namespace

ProtoTcpConnect::ProtoTcpConnect(INetImpl& core, int fd) : m_core(core), m_fd(fd) {}

void ProtoTcpConnect::enqueue(std::int32_t kind, std::uint32_t seqid, std::string_view bytes,
                              std::uint32_t timeoutSeconds) {
    std::lock_guard guard(m_lock);
    // A time-out of 0 becomes 1 second and 500 becomes 100, so no request is overdue at once or
    // waits without end.
    const std::uint32_t timeout = std::clamp<std::uint32_t>(timeoutSeconds, 1, 100);
    // Other kinds expect no answer, so they get no deadline and can never be reported as lost.
    if (kind == SProtoMsg::kRequest)
        m_deadlines[seqid] = m_core.now() + timeout;
    m_sendBuffer.append(bytes);
}

bool ProtoTcpConnect::hasPendingWrite() {
    std::lock_guard guard(m_lock);
    return m_sendBuffer.size() > 0;
}

bool ProtoTcpConnect::handleWriteEvt() {
    std::lock_guard guard(m_lock);
    if (m_sendBuffer.size() == 0)
        return false;
    const std::string_view pending = m_sendBuffer.unconsumed();
    const ssize_t written = writeFd(m_fd, pending.data(), pending.size());
    // errno is saved before the log call, which could change it.
    const int error = written < 0 ? errno : 0;
    kProtoTcpConnectLog.debug("TcpSended %d,data, fd=%d , error=%d\n", static_cast<int>(written), m_fd,
                              error);
    // A short write consumes only what went out: with 1000 bytes pending and 400 written, 600 stay
    // for the next write event.
    if (written > 0)
        m_sendBuffer.writedSize(static_cast<std::size_t>(written));
    return true;
}

bool ProtoTcpConnect::handleReadEvt(char* buffer, std::size_t size) {
    ssize_t n;
    // A signal that interrupts the read says nothing about the stream, so the read is simply
    // repeated.
    do
        n = read(m_fd, buffer, size);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        kProtoTcpConnectLog.debug("handleReadEvt, fd=%d,read return n=%d\n", m_fd, static_cast<int>(n));
        return receiveBytes(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    // No data is ready at the moment; the connection stays up. A return of 0, the peer's end of
    // stream, falls through to the false below.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    kProtoTcpConnectLog.debug("handleReadEvt, fd=%d,read return n=%d,errno=%d\n", m_fd, static_cast<int>(n),
                              n < 0 ? errno : 0);
    return false;
}

bool ProtoTcpConnect::receiveBytes(std::string_view data) {
    std::lock_guard guard(m_lock);
    m_recvBuffer.append(data);
    // One read may bring several messages or only part of one, so framing repeats until a partial
    // message, or nothing, is left in the buffer for the next read.
    for (;;) {
        const int result = ProcessMsgData();
        if (result < 0)
            return false;
        if (result == 0)
            return true;
    }
}

int ProtoTcpConnect::ProcessMsgData() {
    // receiveBytes already holds this lock; taking it again works only because the mutex is
    // recursive.
    std::lock_guard guard(m_lock);
    const std::string_view bytes = m_recvBuffer.unconsumed();
    if (bytes.size() < CMscHead::kHeadSize)
        return 0;

    CMscHead head;
    const int result = head.UnpackData(bytes);
    // A short result is not yet an error and goes on to the length check, so an oversized message
    // is refused before its remaining bytes are awaited.
    if (result != kPackOk && result != kPackShort) {
        kProtoTcpConnectLog.debug("ProcessMsgData UnPackHead Failed, invalid pack,ret=%d,size=%zu\n", result,
                                  bytes.size());
        return -1;
    }
    // len is a 32-bit count from the peer: it is bounded before anything waits for or holds its bytes.
    const std::uint64_t total = CMscHead::kHeadSize + static_cast<std::uint64_t>(head.len);
    // The sum above is made in 64 bits, so a len near the 32-bit maximum cannot wrap to a small
    // total.
    if (head.len > kMaxMessageSize) {
        kProtoTcpConnectLog.debug("ProcessMsgData invalid pack, len=%u above the maximum\n", head.len);
        return -1;
    }
    if (result == kPackShort) {
        // Only the extension can be incomplete; once the whole message is here it cannot be.
        if (bytes.size() >= total) {
            kProtoTcpConnectLog.debug("ProcessMsgData invalid pack, extension beyond len=%u\n", head.len);
            return -1;
        }
        kProtoTcpConnectLog.debug("ProcessMsgData UnPackHead Failed, ret=%d\n", result);
        return 0;
    }
    const std::size_t extensionPart = head.extensionPartSize();
    // len counts the extension part and the body together: 100 with an extension part of 30 leaves
    // a body of 70. Without this check the unsigned subtraction below would wrap.
    if (extensionPart > head.len) {
        kProtoTcpConnectLog.debug("ProcessMsgData invalid pack, extension beyond len=%u\n", head.len);
        return -1;
    }
    if (bytes.size() < total) {
        kProtoTcpConnectLog.debug("ProcessMsgData data_len=%zu < sizext=%zu,+len=%u\n", bytes.size(),
                                  CMscHead::kHeadSize, head.len);
        return 0;
    }
    // The body is copied out first, because bytes is a view into the receive buffer that the next
    // line consumes.
    std::string body(bytes.substr(CMscHead::kHeadSize + extensionPart, head.len - extensionPart));
    m_recvBuffer.writedSize(static_cast<std::size_t>(total));
    // Once its answer is here, the request must not be reported as lost later. An id without a
    // deadline, such as one that already timed out, is no error.
    m_deadlines.erase(head.seqid);
    m_core.SaveRspMsg(head.cmdtype, head.cmdid, head.seqid, std::move(head.ext), std::move(body), head.encrypt != 0,
                      head.compress != 0, head.checksum);
    return 1;
}

void ProtoTcpConnect::handleConnClosed() {
    std::lock_guard guard(m_lock);
    for (const auto& [seqid, deadline] : m_deadlines) {
        kProtoTcpConnectLog.debug("ProtoTcpConnect::handleConnClosed::NotifyConnLost,seqid=%u,fd=%d\n", seqid,
                                  m_fd);
        m_core.NotifyConnLost(seqid);
    }
    // Emptied so that a second call does not report the same requests again.
    m_deadlines.clear();
}

void ProtoTcpConnect::clearTimeoutSeq() {
    std::lock_guard guard(m_lock);
    const fnd::TimeInterval now = m_core.now();
    // Overdue ids are collected first, since erasing an entry inside the loop over the map would
    // invalidate its iterator.
    std::vector<std::uint32_t> overdue;
    // The comparison is strict: a request whose deadline equals now is kept until a later check.
    for (const auto& [seqid, deadline] : m_deadlines)
        if (deadline < now)
            overdue.push_back(seqid);
    for (std::uint32_t seqid : overdue) {
        m_deadlines.erase(seqid);
        kProtoTcpConnectLog.debug("ProtoTcpConnect::clearTimeoutSeq::NotifyConnLost,seqid=%u\n", seqid);
        m_core.NotifyConnLost(seqid);
    }
}

}  // namespace zm::msg
