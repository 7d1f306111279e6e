// Quitting the running program with screens on screen, under the test build's sanitizers: every tab, every
// registered route and a chat opened through a page's talkTo link are built and drawn, and the program quits
// with them still up. The screens' own teardown reaches the process's services (the messaging client, the
// notification centre, the request queues): none of those may be gone by then.

#include "DriverTestSupport.h"
#include "LotteryDriverSupport.h"

#include "app/MainTabs.h"
#include "app/program/Registrations.h"
#include "core/PlugInManager.h"
#include "sandbox/FaultModes.h"
#include "sandbox/GatewayEndpoint.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class QuitDriverTest : public zmtest::DriverTest {
protected:
    // The routes and the cashier the program's registrations set for the process go again.
    void TearDown() override {
        zm::PlugInManager::removeAllPluginsForTesting();
        zm::ZMSorvanUtility::setCashierFactory({});
        DriverTest::TearDown();
    }
    // Runs the script (which ends in quit): every command answers ok, and the program ends by itself without
    // a sanitizer's or the C library's report of a damaged heap, and without screens left to the exit handlers.
    // Answers the program's output.
    std::string expectCleanQuit(const std::string& script, std::size_t draws) {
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
        return output;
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

// Requests held by slow services at quit, the usage-track upload that the quit itself sends among them (the
// gateway's): the quit cancels them and the program ends at once, cleanly, with nothing left holding itself.
TEST_F(QuitDriverTest, AQuitWithHeldRequestsCancelsThemAndEndsCleanly) {
    for (const char* held : {zm::sandbox::kGatewayPath, "/go/rgn/zumaro4zezevo/home_container_240.php"})
        m_sandbox->faults().set(held, zm::sandbox::Fault{zm::sandbox::FaultMode::Timeout, 0, 120, 45});
    expectCleanQuit("wait 1\ndraw\nquit\n", 1);
    EXPECT_GE(m_sandbox->faults().hits(zm::sandbox::kGatewayPath), 2u) << "the start's requests and the quit's upload";
}

// Alerts and sheets up at quit, as the screens put them up. The top-up confirmation (its machine's draw) needs
// the sandbox's address book and the home configuration's period, which ends a week after the sandbox's clock.
class QuitWithAPanelUpDriverTest : public QuitDriverTest {
protected:
    void SetUp() override {
        QuitDriverTest::SetUp();
        const std::string path = temporaryFolder() + "/sandbox-settings.json";
        std::string settings = readFile(path);
        const std::string noBook = "\"bookFile\": \"\"";
        settings.replace(settings.find(noBook), noBook.size(), "\"bookFile\": \"../sandbox/fixtures/contacts/book.json\"");
        std::ofstream(path) << settings;
    }
    bool sandboxOnRealClock() const override { return true; }
};

// An alert or action sheet still up at quit, left unanswered: it goes at the program's end, and with it what
// waits only on its answer (the prize draw's machine, which the screen need not hold any more).
TEST_F(QuitWithAPanelUpDriverTest, AnAlertOrSheetIsUpAtQuit) {
    const std::string logIn = std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn + "\nwait 3\nidle\n";
    const std::string nextPage = "swipe 300 300 20 300\nwait 2\n";
    struct Case {
        const char* name;
        std::string reach;
        const char* shown;  // a text of the alert or sheet
    };
    std::string balls;
    for (int red = 0; red < 6; ++red)
        balls += "tap " + zmtest::ballPoint(0, red) + "\n";
    balls += "tap " + zmtest::ballPoint(212, 0) + "\n";
    const std::vector<Case> cases = {
        // Past the first-run guide, the home strip's top-up page, a number and an amount, the confirmation's
        // machine pulled: its result alert.
        {"prizedraw",
         std::string(kPastTheHomeHint) + "wait 1\n" + logIn + "tap 首页\nwait 1\n" + nextPage + nextPage +
             nextPage + nextPage + nextPage +
             "tap 212 414\nwait 2\nidle\ntap 276 52\nwait 2\ntap 王小明\nwait 2\ntap 100元\ntap 50元\nwait 1\n"
             "tap 下一步\nwait 2\nidle\nswipe 160 100 160 300\nwait 8\nidle",
         "恭喜"},
        {"login-refused", "tap 我的\nwait 1\ntype buyer@sandbox.test\ntap 密码\ntype zumaro密码0\ntap 登录\nwait 3\nidle",
         "您输入的密码和账户名不匹配，请重新输入"},
        {"item-data-error", "open itemDetail://quit-test\nwait 2\nidle", "数据错误!"},
        // The item's sharing: the composer's 发布 asks where to, in a sheet.
        {"share-sheet", logIn + "open itemDetail://XXX?itemId=2001\nwait 2\nidle\ntap 170 42\nwait 2\nidle\ntap 发布\nwait 1",
         "新浪微博"},
        // The cart's chosen lines to delete, asked first.
        {"cart-delete",
         "tap 购物车\nwait 1\ntype cart@sandbox.test\ntap 密码\ntype zumaro密码4\ntap 登录\nwait 3\nidle\ntap 编辑\nwait 1\n"
         "tap 活动:茶具节 满3件8折\ntap 删除\nwait 1",
         "确认删除宝贝？"},
        // A number bet on the stake list, and back to the hall, which would clear it: asked first.
        {"stakelist-leave", "open lotteryHall://\nidle\ntap 双色球\nidle\n" + balls + "tap 确定\nwait 1\ntap 购彩大厅\nwait 1",
         "返回购彩大厅将清空所有的已选号码"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(temporaryFolder() + "/data");
        const std::string shot = screenshotFolder() + "/quit-" + c.name + ".png";
        const std::string output = expectCleanQuit(c.reach + "\ndump\nscreenshot " + shot + "\nquit\n", 0);
        const auto trees = dumpsOf(output);
        ASSERT_EQ(trees.size(), 1u) << output;
        EXPECT_TRUE(trees[0].find("AlertView") != std::string::npos || trees[0].find("ActionSheet") != std::string::npos)
            << trees[0];
        EXPECT_NE(trees[0].find(c.shown), std::string::npos) << trees[0];
        expectScreenshot(shot);
    }
}

}  // namespace
