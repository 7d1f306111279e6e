// The user's lottery orders in the running program against the sandbox: the buyer logs in and opens the
// route "lotteryOrder": the list with paid and unpaid rows, the kinds panel, the won orders paged by
// swiping, an order's page with its bar, "继续购买" to the stake list and back, paying an unpaid order, and
// the site's orders page. A second run with the template refused (its digest does not match) reaches the
// native screens: a pursue order's plan, an issue's detail, and a co-buy order's detail.

#include "app/tests/DriverTestSupport.h"

#include "platform/foundation/Files.h"
#include "sandbox/LotteryEndpoint.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class LotteryOrdersDriverTest : public zmtest::DriverTest {
protected:
    // The folder of a run's screenshots, made.
    std::string folder(const std::string& run) const {
        const std::string made = screenshotFolder() + "/" + run;
        EXPECT_TRUE(fnd::createDirectory(made).ok()) << made;
        return made;
    }
    static constexpr const char* kLogIn = "tap 我的\nwait 1\ntype buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 3\nidle\n";

    void run(zmtest::StepScript& steps) {
        steps.then("quit");
        std::string output;
        ASSERT_TRUE(runSteps(steps, &output));
        EXPECT_EQ(output.find("error"), std::string::npos) << output;
    }
};

TEST_F(LotteryOrdersDriverTest, OrdersKindsPagesTheOrderPageTheStakeListPayingAndTheSitesOrdersPage) {
    zmtest::StepScript steps(folder("lotteryorders"));
    steps.then(kLogIn);
    steps.step("open lotteryOrder://\nwait 3", "list");
    steps.step("tap 订单\nwait 1", "kinds");
    steps.step("tap 赠送订单\nwait 2", "empty-kind");
    steps.step("tap 订单\nwait 1\ntap 中奖订单\nwait 2", "won");
    // Swiped to the end and past it: the footer asks for the next page.
    steps.step("swipe 160 400 160 60\nwait 1\nswipe 160 400 160 60\nwait 1\nswipe 160 400 160 60\nwait 1\n"
               "swipe 160 400 160 60\nwait 3",
               "won-more");
    steps.step("tap 160 104\nwait 3", "order-page");
    steps.step("tap 继续购买\nwait 2", "stake-list");
    steps.step("back\nwait 1\nback\nwait 1\ntap 订单\nwait 1\ntap 全部订单\nwait 2", "all-again");
    steps.step("tap 付款\nwait 3", "paid");
    steps.step("open lotteryHtmlOrder://\nwait 3", "site-orders");
    run(steps);

    expectShows(steps, "list", {"MylotteryController", "LotteryOrderTableViewCell", "\"- 全部订单\"", "\"第2012067期\"",
                                "\"出票成功\"", "\"付款\"", "ZMBottomBar", "\"现在去投注\""});
    expectShows(steps, "kinds", {"ButtonGroupView", "\"代购订单\"", "\"追号订单\"", "\"参与合买\"", "\"中奖订单\""});
    expectShows(steps, "empty-kind", {"\"- 赠送订单\"", "\"亲，您暂时没有赠送订单哦。\""});
    expectShows(steps, "won", {"\"- 中奖订单\"", "\"福彩3D\"", "\"中奖1040.00元\""});
    expectShows(steps, "won-more", {"\"第2012131期\""});
    EXPECT_FALSE(has(steps.dump("won"), "\"第2012131期\"")) << "seen only after swiping up";
    expectShows(steps, "order-page", {"HtmlOrdersDetailController", "\"继续购买\"", "已登录"});
    expectShows(steps, "stake-list", {"CPStakeListController", "CPStackCell"});
    expectShows(steps, "all-again", {"MylotteryController", "\"- 全部订单\"", "\"付款\""});
    expectShows(steps, "site-orders", {"HtmlOrdersController", "\"我的彩票\"", "我的彩票订单", "\"现在去投注\""});

    // The won orders came in two pages; the unpaid order's payment was asked for and handed on.
    std::vector<std::string> calls;
    for (const auto& request : zm::sandbox::lotteryRequests()) {
        if (request.path == "/api/lottery/query_orderpayid")
            calls.push_back("pay " + request.status);
        if (request.path == "/api/lottery/orders")
            for (const auto& [key, value] : request.parameters)
                if (key == "page_number" && value == "2")
                    calls.push_back("page 2 " + request.status);
    }
    std::string heard;
    for (const auto& call : calls)
        heard += call + "; ";
    EXPECT_EQ(calls, (std::vector<std::string>{"page 2 ok", "pay ok"})) << heard;

    // Pixels: the list's grey page and white rows with the red pay button; the order page's bar at the foot.
    auto list = readScreenshot(steps.shot("list"));
    auto page = readScreenshot(steps.shot("order-page"));
    ASSERT_TRUE(list && page);
    EXPECT_GT(pixelsNear(page, {0, 430, 320, 50}, 0xE0, 0x40, 0x30), 100u) << "the red 继续购买 button in the bar";
    EXPECT_GT(pixelsNear(list, {190, 186, 55, 25}, 0xF1, 0x3E, 0x26), 10u) << "the unpaid row's 付款 in red";
    EXPECT_EQ(pixelsNear(list, {190, 265, 55, 25}, 0xF1, 0x3E, 0x26), 0u) << "a paid row shows no button";
    auto empty = readScreenshot(steps.shot("empty-kind"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(rgbAt(empty, 5, 300), 0xEEEEEEu) << std::hex << rgbAt(empty, 5, 300);
}

TEST_F(LotteryOrdersDriverTest, WithoutTheTemplateOrdersOpenThePursuePlanAnIssueAndTheCoBuyDetail) {
    zm::sandbox::LotteryFaults faults;
    faults.packageDigestWrong = true;
    zm::sandbox::setLotteryFaults(faults);
    zmtest::StepScript steps(folder("lotteryorders-native"));
    steps.then(kLogIn);
    steps.then("open lotteryOrder://\nwait 3\ntap 订单\nwait 1\ntap 追号订单\nwait 2");
    steps.step("tap 160 104\nwait 3", "pursue-plan");
    steps.step("tap 第2012068期\nwait 3\nswipe 160 400 160 100\nwait 2", "issue-detail");
    steps.then("back\nwait 1\nback\nwait 1\ntap 订单\nwait 1\ntap 参与合买\nwait 2");
    steps.step("tap 160 104\nwait 3\nswipe 160 400 160 230\nwait 2", "co-buy-detail");
    steps.step("swipe 160 400 160 60\nwait 1\nswipe 160 400 160 60\nwait 2", "co-buy-plan");
    run(steps);

    expectShows(steps, "pursue-plan", {"PursuePlanController", "\"已追3期/共10期\"", "\"20.00 元\"", "PursuePlanItemCell",
                                       "\"中奖: 5.00元\"", "\"2.50元\""});
    expectShows(steps, "issue-detail", {"OrderDetailController", "\"双色球 第2012068期\"", "\"01 02 03 04 05 06|07\"",
                                        "CPAttributedLabel"});
    expectShows(steps, "co-buy-detail", {"UniteOrderDetailController", "\"45.5%\"", "\"参加的合买\""});
    expectShows(steps, "co-buy-plan", {"\"此方案共50份\"", "\"HM20120610001\""});
    auto plan = readScreenshot(steps.shot("pursue-plan"));
    ASSERT_TRUE(plan);
    EXPECT_GT(pixelsNear(plan, {140, 64, 180, 400}, 0xD8, 0x1A, 0x1A), 20u) << "the won issue in red";
}

}  // namespace
