/*
 * Checks the low-pass and high-pass acceleration filters and the factor d that adapts both to the
 * input. The factor compares the magnitudes of the last output and the new sample, and it scales
 * the smoothing constant k between k and k / 3. The low-pass uses k at d = 1 and k / 3 at d = 0,
 * while the high-pass uses k / 3 at d = 1.
 */
#include "ar/render/QVAcceHighpassFilter.h"
#include "ar/render/QVAcceLowpassFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zm::ar;

constexpr double k = 1.0 / 13.0;

TEST(MotionFilterTest, FilterConstantAndAdaptationFactor) {
    EXPECT_NEAR(kAcceFilterConstant, k, 1e-12);
    struct Case {
        motion::Acceleration output, sample;
        double factor;
    };
    // The factor is the difference in magnitude divided by 0.02, minus 1, clamped to 0 to 1. A
    // difference of 0.03 gives 1.5 - 1 = 0.5, whichever side is larger.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, -1}, 1},        // far apart
        {{0, 0, 1}, {1, 0, 0}, 0},         // same magnitude, other direction
        {{0, 0, 1}, {0, 0, 1.02}, 0},      // at most 0.02 g apart
        {{0, 0, 1}, {0, 0, 1.03}, 0.5},
        {{0, 0, 1}, {0, 0, 1.04}, 1},
        {{0, 0, 1}, {0, 0, 0.97}, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(acceAdaptationFactor(c.output, c.sample), c.factor, 1e-9) << c.sample.z;
}

TEST(MotionFilterTest, FirstSampleAfterCreation) {
    QVAcceLowpassFilter lowpass;
    QVAcceHighpassFilter highpass;
    lowpass.injectWithRawData({0, 0, -1});
    highpass.injectWithRawData({0, 0, -1});
    EXPECT_EQ(lowpass.x(), 0);
    EXPECT_EQ(lowpass.y(), 0);
    // The output starts at zero, so d is 1 and the low-pass moves by k times the sample, the
    // high-pass by k / 3.
    EXPECT_NEAR(lowpass.z(), -1.0 / 13, 1e-12);
    EXPECT_NEAR(highpass.z(), -1.0 / 39, 1e-12);
    EXPECT_EQ(lowpass.src(), (motion::Acceleration{0, 0, -1}));
    EXPECT_EQ(highpass.src(), (motion::Acceleration{0, 0, -1}));
}

TEST(MotionFilterTest, HighpassDecaysGeometricallyUnderAConstantInput) {
    QVAcceHighpassFilter highpass;
    highpass.injectWithRawData({0, 0, -1});
    double previous = highpass.z();
    for (int i = 0; i < 20; ++i) {
        highpass.injectWithRawData({0, 0, -1});
        // The output's magnitude is far below 1 g, so d = 1 and alpha = k / 3.
        EXPECT_NEAR(highpass.z(), previous * k / 3, 1e-15);
        previous = highpass.z();
    }
}

TEST(MotionFilterTest, LowpassFollowsASampleOfTheSameMagnitudeByAThirdOfK) {
    QVAcceLowpassFilter lowpass;
    // Settle on gravity first.
    for (int i = 0; i < 400; ++i)
        lowpass.injectWithRawData({0, 0, -1});
    EXPECT_NEAR(lowpass.z(), -1, 1e-3);
    const double x = lowpass.x();
    const double z = lowpass.z();
    // The same magnitude in another direction: d = 0.
    lowpass.injectWithRawData({1, 0, 0});
    // With d = 0 the step is 1/39 of the remaining distance, so x rises to about 0.026.
    EXPECT_NEAR(lowpass.x(), x + (1 - x) * k / 3, 1e-9);
    EXPECT_NEAR(lowpass.z(), z + (0 - z) * k / 3, 1e-9);
}

}  // namespace
