// The zumaro program, headless, walking the draw notices against the sandbox on the loopback: from the
// hall to the notices, a number lottery's history paged by pulling up, the football results of today and
// of a day picked in the date picker, and a basketball day without results.

#include "app/tests/DriverTestSupport.h"

#include "platform/foundation/TimeZone.h"
#include "sandbox/LotteryDraws.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class DrawNoticesDriverTest : public zmtest::DriverTest {
protected:
    // The sandbox's "today" and the program's must be the same day: both run on the real clock in China time
    // (the program in the test's zone).
    bool sandboxOnRealClock() const override { return true; }
    void SetUp() override {
        DriverTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
    }
    // The part of the output between two markers of the script.
    static std::string between(const std::string& output, const std::string& from, const std::string& to) {
        const std::size_t start = output.find(from);
        if (start == std::string::npos)
            return {};
        const std::size_t end = output.find(to, start + from.size());
        return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
};

TEST_F(DrawNoticesDriverTest, NoticesHistoryPagesFootballDaysAndAnEmptyBasketballDay) {
    zm::sandbox::setLotteryHistoryLength(1, 45);
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    const std::string dir = kept && *kept ? std::string(kept) + "/DrawNoticesDriverTest." : temporaryFolder() + "/";
    std::string output;
    const int status = runProgram("open lotteryHall://\n"
                                  "wait 2\n"
                                  "swipe 160 400 160 100\n"
                                  "swipe 160 400 160 100\n"
                                  "wait 1\n"
                                  "tap 开奖公告\n"
                                  "wait 2\n"
                                  "dump\n"
                                  "screenshot " + dir + "notices.png\n"
                                  "tap 双色球\n"
                                  "wait 2\n"
                                  "dump\n"
                                  "screenshot " + dir + "history.png\n"
                                  "swipe 160 440 160 40\n"
                                  "wait 1\n"
                                  "swipe 160 440 160 40\n"
                                  "wait 1\n"
                                  "swipe 160 440 160 40\n"
                                  "wait 2\n"
                                  "dump\n"
                                  "screenshot " + dir + "history-paged.png\n"
                                  "back\n"
                                  "wait 1\n"
                                  "tap 竞彩足球\n"
                                  "wait 2\n"
                                  "dump\n"
                                  "screenshot " + dir + "football.png\n"
                                  "tap 295 42\n"
                                  "wait 1\n"
                                  "dump\n"
                                  "screenshot " + dir + "date-picker.png\n"
                                  "swipe 160 330 160 418\n"
                                  "tap 完成\n"
                                  "wait 2\n"
                                  "dump\n"
                                  "screenshot " + dir + "football-other-day.png\n"
                                  "back\n"
                                  "wait 1\n"
                                  "tap 竞彩篮球\n"
                                  "wait 2\n"
                                  "tap 295 42\n"
                                  "wait 1\n"
                                  "swipe 160 418 160 330\n"
                                  "tap 完成\n"
                                  "wait 2\n"
                                  "dump\n"
                                  "screenshot " + dir + "empty.png\n"
                                  "back\n"
                                  "wait 1\n"
                                  "back\n"
                                  "wait 1\n"
                                  "dump\n"
                                  "quit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    // The dumps, in the order of the script: each ends where its screenshot is taken.
    std::vector<std::string> dumps;
    for (std::size_t from = 0, end; (end = output.find("ok screenshot", from)) != std::string::npos; from = end + 1)
        dumps.push_back(output.substr(from, end - from));
    ASSERT_EQ(dumps.size(), 7u) << output;
    const auto expectTexts = [&](std::size_t dump, std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            EXPECT_NE(dumps[dump].find(text), std::string::npos) << text << "\n" << dumps[dump];
    };
    expectTexts(0, {"开奖公告", "购彩大厅", "NoticeTableViewCell", "双色球", "大乐透", "竞彩篮球", "足球单场", "竞彩足球"});
    // Every issue text ends 8 points before its row's arrow (at 301), a long one ("第2026121978期" after
    // "十一运夺金") in a smaller font.
    std::size_t issues = 0;
    for (std::size_t at = dumps[0].find(" \"第"); at != std::string::npos; at = dumps[0].find(" \"第", at + 1), ++issues) {
        const std::size_t start = dumps[0].rfind('\n', at) + 1;
        const std::string line = dumps[0].substr(start, dumps[0].find('\n', at) - start);
        const auto issue = frameOf(line, "Label");
        ASSERT_TRUE(issue) << line;
        EXPECT_LE(issue->maxX(), 293) << line;
    }
    EXPECT_GE(issues, 3u) << dumps[0];
    // The first page of 20 draws of 60 points with the footer under it; the pull-ups load the later pages.
    expectTexts(1, {"LotteryResultDetailCell", "星期", "向上拉动获取更多", "CPPulrRefreshTableHeaderView (0,1200 320x60)"});
    EXPECT_TRUE(dumps[2].find("CPPulrRefreshTableHeaderView (0,2400 320x60)") != std::string::npos ||
                dumps[2].find("CPPulrRefreshTableHeaderView (0,2700 320x60) hidden") != std::string::npos)
        << dumps[2];
    // The column titles sit in their cells as laid out, so "赛事/编号" (64.2 points at 15) keeps 2.9 points
    // each side of it.
    EXPECT_EQ(frameOf(dumps[3], "\"赛事/编号\""), (gfx::Rect{0, 0, 70, 30})) << dumps[3];
    EXPECT_EQ(frameOf(dumps[3], "\"主队/让球\""), (gfx::Rect{70, 0, 95, 30})) << dumps[3];
    expectTexts(3, {"竞彩足球", "赛事/编号", "主队/让球", "12场比赛", "取消", "平", "(1:0)", "-:-", "(-1)", "周"});
    expectTexts(4, {"ZMLuckyDatePickerView", "取消", "完成", "DatePicker"});
    expectTexts(5, {"3场比赛", "费耶诺德", "吉马良斯"});
    expectTexts(6, {"竞彩篮球", "客队", "主队", "亲，暂无赛事信息！"});
    const std::string hall = output.substr(output.rfind("ok back"));
    EXPECT_NE(hall.find("开奖公告"), std::string::npos) << hall;

    // Pixels: the orange bar over white rows; the football results' boxes (cancelled grey, level light grey,
    // home win pink); the dimmed list behind the date picker; the empty page's picture.
    auto notices = readScreenshot(dir + "notices.png");
    auto football = readScreenshot(dir + "football.png");
    auto picker = readScreenshot(dir + "date-picker.png");
    auto empty = readScreenshot(dir + "empty.png");
    ASSERT_TRUE(notices && football && picker && empty);
    EXPECT_EQ(rgbAt(notices, 250, 75), 0xFFFFFFu);
    const std::uint32_t bar = rgbAt(notices, 300, 40);
    EXPECT_GT(bar >> 16, 0xD0u) << std::hex << bar;
    EXPECT_LT(bar & 0xFF, 0x60u) << std::hex << bar;
    const auto white = [](int r, int g, int b) { return r > 0xE0 && g > 0xE0 && b > 0xE0; };
    EXPECT_EQ(pixelsWhere(football, {0, 64, 2.5, 30}, white), 0u) << "the title's first character keeps off the edge";
    EXPECT_GT(pixelsWhere(football, {2.5, 64, 65, 30}, white), 100u) << "赛事/编号 is drawn";
    EXPECT_EQ(pixelsWhere(football, {67.5, 64, 3.5, 30}, white), 0u) << "and ends before the first line";
    EXPECT_EQ(rgbAt(football, 178, 128), 0xDADADAu) << std::hex << rgbAt(football, 178, 128);
    EXPECT_EQ(rgbAt(football, 178, 173), 0xECECECu) << std::hex << rgbAt(football, 178, 173);
    EXPECT_EQ(rgbAt(football, 178, 263), 0xFFEEE9u) << std::hex << rgbAt(football, 178, 263);
    EXPECT_LT(rgbAt(picker, 250, 150) & 0xFF, rgbAt(football, 250, 150) & 0xFF) << "the list is dimmed";
    EXPECT_NE(rgbAt(empty, 160, 240), rgbAt(empty, 160, 120)) << "the empty-list picture";
}

}  // namespace
