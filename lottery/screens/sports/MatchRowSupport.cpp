/*
 * Wraps one flip and its effect on the shared bet in a step that can run twice, so running it
 * again undoes both when the cap is passed.
 */
#include "lottery/screens/sports/MatchRowSupport.h"

#include "lottery/service/LotteryError.h"
#include "lottery/sports/PickspalBettingInfo.h"

#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace zm::lottery {

void tapMatchOption(const Ref<CPFootballMatch>& match, const std::function<std::pair<int, int>()>& flip, bool removeById) {
    if (!match)
        return;
    auto& bet = pickspalBettingInfo::sharedPickspalBettingInfo();
    const auto step = [&] {
        const auto [before, after] = flip();
        // The product is 0 when either count is 0: 0 to 1 inserts the match, 1 to 0 removes it,
        // and 2 to 3 gives 6 and leaves the selection alone.
        if (before * after < 1) {
            if (after > 0) {
                bet.insertMatch(match);
            } else if (!removeById) {
                bet.removeMatchWithOrder(match->matchOrder);
            } else {
                const auto& chosen = bet.selectedMatchsArray();
                const auto found = std::find_if(chosen.begin(), chosen.end(),
                                                [&](const Ref<CPFootballMatch>& m) { return m->matchId == match->matchId; });
                // A match that is no longer selected is skipped.
                if (found != chosen.end())
                    bet.removeMatchWithOrder((*found)->matchOrder);
            }
        }
        bet.computeStakeCount();
    };
    step();
    if (bet.isOverMaxMoney()) {
        showLotteryAlert(pickspalBettingInfo::kOverMaxMoneyText);
        step();
    }
    fnd::NotificationCenter::defaultCenter().postNotificationName(kSelectedMatchsCountChange);
}

}  // namespace zm::lottery
