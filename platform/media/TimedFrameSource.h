#pragma once
// A frame source paced by a repeating main-loop timer: one frame every 1 / frameRate seconds, the first
// one interval after start(). Under a manual clock, frames arrive exactly when due.

#include "platform/media/FrameSource.h"

#include <memory>

namespace fnd {
class Timer;
}

namespace media {

class TimedFrameSource : public FrameSource {
public:
    static constexpr double kDefaultFrameRate = 30;

    TimedFrameSource() = default;
    ~TimedFrameSource() override;
    TimedFrameSource(const TimedFrameSource&) = delete;
    TimedFrameSource& operator=(const TimedFrameSource&) = delete;

    // Frames per second; a rate that is not a positive finite number is ignored. A running source
    // continues at the new rate from now.
    void setFrameRate(double framesPerSecond);
    double frameRate() const { return m_frameRate; }

    // Delivery begins again from the source's first frame. Main thread only.
    void start() override;
    void stop() override;
    bool isRunning() const override { return m_timer != nullptr; }

protected:
    // The next frame, valid until the next call; none at the end of the source, which stops delivery.
    virtual std::optional<FrameView> nextFrame() = 0;
    // Goes back to the first frame.
    virtual void rewind() = 0;

private:
    void schedule();
    void tick();

    double m_frameRate = kDefaultFrameRate;
    std::shared_ptr<fnd::Timer> m_timer;
};

}  // namespace media
