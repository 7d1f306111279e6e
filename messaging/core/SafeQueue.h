#pragma once
// A locked FIFO queue between the transport's threads. Items are shared pointers: the queue holds one
// share while an item is queued and hands it to the taker. Put refuses at capacity; PutFront never does
// (it puts back an item its taker may not handle yet).

#include "messaging/core/Locks.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace zm::msg {

template <class Item>
class SafeQueue {
public:
    static constexpr std::uint64_t kDefaultCapacity = 10'000'000;

    explicit SafeQueue(std::uint64_t capacity = kDefaultCapacity) : m_capacity(capacity) {}
    SafeQueue(const SafeQueue&) = delete;
    SafeQueue& operator=(const SafeQueue&) = delete;

    bool Put(Item item, bool force = false) {
        std::lock_guard guard(m_lock);
        if (!force && m_count >= m_capacity)
            return false;
        ++m_count;
        m_items.push_back(std::move(item));
        m_cond.Signal();
        return true;
    }

    void PutFront(Item item) {
        std::lock_guard guard(m_lock);
        ++m_count;
        m_items.push_front(std::move(item));
        m_cond.Signal();
    }

    // Waits until an item is there; false once the queue is closed and empty.
    bool Get(Item& out) {
        std::lock_guard guard(m_lock);
        while (m_items.empty()) {
            if (m_closed)
                return false;
            m_cond.Wait(m_lock, 0);
        }
        takeFront(out);
        return true;
    }

    // Waits until an item is there, or until `stop` is set or the queue closed (false, `out` untouched).
    // Whoever sets `stop` calls WakeAll afterwards; the flag is read under the queue's lock, so the wake is
    // never lost between the check and the wait.
    bool Get(Item& out, const std::atomic<bool>& stop) {
        std::lock_guard guard(m_lock);
        while (m_items.empty()) {
            if (stop || m_closed)
                return false;
            m_cond.Wait(m_lock, 0);
        }
        takeFront(out);
        return true;
    }

    // Waits until an item is there or the absolute deadline passes (false, `out` untouched).
    bool Get(std::chrono::steady_clock::time_point deadline, Item& out) {
        std::lock_guard guard(m_lock);
        while (m_items.empty())
            if (m_cond.WaitUntil(m_lock, deadline) == ETIMEDOUT && m_items.empty())
                return false;
        takeFront(out);
        return true;
    }

    // Waits at most ms milliseconds.
    bool Get(std::int64_t ms, Item& out) {
        return Get(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), out);
    }

    // Takes the front item without waiting.
    bool TryGet(Item& out) {
        std::lock_guard guard(m_lock);
        if (m_items.empty())
            return false;
        takeFront(out);
        return true;
    }

    // Wakes every taker that waits without a deadline, for good (its owner stops).
    void Close() {
        std::lock_guard guard(m_lock);
        m_closed = true;
        m_cond.Broadcast();
    }

    // Wakes every waiting taker to look at its stop flag again; the queue stays open.
    void WakeAll() {
        std::lock_guard guard(m_lock);
        m_cond.Broadcast();
    }

    std::uint64_t size() {
        std::lock_guard guard(m_lock);
        return m_count;
    }
    std::uint64_t capacity() const { return m_capacity; }

private:
    void takeFront(Item& out) {
        out = std::move(m_items.front());
        m_items.pop_front();
        --m_count;
    }

    std::deque<Item> m_items;
    MutexLock m_lock;
    ConditionLock m_cond;
    std::uint64_t m_count = 0;
    bool m_closed = false;
    const std::uint64_t m_capacity;
};

}  // namespace zm::msg
