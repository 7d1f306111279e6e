/*
 * Measures from construction on the steady clock, so changes of the system time don't distort the
 * result.
 */
#include "messaging/core/Mycost2.h"

#include "platform/foundation/Log.h"

namespace zm::msg {

namespace {
constexpr fnd::Logger kMycost2Log{"msg.net"};
}  // namespace

Mycost2::Mycost2() : m_start(std::chrono::steady_clock::now()) {}

Mycost2::~Mycost2() {
    kMycost2Log.debug(" cost %lld\n", elapsedMilliseconds());
}

long long Mycost2::elapsedMilliseconds() const {
    // duration_cast drops the fraction: 1.9 ms gives 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
}

}  // namespace zm::msg
