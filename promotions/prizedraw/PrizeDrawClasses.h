#pragma once
// Registers the runtime classes of the prize draw (and of the layers below). Registering again is harmless.

namespace zm::prizedraw {

void registerClasses();

}  // namespace zm::prizedraw
