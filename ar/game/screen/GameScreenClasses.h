#pragma once

namespace zm::ar {

// Registers the game screen and its route "fluvane".
void registerGameScreenClasses();

}  // namespace zm::ar
