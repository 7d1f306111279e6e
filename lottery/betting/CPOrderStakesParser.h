#pragma once
// Rebuilds the number-lottery bet from an order's JSON ("lotteryId" and its "stakes" joined by "&"), so
// the user can bet an order's numbers again.

#include <string_view>

namespace zm::lottery {

class CPOrderStakesParser {
public:
    static CPOrderStakesParser& sharedOrderStakesParser();

    // Yes when the bet now holds the order's lines. No, with the bet untouched, for text that is not an
    // order of a number lottery the hall offers; no, with the bet reset for the order's type, when any
    // stake string cannot be read back.
    bool parseOrderStakesFromJson(std::string_view json);
};

}  // namespace zm::lottery
