#pragma once

namespace zm::lottery {

// The co-buy hall, the plan detail and the chosen numbers page, by class name.
void registerCoBuyScreenClasses();

}  // namespace zm::lottery
