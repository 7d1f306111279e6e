#pragma once
// One TCP connection of the network core: its send buffer, its receive buffer, and the deadlines of the
// requests sent on it. Framing works on the receive buffer alone (receiveBytes), so it can be driven
// without a socket. The connection does not own its descriptor: the core closes it.

#include "messaging/core/Locks.h"
#include "messaging/core/MemFile.h"

#include "platform/foundation/Clock.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

namespace zm::msg {

class INetImpl;

class ProtoTcpConnect {
public:
    ProtoTcpConnect(INetImpl& core, int fd);
    ProtoTcpConnect(const ProtoTcpConnect&) = delete;
    ProtoTcpConnect& operator=(const ProtoTcpConnect&) = delete;

    int fd() const { return m_fd; }

    // Queues wire bytes for sending. For a request (kind 0) the sequence id gets the deadline now +
    // the time-out clamped to 1..100 seconds, replacing an earlier one.
    void enqueue(std::int32_t kind, std::uint32_t seqid, std::string_view bytes, std::uint32_t timeoutSeconds);
    bool hasPendingWrite();

    // Writes the unsent bytes once; false when there was nothing to send.
    bool handleWriteEvt();
    // Reads once into `buffer` and frames what arrived; false when the stream ended, failed or broke.
    bool handleReadEvt(char* buffer, std::size_t size);
    // Appends bytes that arrived and hands every complete message to the core; false on a framing
    // error (the connection must then be closed).
    bool receiveBytes(std::string_view data);
    // Frames one message off the front of the receive buffer: 1 delivered one, 0 needs more bytes,
    // -1 the stream is broken (wrong LRC, or a length beyond the maximum message size or inconsistent).
    int ProcessMsgData();

    // Every pending request, in ascending sequence order, gets a lost-connection answer.
    void handleConnClosed();
    // Requests whose deadline has passed get a lost-connection answer.
    void clearTimeoutSeq();

private:
    INetImpl& m_core;
    MemFile m_sendBuffer;
    MemFile m_recvBuffer;
    RecursiveMutex m_lock;
    std::map<std::uint32_t, fnd::TimeInterval> m_deadlines;
    int m_fd;
};

}  // namespace zm::msg
