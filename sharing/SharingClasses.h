#pragma once
// Registers the sharing kit's runtime classes (the services are made by class name). Called by the
// application at start-up and by tests; registering again is harmless.

namespace zm::sharing {

void registerClasses();

}  // namespace zm::sharing
