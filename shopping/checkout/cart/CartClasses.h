#pragma once
// Registers the runtime classes of the cart (and of the layers below). Called by the application at
// start-up and by tests; registering again is harmless.

namespace zm::cart {

void registerClasses();

}  // namespace zm::cart
