/*
 * Computes great-circle distances with the haversine formula on a sphere.
 */
#include "platform/geo/Location.h"

namespace geo {

double distanceBetween(Coordinate a, Coordinate b) {
    constexpr double kEarthRadius = 6371000.0;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRadians;
    const double dLon = (b.longitude - a.longitude) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRadians) * std::cos(b.latitude * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // For nearly opposite points rounding can lift the root just above 1, where asin gives NaN;
    // the min prevents that.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace geo
