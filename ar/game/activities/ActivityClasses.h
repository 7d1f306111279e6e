#pragma once

namespace zm::ar {

// Registers the activity list, whose login operations the login screen calls by name.
void registerActivityClasses();

}  // namespace zm::ar
