#pragma once

namespace zm::picturesearch {

// Registers the picture search's screens by class name.
void registerClasses();

}  // namespace zm::picturesearch
