// Booking a flight in the running program against the sandbox, as a new user does: the search from the
// route "tripSearch", a flight's seller, the flight detail.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FlightBookingDriverTest : public zmtest::DriverTest {
protected:
    // Flight days are worked out on the day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
    // Every dumped tree of a run, in order.
    static std::vector<std::string> dumps(const std::string& output) {
        std::vector<std::string> trees;
        for (auto end = output.find("ok dump\n"); end != std::string::npos; end = output.find("ok dump\n", end + 1)) {
            const auto start = end < 2 ? std::string::npos : output.rfind("\nok ", end - 2);
            trees.push_back(output.substr(start == std::string::npos ? 0 : start, end - (start == std::string::npos ? 0 : start)));
        }
        return trees;
    }
    static std::uint32_t colourAt(const gfx::Image& image, double x, double y) {
        return image.pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)) >> 8;
    }
    static bool has(const std::string& tree, const std::string& text) { return tree.find(text) != std::string::npos; }
};

TEST_F(FlightBookingDriverTest, ASellerOfAFlightOpensItsDetail) {
    const std::string folder = temporaryFolder();
    const std::string detail = folder + "/detail.png";
    const std::string script = "open tripSearch://home\nwait 2\ntap 查询\nwait 2\ntap 160 143\nwait 2\n"
                               "tap 在线支付\nwait 2\ndump\nscreenshot " + detail + "\nquit\n";
    std::string output;
    ASSERT_EQ(runProgram(script, output), 0) << output << readFile(folder + "/err.txt");
    const auto trees = dumps(output);
    ASSERT_EQ(trees.size(), 1u) << output;
    EXPECT_TRUE(has(trees[0], "\"机票详情\"")) << trees[0];
    EXPECT_TRUE(has(trees[0], "\"¥2560\"")) << "the fare, airport fee and fuel of the seller";
    EXPECT_TRUE(has(trees[0], "\"(含机票¥2400+机建费¥50+燃油¥110)\""));
    EXPECT_TRUE(has(trees[0], "Button (10,65 300x40) \"在线支付\"")) << "the pay type names the buy button";
    EXPECT_TRUE(has(trees[0], "\"晴 12-20℃\""));
    EXPECT_TRUE(has(trees[0], "\"[旗舰]\""));
    EXPECT_TRUE(has(trees[0], "\"因航空公司规定，如需行程单（发票）请至机场柜台领取。\""));
    expectScreenshot(detail);
    auto shot = readScreenshot(detail);
    ASSERT_TRUE(shot);
    EXPECT_EQ(colourAt(*shot, 5, 64 + 100), 0xE9E9E8u) << "the header's grey";
    EXPECT_EQ(colourAt(*shot, 5, 64 + 15), 0xFFFFFFu) << "the white day line";
    bool orange = false;
    for (double x = 120; x < 200; x += 0.5)
        for (double y = 64 + 112 + 20; y < 64 + 112 + 42; y += 0.5)
            orange = orange || colourAt(*shot, x, y) == 0xFF6600u;
    EXPECT_TRUE(orange) << "the orange total";
}

}  // namespace
