#pragma once
// Registers the runtime classes of the item page (and of the layers below). Called by the application at
// start-up and by tests; registering again is harmless.

namespace zm::item {

void registerClasses();

}  // namespace zm::item
