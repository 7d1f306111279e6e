#pragma once
// Registers the page framework's runtime classes (and the layers below) and the names page documents
// may use for page models, views and styles. Called by the application at start-up and by tests;
// registering again is harmless.

namespace zm::home {

void registerClasses();

}  // namespace zm::home
