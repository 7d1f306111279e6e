#pragma once

namespace zm::lottery {

// The sports betting screen, the match filter and the stake list's match rows, by class name.
void registerSportsScreenClasses();

}  // namespace zm::lottery
