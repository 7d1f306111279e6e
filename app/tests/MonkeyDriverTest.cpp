// A random walk from launch against the sandbox, as phone makers' monkey testers do: the driver's `monkey`
// taps what looks tappable, swipes, goes back and types for a few thousand steps. The program must end well
// (no crash, no sanitizer report) and no endpoint of the sandbox may be asked more often than the walk's
// steps could have caused: a screen that asks again and again on its own shows up here.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MonkeyDriverTest : public zmtest::DriverTest {};

TEST_F(MonkeyDriverTest, AWalkFromLaunchEndsWellAndAsksNothingInALoop) {
    constexpr long kSteps = 2000;
    std::string output;
    const int status = runProgram("wait 1\nidle\nmonkey " + std::to_string(kSteps) + " 104\nquit\n", output);
    const std::string errors = readFile(temporaryFolder() + "/err.txt");
    const auto tail = [&] { return output.substr(output.size() > 4000 ? output.size() - 4000 : 0); };
    EXPECT_EQ(status, 0) << tail() << errors;
    EXPECT_TRUE(has(output, "monkey done " + std::to_string(kSteps) + " steps, seed 104:")) << tail();
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_FALSE(has(errors, report)) << report << "\n" << errors;

    // The launch asks each endpoint a few times; each tap or swipe of the walk (a screen opened, a list
    // pulled or paged) may cause one more at most.
    const auto kind = [&](const std::string& name) {
        const auto at = output.find(" " + name + " ", output.find("monkey done"));
        return at == std::string::npos ? 0 : std::stol(output.substr(at + name.size() + 2));
    };
    const long fingers = kind("taps") + kind("swipes");
    EXPECT_GT(fingers, kSteps / 2);
    constexpr long kLaunchAllowance = 20;
    const auto counts = m_sandbox->requestCounts();
    ASSERT_FALSE(counts.empty());
    for (const auto& [endpoint, asked] : counts)
        EXPECT_LE(static_cast<long>(asked), fingers + kLaunchAllowance) << endpoint;
}

}  // namespace
