// Joining a plan from the hall's join row and from the plan detail: the login and real-name detours, the
// 5000-yuan limit, the offer to buy the shares left, a full plan, an expired session, a network failure,
// and the payment hand-off.
#include "lottery/screens/cobuy/tests/CoBuyTestSupport.h"

namespace cobuytest {
namespace {

using Hall = LotteryCooperateHallController;

class CoBuyJoinTest : public CoBuyTest {
protected:
    // The count runs over the whole test and includes orders the service refused, so callers pass
    // the running total: 1, then 2, then 3.
    bool waitForOrders(std::size_t count) {
        return runUntil([&] { return requestsTo("united_create_order").size() >= count; });
    }
    // Buys all shares of the plan from its join row.
    void buyAll(Hall& hall, int unitedId) {
        // openJoinRow searches only the rows loaded so far; a plan beyond the first page needs
        // loadAllPages before this.
        auto join = openJoinRow(hall, unitedId);
        ASSERT_TRUE(join);
        ui::testing::tap(*join->getAllBtn());
        ui::testing::tap(*join->goBettingButton());
    }
    static Ref<ui::ViewController> presented(ui::NavigationController& navigation) { return navigation.presentedViewController(); }
};

// At 2.00 a share, 2500 shares make 5000 yuan, or 500000 fen, which is the limit itself and still
// allowed; 2501 shares make 500200 fen and exceed it. The same boundary is then tried through the
// join row.
TEST_F(CoBuyJoinTest, FiveThousandYuanCountInWholeFen) {
    CPCooperateBettingInfo share;
    share.univalence = 2.0f;
    share.stackCount = 2500;
    EXPECT_EQ(CoBuyJoin::totalFen(share), CoBuyJoin::kLimitFen);
    share.stackCount = 2501;
    EXPECT_GT(CoBuyJoin::totalFen(share), CoBuyJoin::kLimitFen);
    share.univalence = 1.99f;  // not exactly representable
    share.stackCount = 100;
    // 100 shares at 1.99 are 199 yuan, so exactly 19900 fen must come out although the float price
    // is slightly off.
    EXPECT_EQ(CoBuyJoin::totalFen(share), 19900);

    logInBuyer();
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    loadAllPages(*hall);
    auto join = openJoinRow(*hall, 5019);  // 3000 shares left at 2.00
    ASSERT_TRUE(join);
    // 2501 is below the 3000 shares left, so only the money limit can be the reason for the
    // refusal.
    typeAndDone(*join->inputField(), "2501");
    ui::testing::tap(*join->goBettingButton());
    EXPECT_EQ(alertMessage(), CoBuyJoin::kOverLimit);
    EXPECT_TRUE(requestsTo("united_create_order").empty()) << "refused before any request";
    ui::testing::tapAlertButton("确定");

    join = cellAt<LotteryCooperateHallAddtionCell>(*hall, rowOf(*hall, 5019, true));
    // Typing adds to the text already in the field, so it is emptied first; otherwise an old count
    // could end up in front of 2500.
    join->inputField()->setText("");
    typeAndDone(*join->inputField(), "2500");
    ui::testing::tap(*join->goBettingButton());
    ASSERT_TRUE(waitForOrders(1));
    // The order carries the typed count together with values of the plan itself, so a mix-up of
    // rows would show in these parameters.
    const auto order = requestsTo("united_create_order").back();
    EXPECT_EQ(order.status, "ok");
    EXPECT_EQ(param(order, "total_stake"), "2500");
    EXPECT_EQ(param(order, "lottery_united_id"), "5019");
    EXPECT_EQ(param(order, "order_type"), "2");
    EXPECT_EQ(param(order, "reward_id"), "1095");
    EXPECT_EQ(param(order, "lottery_type"), "1");
    EXPECT_EQ(param(order, "issue_id"), "2012068");
    EXPECT_EQ(param(order, "db_type"), "0") << "the plan's storage flag as listed";
    EXPECT_TRUE(runUntil([] { return !openedURLs().empty(); })) << "the payment hand-off";
}

TEST_F(CoBuyJoinTest, NotLoggedInOrdersHalfASecondAfterTheLogin) {
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    // Without a session the tap opens the login instead of sending an order, which is why the
    // request list is checked for being empty.
    buyAll(*hall, 5002);
    settle();
    auto login = std::dynamic_pointer_cast<halltest::StandInLogin>(presented(*m_navigation));
    ASSERT_TRUE(login) << "the login opens";
    EXPECT_TRUE(requestsTo("united_create_order").empty());
    login->finish(false);
    ui::testing::advance(1);
    // The reload has to finish before the next buyAll, which looks the plan up in the hall's rows.
    waitForList(*hall);  // the hall appears again: page 1 anew
    EXPECT_TRUE(requestsTo("united_create_order").empty()) << "a cancelled login orders nothing";

    buyAll(*hall, 5002);
    settle();
    login = std::dynamic_pointer_cast<halltest::StandInLogin>(presented(*m_navigation));
    ASSERT_TRUE(login);
    // The session is put in place before the login reports success, so the retried order finds a
    // logged-in buyer.
    logInBuyer();
    login->finish(true);
    settle();
    // The delay is run in two halves: after the first nothing may have been sent, and the second
    // completes it and releases the order.
    ui::testing::advance(CoBuyJoin::kRetryDelay / 2);
    settle();
    EXPECT_TRUE(requestsTo("united_create_order").empty()) << "not before half a second";
    ui::testing::advance(CoBuyJoin::kRetryDelay / 2);
    ASSERT_TRUE(waitForOrders(1));
    // The 5 shares chosen before the login are ordered without being entered again.
    EXPECT_EQ(param(requestsTo("united_create_order").back(), "total_stake"), "5");
}

TEST_F(CoBuyJoinTest, FewerSharesLeftThanAskedOffersTheRest) {
    logInBuyer();
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    loadAllPages(*hall);
    // The order asks for the 10 shares the list shows, while the service has only 4 to give.
    buyAll(*hall, 5018);  // listed with 10 left; others bought 6 meanwhile
    ASSERT_TRUE(waitForOrders(1));
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "您认购的份数已经超过当前剩余份数4份，点击确定，继续购买剩余部分。");
    // The number in the alert is also kept by the join object, and it becomes the count of the
    // follow-up order.
    EXPECT_EQ(hall->join()->leaveCount(), 4);
    ui::testing::tapAlertButton("取消");
    settle();
    EXPECT_EQ(requestsTo("united_create_order").size(), 1u) << "取消 sends nothing";

    // The same row is sent again without new input. It is refused as order 2, and confirming the
    // offer sends order 3 for the 4 shares left.
    ui::testing::tap(*cellAt<LotteryCooperateHallAddtionCell>(*hall, rowOf(*hall, 5018, true))->goBettingButton());
    ASSERT_TRUE(waitForOrders(2));
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    ui::testing::tapAlertButton("确定");
    ASSERT_TRUE(waitForOrders(3));
    EXPECT_EQ(param(requestsTo("united_create_order").back(), "total_stake"), "4");
    EXPECT_TRUE(runUntil([] { return !openedURLs().empty(); }));
}

TEST_F(CoBuyJoinTest, AFullPlanOffersAReloadInTheHallAndTheCodesTextInTheDetail) {
    logInBuyer();
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    // This purchase takes all 5 shares. The list is not loaded again afterwards, so the next tap
    // on the same row still asks for 5 and meets a full plan.
    buyAll(*hall, 5002);
    ASSERT_TRUE(waitForOrders(1));
    ASSERT_TRUE(runUntil([] { return !openedURLs().empty(); }));
    // The list still says 5 left.
    ui::testing::tap(*cellAt<LotteryCooperateHallAddtionCell>(*hall, rowOf(*hall, 5002, true))->goBettingButton());
    ASSERT_TRUE(waitForOrders(2));
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(requestsTo("united_create_order").back().status, "united_order_full");
    EXPECT_EQ(alertMessage(), CoBuyJoin::kPlanFullText);
    // Counted before the alert is answered, so that the reload shows up as an increase.
    const auto lists = requestsTo("united_list").size();
    ui::testing::tapAlertButton("确定");
    waitForList(*hall);
    EXPECT_GT(requestsTo("united_list").size(), lists);
    EXPECT_EQ(param(requestsTo("united_list").back(), "page"), "1") << "page 1 again";

    // The detail of a plan sold out after it was shown: the general alert.
    auto detail = openDetail(*hall, 5001);
    ASSERT_TRUE(detail);
    // The field already holds "1", so typing "2" makes 12, all that is left. The first tap on the
    // pay button sells the plan out and the second finds it full.
    typeAndDone(*detail->inputFeild(), "2");  // "1" + "2": 12 left
    // The purchase in the hall has already opened a URL, so the hand-off is recognised by growth
    // of the list and not by its being non-empty.
    const auto before = openedURLs().size();
    ui::testing::tap(*detail->bottomBar()->rightBtn());
    ASSERT_TRUE(waitForOrders(3));
    ASSERT_TRUE(runUntil([&] { return openedURLs().size() > before; }));
    const auto opened = openedURLs().size();
    ui::testing::tap(*detail->bottomBar()->rightBtn());
    ASSERT_TRUE(waitForOrders(4));
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "该合买已满员，请您尝试其他合买，谢谢！");
    // A refused order must not lead to the payment page.
    EXPECT_EQ(openedURLs().size(), opened);
}

TEST_F(CoBuyJoinTest, MissingRealNameGoesThroughTheFormAndAFailedQueryIsReported) {
    logIn();  // the account without real-name data
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    buyAll(*hall, 5002);
    ASSERT_TRUE(waitForOrders(1));
    // The refusal need_lottery_user_detail makes the app query the user, and the form is presented
    // after that.
    EXPECT_TRUE(runUntil([&] { return !requestsTo("query_user").empty(); }));
    EXPECT_EQ(requestsTo("united_create_order").back().status, "need_lottery_user_detail");
    ASSERT_TRUE(runUntil([&] { return presented(*m_navigation) != nullptr; }));
    // The form comes wrapped in a navigation controller of its own, so its class is checked on the
    // top controller.
    auto form = std::dynamic_pointer_cast<ui::NavigationController>(presented(*m_navigation));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->topViewController()->isKindOfClass(rt::classNamed("UserInfoAddController")));

    // The form reports success (the account now the one with real-name data): the order 0.5 s later.
    form->dismissViewControllerAnimated(false);
    // The account is switched before the success is reported, because the retried order must come
    // from one with real-name data.
    logInBuyer();
    hall->performSelector("UserInfoEditedSuccess");
    ui::testing::advance(CoBuyJoin::kRetryDelay);
    ASSERT_TRUE(waitForOrders(2));
    EXPECT_TRUE(runUntil([] { return !openedURLs().empty(); }));

    // The fault is set only after the order has gone through, so it hits nothing but the direct
    // query below.
    zm::sandbox::setLotteryFaults({.queryUserFails = true});
    hall->join()->getLotteryQueryUser();
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), CoBuyJoin::kUserQueryFailed);
    EXPECT_EQ(ui::testing::currentAlert()->title(), CoBuyJoin::kUserQueryFailedTitle);
}

TEST_F(CoBuyJoinTest, ARefusedSessionOpensTheLoginAndANetworkFailureSaysSo) {
    logInBuyer();
    // Only the first order is refused as unauthorized; later ones are answered normally.
    zm::sandbox::setLotteryFaults({.orderUnauthorizedOnce = true});
    auto hall = openCoBuyHall();
    ASSERT_TRUE(hall);
    buyAll(*hall, 5002);
    ASSERT_TRUE(waitForOrders(1));
    ASSERT_TRUE(runUntil([&] { return presented(*m_navigation) != nullptr; }));
    EXPECT_TRUE(std::dynamic_pointer_cast<halltest::StandInLogin>(presented(*m_navigation)));
    // The login is dismissed without a result. The hall then loads its list again, and that must
    // end before the row is looked up.
    presented(*m_navigation)->dismissViewControllerAnimated(false);
    waitForList(*hall);
    buyAll(*hall, 5002);
    ASSERT_TRUE(waitForOrders(2));
    ASSERT_TRUE(runUntil([] { return !openedURLs().empty(); })) << "the second try goes through";

    // From here requests fail at the network level, unlike the refusals above, which were answers
    // from the service.
    sandbox.reset();  // the service is gone
    ui::testing::tap(*cellAt<LotteryCooperateHallAddtionCell>(*hall, rowOf(*hall, 5002, true))->goBettingButton());  // 5 again
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "网络连接不可用，请检查网络设置");
    // The failed request must not stay behind as the running operation.
    EXPECT_FALSE(hall->join()->currencyOperation());
}

}  // namespace
}  // namespace cobuytest
