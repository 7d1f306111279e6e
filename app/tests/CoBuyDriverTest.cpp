// The co-buy screens in the running program against the sandbox: the buyer logs in, opens the hall's 合买大厅
// (the first visit opens the first plan's join row), the lottery type choice, the total column, buys all shares
// of a plan from its join row and is handed to payment, sorts by return rate, opens a plan's detail, drags its
// share slider and opens its chosen numbers, a secret plan's detail, and a plan whose shares others bought
// meanwhile.

#include "DriverTestSupport.h"

#include "sandbox/LotteryEndpoint.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using zmtest::StepScript;

class CoBuyDriverTest : public zmtest::DriverTest {
protected:
    // The issues on sale follow the time of day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
    std::string folder() {
        return screenshotFolder();
    }
    static std::string param(const zm::sandbox::LotteryRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.parameters)
            if (key == name)
                return value;
        return "";
    }
};

TEST_F(CoBuyDriverTest, HallJoinRowPaymentDetailChosenNumbersAndSharesGone) {
    StepScript steps(folder());
    const auto shows = StepScript::shows;
    steps.then("tap 我的\nwait 1\ntype buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 3\nidle");
    steps.step("open lotteryHall://\nidle\nswipe 160 400 160 100\nswipe 160 400 160 100\nidle\ntap 合买大厅\nwait 2\nidle 5", "cobuy-hall");
    steps.step("tap - 双色球\nwait 1", "cobuy-types");
    steps.step("tap 双色球\nwait 2\nidle 5\ntap 方案总额\nwait 2\nidle 5", "cobuy-sorted");
    // The third plan by total (201 shares left at 1.00): its join row, all shares, pay.
    steps.step("tap 发起人:progress_799\nwait 1\ntap 全包\nwait 1", "cobuy-join-row");
    // The web cashier opens in the phone's browser, in front of the program; its way back returns to the hall.
    steps.step("tap 立即付款\nwait 3\nidle 5", "cobuy-paid");
    // By return rate: 5002, 5006, 5015 (secret), 5005, 5018 (others bought 6 of its 10).
    steps.step("tap 返回祖玛罗\nwait 1\nidle 5\ntap 返奖率\nwait 2\nidle 5\ntap 307 134\nwait 2\nidle 5", "cobuy-detail");
    // The share slider's thumb (at its left end for 1 share) dragged past the right end: all 5 shares left.
    steps.step("swipe 22 412 300 412\nwait 1", "cobuy-slider");
    steps.step("tap 查看方案\nwait 3\nidle 5", "cobuy-numbers");
    steps.step("tap 关闭\nwait 1\ntap 返回\nwait 1", "cobuy-back");
    steps.step("tap 307 274\nwait 2\nidle 5", "cobuy-secret");
    // The fifth plan: 10 shares listed, 4 left when the order arrives. The slider dragged to its right end asks
    // for all 10, then pay.
    steps.step("tap 返回\nwait 1\ntap 307 414\nwait 2\nidle 5\nswipe 22 412 300 412\nwait 1\ntap 付款\nwait 2\nidle 5",
               "cobuy-exceeded");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    struct Expect {
        const char* step;
        std::vector<const char*> texts;
    };
    for (const Expect& e : {Expect{"cobuy-hall", {"合买大厅", "- 双色球", "购彩大厅", "参与进度", "方案总额", "每份金额", "返奖率",
                                                  "LotteryCooperateHallCell", "LotteryCooperateHallAddtionCell", "全包",
                                                  "立即付款", "发起人:number_king", ">999%"}},
                            Expect{"cobuy-types", {"ButtonGroupView", "双色球", "大乐透"}},
                            Expect{"cobuy-sorted", {"发起人:big_plan", "10000元"}},
                            Expect{"cobuy-join-row", {"201.00元", "发起人:progress_799"}},
                            Expect{"cobuy-paid", {"\"返回祖玛罗\"", "WebView (0,44 320x416) \"欧思锐收银台"}},
                            Expect{"cobuy-detail", {"合买详情", "DetailView", "查看方案", "方案标题", "十倍大奖合买", "中奖佣金",
                                                    "1注 x 1.50元 = 1.50元", "付款", "Slider"}},
                            Expect{"cobuy-slider", {"5注 x 1.50元 = 7.50元", "\"5\""}},
                            Expect{"cobuy-numbers", {"选号方案", "关闭", "WebView", "01 02 03 04 05 06|07"}},
                            Expect{"cobuy-back", {"合买大厅", "发起人:roi_999"}},
                            Expect{"cobuy-secret", {"方案完全保密", "发起人:full_secret"}},
                            Expect{"cobuy-exceeded", {"您认购的份数已经超过当前剩余份数4份，点击确定，继续购买剩余部分。", "10注"}}}) {
        for (const char* text : e.texts)
            EXPECT_TRUE(shows(steps.dump(e.step), text)) << e.step << ": " << text << "\n" << steps.dump(e.step);
    }
    EXPECT_FALSE(shows(steps.dump("cobuy-secret"), "查看方案"));

    // The sandbox took the join of all 201 shares, then the 10 asked of a plan with 4 left.
    std::vector<zm::sandbox::LotteryRequest> orders;
    for (const auto& request : zm::sandbox::lotteryRequests())
        if (request.path == "/api/lottery/united_create_order")
            orders.push_back(request);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].status, "ok");
    EXPECT_EQ(param(orders[0], "lottery_united_id"), "5005");
    EXPECT_EQ(param(orders[0], "total_stake"), "201");
    EXPECT_EQ(param(orders[0], "order_type"), "2");
    EXPECT_EQ(orders[1].status, "united_order_share_exceeded");
    EXPECT_EQ(param(orders[1], "total_stake"), "10");

    // Pixels: the guarantee badge's red, the chosen column's orange title, the dimmed detail under the alert.
    auto hall = readScreenshot(steps.shot("cobuy-hall"));
    auto sorted = readScreenshot(steps.shot("cobuy-sorted"));
    auto detail = readScreenshot(steps.shot("cobuy-detail"));
    auto slid = readScreenshot(steps.shot("cobuy-slider"));
    auto exceeded = readScreenshot(steps.shot("cobuy-exceeded"));
    ASSERT_TRUE(hall && sorted && detail && slid && exceeded);
    EXPECT_GT(pixelsNear(hall, {0, 112, 15, 40}, 214, 60, 34), 40u) << "the badge";
    EXPECT_GT(pixelsNear(sorted, {85, 70, 60, 20}, 255, 80, 0), 10u) << "方案总额 in orange";
    EXPECT_EQ(pixelsNear(sorted, {5, 70, 60, 20}, 255, 80, 0), 0u) << "参与进度 no longer chosen";
    EXPECT_NE(rgbAt(exceeded, 30, 400), rgbAt(detail, 30, 400)) << "the alert dims the screen";
    // The slider's orange track picture runs from its left end to the thumb: a stub at 1 share, the whole
    // track at all of them.
    EXPECT_LT(pixelsNear(detail, {40, 410, 160, 4}, 255, 120, 40), 10u);
    EXPECT_GT(pixelsNear(slid, {40, 410, 160, 4}, 255, 120, 40), 2000u) << "the track picture up to the thumb";
}

// A plan whose shares are all taken (100 %, first by progress): the first visit opens its join row, which offers
// "剩0份", and its pay button says the plan is full instead of asking for a count; nothing is ordered.
TEST_F(CoBuyDriverTest, AFullPlansPaySaysItIsFull) {
    StepScript steps(folder());
    steps.then("tap 我的\nwait 1\n" + std::string(zmtest::kBuyerLogIn) + "\nwait 3\nidle");
    steps.step("open lotteryHall://\nidle\nswipe 160 400 160 100\nswipe 160 400 160 100\nidle\ntap 合买大厅\nwait 2\nidle 5",
               "cobuy-full-row");
    steps.step("tap 立即付款\nwait 1", "cobuy-full");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output));
    EXPECT_EQ(output.find("error"), std::string::npos) << output;

    expectShows(steps, "cobuy-full-row", {"发起人:sandbox_buyer", "\" 剩0份\"", "\"立即付款\"", "\"100\""});
    expectShows(steps, "cobuy-full", {"\"该合买已经满员，请选择其他合买方案\""});
    EXPECT_FALSE(StepScript::shows(steps.dump("cobuy-full"), "请输入认购份数")) << steps.dump("cobuy-full");
    for (const auto& request : zm::sandbox::lotteryRequests())
        EXPECT_NE(request.path, "/api/lottery/united_create_order");
    // Pixels: the alert's dark panel over the hall.
    const auto full = readScreenshot(steps.shot("cobuy-full"));
    ASSERT_TRUE(full);
    EXPECT_GT(pixelsNear(full, {60, 200, 200, 60}, 16, 30, 80), 5000u);
}

}  // namespace
