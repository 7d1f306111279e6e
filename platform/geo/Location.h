#pragma once
// Positions, fixes, placemarks and the authorisation of the location stand-in.

#include "platform/foundation/Date.h"

#include <cmath>
#include <string>
#include <vector>

namespace geo {

// Degrees. The invalid coordinate (-180, -180) stands for "no position", as on the phone.
struct Coordinate {
    double latitude = -180.0;
    double longitude = -180.0;

    static Coordinate invalid() { return {}; }
    bool isValid() const {
        return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90.0 && latitude <= 90.0 &&
               longitude >= -180.0 && longitude <= 180.0 && !(latitude == -180.0 && longitude == -180.0);
    }
    bool operator==(const Coordinate&) const = default;
};

// Great-circle distance in metres (mean Earth radius 6371 km).
double distanceBetween(Coordinate a, Coordinate b);

// One fix: where, how precisely (metres; negative: no valid position) and when.
struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 0.0;
    fnd::Date timestamp;
};

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

// What reverse geocoding knows of a place.
struct Placemark {
    std::string country;
    std::string administrativeArea;  // province
    std::string locality;            // city
    std::string subLocality;         // district
    std::vector<std::string> formattedAddressLines;
};

inline constexpr double kAccuracyHundredMeters = 100.0;
inline constexpr double kDistanceFilterNone = -1.0;

}  // namespace geo
