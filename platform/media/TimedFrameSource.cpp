/*
 * Paces nextFrame with a repeating main-loop timer, whose presence is the running state. start
 * rewinds and schedules; a none from nextFrame stops it.
 */
#include "platform/media/TimedFrameSource.h"

#include "platform/foundation/MainLoop.h"

#include <cassert>
#include <cmath>

namespace media {

TimedFrameSource::~TimedFrameSource() {
    stop();
}

void TimedFrameSource::setFrameRate(double framesPerSecond) {
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0)
        return;
    m_frameRate = framesPerSecond;
    // Replaces the timer without a rewind, so a running source goes on from its next frame.
    if (isRunning())
        schedule();
}

void TimedFrameSource::start() {
    assert(fnd::MainLoop::main().isMainThread());
    if (isRunning())
        return;
    rewind();
    schedule();
}

void TimedFrameSource::stop() {
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

void TimedFrameSource::schedule() {
    // Ends the old timer first, so two never tick at once.
    stop();
    m_timer = fnd::MainLoop::main().scheduleTimer(
        1.0 / m_frameRate, true, [this](fnd::Timer&) { tick(); }, this, "media.frame");
}

void TimedFrameSource::tick() {
    const std::optional<FrameView> frame = nextFrame();
    if (!frame) {
        stop();
        return;
    }
    deliverFrame(*frame);
}

}  // namespace media
