#pragma once
// Registers the sharing kit's screens by name and installs the activity panel and the form screens
// into the kit.

namespace zm::sharingscreens {

void registerClasses();

}  // namespace zm::sharingscreens
