// The flight search home in the running program against the sandbox, as a new user meets it: the route
// "tripSearch", a departure city found by typing, a day from the calendar, the search, sorting, the filter,
// a flight's sellers, the previous day, the price trend and the way back home.

#include "DriverTestSupport.h"

#include "sandbox/AppServicesEndpoint.h"
#include "sandbox/FaultModes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

// Drives the flight screens with text commands and judges them by the view trees printed at each
// dump and by the pixels of saved screenshots. The first two tests join their commands into one
// script, run it with runProgram and let dumps cut the output into trees, which are then read by
// position. The third names its steps in a StepScript and fetches each tree by that name. One tap
// position depends on the month on show, so lastDayOfFirstMonth measures it in a short run of its
// own before the long script is built. Sandbox variants and faults are set before the run they are
// meant for.
class FlightSearchDriverTest : public zmtest::DriverTest {
protected:
    // Promotion end times and flight days are worked out on the day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
    // Every dumped tree of a run, in order.
    static std::vector<std::string> dumps(const std::string& output) {
        std::vector<std::string> trees;
        // The acknowledgement "ok dump" comes after its tree, so each match marks a tree's end.
        // Searching on from end + 1 keeps the same match from being found twice.
        for (auto end = output.find("ok dump\n"); end != std::string::npos; end = output.find("ok dump\n", end + 1)) {
            // The tree begins at the acknowledgement of the command before. The newline just ahead
            // of this "ok dump" sits at end - 1, so looking back from end - 2 skips the dump's own
            // line. With no earlier acknowledgement the piece starts at the beginning of the
            // output.
            const auto start = end < 2 ? std::string::npos : output.rfind("\nok ", end - 2);
            trees.push_back(output.substr(start == std::string::npos ? 0 : start, end - (start == std::string::npos ? 0 : start)));
        }
        return trees;
    }
    // The y of the last day of the calendar's first month (the picker's first row is that month).
    double lastDayOfFirstMonth() {
        std::string output;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(runProgram("push ZMDatePickerViewController\nwait 1\ndump\nquit\n", output), 0) << output;
        const std::string cell = "TableViewCell (0,0 320x";
        const auto at = output.find(cell);
        // stod stops at the first character after the number, so the rest of the tree does no
        // harm. Without a cell the height is 0 and the result below comes to 41, which the
        // caller's check for more than 100 turns down.
        const double height = at == std::string::npos ? 0 : std::stod(output.substr(at + cell.size()));
        // A month's cell is one 46 point heading plus 46 points a week: a height of 276 gives 6
        // bands, so 5 weeks.
        const int weeks = static_cast<int>(height / 46) - 1;
        // The middle of the last week's row: 64 above the list, the heading, the full weeks before
        // it, then half a row. Five weeks give 64 + 46 + 184 + 23 = 317.
        return 64 + 46 + (weeks - 1) * 46 + 23;
    }
};

TEST_F(FlightSearchDriverTest, ANewUserSearchesSortsFiltersOpensAFlightAndGoesBackHome) {
    const double lastDay = lastDayOfFirstMonth();
    ASSERT_GT(lastDay, 100);
    const std::string folder = screenshotFolder();
    const std::string home = folder + "/flight-home.png", special = folder + "/flight-special.png", closed = folder + "/flight-list.png",
                      empty = folder + "/flight-empty.png", loading = folder + "/flight-loading.png", open = folder + "/flight-open.png",
                      trend = folder + "/flight-trend.png";
    // The numbers at the right are the indexes into trees below, so a dump added or removed shifts
    // every later one. The loading screenshot has no dump of its own and is taken straight after
    // the tap, before idle lets the sellers arrive.
    const std::string script =
        "open tripSearch://home\nidle\ndump\nscreenshot " + home +                       // 0 home
        "\ntap 特价机票\nidle\ndump\nscreenshot " + special +                             // 1 special prices
        "\ntap 机票查询\nidle\ntap 出发城市\nidle\ntap 160 86\ntype shanghai\nidle\ntap 160 186\nidle\n"
        "tap 出发时间\nwait 1\ntap 299 " + std::to_string(lastDay) + "\nwait 1\ndump\n"      // 2 home again
        "tap 查询\nidle\ndump\nscreenshot " + closed +                                    // 3 the list
        "\ntap 时间\nwait 1\ndump\n"                                                        // 4 sorted by time
        "tap 160 143\nscreenshot " + loading + "\nidle\ndump\nscreenshot " + open +       // 5 a flight open
        "\ntap 前一天\nidle\ndump\n"                                                      // 6 the previous day
        "tap 价格趋势\nidle\ndump\nscreenshot " + trend +                                 // 7 the trend
        "\nback\nwait 1\ntap 296 42\nwait 1\ntap 起飞时段\nwait 1\ntap 0:00-6:00\nwait 1\ntap 筛选\nwait 1\n"
        "dump\nscreenshot " + empty +                                                         // 8 nothing left
        "\ntap 确定\ntap 返回\nwait 1\ndump\nquit\n";                                      // 9 home (the alert answered first)
    std::string output;
    const int status = runProgram(script, output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto trees = dumps(output);
    // Fatal, since the checks below index up to trees[9].
    ASSERT_EQ(trees.size(), 10u) << output;

    EXPECT_TRUE(has(trees[0], "\"杭州\"")) << trees[0];
    EXPECT_TRUE(has(trees[0], "\"北京\""));
    EXPECT_TRUE(has(trees[0], "\"机票查询\""));
    EXPECT_TRUE(has(trees[0], "\"杭州-北京\"")) << "a card of the strip";
    EXPECT_TRUE(has(trees[0], "\"特价机票限时抢，点击查看\"")) << "the promotion banner";
    EXPECT_TRUE(has(trees[1], "ZMHotFlightCell")) << trees[1];
    EXPECT_TRUE(has(trees[2], "\"上海\"")) << trees[2];
    EXPECT_TRUE(has(trees[3], "\"上海 － 北京\"")) << trees[3];
    EXPECT_TRUE(has(trees[3], "\"(3)\""));
    // Offsets in the dumped text stand for the order of the rows, so the smaller offset is the
    // flight listed first.
    const auto late = trees[4].find("\"21:10\""), early = trees[4].find("\"07:45\"");
    ASSERT_NE(late, std::string::npos) << trees[4];
    EXPECT_LT(late, early) << "the first tap on 时间 puts the latest departure first";
    EXPECT_TRUE(has(trees[5], "ZMCabinInfoCell")) << trees[5];
    EXPECT_TRUE(has(trees[5], "\"沙盒票务\""));
    EXPECT_TRUE(has(trees[6], "\"(3)\"")) << trees[6];
    EXPECT_TRUE(has(trees[7], "\"未来30日价格趋势\"")) << trees[7];
    EXPECT_TRUE(has(trees[7], "机票价格实时变化，请以实际购票价格为准。"));
    EXPECT_TRUE(has(trees[8], "\"(0)\"")) << trees[8];
    EXPECT_TRUE(has(trees[9], "\"机票查询\"")) << trees[9];
    EXPECT_TRUE(has(trees[9], "\"上海\""));

    for (const auto& shot : {home, special, closed, empty, loading, open, trend})
        expectScreenshot(shot);
    auto homeShot = readScreenshot(home);
    ASSERT_TRUE(homeShot);
    // Five points inside the strip's top left corner: it takes the lowest 101 points of the 480
    // point screen, so y is 384.
    EXPECT_EQ(rgbAt(*homeShot, 5, 480 - 101 + 5), 0xE9E9E8u) << "the strip's grey back";
    auto listShot = readScreenshot(closed);
    ASSERT_TRUE(listShot);
    // y is 143, the height at which the script taps to open the first flight.
    EXPECT_EQ(rgbAt(*listShot, 5, 64 + 39 + 40), 0xFFFFFFu) << "a white flight header";
    auto trendShot = readScreenshot(trend);
    ASSERT_TRUE(trendShot);
    // The blue curve and the orange cursor in the chart (64 + 45 to 64 + 235).
    bool curve = false, cursor = false;
    // Stays a point inside the chart's edges and moves in half points, so that thin lines are not
    // stepped over. One exact match of each colour is enough.
    for (double y = 64 + 46; y < 64 + 234; y += 0.5)
        for (double x = 1; x < 319; x += 0.5) {
            const std::uint32_t c = rgbAt(*trendShot, x, y);
            curve = curve || c == 0x388EC7u;
            cursor = cursor || c == 0xFF6600u;
        }
    EXPECT_TRUE(cursor) << "the cursor";
    EXPECT_TRUE(curve) << "the curve";
    // The date strip under the chart (64 + 235): every "MM-dd" label whole on screen, the last one too.
    const std::regex dateLabel(R"(Label \(([-0-9.]+),0 30x18\) "\d\d-\d\d")");
    std::vector<double> xs;
    for (std::sregex_iterator at(trees[7].begin(), trees[7].end(), dateLabel), end; at != end; ++at)
        xs.push_back(std::stod((*at)[1].str()));
    // Without a minimum the loop below would pass on an empty list.
    ASSERT_GE(xs.size(), 4u) << trees[7];
    for (const double x : xs) {
        EXPECT_GE(x, 0);
        // Labels are 30 wide, so the largest x that fits the 320 point screen is 290.
        EXPECT_LE(x + 30, 320);
    }
    // The frames only tell where labels are laid out; this looks for their grey in the outermost
    // 1.5 points of the drawn picture, here and at the right edge.
    EXPECT_EQ(pixelsNear(trendShot, {0, 64 + 235, 1.5, 18}, 153, 153, 153), 0u) << "nothing cut at the left edge";
    EXPECT_EQ(pixelsNear(trendShot, {318.5, 64 + 235, 1.5, 18}, 153, 153, 153), 0u) << "nothing cut at the right edge";
}

TEST_F(FlightSearchDriverTest, ThePromotionPageAndATrendWithoutFares) {
    // Chosen before the program starts, so that the home already offers the banner the script taps
    // first.
    zm::sandbox::setFlightTipVariant("detail");
    const std::string folder = screenshotFolder();
    const std::string promotion = folder + "/flight-promotion.png", noTrend = folder + "/flight-notrend.png";
    // The tap at 301 78 leaves the promotion, as the next command needs the home's arrival city
    // button. Only two dumps are taken: the promotion and the trend alert.
    const std::string script =
        "open tripSearch://home\nidle\ntap 机票立减活动进行中\nwait 1\ndump\nscreenshot " + promotion +
        "\ntap 301 78\nidle\ntap 到达城市\nidle\ntap 160 86\ntype shenzhen\nidle\ntap 160 186\nidle\ntap 查询\nidle\n"
        "tap 价格趋势\nidle\ndump\nscreenshot " + noTrend + "\nquit\n";
    std::string output;
    ASSERT_EQ(runProgram(script, output), 0) << output << readFile(temporaryFolder() + "/err.txt");
    const auto trees = dumps(output);
    ASSERT_EQ(trees.size(), 2u) << output;
    EXPECT_TRUE(has(trees[0], "活动期间预订国内机票，每单立减20元。")) << trees[0];
    EXPECT_TRUE(has(trees[1], "\"杭州-深圳\"")) << trees[1];
    EXPECT_TRUE(has(trees[1], "\"无趋势数据\""));
    expectScreenshot(promotion);
    expectScreenshot(noTrend);
}

TEST_F(FlightSearchDriverTest, AFlightWhoseSellersFailClosesAndOpensOnTheNextTap) {
    // The 1 is how many calls fail: the first tap on the flight uses the fault up, and the second
    // gets its sellers.
    m_sandbox->faults().set("/api/ticket/search/agent", {zm::sandbox::FaultMode::Error, 1});
    zmtest::StepScript steps(screenshotFolder());
    steps.then("open tripSearch://home\nidle\ntap 查询\nidle");
    steps.step("tap 160 143\nwait 2\nidle", "sellers-failed");
    // The alert has to be answered before the flight can be tapped again.
    steps.step("tap 确定\nwait 1", "sellers-failed-closed");
    // The same point as the first tap. It opens the flight only because the failure left it
    // closed; on a flight still open it would land on the header of an open row.
    steps.step("tap 160 143\nwait 2\nidle", "sellers-again");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    expectShows(steps, "sellers-failed", {"\"亲！服务暂时不可用，请稍候再试。\""});
    const std::string& closed = steps.dump("sellers-failed-closed");
    // Neither the loading text nor a seller's cell may remain, and the pixel below confirms the
    // same on the drawn screen.
    EXPECT_FALSE(has(closed, "正在获取代理商信息")) << closed;
    EXPECT_FALSE(has(closed, "ZMCabinInfoCell"));
    auto shot = readScreenshot(steps.shot("sellers-failed-closed"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(rgbAt(shot, 5, 200), 0xFFFFFFu) << "the next flight's white header, not a grey loading row";
    expectShows(steps, "sellers-again", {"ZMCabinInfoCell", "\"沙盒票务\""});
}

}  // namespace
