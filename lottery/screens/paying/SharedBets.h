#pragma once
// The two shared bets the paying screens read: the number bet and the match bet.

#include "lottery/betting/BettingInfo.h"
#include "lottery/sports/PickspalBettingInfo.h"

namespace zm::lottery {

inline BettingInfo& numberBet() { return BettingInfo::sharedBettingInfo(); }
inline pickspalBettingInfo& matchBet() { return pickspalBettingInfo::sharedPickspalBettingInfo(); }

}  // namespace zm::lottery
