#pragma once
// Where the lottery screens put what a driver script taps.

#include <string>

namespace zmtest {

// The centre of a ball of the double-colour-ball screen as "x y" (rows begin 33 points under the bar, grids at
// 13, 10; seven balls of 43 points a line, lines 39 apart).
inline std::string ballPoint(double rowTop, int index) {
    const double x = 13 + (index % 7) * 43 + 17.5;
    const double y = 64 + 33 + rowTop + 10 + (index / 7) * 39 + 18;
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

// From the lottery hall's route to the stake list with one double-colour line (six red balls, one blue),
// confirmed; the commands of one step, without a last line break.
inline std::string doubleColourLineToStakeList() {
    std::string commands = "open lotteryHall://\nidle\ntap 双色球\nidle\n";
    for (int red = 0; red < 6; ++red)
        commands += "tap " + ballPoint(0, red) + "\n";
    return commands + "tap " + ballPoint(212, 0) + "\ntap 确定\nwait 1";
}

}  // namespace zmtest
