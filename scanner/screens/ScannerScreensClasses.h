#pragma once

namespace zm::scannerscreens {

// Registers the scanner's screens and cards by class name and the route "fennix".
void registerClasses();

}  // namespace zm::scannerscreens
