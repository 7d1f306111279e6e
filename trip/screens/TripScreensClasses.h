#pragma once
// Registers the flight screens by class name (so that openers and the driver can make them), their routes
// ("tripSearch", "tripOrder", "tripactivity") and has leaving a flight screen cancel every running flight
// request. Called by the application at start-up and by tests;
// registering again is harmless.

namespace zm::tripscreens {

void registerClasses();

}  // namespace zm::tripscreens
