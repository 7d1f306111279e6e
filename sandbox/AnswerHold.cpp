/*
 * Puts one flag behind a mutex and a condition variable, so that switching it off wakes every
 * waiting thread at once.
 */
#include "sandbox/AnswerHold.h"

#include <chrono>

namespace zm::sandbox {

void AnswerHold::set(bool held) {
    {
        std::lock_guard lock(m_mutex);
        m_held = held;
    }
    m_released.notify_all();
}

void AnswerHold::waitWhileHeld() {
    std::unique_lock lock(m_mutex);
    m_released.wait_for(lock, std::chrono::duration<double>(m_longestSeconds), [&] { return !m_held; });
}

}  // namespace zm::sandbox
