// Push notifications in the running program against the sandbox, delivered by the driver as the phone delivers
// them: in front the program opens the push's "url" at once; from the background the person has left the
// program, opens it from the push's alert, and the program comes back to the front (asking the server's time
// again, as every activation does) on the screen the push names. A push that names nothing opens nothing, and
// one that the phone cannot show from the background is refused.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using zmtest::StepScript;

class PushNotificationDriverTest : public zmtest::DriverTest {
protected:
    std::size_t serverTimeAsks() const {
        std::size_t asked = 0;
        for (const auto& [endpoint, count] : m_sandbox->requestCounts())
            if (endpoint.find("kgw.common.getTimestamp") != std::string::npos)
                asked += count;
        return asked;
    }
};

TEST_F(PushNotificationDriverTest, APushOpensItsScreenInFrontAndFromTheBackground) {
    struct Case {
        const char* name;
        const char* command;
        const char* screen;
    };
    const Case cases[] = {
        {"front", R"(notify {"aps": {"alert": "大乐透今晚开奖"}, "url": "lotteryHall://"})", "controller LotteryHallController"},
        {"background",
         R"(notify background {"aps": {"alert": {"body": "您关注的店铺上新了"}, "badge": 2}, "url": "http://shopsearch.m.sandbox.test/?q=Sandbox"})",
         "controller ZMShopSearchController"},
    };
    std::map<std::string, std::size_t> asks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepScript steps(screenshotFolder());
        steps.step("wait 1\nidle", std::string(c.name) + "-launched");
        steps.step(std::string(c.command) + "\nwait 2\nidle", std::string(c.name) + "-opened");
        steps.then("quit");
        const std::size_t before = serverTimeAsks();
        std::string output;
        ASSERT_TRUE(runSteps(steps, &output));
        EXPECT_EQ(output.find("error"), std::string::npos) << output;
        EXPECT_FALSE(StepScript::shows(steps.dump(std::string(c.name) + "-launched"), c.screen));
        EXPECT_TRUE(StepScript::shows(steps.dump(std::string(c.name) + "-opened"), c.screen))
            << steps.dump(std::string(c.name) + "-opened");
        asks[c.name] = serverTimeAsks() - before;
    }
    // Coming back from the background asks the server's time once more than a start does.
    EXPECT_EQ(asks["background"], asks["front"] + 1);
}

TEST_F(PushNotificationDriverTest, APushNamingNothingOpensNothingAndOneWithoutAnAlertStaysUnopened) {
    std::string output;
    const int status = runProgram("wait 1\nidle\n"
                                  R"(notify {"aps": {"alert": "周末特惠"}})" "\n"
                                  R"(notify background {"url": "lotteryHall://"})" "\n"
                                  R"(notify ["lotteryHall://"])" "\n"
                                  "idle\ndump\nquit\n",
                                  output);
    EXPECT_EQ(status, 1) << "two notify commands fail\n" << output;
    EXPECT_NE(output.find("ok idle\nok notify\n"), std::string::npos) << output;
    EXPECT_NE(output.find("error notify: a push without an alert shows nothing while the program is in the background\n"),
              std::string::npos) << output;
    EXPECT_NE(output.find("error notify: notify needs the push's payload, a JSON object"), std::string::npos) << output;
    const auto trees = dumpsOf(output);
    ASSERT_EQ(trees.size(), 1u) << output;
    EXPECT_FALSE(has(trees[0], "controller LotteryHallController")) << trees[0];
}

}  // namespace
