#pragma once

namespace zm::ar {

// Registers the museum screen under its class name, by which the game screen makes it.
void registerMuseumClasses();

}  // namespace zm::ar
