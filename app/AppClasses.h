#pragma once
// Registers the runtime classes of the application (the application delegate, which the services ask
// for the push token by selector and the item screens read by name). Registering again is harmless.

namespace zm::app {

void registerClasses();

}  // namespace zm::app
