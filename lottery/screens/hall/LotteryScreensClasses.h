#pragma once
// Registers the lottery screens' classes in the runtime under their names and their routes
// ("lotteryHall", "lotteryRule", "lotteryOrder").

namespace zm::lottery {

void registerScreenClasses();

}  // namespace zm::lottery
