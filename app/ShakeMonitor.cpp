/*
 * Samples the motion sensors through a delayed main-loop call that posts itself again. watch()
 * starts this chain or, when one is running, only swaps its window. The chain ends when the window
 * or the sensors are gone, or when stop() cancels it.
 */
#include "app/ShakeMonitor.h"

#include "platform/foundation/MainLoop.h"

namespace zm::app {

namespace {

struct Monitor {
    ui::Weak<ui::Window> window;
    motion::ShakeDetector detector;
    bool watching = false;
};

Monitor& monitor() {
    static Monitor instance;
    return instance;
}

void sample() {
    Monitor& m = monitor();
    auto window = m.window.lock();
    if (!window || motion::MotionHardware::sensors() == motion::SensorSet::None) {
        m.watching = false;
        return;
    }
    // Posted before the shake goes out, so a handler that calls stop() cancels this next sample
    // too.
    fnd::MainLoop::main().postAfter(ShakeMonitor::kSampleInterval, sample, &m);
    const motion::SensorReading r = motion::MotionHardware::read();
    // The detector gets total acceleration: at rest the sum is gravity alone, not zero.
    const motion::Acceleration raw{r.gravity.x + r.userAcceleration.x, r.gravity.y + r.userAcceleration.y,
                                   r.gravity.z + r.userAcceleration.z};
    if (m.detector.addReading(fnd::MainLoop::main().clock().now(), raw))
        window->sendShake();
}

}  // namespace

void ShakeMonitor::watch(const ui::Ref<ui::Window>& window) {
    Monitor& m = monitor();
    m.window = window;
    if (m.watching || !window)
        return;
    m.watching = true;
    // Readings from before a pause must not count towards a new shake.
    m.detector = {};
    fnd::MainLoop::main().postAfter(kSampleInterval, sample, &m);
}

void ShakeMonitor::stop() {
    Monitor& m = monitor();
    fnd::MainLoop::main().cancelDelayed(&m);
    m.watching = false;
    m.window.reset();
}

bool ShakeMonitor::isWatching() { return monitor().watching; }

}  // namespace zm::app
