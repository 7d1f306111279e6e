#pragma once
// Registers the top-up and rewards screens by name (and the layers below). Registering again is harmless.

namespace zm::promotionscreens {

void registerClasses();

}  // namespace zm::promotionscreens
