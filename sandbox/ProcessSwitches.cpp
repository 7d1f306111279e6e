/*
 * Puts the sandbox's process-wide switches back to their starting values by calling the setter or
 * reset that each owning module offers. No state is kept here, so a switch added elsewhere is
 * covered only once it gets its own call in this function.
 */
#include "sandbox/ProcessSwitches.h"

#include "sandbox/AppServicesEndpoint.h"
#include "sandbox/ButterflyGame.h"
#include "sandbox/FeedbackApi.h"
#include "sandbox/LotteryDraws.h"
#include "sandbox/LotteryEndpoint.h"
#include "sandbox/LotteryMatchLists.h"
#include "sandbox/PictureSearchService.h"
#include "sandbox/RewardApis.h"
#include "sandbox/ScanLookupApis.h"
#include "sandbox/SharingServices.h"

#include <optional>

namespace zm::sandbox {

void resetProcessSwitches() {
    // Passing false also releases draw answers that are waiting in RewardDesk::answer at that
    // moment.
    holdDrawAnswers(false);
    holdLaterActivityPages(false);
    holdFirstActivityPages(false);
    holdPictureSearches(false);
    holdScanLookups(false);
    setLotteryTipVariant(kLotteryTipDefault);
    setFlightTipVariant(kFlightTipDefault);
    setHotSearchVariant(kHotSearchDefault);
    setRechargeTipVariant(kRechargeTipDefault);
    clearAppServiceRequests();
    setFeedbackFailure(std::nullopt);
    clearFeedbackRecords();
    resetLotteryIssueScenarios();
    resetLotteryFaults();
    clearLotteryRequests();
    resetMatchListSwitches();
    resetSharingServices();
}

}  // namespace zm::sandbox
