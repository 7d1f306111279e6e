// The group-buy channel in the running program against the sandbox: the home tab swiped to its page, the
// cards swiped, the list with a category and a city, an item opened and left, an item shared to Sina
// (logging in and signing in on the sandbox's page), then the share account settings with the account
// deleted. Each state is dumped and photographed.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class GroupBuyDriverTest : public zmtest::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        steps = zmtest::StepScript(temporaryFolder());
    }
    // The home configuration's notice ends a week after the sandbox's clock, the program's.
    bool sandboxOnRealClock() const override { return true; }
    void keepScreenshots() {
        if (const char* keep = std::getenv("ZM_UI_SCREENSHOT_DIR"))
            for (const auto& name : steps.names())
                (void)std::system(("cp '" + steps.shot(name) + "' '" + keep + "/groupbuy-" + name + ".png'").c_str());
    }

    zmtest::StepScript steps{""};
};

TEST_F(GroupBuyDriverTest, CardsListCityItemShareAndAccountSettings) {
    const std::string nextPage = "swipe 300 300 20 300\nwait 2\n";
    steps.step("wait 5\ntap 160 300\nwait 1\ntap 160 300\nwait 1\n" + nextPage + nextPage + nextPage + "idle", "picture");
    steps.step("swipe 260 250 40 250\nwait 2", "next-card");
    steps.step("tap 295 42\nwait 2\nidle", "list");
    steps.step("tap 旅游\nwait 2\nidle", "empty-category");
    steps.step("tap 全国\nwait 2\nidle", "city-list");
    steps.step("tap 150 84\ntype 杭\nwait 1", "city-search");
    steps.step("tap 160 120\nwait 2\nidle", "city-life");
    steps.step("tap 160 150\nwait 2\nidle", "item-page");
    steps.step("back\nwait 2", "back-from-item");
    steps.step("tap 255 42\nwait 2\nidle\ntap 分享\nwait 2", "login");
    steps.step("type buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 4\nidle", "composer");
    steps.step("tap 发布\nwait 1", "composer-sheet");
    steps.step("tap 新浪微博\nwait 3\nidle", "sign-in");
    steps.step("tap 授权\nwait 2\nidle", "share-form");
    steps.step("tap 发送到\nwait 0.2", "activity-panel");
    steps.step("wait 3\nidle\ntap 更多\nwait 1\ntap 设置\nwait 1\ntap 分享设置\nwait 2", "settings");
    steps.step("tap 编辑\nwait 1", "editing");
    std::string output;
    const int status = runProgram(steps.script() + "quit\n", output);
    keepScreenshots();
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    ASSERT_TRUE(steps.readDumps(output)) << output;
    const auto shows = zmtest::StepScript::shows;
    const auto state = [&](const std::string& name) { return steps.dump(name); };
    for (const auto& name : steps.names())
        expectScreenshot(steps.shot(name));

    EXPECT_TRUE(shows(state("picture"), "controller ZMMrfItemDetailViewController")) << state("picture");
}

}  // namespace
