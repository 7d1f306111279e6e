#pragma once
// Registers the runtime classes of the catalogue models (and of the core layer they build on). Called by
// the application at start-up and by tests; registering again is harmless.

namespace zm::models {

void registerClasses();

}  // namespace zm::models
