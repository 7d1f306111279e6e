#pragma once
// Reverse geocoding of the stand-in: the nearest city centre of a shipped table ("CityCentres.json" of the
// bundle: country, province, city, district, latitude, longitude and radius in metres) within its radius
// gives the placemark; a position near none of them is an error. Answers arrive on the main loop.

#include "platform/geo/Location.h"
#include "platform/geo/LocationProvider.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace geo {

class Geocoder : public std::enable_shared_from_this<Geocoder> {
  public:
    using Completion = std::function<void(const std::vector<Placemark>&, const std::optional<fnd::Error>&)>;

    static std::shared_ptr<Geocoder> create();

    // A running geocode is cancelled first.
    void reverseGeocodeLocation(Coordinate coordinate, Completion completion);
    // The running geocode's completion is dropped unheard.
    void cancelGeocode();
    bool isGeocoding() const { return static_cast<bool>(m_completion); }

    // The placemark of the table for the coordinate; none when no centre lies within its radius.
    static std::optional<Placemark> placemarkFor(Coordinate coordinate);

  private:
    Geocoder() = default;
    Completion m_completion;
    std::uint64_t m_generation = 0;
};

}  // namespace geo
