#pragma once
// Registers the lottery screens' classes in the runtime under their names and their routes
// ("lotteryHall", "lotteryRule").

namespace zm::lottery {

void registerScreenClasses();

}  // namespace zm::lottery
