/*
 * Looks a coordinate up in a bundled table of city centres, and offers the same lookup as a
 * request answered later on the main loop. A request stores its completion with a generation
 * number, and the posted task answers only if that number is still current. At most one request is
 * pending, and the table is read anew for each lookup.
 */
#include "platform/geo/Geocoder.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"

namespace geo {

// The constructor is private, so std::make_shared cannot reach it; shared ownership is required
// because a request calls shared_from_this().
std::shared_ptr<Geocoder> Geocoder::create() {
    return std::shared_ptr<Geocoder>(new Geocoder());
}

std::optional<Placemark> Geocoder::placemarkFor(Coordinate coordinate) {
    if (!coordinate.isValid())
        return std::nullopt;
    const auto path = fnd::Bundle::main().pathForResource("CityCentres", "json");
    if (!path)
        return std::nullopt;
    auto text = fnd::readFile(*path);
    if (!text.ok())
        return std::nullopt;
    const fnd::Value table = fnd::Json::read(text.value());
    const fnd::Value* best = nullptr;
    double bestDistance = 0;
    for (const auto& centre : table.arrayValue()) {
        // A missing latitude becomes -180, which isValid() refuses, so the row is skipped.
        const Coordinate at{centre["latitude"].asReal().value_or(-180.0), centre["longitude"].asReal().value_or(-180.0)};
        if (!at.isValid())
            continue;
        const double distance = distanceBetween(coordinate, at);
        // Circles may overlap: at 3 km from one centre and 5 km from another, both within their
        // radius, the nearer wins. Equal distances keep the earlier row.
        if (distance <= centre["radius"].asReal().value_or(0) && (!best || distance < bestDistance)) {
            best = &centre;
            bestDistance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    Placemark place;
    place.country = (*best)["country"].asString().value_or("");
    place.administrativeArea = (*best)["province"].asString().value_or("");
    place.locality = (*best)["city"].asString().value_or("");
    place.subLocality = (*best)["district"].asString().value_or("");
    place.formattedAddressLines = {place.country + place.administrativeArea + place.locality + place.subLocality};
    return place;
}

void Geocoder::reverseGeocodeLocation(Coordinate coordinate, Completion completion) {
    cancelGeocode();
    m_completion = std::move(completion);
    const std::uint64_t generation = ++m_generation;
    std::weak_ptr<Geocoder> weak = shared_from_this();
    fnd::MainLoop::main().post([weak, generation, coordinate] {
        auto self = weak.lock();
        if (!self || self->m_generation != generation || !self->m_completion)
            return;
        // Moved out and cleared before the call, so isGeocoding() is already false inside the
        // completion and a new request made there is not wiped afterwards.
        auto completion = std::move(self->m_completion);
        self->m_completion = nullptr;
        if (auto place = placemarkFor(coordinate))
            completion({*place}, std::nullopt);
        else
            completion({}, makeGeoError(GeoErrorCode::NoPlace, "no known place there"));
    });
}

void Geocoder::cancelGeocode() {
    m_completion = nullptr;
    ++m_generation;
}

}  // namespace geo
