#pragma once
// Time of the whole program. Product code asks the main loop's clock; nothing reads the system clock
// directly, so tests can run on a manual clock.

#include <atomic>
#include <memory>

namespace fnd {

// Seconds since 1970-01-01 00:00:00 UTC.
using TimeInterval = double;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeInterval now() const = 0;
    virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
public:
    TimeInterval now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(TimeInterval start) : m_now(start) {}
    TimeInterval now() const override { return m_now.load(); }
    bool isManual() const override { return true; }
    void set(TimeInterval t) { m_now.store(t); }

private:
    std::atomic<TimeInterval> m_now;
};

// The current time on the main loop's clock.
TimeInterval now();

}  // namespace fnd
