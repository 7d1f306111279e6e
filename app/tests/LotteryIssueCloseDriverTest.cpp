// The lottery hall open while an issue closes, the program on the test clock: its waits jump over minutes where
// the real clock moves by milliseconds, and the sandbox follows the program's clock. On one clock the hall asks
// for the issues when it opens and each picker once when its next issue is due, however far the walk jumps; a
// sandbox left on the real clock would answer the closing issue as on sale at every jump.

#include "DriverTestSupport.h"

#include "sandbox/FaultModes.h"
#include "sandbox/LotteryDraws.h"
#include "sandbox/SandboxDays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

namespace {

// A moment of the sandbox's day in China, two seconds before a close, and what the hall may ask in the walk's
// three minutes after it: the opening's ask, and one of each picker whose next issue starts meanwhile.
struct CloseCase {
    const char* name;
    int minutesOfDay;  // the close, China time
    std::size_t asksAtMost;
    // The time lottery's row when the service answers its closing issue as ended: the short wait for the next
    // issue by day, the 00:05 presale after the day's last one.
    const char* endedWait;
};

class LotteryIssueCloseDriverTest : public zmtest::DriverTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    bool sandboxOnRealClock() const override { return true; }
    double sandboxClockOffset() const override {
        using namespace std::chrono;
        const double now = duration<double>(system_clock::now().time_since_epoch()).count();
        const sys_seconds close = sys_days(zm::sandbox::chinaDay(now)) + minutes(GetParam().minutesOfDay) - hours(8);
        return static_cast<double>(close.time_since_epoch().count()) - 2 - now;
    }
};

TEST_P(LotteryIssueCloseDriverTest, TheHallAsksForTheNextIssueOnceItIsDueAndNotInALoop) {
    std::string output;
    const int status = runProgram("open lotteryHall://\nidle\nwait 180\nquit\n", output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_GE(m_sandbox->faults().hits("/api/lottery/issues"), 1u) << output;
    EXPECT_LE(m_sandbox->faults().hits("/api/lottery/issues"), GetParam().asksAtMost) << output;
}

// The device runs eight hours behind the service's Beijing time: the time lottery's wait is the service's all the
// same, and a walk through the presale asks for its issue at most once each 30 seconds (besides the opening's ask
// and the 11-choose-5 picker's one), never at each tick.
TEST_P(LotteryIssueCloseDriverTest, AnEndedTimeLotteryIssueWaitsAsTheServicesDaySays) {
    zm::sandbox::setLotteryIssueScenario(14, zm::sandbox::LotteryIssueScenario::Closed);
    zmtest::StepScript steps(screenshotFolder());
    const std::string step = std::string("time-lottery-ended-") + GetParam().name;
    steps.step("open lotteryHall://\nidle\nswipe 160 400 160 100\nwait 1", step);
    steps.then("wait 400\nquit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output)) << output;
    EXPECT_LE(m_sandbox->faults().hits("/api/lottery/issues"), 2u + 400 / 30) << output;
    const std::string& ended = steps.dump(step);
    const std::size_t row = ended.find("新时时彩");
    ASSERT_NE(row, std::string::npos) << ended;
    const std::string cell = ended.substr(row, ended.find("TableViewCell", row) - row);
    EXPECT_TRUE(std::regex_search(cell, std::regex(GetParam().endedWait))) << cell;
}

// The ten-minute lotteries close together at 10:20 and each picker asks once as its next issue is due, two
// minutes later; the day's last issue of type 14 closes at midnight, and the first full-minute check after it
// finds the next day's first issue.
INSTANTIATE_TEST_SUITE_P(Closes, LotteryIssueCloseDriverTest,
                         ::testing::Values(CloseCase{"TenMinuteLotteries", 10 * 60 + 20, 3, "距下一期：01分"},
                                           CloseCase{"TheDaysLastIssue", 24 * 60, 2, "距下一期：0[45]分"}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
