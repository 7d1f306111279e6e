#pragma once

namespace zm::shellcommon {

// Registers the classes of the shell's shared widgets that are made or unarchived by name (the archivable
// picture of memory caches among them). Idempotent.
void registerClasses();

}  // namespace zm::shellcommon
