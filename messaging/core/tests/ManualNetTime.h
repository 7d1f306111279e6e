#pragma once
// A transport clock for tests: time moves only through advance(), and a sleep ends once the clock has
// reached its end (or its sleeper's wakeAll). Each transport gets a sleeper of its own, so stopping one
// leaves the others asleep. Every sleep is recorded, so tests can see back-offs and wait for a thread
// to fall asleep before moving time.

#include "messaging/core/IosNet.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zm::msg::testing {

class ManualNetTime : public std::enable_shared_from_this<ManualNetTime> {
public:
    explicit ManualNetTime(double start) : m_now(start) {}

    double now() const {
        std::lock_guard guard(m_mutex);
        return m_now;
    }

    void advance(double seconds) {
        std::lock_guard guard(m_mutex);
        m_now += seconds;
        m_changed.notify_all();
    }

    // A sleeper for one transport.
    std::shared_ptr<NetSleeper> sleeper() { return std::make_shared<Sleeper>(shared_from_this()); }

    // Every sleep asked for so far that `keep` selects, in order.
    std::vector<double> sleeps(const std::function<bool(double)>& keep) const {
        std::lock_guard guard(m_mutex);
        std::vector<double> out;
        for (double s : m_history)
            if (keep(s))
                out.push_back(s);
        return out;
    }

    // Waits (real time, at most realMs) until a thread sleeps for a duration that `match` selects.
    bool waitForSleeper(const std::function<bool(double)>& match, int realMs = 10000) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(realMs), [&] {
            return std::any_of(m_active.begin(), m_active.end(), match);
        });
    }

    // Waits (real time, at most realMs) until `count` sleeps that `match` selects have begun.
    bool waitForSleepCount(const std::function<bool(double)>& match, std::size_t count, int realMs = 10000) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(realMs), [&] {
            return static_cast<std::size_t>(std::count_if(m_history.begin(), m_history.end(), match)) >= count;
        });
    }

private:
    class Sleeper final : public NetSleeper {
    public:
        explicit Sleeper(std::shared_ptr<ManualNetTime> time) : m_time(std::move(time)) {}
        void sleep(double seconds) override { m_time->sleepFor(seconds, m_woken); }
        void wakeAll() override { m_time->wake(m_woken); }

    private:
        std::shared_ptr<ManualNetTime> m_time;
        bool m_woken = false;  // guarded by the time's mutex
    };

    void sleepFor(double seconds, const bool& woken) {
        std::unique_lock lock(m_mutex);
        const double end = m_now + seconds;
        m_history.push_back(seconds);
        m_active.push_back(seconds);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return woken || m_now >= end; });
        m_active.erase(std::find(m_active.begin(), m_active.end(), seconds));
        m_changed.notify_all();
    }

    void wake(bool& woken) {
        std::lock_guard guard(m_mutex);
        woken = true;
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    double m_now;
    std::vector<double> m_history;
    std::vector<double> m_active;
};

}  // namespace zm::msg::testing
