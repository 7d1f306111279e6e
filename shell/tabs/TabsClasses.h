#pragma once
// Registers the runtime classes of the tab bar module (the tab-bar delegate, whose login success the
// login screen performs by name). Registering again is harmless.

namespace zm::tabs {

void registerClasses();

}  // namespace zm::tabs
