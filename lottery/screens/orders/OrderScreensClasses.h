#pragma once
// Registers the order screens' classes under their names and their routes ("lotteryOrder",
// "lotteryHtmlOrder").

namespace zm::lottery {

void registerOrderScreenClasses();

}  // namespace zm::lottery
