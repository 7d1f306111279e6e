#include "platform/motion/Accelerometer.h"

#include "platform/testing/LoopTest.h"

#include <gtest/gtest.h>

namespace {

class Readings : public motion::AccelerometerDelegate {
public:
    std::vector<motion::Acceleration> values;
    std::vector<double> times;
    void accelerometerDidAccelerate(motion::Accelerometer&, const motion::Acceleration& a) override {
        values.push_back(a);
        times.push_back(fnd::now());
    }
};

class AccelerometerTest : public zmtest::LoopTest {
protected:
    void TearDown() override {
        motion::Accelerometer::shared().reset();
        motion::MotionHardware::reset();
        LoopTest::TearDown();
    }
    motion::Accelerometer& accelerometer = motion::Accelerometer::shared();
};

TEST_F(AccelerometerTest, SixtyUpdatesASecondOnTheLoopClockUntilStopped) {
    motion::MotionFeed::tilt({0.5, -0.5, -0.7});
    auto readings = std::make_shared<Readings>();
    accelerometer.setUpdateInterval(0.001);
    EXPECT_DOUBLE_EQ(accelerometer.updateInterval(), 1.0 / 60) << "at most 60 Hz";
    accelerometer.setDelegate(readings);
    EXPECT_TRUE(accelerometer.isUpdating());
    advance(1.0 + 1e-6);
    ASSERT_EQ(readings->values.size(), 60u);
    EXPECT_EQ(readings->values.front(), (motion::Acceleration{0.5, -0.5, -0.7})) << "the fed tilt";
    EXPECT_NEAR(readings->times[1] - readings->times[0], 1.0 / 60, 1e-6);

    accelerometer.setUpdateInterval(0.5);
    advance(1.0);
    EXPECT_EQ(readings->values.size(), 62u) << "the new interval from the next update on";

    accelerometer.setDelegate({});
    EXPECT_FALSE(accelerometer.isUpdating());
    advance(1.0);
    EXPECT_EQ(readings->values.size(), 62u);
}

TEST_F(AccelerometerTest, NoUpdatesWithoutAnAccelerometerOrAfterTheDelegateWent) {
    auto readings = std::make_shared<Readings>();
    accelerometer.setDelegate(readings);
    EXPECT_FALSE(accelerometer.isUpdating()) << "the device has none";
    motion::MotionFeed::tilt({0, 0, -1});
    accelerometer.setDelegate(readings);
    advance(0.1);
    EXPECT_EQ(readings->values.size(), 1u);
    readings.reset();
    advance(0.2);
    EXPECT_FALSE(accelerometer.isUpdating()) << "a delegate that is gone stops the updates";
}

TEST_F(AccelerometerTest, AFedShakeIsToldFromReadingsAndATiltIsNot) {
    motion::ShakeDetector detector;
    motion::MotionFeed::tilt({0.9, 0.3, -0.2});
    for (int i = 0; i < 60; ++i) {
        advance(1.0 / 60);
        const auto r = motion::MotionHardware::read();
        EXPECT_FALSE(detector.addReading(fnd::now(), r.gravity)) << "still";
    }
    motion::MotionFeed::shake(0.6);
    int shakes = 0;
    for (int i = 0; i < 60; ++i) {
        advance(1.0 / 60);
        const auto r = motion::MotionHardware::read();
        shakes += detector.addReading(fnd::now(), {r.gravity.x + r.userAcceleration.x, r.gravity.y, r.gravity.z});
    }
    EXPECT_EQ(shakes, 1);
}

}  // namespace
