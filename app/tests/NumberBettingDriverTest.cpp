// The zumaro program itself, headless, against the sandbox on the loopback: from the hall into the
// number betting screen of several lotteries, balls, confirming, back to the hall, a play method, a shake,
// with a dump and a screenshot of each state.

#include "DriverTestSupport.h"
#include "LotteryDriverSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The script is built in full before the program runs, so the fixture has to find each state's
// text again in a single output. capture() records the names in script order, and section() pairs
// them one by one with the screenshot answers.
class NumberBettingDriverTest : public zmtest::DriverTest {
protected:
    // The program runs on the real clock: so do the sandbox's issues and their countdowns.
    bool sandboxOnRealClock() const override { return true; }

    // Colours are 0xRRGGBB with nothing above red, since the shift leaves the top bits unmasked.
    // 0xC02020 counts as red; white fails on its green and blue.
    static bool isRed(std::uint32_t rgb) { return (rgb >> 16) > 0xB0 && ((rgb >> 8) & 0xFF) < 0x90 && (rgb & 0xFF) < 0x90; }
    static bool isBlue(std::uint32_t rgb) { return (rgb & 0xFF) > 0xB0 && (rgb >> 16) < 0x90; }
    static bool isLight(std::uint32_t rgb) { return (rgb >> 16) > 0xD0 && ((rgb >> 8) & 0xFF) > 0xD0 && (rgb & 0xFF) > 0xC0; }
    // What the program wrote before the screenshot of that state (after the one before it).
    std::string section(const std::string& output, const std::string& state) const {
        std::size_t start = 0;
        // Each recorded name uses up one "ok screenshot", so a screenshot scripted without
        // capture() would shift every later section by one.
        for (const auto& name : m_states) {
            const std::size_t end = output.find("ok screenshot", start);
            // A run that ended early gives an empty section. Checks that a text is present then
            // fail, but checks that it is absent pass, so the latter need a positive check beside
            // them.
            if (end == std::string::npos)
                return {};
            if (name == state)
                return output.substr(start, end - start);
            // One past the marker, or the next search would find the same answer again.
            start = end + 1;
        }
        return {};
    }
    // A dump and a screenshot of the state, named in order.
    std::string capture(const std::string& dir, const std::string& state) {
        // Registered while the script is built: keep to one call per expression, as the operands
        // of + have no fixed order of evaluation.
        m_states.push_back(state);
        return "dump\nscreenshot " + dir + state + ".png\n";
    }

    std::vector<std::string> m_states;
};

TEST_F(NumberBettingDriverTest, HallToBallsConfirmBackPlayMethodAndShake) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    // With the variable set this is a folder plus a file name prefix, otherwise the test's own
    // folder; state names are appended directly to either.
    const std::string dir = (kept && *kept ? std::string(kept) + "/NumberBettingDriverTest." : temporaryFolder() + "/");
    std::string script = "open lotteryHall://\nidle\ntap 双色球\nidle\n";
    script += capture(dir, "ssq-empty");
    for (int red = 0; red < 6; ++red)
        script += "tap " + zmtest::ballPoint(0, red) + "\n";
    // The blue balls lie 212 points below the red ones, which is why the pixel checks below read y
    // 125 for red and 125 + 212 = 337 for blue.
    script += "tap " + zmtest::ballPoint(212, 0) + "\n";
    script += capture(dir, "ssq-chosen");
    script += "tap 确定\nwait 1\n" + capture(dir, "ssq-confirmed");
    script += "tap 购彩大厅\nidle\n" + capture(dir, "hall-question");
    script += "tap 确定\nwait 1\n" + capture(dir, "hall");
    script += "swipe 160 400 160 100\nwait 1\ntap 新时时彩\nwait 2\n" + capture(dir, "ssc");
    script += "tap 160 42\nwait 1\n" + capture(dir, "methods");
    script += "tap 大小单双\nwait 1\n" + capture(dir, "dxds");
    script += "motion shake xy\nwait 1.5\n" + capture(dir, "shaken");
    // No capture here, so what these steps print falls into the "syydj" section.
    script += "tap 确定\nwait 1\ntap 购彩大厅\nwait 1\ntap 确定\nwait 1\n";
    script += "tap 十一运夺金\nwait 2\n" + capture(dir, "syydj");
    // No ball was chosen in this lottery, so the way back to the hall has no question to answer.
    script += "tap 购彩大厅\nidle\ntap 福彩3D\nidle\n" + capture(dir, "3d") + "quit\n";
    std::string output;
    const int status = runProgram(script, output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    const std::string empty = section(output, "ssq-empty");
    for (const char* text : {"ZMBettingViewController", "双色球", "购彩大厅", "CPBettingItemMechSelBallView", "CPBettingPromptBar",
                             "确定", "33"})
        EXPECT_NE(empty.find(text), std::string::npos) << text << "\n" << empty;
    const std::string chosen = section(output, "ssq-chosen");
    EXPECT_NE(chosen.find("06 chosen"), std::string::npos) << chosen;
    EXPECT_EQ(chosen.find("07 chosen"), std::string::npos);
    // Six reds and one blue make exactly one bet.
    EXPECT_NE(chosen.find("1注"), std::string::npos) << chosen;
    EXPECT_NE(section(output, "ssq-confirmed").find("CPStakeListController"), std::string::npos)
        << "confirming opens the stake list";
    EXPECT_NE(section(output, "hall-question").find("返回购彩大厅将清空所有的已选号码"), std::string::npos);
    EXPECT_NE(section(output, "hall").find("LotteryHallController"), std::string::npos);
    const std::string ssc = section(output, "ssc");
    EXPECT_NE(ssc.find("ZMTimerView"), std::string::npos) << ssc;
    EXPECT_NE(section(output, "methods").find("ButtonGroupView"), std::string::npos);
    const std::string dxds = section(output, "dxds");
    EXPECT_NE(dxds.find("大小单双"), std::string::npos);
    // The open quote matches a label that begins with 单; the method's name 大小单双 cannot satisfy it.
    EXPECT_NE(dxds.find("\"单"), std::string::npos) << dxds;
    const std::string shaken = section(output, "shaken");
    EXPECT_NE(shaken.find("chosen"), std::string::npos) << "a random line after the shake\n" << shaken;
    const std::string syydj = section(output, "syydj");
    EXPECT_NE(syydj.find("选号"), std::string::npos) << syydj;
    EXPECT_NE(syydj.find("\"11"), std::string::npos) << syydj;
    EXPECT_NE(section(output, "3d").find("CPBettingItemFreqSelBallView"), std::string::npos);

    // Pixels: white balls before, red and blue ones after; the countdown's light bar; the panel's frame.
    auto before = readScreenshot(dir + "ssq-empty.png");
    auto after = readScreenshot(dir + "ssq-chosen.png");
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->pixelWidth(), 640);
    EXPECT_TRUE(isLight(rgbAt(before, 25, 125))) << std::hex << rgbAt(before, 25, 125);
    EXPECT_TRUE(isRed(rgbAt(after, 25, 125))) << std::hex << rgbAt(after, 25, 125);
    EXPECT_TRUE(isBlue(rgbAt(after, 25, 337))) << std::hex << rgbAt(after, 25, 337);
    // 43 points is the step from one ball to the next in a row.
    EXPECT_TRUE(isLight(rgbAt(after, 25 + 43, 337))) << "the second blue ball stays white";
    auto sscPicture = readScreenshot(dir + "ssc.png");
    ASSERT_TRUE(sscPicture);
    EXPECT_TRUE(isLight(rgbAt(sscPicture, 300, 64 + 12))) << std::hex << rgbAt(sscPicture, 300, 76);
    auto methods = readScreenshot(dir + "methods.png");
    ASSERT_TRUE(methods);
    // Both pictures show the same lottery, before and after the title tap, so a changed colour at
    // one point is enough.
    EXPECT_NE(rgbAt(methods, 160, 110), rgbAt(sscPicture, 160, 110)) << "the panel covers the rows";
}

}  // namespace
