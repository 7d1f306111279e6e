#pragma once
// Registers the category browsing classes by name (the router and the home tab make the browser and stroll
// around by name), with the search screens they open.

namespace zm::category {

void registerClasses();

}  // namespace zm::category
