/*
 * Sets a flag under the lock and broadcasts, so current waiters wake and later ones return at
 * once; nothing here clears the flag.
 */
#include "messaging/core/WaitObject.h"

#include <cerrno>
#include <chrono>
#include <mutex>

namespace zm::msg {

void WaitObject::Signal() {
    std::lock_guard guard(m_lock);
    m_signalled = true;
    m_cond.Broadcast();
}

int WaitObject::TimedWait(std::int64_t ms) {
    std::lock_guard guard(m_lock);
    if (ms <= 0) {
        while (!m_signalled)
            m_cond.Wait(m_lock, 0);
        return 0;
    }
    // Fixed once, so that early wake-ups do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The flag is read again after a time-out, so a signal that arrives right at the deadline
    // still counts.
    while (!m_signalled)
        if (m_cond.WaitUntil(m_lock, deadline) == ETIMEDOUT && !m_signalled)
            return ETIMEDOUT;
    return 0;
}

bool WaitObject::signalled() {
    std::lock_guard guard(m_lock);
    return m_signalled;
}

}  // namespace zm::msg
