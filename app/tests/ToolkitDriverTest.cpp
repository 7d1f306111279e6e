// The command driver in the running program against the sandbox: the open errors, an alert answered by
// its button, a choice in an action sheet, a pulled list's loading header, a web link tapped by its text
// on a page named through {sandbox}; and the program without any display, which runs its script headless
// by itself.

#include "DriverTestSupport.h"

#include "sandbox/ClientPages.h"
#include "sandbox/LotteryDraws.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ToolkitDriverTest : public zmtest::DriverTest {
protected:
    // The trees the script's dump commands wrote, in order.
    static std::vector<std::string> dumps(const std::string& output) {
        std::vector<std::string> trees;
        std::size_t from = 0;
        for (auto end = output.find("ok dump\n"); end != std::string::npos; end = output.find("ok dump\n", end + 1)) {
            const auto start = output.rfind("MotionWindow (", end);
            trees.push_back(start == std::string::npos || start < from ? std::string() : output.substr(start, end - start));
            from = end;
        }
        return trees;
    }

    // Whether the picture's colour at a point (points) is dark: the dimming of a panel window.
    static bool dimmedAt(const gfx::ImageRef& image, double x, double y) {
        const std::uint32_t p = image->pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2));
        return (p >> 24) < 200 && ((p >> 16) & 0xFF) < 200 && ((p >> 8) & 0xFF) < 200;
    }
};

TEST_F(ToolkitDriverTest, AScriptAnswersAnAlertPullsAListTapsAWebLinkAndHearsWhyNothingOpened) {
    // Each reload of the lottery hall is answered late, so its loading header can be seen.
    zm::sandbox::setLotteryIssuesDelay(3);
    const std::string alertPng = temporaryFolder() + "/alert.png", sheetPng = temporaryFolder() + "/sheet.png",
                      pulledPng = temporaryFolder() + "/pulled.png", pagePng = temporaryFolder() + "/page.png";
    std::string output;
    const int status = runProgram(std::string("open nosuchscheme://x\n"
                                              "# an empty login raises an alert, answered by its button\n"
                                              "tap 我的\n"
                                              "wait 1\n"
                                              "tap 登录\n"
                                              "dump\n"
                                              "screenshot ") + alertPng + "\n"
                                      "tap 确定\n"
                                      "dump\n"
                                      "tap 取消\n"
                                      "wait 1\n"
                                      "tap 更多\n"
                                      "wait 1\n"
                                      "tap 设置\n"
                                      "wait 1\n"
                                      "tap 清除缓存\n"
                                      "dump\n"
                                      "screenshot " + sheetPng + "\n"
                                      "tap 确定\n"
                                      "dump\n"
                                      "back\n"
                                      "wait 1\n"
                                      "open lotteryHall://\n"
                                      "idle\n"
                                      "swipe 160 120 160 260\n"
                                      "screenshot " + pulledPng + "\n"
                                      "dump\n"
                                      "idle\n"
                                      "dump\n"
                                      "open zmWebView://{sandbox}" + zm::sandbox::kLotteryOrderPagePath + "\n"
                                      "idle\n"
                                      "tap 帮助中心\n"
                                      "idle\n"
                                      "dump\n"
                                      "screenshot " + pagePng + "\n"
                                      "quit\n",
                                  output);
    const std::string errors = readFile(temporaryFolder() + "/err.txt");
    EXPECT_EQ(status, 1) << "the open command fails\n" << output << errors;

    // Why nothing opened.
    EXPECT_NE(output.find("error open: unknown scheme \"nosuchscheme\"\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("error", output.find("error open") + 1), std::string::npos) << "nothing else failed\n" << output;

    const auto trees = dumps(output);
    ASSERT_EQ(trees.size(), 7u) << output;

    // The alert is a window of its own over the application's, its texts and buttons views in it.
    const std::string& alert = trees[0];
    EXPECT_NE(alert.find("AlertView"), std::string::npos) << alert;
    EXPECT_NE(alert.find("Label (12,16 260x22) \"请输入用户名\""), std::string::npos) << alert;
    EXPECT_NE(alert.find("PanelButton"), std::string::npos) << alert;
    EXPECT_NE(alert.find("\"确定\""), std::string::npos) << alert;
    EXPECT_LT(alert.find("免费注册"), alert.find("AlertView")) << "back to front";
    const std::string& answered = trees[1];
    EXPECT_EQ(answered.find("AlertView"), std::string::npos) << answered;
    EXPECT_NE(answered.find("免费注册"), std::string::npos) << "the login window is still there\n" << answered;
    auto alertPicture = readScreenshot(alertPng);
    ASSERT_TRUE(alertPicture);
    EXPECT_TRUE(dimmedAt(alertPicture, 160, 140)) << "the login form behind the alert is dimmed";

    // The settings' action sheet: chosen by the title of its button.
    const std::string& sheet = trees[2];
    EXPECT_NE(sheet.find("ActionSheet"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("\"确定清除缓存吗\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("PanelButton (20,"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("\"取消\""), std::string::npos) << sheet;
    const std::string& cleared = trees[3];
    EXPECT_EQ(cleared.find("ActionSheet"), std::string::npos) << cleared;
    EXPECT_NE(cleared.find("ProgressHUD"), std::string::npos) << cleared;
    EXPECT_NE(cleared.find("\"清除成功\""), std::string::npos) << "the choice cleared the cache\n" << cleared;
    auto sheetPicture = readScreenshot(sheetPng);
    ASSERT_TRUE(sheetPicture);
    EXPECT_TRUE(dimmedAt(sheetPicture, 160, 100)) << "the settings behind the sheet are dimmed";

    // The pulled hall holds its header while the late reload runs, and lets it go after.
    const std::string& pulled = trees[4];
    EXPECT_NE(pulled.find("CPPulrRefreshTableHeaderView"), std::string::npos) << pulled;
    EXPECT_NE(pulled.find("\"正在更新...\""), std::string::npos) << pulled;
    EXPECT_EQ(trees[5].find("正在更新..."), std::string::npos) << trees[5];
    expectScreenshot(pulledPng);

    // The link, tapped by its text on the page named through {sandbox}, opened the help page: its text is
    // one line of the dump.
    const std::string& page = trees[6];
    EXPECT_NE(page.find("\"帮助中心\\nZumaro 手机客户端使用帮助。"), std::string::npos) << page;
    const std::regex viewLine(R"(^ *[A-Za-z_][A-Za-z0-9_]* \(-?[0-9.]+,-?[0-9.]+ [0-9.]+x[0-9.]+\).*)");
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(std::regex_match(line, viewLine)) << "one line per view: " << line;
    expectScreenshot(pagePng);
}

TEST_F(ToolkitDriverTest, WithoutAnyDisplayTheProgramRunsItsScriptHeadlessAndSaysSo) {
    std::string output;
    const int status = runProgramWithoutDisplay("tap 搜索\ndump\nquit\n", output);
    const std::string errors = readFile(temporaryFolder() + "/err.txt");
    EXPECT_EQ(status, 0) << output << errors;
    EXPECT_NE(output.find("ok tap\nMotionWindow"), std::string::npos) << output;
    EXPECT_NE(output.find("ok quit"), std::string::npos) << output;
    EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
    EXPECT_NE(errors.find("running headless"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("XDG_RUNTIME_DIR"), std::string::npos) << "no probe noise\n" << errors;
}

}  // namespace
