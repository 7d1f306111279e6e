// The group-buy channel in the running program against the sandbox: the home tab swiped to its page, the
// cards swiped, the list with a category and a city, an item opened and left, an item shared to Sina
// (logging in and signing in on the sandbox's page), then the share account settings with the account
// deleted through its delete control. Each state is dumped and photographed.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include <cstdlib>

namespace {

using zmtest::StepScript;

class GroupBuyDriverTest : public zmtest::DriverTest {
protected:
    // The home configuration's notice ends a week after the sandbox's clock, the program's.
    bool sandboxOnRealClock() const override { return true; }
};

TEST_F(GroupBuyDriverTest, CardsListCityItemShareAndAccountSettings) {
    StepScript steps(screenshotFolder());
    const std::string nextPage = "swipe 300 300 20 300\nwait 2\n";
    // The phone stands in Hangzhou: the city list offers the located city.
    steps.step("location 30.2592 120.1303\n" + std::string(kPastTheHomeHint) + "wait 1\n" + nextPage + nextPage + nextPage +
                   nextPage + "idle",
               "groupbuy-picture");
    // Above the tab bar the card scrolls up to its prices.
    steps.step("swipe 160 380 160 200\nwait 1", "groupbuy-card-bottom");
    steps.then("swipe 160 200 160 380\nwait 1");
    steps.step("swipe 260 250 40 250\nwait 2", "groupbuy-next-card");
    steps.step("tap 295 42\nwait 2\nidle", "groupbuy-list");
    steps.step("tap 旅游\nwait 2\nidle", "groupbuy-empty-category");
    steps.step("tap 全国\nwait 2\nidle", "groupbuy-city-list");
    steps.step("tap 150 84\ntype 杭\nwait 1", "groupbuy-city-search");
    steps.step("tap 160 120\nwait 2\nidle", "groupbuy-city-life");
    steps.step("tap 160 150\nwait 2\nidle", "groupbuy-item-page");
    steps.step("back\nwait 2", "groupbuy-back-from-item");
    steps.step("tap 255 42\nwait 2\nidle\ntap 分享\nwait 2", "groupbuy-login");
    steps.step("type buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 4\nidle", "groupbuy-composer");
    steps.step("tap 发布\nwait 1", "groupbuy-composer-sheet");
    steps.step("tap 新浪微博\nwait 3\nidle", "groupbuy-sign-in");
    steps.step("tap 授权\nwait 0.3", "groupbuy-activity-panel");
    steps.step("wait 3\nidle", "groupbuy-shared");
    steps.step("tap 我的\nwait 3\nidle\ntap 289 100\nwait 2", "groupbuy-user-settings");
    steps.step("tap 分享设置\nwait 2", "groupbuy-settings");
    steps.step("tap 编辑\nwait 1", "groupbuy-editing");
    // The account's round delete control shows its delete button, which deletes the account.
    steps.step("tap 19 96\nwait 1", "groupbuy-delete-button");
    steps.step("tap 删除\nwait 1", "groupbuy-deleted");
    steps.step("tap 完成\nwait 1", "groupbuy-settings-empty");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    const auto shows = StepScript::shows;

    // The channel's cards, the next card, the list with its categories, an empty category, the city list
    // and its search, and city life of the chosen city.
    expectShows(steps, "groupbuy-picture",
                {"controller ZMMrfItemDetailViewController", "\"米拉斐\"", "\"全国\"", "\"剩余时间\"", "\"Teapot 玻璃 No.1\""});
    expectShows(steps, "groupbuy-next-card", {"\"开团倒计时\"", "\"Teapot 青花 No.2\""});
    expectShows(steps, "groupbuy-list", {"\"团购列表\"", "\"所有\"", "\"城市生活\"", "\"旅游\"", "\"即将开始\""});
    expectShows(steps, "groupbuy-empty-category", {"\"今天没有此类目商品，明天再来看看吧！\""});
    // The last category's button is highlighted where it stands: the strip, whose buttons all fit, does not
    // scroll the others away.
    auto emptyCategory = readScreenshot(steps.shot("groupbuy-empty-category"));
    ASSERT_TRUE(emptyCategory);
    const std::string& strip = steps.dump("groupbuy-empty-category");
    const std::size_t title = strip.find("\"旅游\"");
    const std::size_t button = strip.rfind("Button (", title);
    ASSERT_TRUE(title != std::string::npos && button != std::string::npos) << strip;
    const double left = std::stod(strip.substr(button + 8));
    // Its left padding, 64 + 2 + 5 points down the screen, where the strip shows it unscrolled.
    EXPECT_EQ(pixelsNear(emptyCategory, {left + 2, 71, 4, 6}, 100, 100, 100), 96u) << "旅游 highlighted in its place";
    expectShows(steps, "groupbuy-city-list", {"\"切换城市\"", "\"全国\"", "\"GPS定位：杭州\"", "\"Macau\"", "\"杭州\""});
    // The checked 全国 row is grey to its right end, around its checkmark too.
    auto cityList = readScreenshot(steps.shot("groupbuy-city-list"));
    ASSERT_TRUE(cityList);
    EXPECT_EQ(rgbAt(cityList, 314, 142), rgbAt(cityList, 200, 142));
    EXPECT_NE(rgbAt(cityList, 314, 142), 0xFFFFFFu);
    expectShows(steps, "groupbuy-city-search", {"\"杭州\""});
    expectShows(steps, "groupbuy-city-life", {"\"杭州\"", "\"Teapot 紫砂 No.40\""});
    // Sharing while logged out asks for the login, then opens the composer; Sina signs in on the sandbox's
    // page and the share closes the composer.
    expectShows(steps, "groupbuy-login", {"\"账户名\"", "\"登录\""});
    expectShows(steps, "groupbuy-composer", {"controller PXWShareItemController", "\"宝贝分享\"", "\"发布\""});
    expectShows(steps, "groupbuy-composer-sheet", {"\"分享到\"", "\"全部\"", "\"新浪微博\"", "\"豆瓣说\""});
    expectShows(steps, "groupbuy-sign-in", {"\"新浪微博\"", "WebView"});
    // The activity panel comes up while the composer's keyboard is: centred in the window above the keys,
    // so that its lower line is not hidden under them.
    expectShows(steps, "groupbuy-activity-panel", {"KeyboardView", "PXWActivityIndicator (80,52 160x160)"});
    EXPECT_FALSE(shows(steps.dump("groupbuy-shared"), "controller PXWShareItemController")) << steps.dump("groupbuy-shared");
    // The share account settings list the bound account; editing takes the add row away.
    expectShows(steps, "groupbuy-settings", {"controller PXWShareController", "\"账号设置\"", "\"沙盒微博用户\"",
                                             "\"添加新帐号\""});
    expectShows(steps, "groupbuy-editing", {"\"完成\""});
    EXPECT_FALSE(shows(steps.dump("groupbuy-editing"), "\"添加新帐号\"")) << steps.dump("groupbuy-editing");
    expectShows(steps, "groupbuy-delete-button", {"\"删除\""});
    EXPECT_FALSE(shows(steps.dump("groupbuy-deleted"), "\"沙盒微博用户\"")) << steps.dump("groupbuy-deleted");
    expectShows(steps, "groupbuy-settings-empty", {"\"添加新帐号\"", "\"编辑\""});

    // Pixels: the channel's orange bar.
    const auto picture = readScreenshot(steps.shot("groupbuy-picture"));
    ASSERT_TRUE(picture);
    EXPECT_GT(pixelsNear(picture, {0, 24, 320, 36}, 245, 130, 30), 8000u);
    // Scrolled up above the tab bar, the card shows its discount in orange-red over the prices row.
    const auto bottom = readScreenshot(steps.shot("groupbuy-card-bottom"));
    ASSERT_TRUE(bottom);
    EXPECT_GT(pixelsNear(bottom, {120, 351, 80, 30}, 240, 70, 30), 50u);
}

// 参团 on a city group buy: the item page offers the join at the group price, the join (after the login) leads
// to the buy page and the order at 240.00 instead of the listing's 300.00, paid through the payment app.
TEST_F(GroupBuyDriverTest, JoiningACityGroupBuyPaysTheGroupPrice) {
    StepScript steps(screenshotFolder());
    const std::string nextPage = "swipe 300 300 20 300\nwait 2\n";
    steps.then("location 30.2592 120.1303\n" + std::string(kPastTheHomeHint) + "wait 1\n" + nextPage + nextPage + nextPage +
               nextPage + nextPage + "idle\ntap 295 42\nwait 2\nidle\ntap 全国\nwait 2\nidle\ntap 150 84\ntype 杭\nwait 1\n"
               "tap 160 120\nwait 2\nidle");
    steps.step("tap 160 150\nwait 2\nidle\nswipe 160 400 160 100\nwait 1", "group-item");
    steps.step("tap 参团购买\nwait 2", "group-login");
    steps.step(std::string(zmtest::kBuyerLogIn) + "\nwait 3\nidle", "group-buy-page");
    steps.step("tap 白色\ntap 300ml\ntap 下一步\nwait 3\nidle", "group-confirmation");
    // The form's own rows, 安全支付 on: the payment app confirms.
    steps.step("swipe 160 400 160 100\ntap 安全支付\nwait 1\ntap 手机号码\ntype 13800000009\nreturn\nwait 1\n"
               "tap 确认手机号码\ntype 13800000009\nreturn\nwait 1\ntap 充值张数\ntype 1\nreturn\nwait 1\n"
               "swipe 160 400 160 100\nswipe 160 200 160 330\ntap 送达时间\nwait 1\nback\nwait 1\ntap 送达日期\nwait 1\n"
               "tap 160 96\nwait 1\nback\nwait 1\ntap 付款\nwait 1\ntap 确定\nwait 6\nidle",
               "group-payment-app");
    steps.step("tap 付款\nwait 1\nidle", "group-paid");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    const auto shows = StepScript::shows;
    expectShows(steps, "group-item", {"controller ItemDetailViewController", "\"Teapot 紫砂 No.40\"", "\"米拉斐价: \"",
                                      "\"240.00元\"", "\"参团购买\""});
    EXPECT_FALSE(shows(steps.dump("group-item"), "\"暂不支持手机购买\"")) << steps.dump("group-item");
    expectShows(steps, "group-login", {"\"账户名\"", "\"登录\""});
    expectShows(steps, "group-buy-page", {"controller ZMKgwItemBuyController", "\"240.00元\""});
    expectShows(steps, "group-confirmation", {"controller ZMBuildOrderViewController", "\"¥240.00\"", "\"x1\""});
    EXPECT_FALSE(shows(steps.dump("group-confirmation"), "\"¥300.00\"")) << steps.dump("group-confirmation");
    EXPECT_NE(output.find("opened sorvan://ostrinoclient/?"), std::string::npos) << output;
    expectShows(steps, "group-payment-app", {"\"欧思锐\\n确认付款\\n交易号 "});
    expectShows(steps, "group-paid", {"\"支付成功!\"", "controller AccountTabRootController"});

    // Pixels: the enabled buy button's red title; the buy page's group price in orange.
    const auto item = readScreenshot(steps.shot("group-item"));
    const auto buyPage = readScreenshot(steps.shot("group-buy-page"));
    ASSERT_TRUE(item && buyPage);
    EXPECT_GT(pixelsNear(item, {200, 268, 80, 20}, 241, 62, 38), 100u) << "参团购买 in its enabled red";
    EXPECT_GT(pixelsNear(buyPage, {96, 110, 75, 22}, 245, 90, 20), 100u) << "240.00元 in orange";
}

}  // namespace
