#pragma once
// Registers the runtime classes of the flight service (the models, so that archived passengers read back) and
// has the stored frequent passengers removed when the user logs out.
// Called by the application at start-up and by tests; registering again is harmless.

namespace zm::trip {

void registerClasses();

}  // namespace zm::trip
