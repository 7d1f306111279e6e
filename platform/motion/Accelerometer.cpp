/*
 * Plays scripted motion into the simulated hardware, samples it for a delegate on a timer, and
 * finds shakes in a series of readings. A MotionFeed call replaces the hardware's reading function
 * and then calls hardwareDidChange(), which starts the shared Accelerometer if a delegate is
 * waiting. From then on each update queues the next, until the delegate or the sensors are gone.
 * ShakeDetector stands apart: its caller passes in readings in order of time.
 */
#include "platform/motion/Accelerometer.h"

#include "platform/foundation/MainLoop.h"

#include <algorithm>
#include <cmath>

namespace motion {

namespace {

Acceleration rawReading() {
    const SensorReading r = MotionHardware::read();
    return {r.gravity.x + r.userAcceleration.x, r.gravity.y + r.userAcceleration.y,
            r.gravity.z + r.userAcceleration.z};
}

}  // namespace

Accelerometer& Accelerometer::shared() {
    static Accelerometer instance;
    return instance;
}

void Accelerometer::setUpdateInterval(double seconds) {
    // Infinity would get through std::max and put off updates for ever, so non-finite values
    // become the minimum too. An update already queued keeps its time.
    m_interval = std::isfinite(seconds) ? std::max(kMinimumInterval, seconds) : kMinimumInterval;
}

void Accelerometer::setDelegate(std::weak_ptr<AccelerometerDelegate> delegate) {
    m_delegate = std::move(delegate);
    hardwareDidChange();
}

void Accelerometer::hardwareDidChange() {
    const bool wanted = !m_delegate.expired() && MotionHardware::sensors() != SensorSet::None;
    // Without this check a repeated call would queue a second chain of updates beside the first.
    if (wanted == m_updating)
        return;
    m_updating = wanted;
    if (wanted)
        scheduleNext();
    else
        fnd::MainLoop::main().cancelDelayed(this);
}

void Accelerometer::scheduleNext() {
    fnd::MainLoop::main().postAfter(m_interval, [this] { update(); }, this);
}

void Accelerometer::update() {
    auto delegate = m_delegate.lock();
    if (!delegate || MotionHardware::sensors() == SensorSet::None) {
        m_updating = false;
        return;
    }
    // Queued before the delegate is called, so that a delegate calling reset() or setDelegate()
    // with null cancels it; queued afterwards, it would outlive the cancel.
    scheduleNext();
    delegate->accelerometerDidAccelerate(*this, rawReading());
}

void Accelerometer::reset() {
    fnd::MainLoop::main().cancelDelayed(this);
    m_delegate.reset();
    m_updating = false;
    m_interval = 0.1;
}

bool ShakeDetector::addReading(double time, const Acceleration& a) {
    if (m_settling) {
        // z plays no part here or below, so a shake through the screen is not told.
        if (std::abs(a.x) >= kThreshold || std::abs(a.y) >= kThreshold)
            m_lastSwing = time;
        else if (time - m_lastSwing >= kSettle)
            m_settling = false;
        return false;
    }
    std::erase_if(m_swings, [&](const Swing& s) { return time - s.time > kWindow; });
    // x and y are counted apart. A played x shake swings at 0, 0.1, 0.2 and 0.3 s: the fourth
    // swing makes the third reversal, so a reading just after 0.3 s returns true.
    for (const bool horizontal : {true, false}) {
        const double value = horizontal ? a.x : a.y;
        if (std::abs(value) < kThreshold)
            continue;
        const int direction = value > 0 ? 1 : -1;
        const auto last = std::find_if(m_swings.rbegin(), m_swings.rend(),
                                       [&](const Swing& s) { return s.horizontal == horizontal; });
        if (last != m_swings.rend() && last->direction == direction)
            continue;  // still the same swing
        m_swings.push_back({time, direction, horizontal});
        const auto count = std::count_if(m_swings.begin(), m_swings.end(),
                                         [&](const Swing& s) { return s.horizontal == horizontal; });
        // n swings make n - 1 reversals.
        if (count > kReversals) {
            m_swings.clear();
            m_settling = true;
            // Without this the wait would be measured from an older swing and could end at the
            // next quiet reading.
            m_lastSwing = time;
            return true;
        }
    }
    return false;
}

void MotionFeed::tilt(Acceleration gravity) {
    // Sensors from an earlier call stay; a device with none gets an accelerometer, since updates
    // do not start without sensors.
    const SensorSet sensors =
        MotionHardware::sensors() == SensorSet::None ? SensorSet::AccelerometerOnly : MotionHardware::sensors();
    MotionHardware::configure(sensors, [gravity](fnd::TimeInterval) {
        SensorReading reading;
        reading.gravity = gravity;
        return reading;
    });
    Accelerometer::shared().hardwareDidChange();
}

void MotionFeed::shake(double seconds, ShakeAxes axes) {
    const SensorSet sensors =
        MotionHardware::sensors() == SensorSet::None ? SensorSet::AccelerometerOnly : MotionHardware::sensors();
    const double start = fnd::MainLoop::main().clock().now();
    MotionHardware::configure(sensors, [start, seconds, axes](fnd::TimeInterval now) {
        SensorReading reading;
        const double t = now - start;
        if (t < 0 || t >= seconds)
            return reading;
        // Whole tenths of a second decide the sign: t = 0.05 gives 0 and +2.5, t = 0.15 gives 1
        // and -2.5.
        const double swing = static_cast<int>(t / 0.1) % 2 == 0 ? 2.5 : -2.5;
        Acceleration& a = reading.userAcceleration;
        switch (axes) {
            case ShakeAxes::X:
                a.x = swing;
                break;
            case ShakeAxes::XY:
                a.x = swing;
                a.y = swing;
                break;
            case ShakeAxes::Z:
                a.z = swing;
                break;
        }
        return reading;
    });
    Accelerometer::shared().hardwareDidChange();
}

void MotionFeed::turn(RotationRate rate, double seconds) {
    const double start = fnd::MainLoop::main().clock().now();
    // The accelerometer's delegate gets updates with this set too, as only SensorSet::None stops
    // them.
    MotionHardware::configure(SensorSet::Gyroscope, [start, seconds, rate](fnd::TimeInterval now) {
        SensorReading reading;
        const double t = now - start;
        if (t >= 0 && t < seconds)
            reading.rotationRate = rate;
        return reading;
    });
    Accelerometer::shared().hardwareDidChange();
}

}  // namespace motion
