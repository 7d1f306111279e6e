// The butterfly game in the running program against the sandbox, with image recognition on: a camera scene, the
// game opened by its route, the butterflies over the camera picture with the animation's first frame waiting
// for the printed pattern; then the pattern in front of the camera (pictures made at build time by
// ar/engine/tools/MakePatternPack.cpp), the animation it starts and the butterfly king after it; back out.

#include "DriverTestSupport.h"

#include "platform/foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using zmtest::StepScript;

constexpr int kLooks = 6;

class FluvaneDriverTest : public zmtest::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // Recognition on from the start, as the lab would switch it.
        const std::string path = temporaryFolder() + "/sandbox-settings.json";
        const std::string settings = readFile(path);
        ASSERT_NE(settings.find("\"recognition\": false"), std::string::npos);
        std::ofstream(path) << fnd::stringByReplacingOccurrencesOfString(settings, "\"recognition\": false",
                                                                          "\"recognition\": true");
    }
    static std::string cameraPictures(const std::string& folder) {
        return sourceDir() + "/sandbox/fixtures/butterfly/generated/" + folder;
    }
};

TEST_F(FluvaneDriverTest, HuntOverTheCameraPictureThenThePatternReleasesTheKing) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    StepScript steps(kept ? kept : temporaryFolder());
    const auto shows = StepScript::shows;

    // Without camera pictures the welcome sign stays in sight while the hunt starts, without recognition.
    steps.step("open fluvane://game", "fluvane-welcome");
    steps.step("waitfor 快去寻找您身边的蝴蝶 30\nwait 1", "fluvane-welcome-hunting");
    steps.then("tap 返回\nwait 1\nframes " + cameraPictures("camera-scene") + "\nopen fluvane://game");
    // The butterflies fly around the player, and the animation's first frame waits in the middle for the
    // pattern: a few looks, at least one of which shows some of the butterflies.
    steps.step("waitfor 快去寻找您身边的蝴蝶 30\nwait 2", "fluvane-butterflies");
    for (int look = 1; look <= kLooks; ++look)
        steps.step("wait 0.7", "fluvane-butterflies-" + std::to_string(look));
    // The printed pattern before the camera: a session takes new pictures when it starts again, so the
    // player comes back to the game with it in sight.
    steps.then("frames " + cameraPictures("camera-pattern") + "\ntap 返回\nwait 1\nopen fluvane://game");
    steps.step("waitfor 快去寻找您身边的蝴蝶 30\nwait 1.2", "fluvane-animation");
    steps.step("waitfor 蝶王已经出现，请立即寻找 30\nwait 1", "fluvane-king");
    steps.step("tap 返回\nwait 1", "fluvane-left");
    steps.then("quit");

    std::string output;
    const int status = runProgram(steps.script(), output);
    EXPECT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    ASSERT_TRUE(steps.readDumps(output)) << output;
    for (const auto& name : steps.names())
        expectScreenshot(steps.shot(name));
    const auto expectShows = [&](const std::string& step, std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            EXPECT_TRUE(shows(steps.dump(step), text)) << step << ": " << text << "\n" << steps.dump(step);
    };

    expectShows("fluvane-welcome", {"controller ZMFluvaneViewController", "FVCatchHUDView", "\"返回\"", "\"博物馆\"",
                                    "\"最新活动\"", "\"正在寻找\"", "\"对准蝴蝶，摇动手机\"", "QVGLView"});
    auto welcome = readScreenshot(steps.shot("fluvane-welcome-hunting"));
    // The welcome sign's yellow wings (at 0.8 opacity) in the middle of the black picture area.
    EXPECT_GT(pixelsNear(welcome, {100, 150, 120, 100}, 205, 152, 48), 30u) << "the welcome sign";

    expectShows("fluvane-butterflies", {"\"快去寻找您身边的蝴蝶\"", "QVGLView (0,0 320x405)"});
    auto hunt = readScreenshot(steps.shot("fluvane-butterflies"));
    // The camera's checked floor fills the picture area, and butterflies (brown) fly over it.
    EXPECT_GT(pixelsNear(hunt, {0, 80, 320, 20}, 90, 170, 200), 200u) << "the camera picture";
    std::size_t butterflyPixels = pixelsNear(hunt, {0, 0, 320, 405}, 0x70, 0x40, 0x20);
    for (int look = 1; look <= kLooks; ++look)
        butterflyPixels = std::max(butterflyPixels, pixelsNear(readScreenshot(steps.shot("fluvane-butterflies-" +
                                                                                        std::to_string(look))),
                                                               {0, 0, 320, 405}, 0x70, 0x40, 0x20));
    EXPECT_GT(butterflyPixels, 40u) << "butterflies over the camera picture";
    // The animation's first frame, the small golden butterfly, in the middle of the picture area.
    EXPECT_GT(pixelsNear(hunt, {110, 160, 100, 80}, 236, 178, 40), 100u) << "the animation waits";
    // The tool bar's dark face at the bottom.
    EXPECT_GT(pixelsNear(hunt, {100, 440, 120, 15}, 30, 25, 20), 100u) << "the tool bar";

    // The pattern on the camera picture, the animation's golden king over it; the prompt waits for its end.
    auto animation = readScreenshot(steps.shot("fluvane-animation"));
    EXPECT_GT(pixelsNear(animation, {40, 100, 240, 200}, 236, 178, 40), 150u) << "the animation";
    EXPECT_GT(pixelsNear(animation, {0, 0, 320, 60}, 90, 170, 200), 100u) << "the camera picture";
    expectShows("fluvane-king", {"\"蝶王已经出现，请立即寻找\"", "QVGLView (0,0 320x405)"});
    EXPECT_FALSE(shows(steps.dump("fluvane-king"), "QVGLView (0,0 320x405) hidden")) << steps.dump("fluvane-king");
    auto king = readScreenshot(steps.shot("fluvane-king"));
    EXPECT_EQ(pixelsNear(king, {60, 110, 200, 150}, 236, 178, 40), 0u) << "the animation is over";

    EXPECT_FALSE(shows(steps.dump("fluvane-left"), "controller ZMFluvaneViewController")) << steps.dump("fluvane-left");
}

}  // namespace
