#pragma once
// A switch that keeps some answers of every sandbox of the process back: while it is on, a server thread
// that asks waits until it is turned off, at most a bound, so that a test can show what the client does
// while it waits and then let the answer go.

#include <condition_variable>
#include <mutex>

namespace zm::sandbox {

class AnswerHold {
public:
    explicit AnswerHold(double longestSeconds) : m_longestSeconds(longestSeconds) {}
    void set(bool held);
    // Returns at once unless held; then when released or after the bound.
    void waitWhileHeld();

private:
    const double m_longestSeconds;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
};

}  // namespace zm::sandbox
