#pragma once
// A one-shot event: once signalled it stays signalled, so one WaitObject serves one call.

#include "messaging/core/Locks.h"

#include <cstdint>

namespace zm::msg {

class WaitObject {
public:
    void Signal();
    // 0 once signalled (at once when already signalled); ETIMEDOUT when ms milliseconds pass first.
    // ms <= 0 waits without a time-out. Wake-ups without Signal() do not end the wait.
    int TimedWait(std::int64_t ms);
    bool signalled();

private:
    MutexLock m_lock;
    ConditionLock m_cond;
    bool m_signalled = false;
};

}  // namespace zm::msg
