/*
 * Drives the shared accelerometer and the simulated hardware through played motion: a test feeds a
 * tilt, shake or turn, advances the loop clock, then checks what reached a recording delegate or
 * what a direct read returns. Shake detection is tested on such readings, taken either as the
 * clock steps at 60 a second or replayed from a recording. Expected counts follow from the time
 * advanced and the update interval.
 */
#include "platform/motion/Accelerometer.h"

#include "platform/testing/LoopTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Keeps each reading and the loop time of its delivery at the same index, so that a recording can
// later be replayed through a ShakeDetector.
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
    // The accelerometer and the hardware are shared by the process, so a delegate, interval or
    // sensor set left behind would reach the next test.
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
    // The 60th update falls due at 60 × 1/60 = 1.0 s; the extra microsecond keeps rounding in the
    // summed steps from pushing it past the end.
    advance(1.0 + 1e-6);
    ASSERT_EQ(readings->values.size(), 60u);
    EXPECT_EQ(readings->values.front(), (motion::Acceleration{0.5, -0.5, -0.7})) << "the fed tilt";
    EXPECT_NEAR(readings->times[1] - readings->times[0], 1.0 / 60, 1e-6);

    // The update already due at about 1.017 s keeps its time and the next follows at 1.517 s; the
    // one after, at 2.017 s, lies beyond this second, hence 60 + 2 = 62.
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
    EXPECT_TRUE(accelerometer.isUpdating()) << "played motion wakes the delegate that waited";
    advance(0.1);
    EXPECT_EQ(readings->values.size(), 1u);
    // Drops the test's only reference. The accelerometer must not own its delegate, or the object
    // would live on and the updates with it.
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

TEST_F(AccelerometerTest, OneShakeOfTheHandIsToldOnceHoweverLongItLasts) {
    // Shakes of 0.6 s one second apart (their swings 0.4 s apart), and one of 2 s.
    struct Case {
        std::vector<double> starts;
        double seconds;
        int told;
    };
    for (const Case& c : {Case{{0.0, 1.0, 2.0}, 0.6, 3}, Case{{0.0}, 2.0, 1}}) {
        motion::ShakeDetector detector;
        const double start = fnd::now();
        int told = 0;
        std::size_t next = 0;
        // 240 steps are 4 s: the last shake of the first case starts at 2.0 s and ends at 2.6 s,
        // which leaves over a second in which a surplus report would show.
        for (int i = 0; i < 60 * 4; ++i) {
            // Starts count from this case's own beginning, because the loop clock runs on from one
            // case to the next.
            if (next < c.starts.size() && fnd::now() - start >= c.starts[next]) {
                motion::MotionFeed::shake(c.seconds);
                ++next;
            }
            advance(1.0 / 60);
            const auto r = motion::MotionHardware::read();
            told += detector.addReading(fnd::now(), {r.gravity.x + r.userAcceleration.x, r.gravity.y, r.gravity.z});
        }
        EXPECT_EQ(told, c.told) << c.starts.size() << " shakes of " << c.seconds << " s";
    }
}

// Which axes changed by more than 0.95 g from one reading to the next, at some reading ("x", "xy", "z").
std::string swingingAxes(const std::vector<motion::Acceleration>& values) {
    // The flags stay set once raised and each axis is judged by itself, so "xy" may come from two
    // different pairs of readings. From 0.2 to -0.8 is a change of 1.0 and counts. Fewer than two
    // readings give an empty string.
    bool x = false, y = false, z = false;
    for (std::size_t i = 1; i < values.size(); ++i) {
        x = x || std::abs(values[i].x - values[i - 1].x) > 0.95;
        y = y || std::abs(values[i].y - values[i - 1].y) > 0.95;
        z = z || std::abs(values[i].z - values[i - 1].z) > 0.95;
    }
    return std::string(x ? "x" : "") + (y ? "y" : "") + (z ? "z" : "");
}

TEST_F(AccelerometerTest, AShakeSwingsTheAxesItIsPlayedOn) {
    struct Case {
        motion::ShakeAxes axes;
        const char* swinging;
        int shakesTold;
    };
    for (const Case& c : {Case{motion::ShakeAxes::X, "x", 1}, Case{motion::ShakeAxes::XY, "xy", 1},
                          Case{motion::ShakeAxes::Z, "z", 0}}) {
        motion::MotionFeed::tilt({0, 0, -1});
        auto readings = std::make_shared<Readings>();
        accelerometer.setUpdateInterval(1.0 / 60);
        accelerometer.setDelegate(readings);
        advance(0.2);
        motion::MotionFeed::shake(0.6, c.axes);
        advance(1.0);
        accelerometer.setDelegate({});
        EXPECT_EQ(swingingAxes(readings->values), c.swinging) << c.swinging;
        // Both axes of an xy shake change between the same two readings.
        if (c.axes == motion::ShakeAxes::XY) {
            // swingingAxes cannot show this, since it gathers x and y over the whole recording;
            // here one pair of neighbours must pass on both.
            bool together = false;
            for (std::size_t i = 1; i < readings->values.size(); ++i)
                together = together || (std::abs(readings->values[i].x - readings->values[i - 1].x) > 0.95 &&
                                         std::abs(readings->values[i].y - readings->values[i - 1].y) > 0.95);
            EXPECT_TRUE(together);
        }
        motion::ShakeDetector detector;
        int told = 0;
        for (std::size_t i = 0; i < readings->values.size(); ++i)
            told += detector.addReading(readings->times[i], readings->values[i]);
        EXPECT_EQ(told, c.shakesTold) << c.swinging << ": the window's shake is along x or y";
    }
}

TEST_F(AccelerometerTest, ATurnGivesAGyroscopeThatTurnsForItsTimeThenRests) {
    motion::MotionFeed::tilt({0, 0, -1});
    motion::MotionFeed::turn({0.5, -1.0, 0}, 0.25);
    EXPECT_EQ(motion::MotionHardware::sensors(), motion::SensorSet::Gyroscope);
    EXPECT_EQ(motion::MotionHardware::read().rotationRate, (motion::RotationRate{0.5, -1.0, 0}));
    // At 0.2 s the turn of 0.25 s is still going; the further 0.1 s ends at 0.3 s, past it, so the
    // rate is back to zero.
    advance(0.2);
    EXPECT_EQ(motion::MotionHardware::read().rotationRate, (motion::RotationRate{0.5, -1.0, 0}));
    advance(0.1);
    EXPECT_EQ(motion::MotionHardware::read().rotationRate, (motion::RotationRate{}));
    // A shake afterwards keeps the gyroscope.
    motion::MotionFeed::shake(0.6, motion::ShakeAxes::Z);
    EXPECT_EQ(motion::MotionHardware::sensors(), motion::SensorSet::Gyroscope);
    EXPECT_GT(std::abs(motion::MotionHardware::read().userAcceleration.z), 2);
}

}  // namespace
