/*
 * Compares only magnitudes, so a pure change of direction gives 0; a gap of 0.03 gives 0.03 / 0.02
 * - 1 = 0.5.
 */
#include "ar/render/AcceAdaptation.h"

#include <algorithm>
#include <cmath>

namespace zm::ar {
namespace {

double norm(const motion::Acceleration& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

}  // namespace

double acceAdaptationFactor(const motion::Acceleration& output, const motion::Acceleration& sample) {
    return std::clamp(std::fabs(norm(output) - norm(sample)) / 0.02 - 1.0, 0.0, 1.0);
}

}  // namespace zm::ar
