#pragma once
// Registers the runtime classes of the core layer. Called by the application at start-up and by tests;
// registering again is harmless.

namespace zm::core {

void registerClasses();

}  // namespace zm::core
