#pragma once
// Registers the runtime classes of the group-buy data layer (and of the layers below). Registering again
// is harmless.

namespace zm::groupbuy {

void registerClasses();

}  // namespace zm::groupbuy
