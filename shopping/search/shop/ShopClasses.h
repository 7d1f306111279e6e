#pragma once
// Registers the shop screens' classes by name (the router, the search tab, the shop search and the item
// page make them so) and the "shop" route.

namespace zm::shop {

void registerClasses();

}  // namespace zm::shop
