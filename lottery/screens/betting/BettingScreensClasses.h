#pragma once
// Registers the number betting screen under its class name (opened by the hall and the stake list) and
// makes the helpers' prompt bars this module's views.

namespace zm::lottery {

void registerBettingScreenClasses();

}  // namespace zm::lottery
