// The driver's idle on every screen a person reaches first: each tab, and each registered route opened as a link
// and left again. Idle ends when the screen is at rest; a screen that never does (a timer that never stops, an
// animation that repeats, a poll) keeps the phone awake for as long as it is shown. The test asserts only that
// each idle ends within a generous bound; the table it prints (real time, the test clock's jumps and what idle
// waited on, from ZM_DRIVER_TIMES) says where the time goes.

#include "DriverTestSupport.h"

#include "app/MainTabs.h"
#include "app/program/Registrations.h"
#include "core/PlugInManager.h"
#include "platform/runtime/Class.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// On the test clock (as the driver tests run: idle's real time is the program's work, its jumps the timers and
// animations waited for) and on the real clock (idle's time is all waited out, as a person's phone spends it).
class IdleEveryScreenDriverTest : public zmtest::DriverTest, public ::testing::WithParamInterface<bool> {
protected:
    bool programOnRealClock() const override { return GetParam(); }
    // The routes the program's registrations set for the process go again.
    void TearDown() override {
        zm::PlugInManager::removeAllPluginsForTesting();
        DriverTest::TearDown();
    }
    // The sandbox's world at the time of day the program lives in, on one clock with it.
    bool sandboxOnRealClock() const override { return true; }
};

// Far above the few seconds a screen takes on a loaded machine: a bound on never, not on speed.
constexpr const char* kIdleBound = "20";

TEST_P(IdleEveryScreenDriverTest, EveryTabAndRouteComesToRest) {
    zm::app::registerModules();
    // Logged in, so that every tab shows its own screen rather than the login.
    std::string script = std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn + "\nwait 3\nidle\n";
    std::vector<std::string> screens;
    const auto idleOn = [&](const std::string& step, const std::string& screen) {
        script += step + "\nidle " + kIdleBound + "\n";
        screens.push_back(screen);
    };
    for (const auto& tab : zm::app::mainTabs())
        idleOn("tap " + std::string(tab.title), "tab " + std::string(tab.title));
    idleOn("tap 首页", "tab 首页");
    for (const auto& [scheme, controller] : zm::PlugInManager::scheme2ControllerMap()) {
        idleOn("open " + scheme + "://", scheme + ":// (" + (controller ? controller->name() : "?") + ")");
        idleOn("back", "back from " + scheme);
    }
    script += "quit\n";
    const std::string times = temporaryFolder() + "/times.txt";
    std::string output;
    // A back from a route that opened nothing of its own may fail; the session goes on.
    (void)runProgram(script, output, "ZM_DRIVER_TIMES='" + times + "'");
    EXPECT_NE(output.find("ok quit"), std::string::npos) << output;
    EXPECT_EQ(output.find("error idle"), std::string::npos) << "a screen that never comes to rest:\n" << output;

    // "<real> s, <jumped> s jumped, waited on <kinds>: idle <bound>", the first two after the login.
    std::ifstream lines(times);
    std::vector<std::string> idles;
    for (std::string line; std::getline(lines, line);)
        if (line.ends_with(std::string(": idle ") + kIdleBound))
            idles.push_back(line);
    ASSERT_EQ(idles.size(), screens.size()) << readFile(times);
    std::printf("%-60s %9s %10s  %s\n", "screen", "real ms", "jumped s", "waited on");
    for (std::size_t i = 0; i < idles.size(); ++i) {
        double real = 0, jumped = 0;
        char kinds[256] = "";
        std::sscanf(idles[i].c_str(), "%lf s, %lf s jumped, waited on %255[^:]", &real, &jumped, kinds);
        std::printf("%-60s %9.0f %10.2f  %s\n", screens[i].c_str(), real * 1000, jumped, kinds);
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, IdleEveryScreenDriverTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "RealClock" : "TestClock";
                         });

}  // namespace
