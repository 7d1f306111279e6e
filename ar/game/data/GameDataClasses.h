#pragma once
// Registers the game data classes that are made or performed by name (the request class, whose copies go
// through the registry, and the data-access helper, whose reply selectors are performed by name).
// Registers the core's classes first.

namespace zm::ar {

void registerGameDataClasses();

}  // namespace zm::ar
