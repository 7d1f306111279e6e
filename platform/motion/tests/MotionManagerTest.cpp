/*
 * Checks that the configured sensor set decides which updates a manager can start, and that
 * samples are computed from the loop clock at the moment of the poll. A test configures the
 * process-wide hardware, creates a manager, starts updates, then polls it.
 */
#include "platform/motion/MotionManager.h"

#include "platform/testing/LoopTest.h"

#include <gtest/gtest.h>

namespace {

class MotionManagerTest : public zmtest::LoopTest {
protected:
    void TearDown() override {
        motion::MotionHardware::reset();
        LoopTest::TearDown();
    }
};

TEST_F(MotionManagerTest, SensorSetsDecideWhatStarts) {
    struct Case {
        motion::SensorSet sensors;
        bool gyro, accelerometer;
    };
    const Case cases[] = {
        {motion::SensorSet::None, false, false},
        {motion::SensorSet::AccelerometerOnly, false, true},
        {motion::SensorSet::Gyroscope, true, true},
    };
    for (const Case& c : cases) {
        // No source is given, so an active manager still yields a sample, that of a device lying
        // still; has_value therefore depends on the active flags alone.
        motion::MotionHardware::configure(c.sensors);
        auto manager = motion::MotionManager::create();
        EXPECT_EQ(manager->isGyroAvailable(), c.gyro);
        EXPECT_EQ(manager->isAccelerometerAvailable(), c.accelerometer);
        manager->startDeviceMotionUpdates();
        manager->startAccelerometerUpdates();
        EXPECT_EQ(manager->isDeviceMotionActive(), c.gyro);
        EXPECT_EQ(manager->isAccelerometerActive(), c.accelerometer);
        EXPECT_EQ(manager->deviceMotion().has_value(), c.gyro);
        EXPECT_EQ(manager->accelerometerData().has_value(), c.accelerometer);
    }
}

TEST_F(MotionManagerTest, ReadingsFollowTheLoopClockAndStopWithTheUpdates) {
    const fnd::TimeInterval start = fnd::now();
    motion::MotionHardware::configure(motion::SensorSet::Gyroscope, [start](fnd::TimeInterval now) {
        motion::SensorReading r;
        // The rate grows with the time since start, so the poll after advance(0.25) must read
        // 0.25; a sample kept from the start call would read 0.
        r.rotationRate.y = now - start;
        r.userAcceleration.z = 0.5;
        return r;
    });
    auto manager = motion::MotionManager::create();
    EXPECT_FALSE(manager->deviceMotion());  // not started
    manager->startDeviceMotionUpdates();
    manager->startAccelerometerUpdates();
    advance(0.25);
    ASSERT_TRUE(manager->deviceMotion());
    EXPECT_DOUBLE_EQ(manager->deviceMotion()->rotationRate.y, 0.25);
    // The raw accelerometer reads gravity plus the user's acceleration.
    EXPECT_EQ(manager->accelerometerData()->acceleration, (motion::Acceleration{0, 0, -0.5}));
    // Each kind of update has its own flag: stopping one leaves the other running.
    manager->stopDeviceMotionUpdates();
    EXPECT_FALSE(manager->isDeviceMotionActive());
    EXPECT_FALSE(manager->deviceMotion());
    EXPECT_TRUE(manager->accelerometerData());
}

}  // namespace
