/*
 * Answers polls for motion samples by asking the configured source for a new reading on each call;
 * nothing is queued or cached. The sensor set and source are one process-wide state behind a
 * mutex, which every manager shares, while a manager itself holds just two active flags. A start
 * call sets its flag from the sensor set of that moment, so the hardware has to be configured
 * first.
 */
#include "platform/motion/MotionManager.h"

#include <mutex>

namespace motion {
namespace {

struct Hardware {
    std::mutex mutex;
    SensorSet sensors = SensorSet::None;
    MotionHardware::Source source;
};

Hardware& hardware() {
    static Hardware shared;
    return shared;
}

}  // namespace

void MotionHardware::configure(SensorSet sensors, Source source) {
    Hardware& h = hardware();
    std::lock_guard lock(h.mutex);
    h.sensors = sensors;
    h.source = std::move(source);
}

SensorSet MotionHardware::sensors() {
    Hardware& h = hardware();
    std::lock_guard lock(h.mutex);
    return h.sensors;
}

SensorReading MotionHardware::read() {
    Source source;
    {
        Hardware& h = hardware();
        std::lock_guard lock(h.mutex);
        // Copied under the lock and called after it, so a source that itself calls sensors() or
        // configure() does not deadlock on the mutex.
        source = h.source;
    }
    return source ? source(fnd::now()) : SensorReading{};
}

bool MotionManager::isGyroAvailable() const {
    return MotionHardware::sensors() == SensorSet::Gyroscope;
}

bool MotionManager::isAccelerometerAvailable() const {
    return MotionHardware::sensors() != SensorSet::None;
}

void MotionManager::startDeviceMotionUpdates() {
    m_deviceMotionActive = isDeviceMotionAvailable();
}

void MotionManager::startAccelerometerUpdates() {
    m_accelerometerActive = isAccelerometerAvailable();
}

std::optional<DeviceMotion> MotionManager::deviceMotion() const {
    if (!m_deviceMotionActive)
        return std::nullopt;
    const SensorReading r = MotionHardware::read();
    return DeviceMotion{r.rotationRate, r.userAcceleration, r.gravity};
}

std::optional<AccelerometerData> MotionManager::accelerometerData() const {
    if (!m_accelerometerActive)
        return std::nullopt;
    const SensorReading r = MotionHardware::read();
    const Acceleration& g = r.gravity;
    const Acceleration& u = r.userAcceleration;
    return AccelerometerData{{g.x + u.x, g.y + u.y, g.z + u.z}};
}

}  // namespace motion
