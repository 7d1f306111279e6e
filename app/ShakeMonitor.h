#pragma once
// Turns accelerometer shakes into shake events of a window (Window::sendShake): while the device has
// an accelerometer, it samples it 30 times a second on the main loop's clock and feeds a
// motion::ShakeDetector. It stops by itself when the device has no accelerometer (a desktop), so the
// driver starts it again after feeding motion.

#include "platform/motion/Accelerometer.h"
#include "platform/ui/Window.h"

namespace zm::app {

class ShakeMonitor {
public:
    static constexpr double kSampleInterval = 1.0 / 30;

    static void watch(const ui::Ref<ui::Window>& window);
    static void stop();
    static bool isWatching();
};

}  // namespace zm::app
