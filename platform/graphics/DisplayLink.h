#pragma once
// A timer tied to the screen's refresh: once scheduled on the main loop it calls its action once per
// frame (60 frames per second, or fewer with a frame interval above 1), with the frame's time stamp.

#include "platform/foundation/Clock.h"

#include <functional>
#include <memory>

namespace fnd {
class Timer;
}

namespace gfx {

class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    static constexpr double kFrameDuration = 1.0 / 60.0;

    // The action usually captures a weak reference to the object it drives.
    static std::shared_ptr<DisplayLink> displayLinkWithTarget(std::function<void(DisplayLink&)> action);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Seconds on the main loop's clock; frame time stamps and media times compare with each other.
    static fnd::TimeInterval currentMediaTime();

    // Starts the frames on the process's main loop; scheduling twice changes nothing.
    void addToRunLoop();
    void removeFromRunLoop();
    // Stops for good: no further frames, even when scheduled again.
    void invalidate();
    bool isScheduled() const { return m_timer != nullptr; }

    // Time of the frame being delivered (0 before the first frame).
    fnd::TimeInterval timestamp() const { return m_timestamp; }
    double duration() const { return kFrameDuration * m_frameInterval; }
    int frameInterval() const { return m_frameInterval; }
    void setFrameInterval(int interval);  // values below 1 count as 1; applies from the next scheduling
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }

private:
    explicit DisplayLink(std::function<void(DisplayLink&)> action) : m_action(std::move(action)) {}
    void fire();

    std::function<void(DisplayLink&)> m_action;
    std::shared_ptr<fnd::Timer> m_timer;
    fnd::TimeInterval m_timestamp = 0;
    int m_frameInterval = 1;
    bool m_paused = false;
    bool m_invalidated = false;
};

}  // namespace gfx
