// The zumaro program itself, headless, walking the hall against the sandbox on the loopback: open the
// route, pull, the banner's overlay, a rule page and back, with a dump and a screenshot of each state.

#include "DriverTestSupport.h"

#include "sandbox/AppServicesEndpoint.h"
#include "sandbox/LotteryDraws.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using zm::sandbox::LotteryIssueScenario;

// The script runs to its end before anything is judged, so the helpers work on what the run leaves
// behind: between() cuts one state's dump out of the collected output, and isReddish() judges a
// pixel of a saved screenshot.
class LotteryHallDriverTest : public zmtest::DriverTest {
protected:
    // The program runs on the real clock: so do the sandbox's issues and tip document.
    bool sandboxOnRealClock() const override { return true; }
    // Takes a colour packed as 0xRRGGBB; set bits above the red byte would upset the first
    // comparison. An orange such as 0xFF8000 passes (255 > 180, 128 < 190, 0 < 120), while white
    // fails on green and blue.
    static bool isReddish(std::uint32_t rgb) { return (rgb >> 16) > 180 && ((rgb >> 8) & 0xFF) < 190 && (rgb & 0xFF) < 120; }
    // The part of the output between two markers of the script.
    static std::string between(const std::string& output, const std::string& from, const std::string& to) {
        // The first occurrence of the start marker counts, so a marker that the script produces
        // several times has to be made unique by the caller. The result begins with that marker
        // and stops before the end marker.
        const std::size_t start = output.find(from);
        const std::size_t end = output.find(to, start == std::string::npos ? 0 : start);
        // A missing start marker gives an empty string, so the text checks on the part fail; a
        // missing end marker gives everything up to the end of the output.
        return start == std::string::npos ? std::string() : output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
};

TEST_F(LotteryHallDriverTest, OpenPullBannerOverlayRulePageAndBack) {
    // Set before the program starts, so that the hall's first load already meets the suspended,
    // closed and failed lotteries whose row texts are checked in the first dump.
    zm::sandbox::setLotteryIssueScenario(8, LotteryIssueScenario::Suspended);
    zm::sandbox::setLotteryIssueScenario(20, LotteryIssueScenario::Closed);
    zm::sandbox::setLotteryIssueScenario(16, LotteryIssueScenario::Failed);
    zm::sandbox::setLotteryIssueScenario(1, LotteryIssueScenario::DrawsToday);
    // Screenshots stay in the folder of failure screenshots when one is named, so a person can look at them.
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    // With a folder named, this ends in a file name prefix, giving
    // "<folder>/LotteryHallDriverTest.hall.png"; unset or empty, it gives "hall.png" in the
    // temporary folder.
    const std::string dir = (kept && *kept ? std::string(kept) + "/LotteryHallDriverTest." : temporaryFolder() + "/");
    std::string output;
    // The checks find their dumps by the order of the "ok ..." answers, so adding, removing or
    // moving a command here can shift the parts they read.
    const int status = runProgram("open lotteryHall://\n"
                                  "idle\n"
                                  "# hall\n"
                                  "dump\n"
                                  "screenshot " + dir + "hall.png\n"
                                  "swipe 160 120 160 260\n"
                                  "# pulled\n"
                                  "dump\n"
                                  "screenshot " + dir + "pulled.png\n"
                                  "idle\n"
                                  "swipe 160 400 160 100\n"
                                  "swipe 160 400 160 100\n"
                                  "wait 1\n"
                                  "# end\n"
                                  "dump\n"
                                  "screenshot " + dir + "end.png\n"
                                  "tap 购彩送好礼，活动进行中\n"
                                  "wait 1\n"
                                  "# overlay\n"
                                  "dump\n"
                                  "screenshot " + dir + "overlay.png\n"
                                  "tap 301 78\n"
                                  "wait 1\n"
                                  "# closed\n"
                                  "dump\n"
                                  "screenshot " + dir + "closed.png\n"
                                  "open lotteryRule://lottery_rule_ssq\n"
                                  "wait 2\n"
                                  "# rule\n"
                                  "dump\n"
                                  "screenshot " + dir + "rule.png\n"
                                  "back\n"
                                  "wait 1\n"
                                  "# back\n"
                                  "dump\n"
                                  "quit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");

    const std::string hall = between(output, "ok idle", "ok screenshot");
    for (const char* text : {"购彩大厅", "首页", "双色球", "大乐透", "竞彩篮球", "足球单场", "抱歉，该彩种暂停销售",
                             "本期代购已截止", "获取彩期失败，请尝试下拉刷新", "购彩送好礼，活动进行中", "LotteryHallTableViewCell"})
        EXPECT_NE(hall.find(text), std::string::npos) << text << "\n" << hall;
    // Two swipes in a row followed by a wait occur only at the scroll to the end; the earlier pull
    // is a single swipe followed by a dump.
    const std::string end = between(output, "ok swipe\nok swipe\nok wait", "ok screenshot");
    for (const char* text : {"七星彩", "合买大厅", "开奖公告", "我的订单"})
        EXPECT_NE(end.find(text), std::string::npos) << text << "\n" << end;
    EXPECT_NE(output.find("CPPulrRefreshTableHeaderView"), std::string::npos);

    // The first tap answered is the banner's; the tap at 301 78 comes later and is not matched.
    const std::string overlay = between(output, "ok tap\nok wait", "ok screenshot");
    EXPECT_NE(overlay.find("活动期间每日首次购彩满10元，即送2元彩金。"), std::string::npos) << overlay;
    // The route opened last is the rule page's, so the search starts there and passes over the
    // hall's own open.
    const std::string rule = between(output.substr(output.rfind("ok open")), "ok open", "ok screenshot");
    for (const char* text : {"玩法规则", "WebView", "Toolbar", "双色球玩法规则"})
        EXPECT_NE(rule.find(text), std::string::npos) << text << "\n" << rule;
    const std::string back = output.substr(output.rfind("ok back"));
    EXPECT_NE(back.find("购彩大厅"), std::string::npos) << back;
    // Searches the whole output, dumped screen texts included, so the word appearing anywhere
    // fails the test.
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    // Pixels: the orange bar and white rows of the hall, the banner at its foot; the overlay's warm
    // background; the rule page's dark toolbar under its white page.
    auto hallPicture = readScreenshot(dir + "hall.png");
    ASSERT_TRUE(hallPicture);
    // Two pixels to a point on a screen 320 points wide; the positions sampled below are in
    // points, like the script's taps.
    EXPECT_EQ(hallPicture->pixelWidth(), 640);
    EXPECT_TRUE(isReddish(rgbAt(hallPicture, 300, 40))) << std::hex << rgbAt(hallPicture, 300, 40);
    EXPECT_EQ(rgbAt(hallPicture, 260, 125), 0xFFFFFFu) << "a row's white background";
    const std::uint32_t banner = rgbAt(hallPicture, 300, 470);
    // Yellow needs high red and green with lower blue: 0xFFF0A0 would pass, while a white row
    // would fail on blue alone.
    EXPECT_GT(banner >> 16, 0xE0u) << std::hex << banner;
    EXPECT_GT((banner >> 8) & 0xFF, 0xC0u);
    EXPECT_LT(banner & 0xFF, 0xD0u) << "the banner's warm yellow";
    auto overlayPicture = readScreenshot(dir + "overlay.png");
    ASSERT_TRUE(overlayPicture);
    EXPECT_NE(rgbAt(overlayPicture, 160, 300), rgbAt(hallPicture, 160, 300)) << "the overlay covers the rows";
    auto rulePicture = readScreenshot(dir + "rule.png");
    ASSERT_TRUE(rulePicture);
    const std::uint32_t page = rgbAt(rulePicture, 160, 300);
    // Blue alone is enough here, as a warm or dark colour would have little of it; the toolbar
    // below is likewise judged by red alone.
    EXPECT_GT(page & 0xFF, 0xE0u) << std::hex << page << ": the light page";
    EXPECT_LT(rgbAt(rulePicture, 160, 470) >> 16, 0x80u) << "the dark toolbar";
}

}  // namespace
