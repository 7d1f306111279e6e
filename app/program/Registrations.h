#pragma once

namespace zm::app {

// Every module's explicit class registration, run once at start-up before anything is made by name.
void registerModules();

}  // namespace zm::app
