#pragma once
// What the two accelerometer filters share: their constant and how strongly a new sample adapts them.

#include "platform/motion/MotionManager.h"

namespace zm::ar {

// dt / (dt + RC) for 60 samples a second and a time constant of 0.2 s: 1/13.
inline constexpr double kAcceFilterConstant = (1.0 / 60.0) / (1.0 / 60.0 + 0.2);

// 0 while the magnitudes of output and sample differ by at most 0.02 g, 1 from 0.04 g on.
double acceAdaptationFactor(const motion::Acceleration& output, const motion::Acceleration& sample);

}  // namespace zm::ar
