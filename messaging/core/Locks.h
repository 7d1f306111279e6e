#pragma once
// The transport's lock wrappers: a plain mutex, a recursive mutex (for the locks that the transport's
// code really re-enters: its global lock, the network core's and each connection's) and a condition
// used with a MutexLock. All satisfy BasicLockable, so std::lock_guard works with them.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zm::msg {

class MutexLock {
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }
    std::mutex& native() { return m_mutex; }

private:
    std::mutex m_mutex;
};

class RecursiveMutex {
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

class ConditionLock {
public:
    // The caller holds `lock`. With ms <= 0 waits until signalled, else at most ms milliseconds.
    // Answers 0, or ETIMEDOUT when the time passed. A wake-up may come without a signal: callers wait
    // in a loop on their own predicate.
    int Wait(MutexLock& lock, std::int64_t ms);
    // Waits until the absolute deadline; 0 or ETIMEDOUT.
    int WaitUntil(MutexLock& lock, std::chrono::steady_clock::time_point deadline);
    void Signal() { m_cond.notify_one(); }
    void Broadcast() { m_cond.notify_all(); }

private:
    std::condition_variable m_cond;
};

}  // namespace zm::msg
