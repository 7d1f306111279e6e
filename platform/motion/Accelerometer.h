#pragma once
// The raw accelerometer with a delegate: while it has a delegate and the device has an accelerometer,
// the delegate gets the reading (gravity plus the user's acceleration) every updateInterval seconds on
// the main loop's clock, at most 60 times a second. Beside it, ShakeDetector tells a shake from a
// series of readings, and MotionFeed plays readings into the simulated hardware (tilts, shakes and turns for
// tests and drivers).

#include "platform/motion/MotionManager.h"

#include <memory>
#include <vector>

namespace motion {

class Accelerometer;

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void accelerometerDidAccelerate(Accelerometer& accelerometer, const Acceleration& acceleration) = 0;
};

class Accelerometer {
public:
    static constexpr double kMinimumInterval = 1.0 / 60;

    static Accelerometer& shared();

    double updateInterval() const { return m_interval; }
    // Shorter intervals than kMinimumInterval are raised to it; takes effect at the next update.
    void setUpdateInterval(double seconds);
    // A null delegate stops the updates.
    void setDelegate(std::weak_ptr<AccelerometerDelegate> delegate);
    bool isUpdating() const { return m_updating; }
    // Stops and forgets the delegate and interval.
    void reset();
    // The simulated hardware changed: a delegate that waits for an accelerometer gets updates again
    // (MotionFeed calls it, so a screen shown before the first played motion hears it).
    void hardwareDidChange();

private:
    Accelerometer() = default;
    void scheduleNext();
    void update();

    double m_interval = 0.1;
    std::weak_ptr<AccelerometerDelegate> m_delegate;
    bool m_updating = false;
};

// Tells a shake: at least kReversals changes of direction along x or y, each beyond kThreshold g,
// within kWindow seconds. The swings that go on after a shake belong to it, until the device has been
// still for kSettle seconds: one shake of the hand is told once, however long it lasts.
class ShakeDetector {
public:
    static constexpr double kThreshold = 1.5;
    static constexpr int kReversals = 3;
    static constexpr double kWindow = 0.8;
    static constexpr double kSettle = 0.25;

    // True when this reading completes a shake (the detector then starts afresh once settled).
    bool addReading(double time, const Acceleration& acceleration);

private:
    struct Swing {
        double time;
        int direction;  // +1 or -1 along the axis
        bool horizontal;
    };
    std::vector<Swing> m_swings;
    bool m_settling = false;
    double m_lastSwing = 0;  // while settling: the time of the last reading beyond the threshold
};

// Which axes a played shake swings: x; x and y together (both change at once); z, through the screen.
enum class ShakeAxes { X, XY, Z };

// Readings played into the simulated hardware (MotionHardware) from now on the main loop's clock.
class MotionFeed {
public:
    // The device held still at a tilt: gravity along (x, y, z) in g.
    static void tilt(Acceleration gravity);
    // Swings of ±2.5 g along the axes, 0.1 s each, for `seconds`, then still again.
    static void shake(double seconds = 0.6, ShakeAxes axes = ShakeAxes::X);
    // The device turning at `rate` for `seconds`, then still again; it has a gyroscope from now on.
    static void turn(RotationRate rate, double seconds);
};

}  // namespace motion
