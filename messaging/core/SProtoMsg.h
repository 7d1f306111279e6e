#pragma once
// One message as it passes through the transport's queues: a request to send, an answer or a notify
// from the wire, a lost-connection answer, or the connection-closed event.

#include "platform/foundation/Clock.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zm::msg {

struct SProtoMsg {
    enum Kind : std::int32_t { kRequest = 0, kAnswer = 1, kNotify = 2, kConnClosed = 254 };
    enum Error : std::int32_t { kErrNone = 0, kErrConnLost = -2, kErrNotSent = -3 };

    std::int32_t kind = kRequest;  // received messages take the header's cmdtype
    std::uint8_t desFlag = 0;
    std::uint8_t zlibFlag = 0;
    std::int32_t error = kErrNone;  // -2 lost connection or answer overdue; -3 not sent in time
    std::uint32_t cmdid = 0;
    std::uint32_t seqid = 0;
    fnd::TimeInterval time = 0;  // when a request was put on the send-wait queue
    std::uint32_t timeout = 0;  // seconds the request may wait
    std::string ext;
    std::string body;  // as carried on the wire
    std::uint16_t checksum = 0;
    int fd = -1;  // kConnClosed: the connection that closed
};

using SProtoMsgPtr = std::shared_ptr<SProtoMsg>;

}  // namespace zm::msg
