#pragma once
// The phone's motion sensors: gyroscope-backed device motion and the raw accelerometer, read by polling.
// Linux has no such sensors, so MotionHardware simulates them: which sensors the device has and what
// they read at each moment of the main loop's clock. By default the device has none.

#include "platform/foundation/Clock.h"

#include <functional>
#include <memory>
#include <optional>

namespace motion {

// Units of g (9.81 m/s²).
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const Acceleration&) const = default;
};

// Radians per second about the device's axes.
struct RotationRate {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const RotationRate&) const = default;
};

struct DeviceMotion {
    RotationRate rotationRate;
    Acceleration userAcceleration;  // without gravity
    Acceleration gravity;
};

struct AccelerometerData {
    Acceleration acceleration;  // raw: gravity plus the user's acceleration
};

enum class SensorSet {
    None,               // no motion sensors
    AccelerometerOnly,  // raw accelerometer, no device motion
    Gyroscope,          // gyroscope and accelerometer: device motion and raw accelerometer
};

// What the sensors read at one moment.
struct SensorReading {
    RotationRate rotationRate;
    Acceleration userAcceleration;
    Acceleration gravity{0, 0, -1};  // lying flat, screen up
};

// The simulated sensors of this process.
class MotionHardware {
public:
    using Source = std::function<SensorReading(fnd::TimeInterval now)>;

    // A missing source reads a device lying still.
    static void configure(SensorSet sensors, Source source = {});
    static void reset() { configure(SensorSet::None); }
    static SensorSet sensors();
    // The reading at the main loop's current time.
    static SensorReading read();
};

class MotionManager {
public:
    static std::shared_ptr<MotionManager> create() { return std::shared_ptr<MotionManager>(new MotionManager); }

    bool isGyroAvailable() const;
    bool isAccelerometerAvailable() const;
    bool isDeviceMotionAvailable() const { return isGyroAvailable(); }

    // Starting what the device lacks leaves the updates inactive.
    void startDeviceMotionUpdates();
    void stopDeviceMotionUpdates() { m_deviceMotionActive = false; }
    bool isDeviceMotionActive() const { return m_deviceMotionActive; }
    void startAccelerometerUpdates();
    void stopAccelerometerUpdates() { m_accelerometerActive = false; }
    bool isAccelerometerActive() const { return m_accelerometerActive; }

    // The latest sample; none while the updates are off.
    std::optional<DeviceMotion> deviceMotion() const;
    std::optional<AccelerometerData> accelerometerData() const;

private:
    MotionManager() = default;

    bool m_deviceMotionActive = false;
    bool m_accelerometerActive = false;
};

}  // namespace motion
