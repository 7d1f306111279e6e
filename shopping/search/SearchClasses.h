#pragma once
// Registers the runtime classes of search and browsing (and of the layers below). Called by the
// application at start-up and by tests; registering again is harmless.

namespace zm::search {

void registerClasses();

}  // namespace zm::search
