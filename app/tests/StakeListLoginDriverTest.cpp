// Paying a bet before logging in, in the running program against the sandbox: 付款 asks for the login, and a
// second 付款 tapped as soon as the login window has gone (before the order the login itself leaves due, and
// answered slowly enough to be on its way when that order would go) makes the only order; the bet is paid
// once and no alert follows on the emptied bet.

#include "DriverTestSupport.h"
#include "LotteryDriverSupport.h"

#include "sandbox/LotteryEndpoint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class StakeListLoginDriverTest : public zmtest::DriverTest {
protected:
    // The issues on sale follow the time of day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
};

TEST_F(StakeListLoginDriverTest, ATapRightAfterTheLoginMakesTheOnlyOrder) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    const std::string folder = (kept ? std::string(kept) : temporaryFolder()) + "/stakelist-login";
    std::filesystem::create_directories(folder);
    zmtest::StepScript steps(folder);
    steps.step(zmtest::doubleColourLineToStakeList(), "list");
    steps.step("tap 付款\nidle", "login");
    // The second tap comes within the half second after the login that the login's own order waits.
    steps.step(std::string(zmtest::kBuyerLogIn) + "\nwaitfor 付款 10\ntap 付款\nwait 3\nidle", "paid");
    steps.then("quit");
    zm::sandbox::clearLotteryRequests();
    // The tap's order is still on its way when the login's own would have been made.
    zm::sandbox::setLotteryFaults({.slowOrderSeconds = 1.5});
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output)) << output << readFile(temporaryFolder() + "/err.txt");

    expectShows(steps, "list", {"controller CPStakeListController", "\"付款\"", "单式投注 1注"});
    expectShows(steps, "login", {"controller LoginViewController"});
    expectShows(steps, "paid", {"controller LotteryHallController"});
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("paid"), "AlertView")) << steps.dump("paid");
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("paid"), "未获取到有效的彩期")) << steps.dump("paid");
    std::size_t orders = 0;
    for (const auto& request : zm::sandbox::lotteryRequests())
        orders += request.path == "/api/lottery/create_order";
    EXPECT_EQ(orders, 1u) << "one order for one bet";
}

}  // namespace
