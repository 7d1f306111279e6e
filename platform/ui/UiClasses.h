#pragma once
// Registers the toolkit's classes that programs look up or subclass by name in the runtime (view
// controllers made by class name, models). Called by the application at start-up and by tests before
// registering subclasses; registering again is harmless.

namespace ui {

void registerClasses();

}  // namespace ui
