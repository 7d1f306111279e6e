/*
 * Drives an action from a repeating main-loop timer. addToRunLoop makes the timer, whose ticks
 * reach fire, which stamps the time before calling the action. A paused link keeps its timer and
 * skips the action.
 */
#include "platform/graphics/DisplayLink.h"

#include "platform/foundation/MainLoop.h"

namespace gfx {

std::shared_ptr<DisplayLink> DisplayLink::displayLinkWithTarget(std::function<void(DisplayLink&)> action) {
    return std::shared_ptr<DisplayLink>(new DisplayLink(std::move(action)));
}

DisplayLink::~DisplayLink() {
    if (m_timer)
        m_timer->invalidate();
}

fnd::TimeInterval DisplayLink::currentMediaTime() {
    return fnd::now();
}

void DisplayLink::addToRunLoop() {
    if (m_timer || m_invalidated)
        return;
    // The timer's callback holds the link weakly; a strong reference would keep the link alive
    // while scheduled, and its destructor could not stop the timer.
    std::weak_ptr<DisplayLink> weak = weak_from_this();
    m_timer = fnd::MainLoop::main().scheduleTimer(duration(), true, [weak](fnd::Timer&) {
        if (auto self = weak.lock())
            self->fire();
    });
}

void DisplayLink::removeFromRunLoop() {
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
}

void DisplayLink::invalidate() {
    removeFromRunLoop();
    m_invalidated = true;
}

void DisplayLink::setFrameInterval(int interval) {
    m_frameInterval = interval < 1 ? 1 : interval;
}

void DisplayLink::fire() {
    if (m_paused || !m_timer)
        return;
    m_timestamp = currentMediaTime();
    // The action may remove or release this link; keep it alive for the call.
    auto protector = shared_from_this();
    m_action(*this);
}

}  // namespace gfx
