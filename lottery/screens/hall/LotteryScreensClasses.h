#pragma once
// Registers the lottery screens' classes in the runtime under their names (the route "lotteryHall" and
// the login screen find them by name).

namespace zm::lottery {

void registerScreenClasses();

}  // namespace zm::lottery
