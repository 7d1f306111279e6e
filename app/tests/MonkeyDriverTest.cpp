// Random walks against the sandbox, as phone makers' monkey testers do (the driver's `monkey`, app/DriverMonkey.h):
// a finger that aims at what it has not yet seen. The CI walk, from the buyer's login, must end well (no crash,
// no sanitizer report), reach at least kScreensFloor view controllers, never be stuck (a screen a person cannot
// leave) and ask no endpoint more than three times in any 10 s without a step in between (a screen that asks
// again and again on its own). A page that reloads itself every second, served for the test, shows that loop
// caught. ZM_MONKEY_SEEDS="<first> <count> <steps>" runs long walks over many seeds outside CI
// (DISABLED_LongWalksOverManySeeds, run with --gtest_also_run_disabled_tests) and writes their report.

#include "DriverTestSupport.h"

#include "platform/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class MonkeyDriverTest : public zmtest::DriverTest {
protected:
    // The sandbox's world at the time of day the program lives in: tips and notices that run until a time
    // show, as they do for a person. One clock for the world and the phone: the walk's jumps move both, so that a
    // lottery issue closes for the two at once.
    bool sandboxOnRealClock() const override { return true; }

    // What a walk's output says.
    struct Walk {
        long steps = -1;
        std::set<std::string> screens;
        std::vector<std::string> loops;
        std::string stuck;
    };
    static Walk readWalk(const std::string& output) {
        Walk walk;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("monkey loop "))
                walk.loops.push_back(line);
            else if (line.starts_with("monkey stuck "))
                walk.stuck = line;
            else if (line.starts_with("monkey done "))
                walk.steps = std::stol(line.substr(std::string("monkey done ").size()));
            else if (line.starts_with("monkey screens ")) {
                std::istringstream names(line.substr(line.find(':') + 1));
                for (std::string name; names >> name;)
                    walk.screens.insert(name);
            }
        }
        return walk;
    }
    void expectEndedWell(int status, const std::string& output) {
        const std::string errors = readFile(temporaryFolder() + "/err.txt");
        EXPECT_EQ(status, 0) << tail(output) << errors;
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_FALSE(has(errors, report)) << report << "\n" << errors;
    }
    static std::string tail(const std::string& output) { return output.substr(output.size() > 6000 ? output.size() - 6000 : 0); }
};

// What 2000 steps from the buyer's login reach: 59 to 73 view controllers over six seeds; a walk that reaches
// fewer has lost a road (a screen that no longer opens, a finger that no longer reaches a control).
constexpr std::size_t kScreensFloor = 55;

// The buyer logs in through the account tab first, as a person with an account would: the tabs behind the
// login and what they open are on the walk's roads too.
std::string walkFromTheLogin(long steps, unsigned long seed) {
    return "wait 1\nidle\ntap 我的\nwait 1\n" + std::string(zmtest::kBuyerLogIn) + "\nwait 3\nidle\nmonkey " +
           std::to_string(steps) + " " + std::to_string(seed) + "\nquit\n";
}

TEST_F(MonkeyDriverTest, AWalkFromTheLoginReachesManyScreensGetsStuckNowhereAndAsksNothingInALoop) {
    constexpr long kSteps = 2000;
    std::string output;
    const int status = runProgram(walkFromTheLogin(kSteps, 100), output);
    expectEndedWell(status, output);
    const Walk walk = readWalk(output);
    EXPECT_EQ(walk.stuck, "") << tail(output);
    EXPECT_EQ(walk.steps, kSteps) << tail(output);
    for (const auto& loop : walk.loops)
        ADD_FAILURE() << loop;
    EXPECT_GE(walk.screens.size(), kScreensFloor) << tail(output);
    for (const char* screen : {"HomeTabRootController", "SearchTabRootController", "CartTabRootController",
                               "AccountTabRootController", "LotteryHallController"})
        EXPECT_TRUE(walk.screens.contains(screen)) << screen;
}

TEST_F(MonkeyDriverTest, APageThatReloadsItselfEverySecondIsCaughtAsALoop) {
    zmtest::TestHttpServer pages;
    pages.route("/again.html", {.body = "<html><head><meta http-equiv=\"refresh\" content=\"1\"><title>again</title></head>"
                                        "<body>again</body></html>",
                                .contentType = "text/html; charset=utf-8"});
    std::string output;
    const int status = runProgram("wait 1\nidle\nopen zmWebView://" + pages.url("/again.html") +
                                      "\nwait 1\nmonkey 5 3\nquit\n",
                                  output);
    expectEndedWell(status, output);
    const Walk walk = readWalk(output);
    ASSERT_FALSE(walk.loops.empty()) << tail(output);
    EXPECT_TRUE(has(walk.loops.front(), "monkey loop /again.html asked 4 times in 10 s without a step, on ")) << walk.loops.front();
    EXPECT_GE(pages.requestCount("/again.html"), 4u);
}

// Long walks, outside CI: ZM_MONKEY_SEEDS="<first seed> <seeds> <steps each>" (25 seeds of 2000 steps unless
// told), the even seeds from the buyer's login, the odd ones logged out; the report (screens reached over all
// walks, stuck and loop lines, each walk's count) goes to ZM_MONKEY_REPORT (the test's folder unless told), and
// the steps of each walk that was stuck, asked in a loop or ended early beside it.
TEST_F(MonkeyDriverTest, DISABLED_LongWalksOverManySeeds) {
    unsigned long first = 1;
    long seeds = 25, steps = 2000;
    if (const char* told = std::getenv("ZM_MONKEY_SEEDS"))
        std::istringstream(told) >> first >> seeds >> steps;
    const char* reportPath = std::getenv("ZM_MONKEY_REPORT");
    const std::string reportFile = reportPath && *reportPath ? std::string(reportPath) : temporaryFolder() + "/monkey-report.txt";
    std::ofstream report(reportFile);
    std::map<std::string, int> reached;
    long walked = 0;
    for (unsigned long seed = first; seed < first + static_cast<unsigned long>(seeds); ++seed) {
        // Each walk from a fresh start: no login or data an earlier walk left.
        std::filesystem::remove_all(temporaryFolder() + "/data");
        std::string output;
        const int status = runProgram(seed % 2 == 0 ? walkFromTheLogin(steps, seed)
                                                    : "wait 1\nidle\nmonkey " + std::to_string(steps) + " " +
                                                          std::to_string(seed) + "\nquit\n",
                                      output);
        expectEndedWell(status, output);
        const Walk walk = readWalk(output);
        walked += walk.steps;
        report << "seed " << seed << ": " << walk.steps << " steps, " << walk.screens.size() << " screens\n";
        if (!walk.stuck.empty())
            report << "  " << walk.stuck << "\n";
        for (const auto& loop : walk.loops)
            report << "  " << loop << "\n";
        // A walk that found something keeps its steps beside the report, to be followed.
        if (!walk.stuck.empty() || !walk.loops.empty() || walk.steps != steps)
            std::ofstream(reportFile + ".seed-" + std::to_string(seed) + ".txt") << output;
        for (const auto& screen : walk.screens)
            ++reached[screen];
        report.flush();
    }
    report << walked << " steps in all, " << reached.size() << " view controllers reached (walks that reached each):\n";
    for (const auto& [screen, walks] : reached)
        report << "  " << screen << " " << walks << "\n";
}

}  // namespace
