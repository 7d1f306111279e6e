/*
 * Makes the flight service's model types known to the runtime, each under a string equal to its
 * C++ name, and then installs the cache engine's logout observer.
 */
#include "trip/service/TripClasses.h"

#include "platform/runtime/ClassDescription.h"
#include "trip/service/ZMFlightModels.h"
#include "trip/service/ZMFlightUtils.h"

namespace zm::trip {

void registerClasses() {
    rt::registerClass<ZMFlight>("ZMFlight");
    rt::registerClass<ZMCabinInfo>("ZMCabinInfo");
    rt::registerClass<ZMTicketPrice>("ZMTicketPrice");
    // Archived passengers are read back through this registration, so the string has to match the
    // name in the archive.
    rt::registerClass<ZMPassenger>("ZMPassenger");
    rt::registerClass<ZMFlightOrder>("ZMFlightOrder");
    rt::registerClass<ZMHotFlightPrice>("ZMHotFlightPrice");
    rt::registerClass<ZMHotFlight>("ZMHotFlight");
    rt::registerClass<ZMFocusFlightInfo>("ZMFocusFlightInfo");
    rt::registerClass<ZMCity>("ZMCity");
    rt::registerClass<ZMDynamicInfo>("ZMDynamicInfo");
    ZMCacheEngine::installLogoutObserver();
}

}  // namespace zm::trip
