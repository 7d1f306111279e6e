#pragma once
// Registers the runtime classes of the group-buy screens (and of the layers below). Registering again is
// harmless.

namespace zm::groupbuyscreens {

void registerClasses();

}  // namespace zm::groupbuyscreens
