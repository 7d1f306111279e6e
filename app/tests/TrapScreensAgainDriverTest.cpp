// The screens that once held a person fast (the hall's and the flight home's notices, the album, the cashier's
// page in the browser, the medal button on 我的), each reached on a later start on the same data folder, with
// the login the first start kept, and each still up when the program quits: the test build's sanitizers see
// every one of them taken down.

#include "DriverTestSupport.h"
#include "LotteryDriverSupport.h"

#include "platform/foundation/Files.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/ui/PhotoAlbum.h"
#include "sandbox/AppServicesEndpoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class TrapScreensAgainDriverTest : public zmtest::DriverTest {
protected:
    // The notices' end times and the issues on sale follow the day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
    // The flight home's notice that opens on a tap (the fixture puts the sandbox's switches back after each test).
    void SetUp() override {
        DriverTest::SetUp();
        zm::sandbox::setFlightTipVariant("detail");
    }
};

TEST_F(TrapScreensAgainDriverTest, EachIsReachedOnALaterStartAndUpAtQuit) {
    std::string output;
    // The first start: the home's first-run hint tapped away, the buyer logged in on 我的.
    ASSERT_EQ(runProgram(std::string("wait 2\nidle\ntap 160 300\nwait 1\ntap 我的\nwait 1\n") + zmtest::kBuyerLogIn +
                             "\nwaitfor 我的勋章 40\nidle\nquit\n",
                         output),
              0)
        << output << readFile(temporaryFolder() + "/err.txt");

    // The person's own pictures in the album, and the camera's picture, over which the album's button lies.
    const auto picture = [](const std::string& path, std::uint8_t grey) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < 320 * 240; ++i)
            rgba.insert(rgba.end(), {grey, grey, grey, 255});
        const auto png = gfx::codecs::encodePng(320, 240, rgba);
        ASSERT_TRUE(png);
        ASSERT_TRUE(fnd::writeFileAtomically(path, std::string(png->begin(), png->end())).ok());
    };
    picture(ui::PhotoAlbum::folder() + "/0.png", 90);
    picture(ui::PhotoAlbum::folder() + "/1.png", 160);
    const std::string frame = temporaryFolder() + "/frames/camera.png";
    picture(frame, 200);

    struct Case {
        const char* name;
        std::string commands;
        std::vector<const char*> shown;
    };
    const std::vector<Case> cases = {
        {"hall-notice", "open lotteryHall://\nwait 2\nidle\ntap 购彩送好礼，活动进行中\nwait 1",
         {"controller LotteryHallController", "活动期间每日首次购彩满10元，即送2元彩金。"}},
        {"flight-notice", "open tripSearch://home\nwait 2\nidle\ntap 机票立减活动进行中\nwait 1",
         {"出发城市", "活动期间预订国内机票，每单立减20元。"}},
        {"album", "frames " + frame + "\nopen bookCoverScan://\nwait 2\ntap 30 450\nwait 2\nidle", {"\"相册\"", "\"1.png\""}},
        // Still logged in: the bet goes straight to the cashier.
        {"cashier", zmtest::doubleColourLineToStakeList() + "\ntap 付款\nwait 3\nidle",
         {"\"返回祖玛罗\"", "WebView (0,44 320x416) \"欧思锐收银台\\n交易号 20120611"}},
        // A tap the sandbox's notice may take first, then the tab's.
        {"medal", "tap 我的\nwait 1\ntap 我的\nwaitfor 我的勋章 40\nidle", {"\"我的勋章\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zmtest::StepScript steps(screenshotFolder());
        steps.step("wait 2\nidle\n" + c.commands, c.name);
        steps.then("quit");
        ASSERT_TRUE(runSteps(steps, &output));
        EXPECT_EQ(output.find("error"), std::string::npos) << output;
        expectShows(steps, c.name, c.shown);
        EXPECT_FALSE(zmtest::StepScript::shows(steps.dump(c.name), "\"登录\"")) << "the first start's login holds";
        if (c.name == std::string("album")) {
            const auto shown = readScreenshot(steps.shot(c.name));
            ASSERT_TRUE(shown);
            EXPECT_GT(pixelsNear(shown, {10, 70, 70, 70}, 90, 90, 90), 15000u) << "the first picture fills its square";
        }
    }
}

}  // namespace
