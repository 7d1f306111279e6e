#pragma once
// The address book's screens, registered by name.

namespace zm::addresses {

void registerClasses();

}  // namespace zm::addresses
