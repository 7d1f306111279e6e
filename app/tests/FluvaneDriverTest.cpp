// The butterfly game in the running program against the sandbox: a camera scene, the game opened by its
// route, the butterflies over the camera picture, and back out of the game.

#include "DriverTestSupport.h"

#include "platform/graphics/ImageCodecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using zmtest::StepScript;

constexpr int kSceneWidth = 320;
constexpr int kSceneHeight = 240;
constexpr int kLooks = 6;

class FluvaneDriverTest : public zmtest::DriverTest {
protected:
    // A folder holding one camera picture: a blue-green checked floor, nothing like a butterfly's brown.
    std::string sceneFolder() {
        std::vector<std::uint8_t> rgba(kSceneWidth * kSceneHeight * 4);
        for (int y = 0; y < kSceneHeight; ++y) {
            for (int x = 0; x < kSceneWidth; ++x) {
                const bool light = ((x / 20) + (y / 20)) % 2 == 0;
                std::uint8_t* p = &rgba[(y * kSceneWidth + x) * 4];
                p[0] = light ? 90 : 40;
                p[1] = light ? 170 : 120;
                p[2] = light ? 200 : 160;
                p[3] = 255;
            }
        }
        const std::string folder = temporaryFolder() + "/frames-scene";
        std::filesystem::create_directories(folder);
        const auto png = gfx::codecs::encodePng(kSceneWidth, kSceneHeight, rgba);
        std::ofstream(folder + "/scene.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        return folder;
    }
};

TEST_F(FluvaneDriverTest, HuntOverTheCameraPictureAndLeave) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    StepScript steps(kept ? kept : temporaryFolder());
    const auto shows = StepScript::shows;

    // Without camera pictures the welcome sign stays in sight while the hunt starts.
    steps.step("open fluvane://game", "fluvane-welcome");
    steps.step("waitfor 快去寻找您身边的蝴蝶 30\nwait 1", "fluvane-welcome-hunting");
    steps.then("tap 返回\nwait 1\nframes " + sceneFolder() + "\nopen fluvane://game");
    // The butterflies fly around the player: a few looks, at least one of which shows some of them.
    steps.step("waitfor 快去寻找您身边的蝴蝶 30\nwait 1", "fluvane-butterflies");
    for (int look = 1; look <= kLooks; ++look)
        steps.step("wait 0.7", "fluvane-butterflies-" + std::to_string(look));
    steps.step("tap 返回\nwait 1", "fluvane-left");
    steps.then("quit");

    ASSERT_TRUE(runSteps(steps));

    expectShows(steps, "fluvane-welcome", {"controller ZMFluvaneViewController", "FVCatchHUDView", "\"返回\"", "\"博物馆\"",
                                    "\"最新活动\"", "\"正在寻找\"", "\"对准蝴蝶，摇动手机\"", "QVGLView"});
    auto welcome = readScreenshot(steps.shot("fluvane-welcome-hunting"));
    // The welcome sign's yellow wings (at 0.8 opacity) in the middle of the black picture area.
    EXPECT_GT(pixelsNear(welcome, {100, 150, 120, 100}, 205, 152, 48), 30u) << "the welcome sign";

    expectShows(steps, "fluvane-butterflies", {"\"快去寻找您身边的蝴蝶\"", "QVGLView (0,0 320x405)"});
    auto hunt = readScreenshot(steps.shot("fluvane-butterflies"));
    // The camera's checked floor fills the picture area, and butterflies (brown) fly over it.
    EXPECT_GT(pixelsNear(hunt, {0, 80, 320, 20}, 90, 170, 200), 200u) << "the camera picture";
    std::size_t butterflyPixels = pixelsNear(hunt, {0, 0, 320, 405}, 0x70, 0x40, 0x20);
    for (int look = 1; look <= kLooks; ++look)
        butterflyPixels = std::max(butterflyPixels, pixelsNear(readScreenshot(steps.shot("fluvane-butterflies-" +
                                                                                        std::to_string(look))),
                                                               {0, 0, 320, 405}, 0x70, 0x40, 0x20));
    EXPECT_GT(butterflyPixels, 40u) << "butterflies over the camera picture";
    // The tool bar's dark face at the bottom.
    EXPECT_GT(pixelsNear(hunt, {100, 440, 120, 15}, 30, 25, 20), 100u) << "the tool bar";

    EXPECT_FALSE(shows(steps.dump("fluvane-left"), "controller ZMFluvaneViewController")) << steps.dump("fluvane-left");
}

}  // namespace
