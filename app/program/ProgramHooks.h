#pragma once
// The program's adapters between the shell and the feature modules it links: the cart count behind
// the application's cart badge, and the shell services the search and browsing code asks for.

namespace zm::app {

// Installs every adapter once, after the modules' registrations.
void installProgramHooks();

}  // namespace zm::app
