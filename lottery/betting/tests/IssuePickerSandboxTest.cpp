// The pickers against the sandbox's lottery service: the real engine, the sandbox's issue clock.
#include "lottery/betting/IssuePicker.h"

#include "lottery/service/tests/LotteryTestSupport.h"

#include "platform/foundation/NotificationCenter.h"

namespace {

using namespace zm::lottery;

class IssuePickerSandboxTest : public lotterytest::LotteryTest {};

TEST_F(IssuePickerSandboxTest, HallFetchThenAPickerRefetchesWhenItsIssueCloses) {
    CPIssuePickerManager manager;
    int successes = 0;
    auto& centre = fnd::NotificationCenter::defaultCenter();
    auto handle = centre.addObserverForName(CPIssuePickerManager::kIssuesGetSuccess, &manager,
                                            [&](const fnd::Notification&) { ++successes; });
    manager.getIssues();
    ASSERT_TRUE(runUntil([&] { return successes == 1; }));

    // 08:00 in Shanghai: the daily draws sell until 20:00, the ten-minute lottery its first issue.
    auto daily = manager.issueInfoForLotteryType(1);
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->lastBuyTime, "2012-06-11 20:00:00");
    auto fast = manager.issuePickerForLotteryType(14);
    ASSERT_TRUE(fast->issueInfo());
    EXPECT_EQ(fast->issueInfo()->issueName, "20120611001");
    EXPECT_EQ(manager.readIssueId(14), std::optional<std::string>("1420120611001"));
    EXPECT_TRUE(manager.issuePickerForLotteryType(1)->isCountingDown());

    // Past the first close the picker asks the service again by itself.
    for (int minute = 0; minute < 150 && fast->issueInfo() && fast->issueInfo()->issueName == "20120611001";
         ++minute) {
        advance(60);
        runUntil([&] { return !fast->isIssueGetting(); });
    }
    ASSERT_TRUE(fast->issueInfo());
    EXPECT_EQ(fast->issueInfo()->issueName, "20120611002");
    manager.stopTimeOfIssuePickers();
    centre.removeObserver(handle);
}

}  // namespace
