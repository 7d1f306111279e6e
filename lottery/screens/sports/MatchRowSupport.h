#pragma once
// What the match-list rows share: a tap on an option flips one pick of the match and updates the shared
// match bet (the match joins the selection with its first pick and leaves it with its last, the stakes
// are recomputed); a flip that passes the money cap is flipped back after the cap's alert.

#include "lottery/service/MatchModels.h"

#include <functional>
#include <utility>

namespace zm::lottery {

inline constexpr const char* kSelectedMatchsCountChange = "selectedMatchsCountChange";

// `flip` flips the pick and answers the match's pick count before and after. The football rows take a
// match out of the selection by its id, the basketball row by its order. Posts
// "selectedMatchsCountChange" once, also after an undone flip.
void tapMatchOption(const Ref<CPFootballMatch>& match, const std::function<std::pair<int, int>()>& flip, bool removeById);

}  // namespace zm::lottery
