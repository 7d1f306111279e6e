/*
 * Waits on a condition variable with a mutex that the caller has already locked, and hands it back
 * still locked.
 */
#include "messaging/core/Locks.h"

#include <cerrno>

namespace zm::msg {

int ConditionLock::Wait(MutexLock& lock, std::int64_t ms) {
    if (ms <= 0) {
        std::unique_lock held(lock.native(), std::adopt_lock);
        m_cond.wait(held);
        // Without release(), held's destructor would unlock the mutex that the caller still counts
        // as its own.
        held.release();
        return 0;
    }
    return WaitUntil(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

int ConditionLock::WaitUntil(MutexLock& lock, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock held(lock.native(), std::adopt_lock);
    const auto status = m_cond.wait_until(held, deadline);
    held.release();
    return status == std::cv_status::timeout ? ETIMEDOUT : 0;
}

}  // namespace zm::msg
