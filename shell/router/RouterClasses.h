#pragma once
// Registers the runtime classes of the router module (the short-code converter, which requests answer
// by selector) and installs the router's picture-CDN test in the shell's picture helper. Registering
// again is harmless.

namespace zm::router {

void registerClasses();

}  // namespace zm::router
