// The sports betting screens in the running program against the sandbox: the hall's 竞彩足球 with the first
// match's information row open, three options on three matches, the filter with only the five major
// leagues, the stake list's match rows, then 竞彩篮球 in both play methods, and an empty match list.

#include "DriverTestSupport.h"

#include "sandbox/LotteryMatchLists.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using zmtest::StepScript;

class SportsBettingDriverTest : public zmtest::DriverTest {
protected:
    std::string folder() {
        const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
        return kept ? kept : temporaryFolder();
    }
    // The colour at a point of the screen (points; the pictures are 2x), as 0xRRGGBB.
    static std::uint32_t rgbAt(const gfx::ImageRef& image, double x, double y) {
        return image->pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)) >> 8;
    }
};

TEST_F(SportsBettingDriverTest, FootballOptionsFilterStakeListAndBasketballPlayMethods) {
    StepScript steps(folder());
    const auto shows = StepScript::shows;
    // The first visit opens the first match's information row (60 points: its ranks show).
    steps.step("open lotteryHall://\nidle\ntap 竞彩足球\nidle", "football");
    // Home win of 1001, draw of 1002, away win of 1003 (rows under the open information row).
    steps.step("tap 114 155\ntap 194 278\ntap 271 341\nwait 1", "chosen");
    steps.step("tap 250 42\nidle", "filter");
    steps.step("tap 仅5大联赛\nwait 1", "five-leagues");
    steps.step("tap 完成\nwait 1", "filtered");
    steps.step("tap 确定\nwait 2", "stakelist");
    steps.step("tap 购彩大厅\nwait 1\ntap 确定\nwait 1\ntap 竞彩篮球\nidle", "basketball-handicap");
    steps.step("tap 让分胜负\nwait 1\ntap 胜负\nwait 2", "basketball-winlose");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    struct Expect {
        const char* step;
        std::vector<const char*> texts;
    };
    for (const Expect& e : {Expect{"football", {"ZMCompeteBettingController", "ZMFootBallViewInfoCell", "投注比", "排  名",
                                                "2012-06-11 星期一 3场比赛可以投", "主胜(让球)", "曼彻斯特", "11:50截止",
                                                "请至少选择"}},
                            Expect{"chosen", {"已选", "3"}},
                            Expect{"filter", {"CPFilterCompeteController", "赛事筛选", "共有9场比赛", "让球选择",
                                              "指数区间选择", "中超", "仅5大联赛"}},
                            Expect{"five-leagues", {"共有5场比赛"}},
                            Expect{"filtered", {"ZMCompeteBettingController", "1场比赛可以投", "西甲"}},
                            Expect{"stakelist", {"CPStakeListController", "ZMCompeteFootBallStakeListCell", "胆", "添加赛事"}},
                            Expect{"basketball-handicap", {"CPMatchBasketBallCell", "让分胜负", "主胜(动态让分)", "(-5.5)"}},
                            Expect{"basketball-winlose", {"CPMatchBasketBallCell", "胜负", "1.40"}}}) {
        for (const char* text : e.texts)
            EXPECT_TRUE(shows(steps.dump(e.step), text)) << e.step << ": " << text << "\n" << steps.dump(e.step);
    }
    EXPECT_FALSE(shows(steps.dump("filtered"), "中超")) << "only the five major leagues are left";
    EXPECT_FALSE(shows(steps.dump("stakelist"), "ZMCompeteBettingController")) << "the match list left the stack";
    EXPECT_FALSE(shows(steps.dump("basketball-winlose"), "主胜(动态让分)"));
    EXPECT_FALSE(shows(steps.dump("basketball-winlose"), "(-5.5)"));

    // Pixels: the chosen options' red faces against the cream options; the open information row's darker
    // paper; the title bar's orange.
    auto football = readScreenshot(steps.shot("football"));
    auto chosen = readScreenshot(steps.shot("chosen"));
    auto winlose = readScreenshot(steps.shot("basketball-winlose"));
    ASSERT_TRUE(football && chosen && winlose);
    const auto reddish = [](std::uint32_t rgb) { return (rgb >> 16) > 0xB0 && ((rgb >> 8) & 0xFF) < 0x80 && (rgb & 0xFF) < 0x60; };
    // Below the option's two lines of text, on its face.
    EXPECT_FALSE(reddish(rgbAt(football, 100, 181))) << std::hex << rgbAt(football, 100, 181);
    EXPECT_TRUE(reddish(rgbAt(chosen, 100, 181))) << std::hex << rgbAt(chosen, 100, 181);
    EXPECT_TRUE(reddish(rgbAt(chosen, 180, 263))) << std::hex << rgbAt(chosen, 180, 263);
    EXPECT_NE(rgbAt(football, 200, 200), rgbAt(football, 200, 160)) << "the information row stands out";
    EXPECT_GT(pixelsNear(football, {0, 64, 320, 30}, 0xE0, 0x60, 0x20), 100u) << "the orange title bar";
    EXPECT_GT(pixelsNear(winlose, {0, 64, 320, 30}, 0xE0, 0x60, 0x20), 100u);
}

TEST_F(SportsBettingDriverTest, AnEmptyMatchListShowsItsPage) {
    zm::sandbox::setMatchListEmpty(true);
    StepScript steps(folder());
    steps.step("open lotteryHall://\nidle\ntap 竞彩篮球\nidle", "empty");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));
    EXPECT_TRUE(StepScript::shows(steps.dump("empty"), "亲，暂无赛事信息！")) << steps.dump("empty");
    EXPECT_FALSE(StepScript::shows(steps.dump("empty"), "CPMatchBasketBallCell"));
    auto empty = readScreenshot(steps.shot("empty"));
    ASSERT_TRUE(empty);
}

}  // namespace
