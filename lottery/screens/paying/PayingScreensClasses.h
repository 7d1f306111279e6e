#pragma once
// Registers the stake list, the real-name form and the selection list by their class names.

namespace zm::lottery {

void registerPayingScreenClasses();

}  // namespace zm::lottery
