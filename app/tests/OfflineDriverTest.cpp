// Screens that load, reached with the network cut by the driver's `network off` and brought back with
// `network on`: the item page, the lottery hall, the flight search and a chat. Every connection fails as on
// an unreachable network, so each screen shows its own offline state, then recovers as a person would make
// it (answer the alert, open again, pull, search again, send again).

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class OfflineDriverTest : public zmtest::DriverTest {
protected:
    // The lottery's issues run on the time of day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
    std::string folder() {
        return screenshotFolder();
    }
};

TEST_F(OfflineDriverTest, ItemHallFlightsAndChatOfflineThenBack) {
    zmtest::StepScript steps(folder());
    steps.then("wait 1\nidle");
    // The item page: the load fails and says so; nothing of the item shows.
    steps.step("network off\nopen itemDetail://XXX?itemId=2002\nwait 2", "offline-item-offline");
    steps.step("tap 确定\nwait 1\nnetwork on\nopen itemDetail://XXX?itemId=2002\nwait 2", "offline-item-back");
    // The lottery hall: every lottery's line says the connection failed; a pull once back loads the issues.
    steps.step("back\nwait 1\nnetwork off\nopen lotteryHall://\nwait 3", "offline-hall-offline");
    steps.step("tap 确定\nnetwork on\nswipe 160 120 160 260\nwait 3", "offline-hall-back");
    // The flight search: opened online, the search itself goes out while cut.
    steps.step("back\nwait 1\nopen tripSearch://home\nwait 2\nnetwork off\ntap 查询\nwait 2", "offline-flights-offline");
    steps.step("tap 确定\nnetwork on\ntap 查询\nwait 3", "offline-flights-back");
    // A chat: the messaging connection breaks and the chat logs in again until the network is back, and
    // what is typed then goes out.
    steps.then("back\nwait 1\nback\nwait 1\ntap 我的\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\n"
               "wait 3\nidle\nopen talkTo://sandbox_seller\nwaitfor 2012-06-10 05:26\nwait 1");
    steps.step("network off\nwaitfor 正在登录", "offline-chat-offline");
    steps.step("network on\nwait 12\ntap 160 458\ntype 再问一次\nreturn\nwait 3", "offline-chat-back");
    steps.then("back\nwait 1");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output)) << output;

    // The alert says so in the client's words, not the request base's English.
    expectShows(steps, "offline-item-offline", {"AlertView", "\"网络连接失败，请稍后再试\""});
    EXPECT_FALSE(has(steps.dump("offline-item-offline"), "HTTPRequest failed")) << steps.dump("offline-item-offline");
    EXPECT_FALSE(has(steps.dump("offline-item-offline"), "Teapot 青花 No.2"));
    expectShows(steps, "offline-item-back", {"\"Teapot 青花 No.2\"", "\"运费(至上海): 快递: 15.00\""});
    EXPECT_FALSE(has(steps.dump("offline-item-back"), "AlertView"));

    expectShows(steps, "offline-hall-offline", {"\"网络连接失败\"", "\"网络连接不可用，请检查网络设置\""});
    expectShows(steps, "offline-hall-back", {"\"每天开奖\"", "\"上次更新时间: 20"});
    EXPECT_FALSE(has(steps.dump("offline-hall-back"), "网络连接失败"));

    expectShows(steps, "offline-flights-offline", {"\"链接错误\"", "亲！网络请求出现链接错误，请稍候再试。"});
    expectShows(steps, "offline-flights-back", {"\"东航MU5131(中)\"", "\"¥650\""});
    EXPECT_FALSE(has(steps.dump("offline-flights-back"), "链接错误"));

    expectShows(steps, "offline-chat-offline", {"正在登录"});
    expectShows(steps, "offline-chat-back", {"\"再问一次\""});
    EXPECT_FALSE(has(steps.dump("offline-chat-back"), "正在登录"));
}

// A call that fails for want of a network reads, on every screen that shows the error's text, in the client's
// words: the login's and the trade rating's alerts (whose own detail text is empty then), the address chooser's
// notice and the top-up's alert; the request base's English never shows.
TEST_F(OfflineDriverTest, FailedCallsReadInTheClientsWords) {
    struct Case {
        const char* name;
        const char* commands;  // from the screen before, cut off at the call
        std::vector<const char*> shows;
        const char* after;  // back online, on to the next screen
    };
    const Case cases[] = {
        {"offline-login", "network off\ntap 登录\nwait 3\nidle", {"\"登录失败\"", "\"网络连接失败，请稍后再试\""},
         "tap 确定\nnetwork on\ntap 登录\nwait 3\nidle\ntype 7352\ntap 登录\nwait 3\nidle"},
        {"offline-rating",
         "tap 三个月内成功订单\nwait 2\nidle\ntap 260 234\nwait 1\nidle\ntap 好评\nnetwork off\ntap 确认评价\nwait 2\nidle",
         {"controller TradeRateController", "AlertView", "\"网络连接失败，请稍后再试\""},
         "tap 确定\nwait 1\nidle\nnetwork on\nback\nwait 1\nidle"},
        {"offline-addresses", "network off\nopen addressSelect://XXX\nwait 2\nidle",
         {"controller ZMAddressSelectViewController", "\"网络连接失败，请稍后再试\""}, "network on\nback\nwait 1\nidle"},
        {"offline-topup", "push ZMRechargeController\nwait 2\nidle\ntap 170 97\ntype 13812345678\nnetwork off\ntap 下一步\nwait 2\nidle",
         {"controller ZMRechargeController", "\"数据加载失败，请检查您的设备是否已联网。\""}, "tap 确定\nnetwork on\nback\nwait 1"},
    };
    zmtest::StepScript steps(folder());
    steps.then("tap 我的\nwait 1\ntype newcomer@sandbox.test\ntap 密码\ntype zumaro密码2");
    for (const Case& c : cases) {
        steps.step(c.commands, c.name);
        steps.then(c.after);
    }
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectShows(steps, c.name, c.shows);
        EXPECT_FALSE(has(steps.dump(c.name), "HTTPRequest failed")) << steps.dump(c.name);
    }
}

}  // namespace
