// The butterfly game's other screens in the running program against the sandbox, as a new player finds them:
// the tutorial at the first start, the empty museum, the lab switching recognition on, a caught butterfly on
// its museum board and its detail, the activity list pulled up through its pages, an activity's page, its map
// located on the player, and an activity whose page cannot be reached.

#include "FluvaneDriverSupport.h"

#include "sandbox/ButterflyGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace zmtest;
namespace sandbox = zm::sandbox;

// Where the game's screens put what the walk taps (points).
constexpr const char* kLabSwitch = "tap 262 97";      // the lab's switch
constexpr const char* kFirstSlot = "tap 40 124";      // the first slot of the first museum board
constexpr const char* kPullUp = "swipe 160 440 160 40";
constexpr const char* kMapSwitch = "tap 290 42";      // the activity page's map button
constexpr const char* kMapLocate = "tap 33 33";       // the map's locate button
constexpr const char* kMapClose = "tap 287 33";       // the map's close button

class FluvaneMuseumDriverTest : public FluvaneDriverTestBase {};

TEST_F(FluvaneMuseumDriverTest, TutorialMuseumLabAndActivities) {
    StepScript steps(screenshotFolder());

    steps.then("frames " + generated("camera-scene") + "\ntap 我的\nwait 1\n" + kBuyerLogIn + "\nwait 2\nidle");
    // The first start: the tutorial's two pages; a tap on the first does nothing, one on the second starts the hunt.
    steps.step("open fluvane://game\nwait 1\ntap 160 240\nwait 0.5", "tutorial-page-1");
    steps.step("swipe 300 240 20 240\nwait 0.5", "tutorial-page-2");
    steps.step("tap 160 240\nwaitfor 快去寻找您身边的蝴蝶 30", "tutorial-done");

    // Nothing caught yet: the empty museum; its lab, off, then switched on.
    steps.step("tap 博物馆\nwaitfor 亲，您还未抓到蝴蝶 10\nidle", "museum-empty");
    steps.step("tap 实验室\nwaitfor 开启图像识别 10\nidle", "lab-off");
    steps.step(std::string(kLabSwitch) + "\nwait 0.5", "lab-on");

    // Back to the game, now asking where the player stands: a red packet caught in its garden.
    steps.then("back\nwait 1\n" + std::string(kRedPacketGarden));
    steps.step(std::string(kBackToTheGame) + "\nwaitfor 快去寻找您身边的蝴蝶 30\n" + kShakeToCatch + "\n" + kHoldStill +
                   "\nwaitfor 13元红包已打入亲的欧思锐账号 30\nidle",
               "caught-red-packet");
    // The museum holds it on its activity's board; its slot opens its detail.
    steps.step(std::string(kBackToTheGame) + "\nwaitfor 快去寻找您身边的蝴蝶 30\ntap 博物馆\nwaitfor 草地寻蝶 10\nidle",
               "museum-board");
    steps.step(std::string(kFirstSlot) + "\nwaitfor 红包凤蝶 10\nidle", "museum-detail");
    steps.step("back\nwait 1\nidle", "museum-again");

    // The activities where they are many: pages of ten pulled up, the footer, the last page's end.
    steps.then(std::string(kActivitySquare) + "\n" + kBackToTheGame + "\nwaitfor 快去寻找您身边的蝴蝶 30");
    steps.step("tap 最新活动\nwaitfor 西湖寻蝶 20\nidle", "activities-first-page");
    // Pulled up past the end of the first page: the footer loads the next one (held back meanwhile).
    steps.step(std::string(kPullUp) + "\nwait 0.3\n" + kPullUp + "\nwait 0.5", "activities-loading");
    steps.step("idle", "activities-second-page");
    steps.step(std::string(kPullUp) + "\nidle\n" + kPullUp + "\nidle\n" + kPullUp + "\nidle\n" + kPullUp + "\nidle",
               "activities-all");
    // The square's own activity: its page, then its map fitted to the player and its two places.
    steps.step("swipe 160 100 160 2000\nidle\ntap 广场寻蝶\nwaitfor 活动说明 20\nidle", "activity-page");
    steps.step(std::string(kMapSwitch) + "\nwait 1\nidle", "activity-map");
    steps.step(std::string(kMapLocate) + "\nwait 1\nidle", "activity-map-located");
    steps.step(std::string(kMapClose) + "\nwait 1\nback\nwait 1\nidle", "activities-back");
    // An activity whose page cannot be reached: the network placeholder instead.
    steps.step("tap 远方寻蝶\nwaitfor 亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧 20\nidle", "activity-page-failed");
    steps.then("quit");

    sandbox::holdLaterActivityPages(true);
    const HeldAnswers held{"activities-loading", [] { sandbox::holdLaterActivityPages(false); }};
    ASSERT_TRUE(runSteps(steps, nullptr, &held));

    for (const char* page : {"tutorial-page-1", "tutorial-page-2"})
        expectShows(steps, page, {"FVTutorialView", "controller ZMFluvaneViewController"});
    EXPECT_FALSE(StepScript::shows(steps.dump("tutorial-done"), "FVTutorialView")) << steps.dump("tutorial-done");
    expectShows(steps, "tutorial-done", {"\"快去寻找您身边的蝴蝶\""});
    expectShows(steps, "museum-empty", {"controller FVMuseum2ViewController", "\"亲，您还未抓到蝴蝶\"", "\"实验室\""});
    for (const char* lab : {"lab-off", "lab-on"})
        expectShows(steps, lab, {"NavigationBar (0,0 320x44) \"实验室\"", "\"开启图像识别\"", "Switch"});
    // The switch's blue track shows only once it is on.
    const gfx::Rect track{235, 88, 20, 14};
    EXPECT_LT(pixelsNear(readScreenshot(steps.shot("lab-off")), track, 0, 122, 255), 10u) << "the switch off";
    EXPECT_GT(pixelsNear(readScreenshot(steps.shot("lab-on")), track, 0, 122, 255), 500u) << "the switch on";

    expectShows(steps, "caught-red-packet", {"controller FVButterflyDetailViewController", "\"红包凤蝶\""});
    expectShows(steps, "museum-board", {"controller FVMuseum2ViewController", "FVSpecimenBoard2View", "\"草地寻蝶\""});
    expectShows(steps, "museum-detail", {"controller FVButterflyDetailViewController", "\"红包凤蝶\"",
                                         "\"13元红包已打入亲的欧思锐账号\""});
    expectShows(steps, "museum-again", {"controller FVMuseum2ViewController", "\"草地寻蝶\""});

    expectShows(steps, "activities-first-page", {"controller FVActivityViewController", "\"广场寻蝶\"", "FVPullFreshView"});
    expectShows(steps, "activities-loading", {"\"正在加载活动\""});
    expectShows(steps, "activities-second-page", {"FVPullFreshView", "\"上拉可以加载\""});
    // All 25 loaded: the footer gone.
    EXPECT_FALSE(StepScript::shows(steps.dump("activities-all"), "FVPullFreshView")) << steps.dump("activities-all");
    expectShows(steps, "activity-page", {"NavigationBar (0,0 320x44) \"活动说明\"", "WebView (0,0 320x416) \"广场寻蝶"});
    expectShows(steps, "activity-map", {"MapView", "MapPinView"});
    // Located: the player's blue dot, and the place's circle of 1.5 km in the game's blue.
    auto located = readScreenshot(steps.shot("activity-map-located"));
    EXPECT_GT(pixelsNear(located, {0, 20, 320, 460}, 30, 120, 255), 20u) << "the player";
    EXPECT_GT(pixelsNear(located, {0, 20, 320, 460}, 184, 204, 225), 1000u) << "the place's circle";
    // The circle is round: as tall (beside the pin at its middle) as it is wide through its middle.
    const auto inCircle = [&](double x, double y) {
        const std::uint32_t rgb = rgbAt(located, x, y);
        const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF), b = static_cast<int>(rgb & 0xFF);
        return std::abs(r - 200) <= 8 && std::abs(g - 217) <= 8 && std::abs(b - 232) <= 8;
    };
    double top = 480, bottom = 0, left = 320, right = 0;
    for (double y = 20; y < 480; y += 0.5)
        if (inCircle(150, y))
            top = std::min(top, y), bottom = std::max(bottom, y);
    const double middle = std::floor((top + bottom) / 2) + 0.5;
    for (double x = 0; x < 320; x += 0.5)
        if (inCircle(x, middle))
            left = std::min(left, x), right = std::max(right, x);
    EXPECT_GT(top, 30.0) << "the whole circle on screen";
    EXPECT_NEAR(bottom - top, right - left, 8.0) << "top " << top << " bottom " << bottom << " left " << left << " right " << right;
    expectShows(steps, "activity-page-failed", {"NavigationBar (0,0 320x44) \"活动说明\"", "FVExceptionView"});
    EXPECT_FALSE(StepScript::shows(steps.dump("activity-page-failed"), "WebView")) << steps.dump("activity-page-failed");
    EXPECT_FALSE(StepScript::shows(steps.dump("activity-page-failed"), "FVExceptionView (16,70 288x276) hidden"))
        << steps.dump("activity-page-failed");

    // A new process starts with recognition off: the lab shows its switch off again.
    StepScript again(screenshotFolder() + "/restart");
    std::filesystem::create_directories(screenshotFolder() + "/restart");
    again.step("open fluvane://game\nwaitfor 快去寻找您身边的蝴蝶 30\ntap 博物馆\nwaitfor 实验室 10\ntap 实验室\nwaitfor 开启图像识别 10\nidle",
               "lab-after-restart");
    again.then("quit");
    ASSERT_TRUE(runSteps(again));
    EXPECT_LT(pixelsNear(readScreenshot(again.shot("lab-after-restart")), track, 0, 122, 255), 10u)
        << "the switch off after a restart";
}

}  // namespace
