// The butterfly game in the running program against the sandbox: a camera scene, the game opened by its
// route, the butterflies over the camera picture, and back out of the game; with recognition on, a login
// asked for where the service wants one, the printed pattern before the camera playing the king's animation
// and releasing the king; and the alerts of a place without butterflies and of a lost network.

#include "FluvaneDriverSupport.h"

#include <algorithm>

namespace {

using namespace zmtest;

constexpr int kSceneWidth = 320;
constexpr int kSceneHeight = 240;
constexpr int kLooks = 12;

// The king's wings in the animation's frames (ar/engine/tools/MakePatternPack.cpp).
constexpr int kKingGold[] = {236, 178, 40};

class FluvaneDriverTest : public FluvaneDriverTestBase {
protected:
    // The generated camera scene's pictures play in turn: its blue floor or its grey wall across a band of
    // the picture area.
    static std::size_t cameraScenePixels(const gfx::ImageRef& shot) {
        const gfx::Rect band{0, 80, 320, 20};
        return pixelsNear(shot, band, 90, 170, 200) + pixelsNear(shot, band, 178, 176, 170);
    }
    // A folder holding one camera picture: a blue-green checked floor.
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

// The hunt's flights, the game's renderer and its camera pictures on the real clock: one of the walks that keep
// that path tested.
class FluvaneHuntDriverTest : public FluvaneDriverTest {
protected:
    bool programOnRealClock() const override { return true; }
};

TEST_F(FluvaneHuntDriverTest, HuntOverTheCameraPictureAndLeave) {
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;

    // Without camera pictures the welcome sign stays in sight while the hunt starts.
    // The first start's tutorial: its second page starts the hunt.
    steps.step("open fluvane://game\nwait 1\nswipe 300 240 20 240\ntap 160 240", "fluvane-welcome");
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
    // The camera's checked floor fills the picture area, and butterflies fly over it: each in its own hue, and
    // nothing else below the back button is a colour away from the floor's blues.
    EXPECT_GT(pixelsNear(hunt, {0, 80, 320, 20}, 90, 170, 200), 200u) << "the camera picture";
    const auto offTheFloor = [](int r, int g, int b) {
        return std::max({r, g, b}) - std::min({r, g, b}) > 40 && b < std::max(r, g) + 10;
    };
    std::size_t butterflyPixels = pixelsWhere(hunt, {0, 80, 320, 325}, offTheFloor);
    for (int look = 1; look <= kLooks; ++look)
        butterflyPixels = std::max(butterflyPixels,
                                   pixelsWhere(readScreenshot(steps.shot("fluvane-butterflies-" + std::to_string(look))),
                                               {0, 80, 320, 325}, offTheFloor));
    EXPECT_GT(butterflyPixels, 40u) << "butterflies over the camera picture";
    // The tool bar's dark face at the bottom.
    EXPECT_GT(pixelsNear(hunt, {100, 440, 120, 15}, 30, 25, 20), 100u) << "the tool bar";

    EXPECT_FALSE(shows(steps.dump("fluvane-left"), "controller ZMFluvaneViewController")) << steps.dump("fluvane-left");
}

// A push names the game, nobody signed in: neither the camera nor the hunt starts before the person's tap
// on the prompt over the picture area.
TEST_F(FluvaneDriverTest, OpenedByAPushTheGameWaitsForATap) {
    tutorialSeen();
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;
    steps.then(std::string(kWestLake) + "\nframes " + sceneFolder());
    steps.step("notify fluvane://game\nwait 3", "push-held");
    steps.step("tap 轻触开启相机\nwaitfor 快去寻找您身边的蝴蝶 30\nwait 1", "push-started");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    expectShows(steps, "push-held", {"controller ZMFluvaneViewController", "\"轻触开启相机\"", "\"返回\""});
    EXPECT_FALSE(shows(steps.dump("push-held"), "\"快去寻找您身边的蝴蝶\"")) << steps.dump("push-held");
    EXPECT_EQ(cameraScenePixels(readScreenshot(steps.shot("push-held"))), 0u) << "no camera picture";
    EXPECT_FALSE(shows(steps.dump("push-started"), "\"轻触开启相机\"")) << steps.dump("push-started");
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("push-started")), {0, 80, 320, 20}, 90, 170, 200), 200u)
        << "the camera picture once tapped";
}

TEST_F(FluvaneDriverTest, LoginThenThePatternPlaysTheKingsAnimation) {
    tutorialSeen();
    turnRecognitionOn();
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;

    // Where the service answers only players who logged in: the login alert, then the login screen.
    steps.then(std::string(kMembersLawn) + "\nframes " + generated("camera-scene"));
    steps.step("open fluvane://game\nwaitfor 抓蝴蝶要登录后才可以玩哦 30", "fluvane-alert-login");
    steps.step("tap 登录\nwait 1", "fluvane-login");
    steps.step("type buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 2\nwaitfor 快去寻找您身边的蝴蝶 30",
               "fluvane-logged-in");
    // Elsewhere the hunt asks for the pattern pack first; the printed pattern before the camera plays the
    // king's animation in the middle of the picture, then the king flies alone. Until the pattern the camera
    // shows the floor alone (the generated scene alternates floor and wall, frame by frame).
    steps.then("tap 返回\nwait 1\n" + std::string(kWestLake) + "\nframes " + sceneFolder() + "\nopen fluvane://game");
    steps.step("waitfor 快去寻找您身边的蝴蝶 30\nwait 2", "fluvane-pattern-hunt");
    steps.step("frames " + generated("camera-pattern") + "\nwait 1.5", "fluvane-animation");
    steps.step("waitfor 蝶王已经出现，请立即寻找 30\nwait 0.5", "fluvane-king");
    steps.step("frames " + generated("camera-scene") + "\ntap 返回\nwait 1", "fluvane-king-left");
    steps.then("quit");

    ASSERT_TRUE(runSteps(steps));

    expectShows(steps, "fluvane-alert-login", {"\"抓蝴蝶要登录后才可以玩哦\"", "\"取消\"", "\"登录\""});
    expectShows(steps, "fluvane-logged-in", {"controller ZMFluvaneViewController", "\"快去寻找您身边的蝴蝶\""});
    EXPECT_FALSE(shows(steps.dump("fluvane-logged-in"), "抓蝴蝶要登录后才可以玩哦")) << steps.dump("fluvane-logged-in");

    // Before the pattern: the camera's floor, the animation's first frame waiting in the middle.
    auto hunt = readScreenshot(steps.shot("fluvane-pattern-hunt"));
    EXPECT_GT(cameraScenePixels(hunt), 200u) << "the camera picture";
    const gfx::Rect middle{80, 142.5, 160, 120};
    EXPECT_GT(pixelsNear(hunt, middle, kKingGold[0], kKingGold[1], kKingGold[2]), 200u) << "the waiting first frame";
    expectShows(steps, "fluvane-pattern-hunt", {"QVGLView (0,0 320x405)\n"});

    // The animation: the flying butterflies gone (the GL view hidden), the king's gold wings in the middle.
    expectShows(steps, "fluvane-animation", {"QVGLView (0,0 320x405) hidden"});
    EXPECT_FALSE(shows(steps.dump("fluvane-animation"), "蝶王已经出现")) << steps.dump("fluvane-animation");
    auto animation = readScreenshot(steps.shot("fluvane-animation"));
    EXPECT_GT(pixelsNear(animation, middle, kKingGold[0], kKingGold[1], kKingGold[2]), 400u) << "the king's wings";

    // The king: the prompt, the GL view flying again over the camera picture, the animation gone.
    expectShows(steps, "fluvane-king", {"\"蝶王已经出现，请立即寻找\"", "QVGLView (0,0 320x405)"});
    EXPECT_FALSE(shows(steps.dump("fluvane-king"), "QVGLView (0,0 320x405) hidden")) << steps.dump("fluvane-king");
    auto king = readScreenshot(steps.shot("fluvane-king"));
    EXPECT_GT(cameraScenePixels(king), 100u) << "the camera picture";

    EXPECT_FALSE(shows(steps.dump("fluvane-king-left"), "controller ZMFluvaneViewController"))
        << steps.dump("fluvane-king-left");
}

TEST_F(FluvaneDriverTest, NoButterfliesAndNoNetworkAlerts) {
    tutorialSeen();
    // Recognition asks where the player is, and the place answers.
    turnRecognitionOn();
    StepScript steps(screenshotFolder());
    const auto shows = StepScript::shows;

    steps.then(std::string(kEmptySquare) + "\nframes " + generated("camera-scene"));
    steps.step("open fluvane://game\nwaitfor 亲, 这里木有蝴蝶... 请换个地方试试 30", "fluvane-alert-empty");
    // The retry asks again, here with the same answer; the exit leaves the game.
    steps.step("tap 再次搜寻\nwaitfor 亲, 这里木有蝴蝶... 请换个地方试试 30", "fluvane-alert-empty-again");
    steps.step("tap 退出\nwait 1", "fluvane-empty-left");
    steps.step("network off\nopen fluvane://game\nwaitfor 亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧 30",
               "fluvane-alert-network");
    steps.step("tap 确定\nwait 1\nnetwork on", "fluvane-network-left");
    steps.then("quit");

    ASSERT_TRUE(runSteps(steps));

    for (const char* step : {"fluvane-alert-empty", "fluvane-alert-empty-again"})
        expectShows(steps, step, {"controller ZMFluvaneViewController", "\"退出\"", "\"再次搜寻\""});
    expectShows(steps, "fluvane-alert-network", {"\"确定\""});
    // Only the network's alert: the hunt never started.
    EXPECT_FALSE(shows(steps.dump("fluvane-alert-network"), "这里木有蝴蝶")) << steps.dump("fluvane-alert-network");
    for (const char* step : {"fluvane-empty-left", "fluvane-network-left"})
        EXPECT_FALSE(shows(steps.dump(step), "controller ZMFluvaneViewController")) << step << "\n" << steps.dump(step);
    // The alert's panel over the dimmed game: its white face in the middle of the screen.
    auto empty = readScreenshot(steps.shot("fluvane-alert-empty"));
    EXPECT_GT(pixelsNear(empty, {60, 200, 200, 40}, 255, 255, 255), 500u) << "the alert's panel";
}

}  // namespace
