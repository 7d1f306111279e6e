// A track file is whatever the person or a test put in the data folder: reading it answers valid points or
// none, whatever the bytes (nesting, entities, DTDs and broken XML included).
#include "platform/geo/LocationProvider.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const geo::Coordinate& point : geo::TrackLocationProvider::pointsOfTrack(text))
        if (!point.isValid())
            __builtin_trap();
    return 0;
}
