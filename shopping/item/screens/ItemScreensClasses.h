#pragma once
// Registers the item page's classes and its route ("itemDetail"). Called by the application at start-up
// and by tests; registering again is harmless.

namespace zm::itemscreens {

void registerClasses();

}  // namespace zm::itemscreens
