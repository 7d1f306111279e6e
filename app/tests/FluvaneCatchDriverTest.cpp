// Catching butterflies in the running program against the sandbox, as a new player would: a catch before
// logging in flies away; after the login a gift is won, its address form filled from the saved address and
// sent; back in the game a red packet, then an expired shop coupon, an item coupon and a valid shop coupon.

#include "FluvaneDriverSupport.h"

namespace {

using namespace zmtest;

using FluvaneCatchDriverTest = FluvaneDriverTestBase;

TEST_F(FluvaneCatchDriverTest, CatchAGiftSendItsAddressThenEveryOtherReward) {
    tutorialSeen();
    // Recognition asks where the player is, and the place answers.
    turnRecognitionOn();
    StepScript steps(screenshotFolder());

    // Before the login: the gift garden's butterfly caught, struggling, then flying away (no draw without a login).
    steps.then(std::string(kGiftGarden) + "\nframes " + generated("camera-scene"));
    steps.step("open fluvane://game\nwaitfor 快去寻找您身边的蝴蝶 30\n" + std::string(kShakeToCatch), "catch-struggling");
    steps.step(std::string(kHoldStill) + "\nwaitfor 差一点就抓住了... 再试试吧! 10", "catch-flyaway");
    // The next hunt gives the way back again.
    steps.then("waitfor 快去寻找您身边的蝴蝶 30\ntap 返回\nwait 1\ntap 我的\nwait 1\n" + std::string(kBuyerLogIn) + "\nwait 2\nidle");

    // The gift: its detail, the form filled from the saved default address, sent.
    steps.step("open fluvane://game\nwaitfor 快去寻找您身边的蝴蝶 30\n" + std::string(kShakeToCatch) + "\n" +
                   kHoldStill + "\nwaitfor 填写联系方式 30\nidle",
               "detail-gift");
    steps.step("tap 填写联系方式\nwaitfor 王小明 20\nidle", "form-filled");
    // The post code takes the number pad, which has no key to close it and covers the submit button: a drag
    // of the form ends the editing, as on the phone.
    steps.step("tap 310012\nwait 1", "form-number-pad");
    steps.step("swipe 160 150 160 250\nwait 1", "form-dragged");
    steps.step("tap 提交地址\nwaitfor 发送成功! 请等待祖玛罗小二与您联系, 或联系客服 20", "form-sent");
    steps.step("tap 确定\nwait 1\nidle", "detail-gift-claimed");

    // Back to the game, where each further catch opens the detail of its reward.
    const struct {
        const char* place;
        const char* shown;
        const char* step;
    } catches[] = {{kRedPacketGarden, "13元红包已打入亲的欧思锐账号", "detail-red-packet"},
                   {kFadedCorner, "满50减5元店铺券", "detail-expired-coupon"},
                   {kItemCorner, "查看优惠宝贝详情", "detail-item-coupon"},
                   {kCouponCorner, "查看优惠券店铺", "detail-shop-coupon"}};
    for (const auto& c : catches)
        steps.step(std::string(c.place) + "\n" + kBackToTheGame + "\nwaitfor 快去寻找您身边的蝴蝶 30\n" + kShakeToCatch +
                       "\n" + kHoldStill + "\nwaitfor " + c.shown + " 30\nidle",
                   c.step);
    steps.step(std::string(kBackToTheGame) + "\nwait 1\ntap 返回\nwait 1", "game-left");
    steps.then("quit");

    ASSERT_TRUE(runSteps(steps));

    // Caught: the prompt and aiming box gone, the butterfly in the net, the reward display bouncing above the
    // tool bar.
    expectShows(steps, "catch-struggling", {"controller ZMFluvaneViewController", "\"蝴蝶挣扎中\""});
    EXPECT_FALSE(StepScript::shows(steps.dump("catch-struggling"), "FVLotteryDisplayView (130,405 60x55) hidden"))
        << steps.dump("catch-struggling");
    expectShows(steps, "catch-flyaway", {"\"差一点就抓住了... 再试试吧!\""});

    expectShows(steps, "detail-gift", {"controller FVButterflyDetailViewController", "\"礼品粉蝶\"", "\"恭喜亲获得礼品一份\"",
                                       "\"草地寻蝶\"", "\"活动说明\""});
    expectShows(steps, "form-filled", {"controller FVDeliverViewController", "\"王小明\"", "\"13800000001\"", "\"310012\""});
    expectShows(steps, "form-number-pad", {"KeyboardView (0,0 320x216)", "label \"删除\""});
    EXPECT_FALSE(StepScript::shows(steps.dump("form-dragged"), "KeyboardView")) << steps.dump("form-dragged");
    expectShows(steps, "form-sent", {"\"确定\""});
    expectShows(steps, "detail-gift-claimed", {"controller FVButterflyDetailViewController", "\"礼品粉蝶\""});

    expectShows(steps, "detail-red-packet", {"\"红包凤蝶\"", "\"恭喜亲已经获得13元红包\""});
    expectShows(steps, "detail-expired-coupon", {"\"旧券灰蝶\"", "\"查看优惠券店铺\" disabled"});
    expectShows(steps, "detail-item-coupon", {"\"宝贝蛱蝶\"", "\"恭喜亲获得宝贝优惠券\""});
    expectShows(steps, "detail-shop-coupon", {"\"晚券灰蝶\"", "\"满200减30元店铺券\""});
    EXPECT_FALSE(StepScript::shows(steps.dump("game-left"), "controller ZMFluvaneViewController"))
        << steps.dump("game-left");
}

// The printed pattern before the camera releases the king where it was seen, in the hunting frame: a shake
// there and then catches it, and its reward ticket follows, with the king's picture over it.
TEST_F(FluvaneCatchDriverTest, TheKingReleasedByThePatternIsCaughtAndShowsItsTicket) {
    tutorialSeen();
    turnRecognitionOn();
    StepScript steps(screenshotFolder());
    steps.then("tap 我的\nwait 1\n" + std::string(kBuyerLogIn) + "\nwait 3\nidle\n" + kWestLake + "\nframes " +
               generated("camera-scene") + "\nopen fluvane://game\nwaitfor 快去寻找您身边的蝴蝶 30\nwait 1");
    // The king is out once the bar says so; the catch prompt shows once it is aimed at, in the hunting frame, and
    // the shake comes then, as the king flies on in real time.
    steps.step("frames " + generated("camera-pattern") + "\nwaitfor 蝶王已经出现，请立即寻找 30\nwaitfor 对准蝴蝶，摇动手机 30\n" +
                   kShakeToCatch,
               "king-caught");
    steps.step(std::string(kHoldStill) + "\nwaitfor 恭喜亲获得礼品一份 30\nidle", "king-ticket");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    // Aimed at (the catch prompt) and caught: the net comes up to the middle over the camera picture, where the
    // king's picture struggles once it is decoded.
    expectShows(steps, "king-caught", {"\"蝴蝶挣扎中\"", "QVGLView (0,0 320x405) hidden"});
    const auto caught = readScreenshot(steps.shot("king-caught"));
    ASSERT_TRUE(caught);
    EXPECT_GT(pixelsNear(caught, {150, 290, 20, 60}, 150, 100, 50), 1000u) << "the net's handle under the middle";
    EXPECT_GT(pixelsNear(caught, {110, 70, 100, 6}, 230, 200, 120), 300u) << "the top of the net's rim";
    const auto green = [](int r, int g, int b) { return g > 180 && r > 90 && r < 220 && b < 120; };

    expectShows(steps, "king-ticket", {"controller FVButterflyDetailViewController", "\"光明女神蝶\"", "\"湖滨夏日\"",
                                       "\"恭喜亲获得礼品一份\"", "\"填写联系方式\""});
    // The king's picture in its specimen frame above the ticket.
    const auto ticket = readScreenshot(steps.shot("king-ticket"));
    ASSERT_TRUE(ticket);
    EXPECT_GT(pixelsWhere(ticket, {96, 72, 128, 128}, green), 500u) << "the king's picture";
}

}  // namespace
