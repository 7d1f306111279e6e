// Top-up and rewards in the running program against the sandbox: logged in on the account tab, the home tab
// swiped to the top-up page, its three tabs, a number from the address book (one the server cannot place,
// then one it can), the amount 50, the order confirmation up to the cashier, the slot machine on the
// confirmation pulled until it wins a medal, then the medals from the account page and a winning set
// exchanged. Each state is dumped and photographed.

#include "DriverTestSupport.h"

#include "platform/foundation/StringUtils.h"
#include "sandbox/RewardApis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using zmtest::StepScript;

class RewardsDriverTest : public zmtest::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // The program reads the sandbox's address book.
        const std::string path = temporaryFolder() + "/sandbox-settings.json";
        const std::string settings = readFile(path);
        std::ofstream(path) << fnd::stringByReplacingOccurrencesOfString(
            settings, "\"bookFile\": \"\"", "\"bookFile\": \"../sandbox/fixtures/contacts/book.json\"");
    }
    // The home configuration's notice ends a week after the sandbox's clock, the program's.
    bool sandboxOnRealClock() const override { return true; }
};

TEST_F(RewardsDriverTest, TopUpConfirmPullTheMachineAndExchangeMedals) {
    StepScript steps(screenshotFolder());
    const std::string nextPage = "swipe 300 300 20 300\nwait 2\n";
    steps.step(std::string(kPastTheHomeHint) + "wait 1\ntap 我的\nwait 1\n" + kBuyerLogIn + "\nwait 4\nidle",
               "rewards-logged-in");
    // The group-buy page swipes its own cards: its strip's dots turn to the last page.
    steps.step("tap 首页\nwait 1\n" + nextPage + nextPage + nextPage + nextPage + nextPage + "tap 212 414\nwait 2\nidle",
               "rewards-phone-tab");
    steps.step("tap QQ充值\nwait 1", "rewards-qq-tab");
    steps.step("tap 网游充值\nwait 2\nidle", "rewards-game-tab");
    steps.step("tap 话费充值\nwait 1\ntap 276 52\nwait 2", "rewards-people-picker");
    steps.step("tap 李丽\nwait 1", "rewards-person-card");
    steps.step("tap 139 0000 1111\nwait 1\ntap 下一步\nwait 2\nidle", "rewards-operator-rows");
    steps.step("tap 确定\nwait 1\ntap 150 52\ntype 9\nwait 1", "rewards-rows-hidden");
    steps.step("tap 276 52\nwait 2\ntap 王小明\nwait 2\ntap 100元\ntap 50元\nwait 1", "rewards-fifty");
    steps.step("tap 下一步\nwait 2\nidle", "rewards-confirmation");
    // The table ends at the tab bar: scrolled to its end, the confirm button shows whole above the bar.
    steps.step("swipe 160 380 160 150\nwait 1", "rewards-confirmation-end");
    steps.then("swipe 160 150 160 380\nwait 1");
    // Dumped and photographed while the reels turn: the sandbox holds the draw's answer until then.
    steps.step("swipe 160 100 160 300\nwait 0.3", "rewards-machine-spinning");
    steps.step("wait 6\nidle", "rewards-machine-alert");
    steps.step("tap 确定\nwait 1\ntap 确认充值\nwait 2\nidle", "rewards-order-alert");
    steps.step("tap 确定\nwait 4\nidle", "rewards-cashier");
    steps.step("back\nwait 2\nidle\ntap 85 42\nwait 3\nidle", "rewards-medals");
    // Above the tab bar the medal screen scrolls to show the whole rules box.
    steps.step("swipe 160 380 160 150\nwait 1", "rewards-medal-rules");
    steps.then("swipe 160 150 160 380\nwait 1");
    steps.step("tap 40 104\ntap 40 184\ntap 40 264\nwait 1\ntap 兑换\nwait 1", "rewards-exchange-question");
    steps.step("tap 确定\nwait 3\nidle", "rewards-exchange");
    steps.step("tap 确认兑换\nwait 3\nidle", "rewards-exchanged");
    steps.then("quit");

    zm::sandbox::holdDrawAnswers(true);
    const HeldAnswers held{"rewards-machine-spinning", [] { zm::sandbox::holdDrawAnswers(false); }};
    ASSERT_TRUE(runSteps(steps, nullptr, &held));
    const auto shows = StepScript::shows;

    // The top-up page in the strip: the phone tab with its amounts and the promotion bar, then the other tabs.
    expectShows(steps, "rewards-phone-tab",
                {"controller ZMRechargeController", "\"手机号码:\"", "\"50元\"", "\"下一步\"", "\"话费充值满50元送5元红包\"",
                 "\"QQ充值\"", "\"网游充值\""});
    expectShows(steps, "rewards-qq-tab", {"\"QQ号码:\"", "\"充值类型\"", "\"充值金额\""});
    expectShows(steps, "rewards-game-tab", {"\"网游帐号:\"", "\"游戏名称\""});
    // The address book: a person with two numbers goes on to the card; the first is a number the server
    // cannot place, which brings the operator rows; an edit hides them again.
    expectShows(steps, "rewards-people-picker", {"\"李丽\"", "\"王小明\"", "\"赵芳\""});
    expectShows(steps, "rewards-person-card", {"\"139 0000 1111\"", "\"(010) 8888-6666\""});
    expectShows(steps, "rewards-operator-rows", {"\"请选择运营商及手机所在地区\"", "\"运营商\"", "\"号码所在地\""});
    EXPECT_FALSE(shows(steps.dump("rewards-rows-hidden"), "\"号码所在地\"")) << steps.dump("rewards-rows-hidden");
    expectShows(steps, "rewards-fifty", {"\"13812345678\""});
    // The confirmation of the phone top-up carries the slot machine; a pull wins the first draw's medal.
    expectShows(steps, "rewards-confirmation",
                {"controller ZMRechargeOrderController", "\"确认充值订单\"", "\"祖玛罗话费旗舰店\"", "ZMSlotMachineView"});
    expectShows(steps, "rewards-confirmation-end", {"TableView (0,0 320x367)", "ZMTabBar (0,411 320x49)"});
    const auto confirmationEnd = readScreenshot(steps.shot("rewards-confirmation-end"));
    ASSERT_TRUE(confirmationEnd);
    EXPECT_GT(pixelsNear(confirmationEnd, {20, 384, 280, 32}, 252, 222, 120), 20000u) << "the confirm button's face";
    expectShows(steps, "rewards-machine-spinning", {"ZMSlotMachineRollView"});
    EXPECT_FALSE(shows(steps.dump("rewards-machine-spinning"), "恭喜获得")) << steps.dump("rewards-machine-spinning");
    expectShows(steps, "rewards-machine-alert", {"\"恭喜获得“智慧勋章”勋章\""});
    expectShows(steps, "rewards-order-alert", {"\"购买成功，确定后前往欧思锐付款。\""});
    expectShows(steps, "rewards-cashier", {"controller TradeOstrinoWapController"});
    // The medals of the account page: the winning set 1, 5 and 9 asked about, exchanged with the address.
    expectShows(steps, "rewards-medals", {"controller ZMBadgeListController", "\"我的勋章\"", "\"兑奖规则\""});
    // Scrolled to its end, the medal screen shows its rules box whole above the tab bar: its dark text.
    const auto rules = readScreenshot(steps.shot("rewards-medal-rules"));
    ASSERT_TRUE(rules);
    EXPECT_GT(pixelsNear(rules, {20, 350, 120, 30}, 0, 0, 0), 100u);
    expectShows(steps, "rewards-exchange-question", {"\"您确认要兑换？\""});
    expectShows(steps, "rewards-exchange", {"controller ZMBadgeOrderConfirmController", "\"确认兑换\"", "\"收货地址\""});
    expectShows(steps, "rewards-exchanged", {"\"恭喜您,兑换信息发送成功!\""});

    // Pixels: the promotion bar's light band over the screen's tab bar; the dark alert over the machine.
    const auto phoneTab = readScreenshot(steps.shot("rewards-phone-tab"));
    const auto machine = readScreenshot(steps.shot("rewards-machine-alert"));
    ASSERT_TRUE(phoneTab && machine);
    EXPECT_GT(pixelsNear(phoneTab, {40, 395, 240, 30}, 255, 240, 200), 8000u);
    EXPECT_GT(pixelsNear(machine, {40, 200, 240, 80}, 20, 30, 90), 20000u);
    // While the reels turn: the red roller in view, no alert yet.
    const auto spinning = readScreenshot(steps.shot("rewards-machine-spinning"));
    ASSERT_TRUE(spinning);
    EXPECT_GT(pixelsNear(spinning, {40, 66, 240, 12}, 190, 30, 30), 3000u) << "the roller";
    EXPECT_LT(pixelsNear(spinning, {40, 200, 240, 80}, 20, 30, 90), 100u) << "no alert while spinning";
}

// Each amount has its price: the phone top-up's confirmation names the price of the amount chosen (99.6 % of
// it), and so does the QQ tab's.
TEST_F(RewardsDriverTest, EachAmountHasItsOwnPrice) {
    StepScript steps(screenshotFolder());
    steps.then(std::string(kPastTheHomeHint) + "wait 1\npush ZMRechargeController\nwait 2\nidle\ntap 170 97\n"
               "type 13812345678\nreturn\nwait 1");
    steps.step("tap 100元\nwait 1\ntap 下一步\nwait 2\nidle", "topup-100");
    steps.step("back\nwait 1\ntap 10元\nwait 1\ntap 下一步\nwait 2\nidle", "topup-10");
    steps.step("back\nwait 1\ntap 200元\nwait 1\ntap 下一步\nwait 2\nidle", "topup-200");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));
    expectShows(steps, "topup-100", {"controller ZMRechargeOrderController", "\"祖玛罗价\"", "\"99.60元\""});
    expectShows(steps, "topup-10", {"controller ZMRechargeOrderController", "\"9.96元\""});
    expectShows(steps, "topup-200", {"controller ZMRechargeOrderController", "\"199.20元\""});
    for (const char* step : {"topup-100", "topup-10", "topup-200"})
        EXPECT_FALSE(StepScript::shows(steps.dump(step), "\"49.80元\"")) << step;
}

// The phone tab takes a mobile number only: letters and a face typed into it are refused with the reason.
TEST_F(RewardsDriverTest, ThePhoneTabRefusesWhatIsNoMobileNumber) {
    StepScript steps(screenshotFolder());
    steps.then(std::string(kPastTheHomeHint) + "wait 1\npush ZMRechargeController\nwait 2\nidle");
    steps.step("tap 170 97\ntype abc😀12\nwait 1", "topup-typed");
    steps.step("tap 下一步\nwait 2\nidle", "topup-refused");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));
    expectShows(steps, "topup-typed", {"controller ZMRechargeController", "\"abc😀12\""});
    expectShows(steps, "topup-refused", {"\"请输入正确的11位手机号码\""});
    EXPECT_FALSE(StepScript::shows(steps.dump("topup-refused"), "ZMRechargeOrderController"));
}

}  // namespace
