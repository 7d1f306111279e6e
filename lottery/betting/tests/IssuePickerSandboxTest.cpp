// The pickers against the sandbox's lottery service: the real engine, the sandbox's issue clock.
#include "lottery/betting/IssuePicker.h"

#include "lottery/service/tests/LotteryTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/LoopTest.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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

// The phone's clock apart from the service's: set hours ahead or behind it, or running faster than it (a phone
// whose clock is stepped forward again and again, a service whose answer stands still: a copy kept on the way).
// The hall opens two seconds before the service closes the ten-minute lottery's last issue of the day; over ten
// minutes of the phone's clock the pickers ask for issues as the service's time calls for, never more than three
// times in any ten seconds, whatever the service answers.
struct ClocksApart {
    const char* name;
    double serviceAtStart;  // the service's clock when the phone's reads the test's start
    double serviceRate;     // service seconds to a second of the phone's
    std::size_t asksAtMost;
};

// 2012-06-11 23:59:58 in Shanghai, and the day before; the phone starts at 08:00 of the 11th.
constexpr double kBeforeTheLastClose = zmtest::kTestEpoch + 16 * 3600 - 2;

class IssuePickerClocksApartTest : public IssuePickerSandboxTest, public ::testing::WithParamInterface<ClocksApart> {
protected:
    std::function<double()> serviceClock() const override {
        return [apart = GetParam()] {
            return apart.serviceAtStart + (fnd::now() - zmtest::kTestEpoch) * apart.serviceRate;
        };
    }
    static std::size_t issueAsks() {
        const auto requests = zm::sandbox::lotteryRequests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.path == "/api/lottery/issues";
        }));
    }
};

TEST_P(IssuePickerClocksApartTest, ThePickersAskAtTheServicesPaceAndNeverInALoop) {
    // The phone's seconds do not fall on the service's: the picker's estimate of the service's clock is a
    // fraction behind it, as on a phone.
    advance(0.4);
    CPIssuePickerManager manager;
    const auto asking = [&] {
        return std::any_of(manager.pickers().begin(), manager.pickers().end(),
                           [](const auto& picker) { return picker->isIssueGetting(); });
    };
    manager.getIssues();
    ASSERT_TRUE(runUntil([&] { return manager.issueInfoForLotteryType(14) != nullptr; }));
    // The second of the phone's clock at which each ask went out.
    std::vector<int> asks(issueAsks(), 0);
    for (int second = 1; second <= 600; ++second) {
        advance(1);
        ASSERT_TRUE(runUntil([&] { return !asking(); })) << "an ask at " << second << " s is answered";
        asks.resize(issueAsks(), second);
    }
    manager.stopTimeOfIssuePickers();
    for (std::size_t i = 3; i < asks.size(); ++i)
        EXPECT_GE(asks[i] - asks[i - 3], 10) << "four asks within 10 s, the last at " << asks[i] << " s";
    EXPECT_LE(asks.size(), GetParam().asksAtMost) << "asks at the phone's seconds " << ::testing::PrintToString(asks);
}

// On one pace: the hall's ask, and after the last issue's close the first full-minute check, which the next day's
// first issue answers. A service that runs slow or stands still answers the last issue on sale again: its close is
// waited past as the first time, so the time lottery asks once a minute until the service moves on.
INSTANTIATE_TEST_SUITE_P(
    Clocks, IssuePickerClocksApartTest,
    ::testing::Values(ClocksApart{"PhoneBehind", kBeforeTheLastClose, 1, 2},
                      ClocksApart{"PhoneAhead", kBeforeTheLastClose - 86400, 1, 2},
                      ClocksApart{"ServiceSlow", kBeforeTheLastClose, 0.01, 11},
                      ClocksApart{"ServiceStandsStill", kBeforeTheLastClose, 0, 11}),
    [](const ::testing::TestParamInfo<ClocksApart>& info) { return std::string(info.param.name); });

}  // namespace
