// Quitting the running program with screens on screen, under the test build's sanitizers: every tab, every
// registered route and a chat opened through a page's talkTo link are built and drawn, and the program quits
// with them still up. The screens' own teardown reaches the process's services (the messaging client, the
// notification centre, the request queues): none of those may be gone by then.

#include "DriverTestSupport.h"

#include "app/MainTabs.h"
#include "app/program/Registrations.h"
#include "core/PlugInManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QuitDriverTest : public zmtest::DriverTest {
protected:
    // Runs the script (which ends in quit): every command answers ok, and the program ends by itself without
    // a sanitizer's or the C library's report of a damaged heap, and without screens left to the exit handlers.
    void expectCleanQuit(const std::string& script, std::size_t draws) {
        std::string output;
        const int status = runProgram(script, output);
        const std::string errors = readFile(temporaryFolder() + "/err.txt");
        EXPECT_EQ(status, 0) << output << errors;
        for (const char* report : {"AddressSanitizer", "runtime error", "double free", "corrupted", "LeakSanitizer",
                                   "screens are still held"})
            EXPECT_EQ(errors.find(report), std::string::npos) << report << "\n" << errors;
        std::size_t drawn = 0;
        for (std::size_t at = 0; (at = output.find("ok draw\n", at)) != std::string::npos; ++at)
            ++drawn;
        EXPECT_EQ(drawn, draws) << output;
        EXPECT_NE(output.find("ok quit\n"), std::string::npos) << output;
    }
};

TEST_F(QuitDriverTest, EveryTabAndRouteIsBuiltDrawnAndStillUpAtQuit) {
    zm::app::registerModules();
    // Logged in, so that every tab shows its own screen rather than the login.
    std::string script = std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn + "\nidle\n";
    std::size_t draws = 0;
    for (const auto& tab : zm::app::mainTabs()) {
        script += "tap " + std::string(tab.title) + "\nwait 0.3\ndraw\n";
        ++draws;
    }
    // Each route on top of the last: the routes that present (the login) stay up under the ones pushed later.
    script += "tap 首页\nwait 0.3\n";
    for (const auto& [scheme, controller] : zm::PlugInManager::scheme2ControllerMap()) {
        script += "open " + scheme + "://quit-test\nwait 0.3\ndraw\n";
        ++draws;
    }
    script += "quit\n";
    expectCleanQuit(script, draws);
}

// The chat on screen at quit: its teardown leaves its conversation with the messaging client.
TEST_F(QuitDriverTest, AChatOpenedFromAPageLinkIsUpAtQuit) {
    expectCleanQuit(std::string("tap 我的\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nidle\n") +
                        "open talkTo://sandbox_seller\nwaitfor 2012-06-10 05:26\ndraw\nquit\n",
                    1);
}

}  // namespace
