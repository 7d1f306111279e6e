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

// Real time moved forward over the gaps where the program only waits on its own timers: the main loop jumps it
// (MainLoop::setJumpCondition) when nothing is left to run, so a walk of the driver costs its work only. It
// never goes back; between jumps it runs as the system clock does.
class TestClock final : public Clock {
public:
    TimeInterval now() const override;
    // Moves the time on to t; a t already past changes nothing. Main thread.
    void jumpTo(TimeInterval t);
    // How far the jumps have moved it so far.
    TimeInterval jumped() const { return m_offset.load(); }

private:
    std::atomic<TimeInterval> m_offset{0};
};

// The current time on the main loop's clock.
TimeInterval now();

}  // namespace fnd
