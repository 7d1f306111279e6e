// Paying from the stake list against the sandbox: the refusals before any order, the login and real-name
// detours, the service's errors, and the payment hand-off that empties the bet and returns to the hall.

#include "lottery/screens/paying/tests/PayingTestSupport.h"

#include "lottery/screens/paying/UserInfoAddController.h"
#include "lottery/service/MatchModels.h"

#include "platform/ui/TextField.h"

namespace payingtest {
namespace {

// Taps "付款" on a stake list and follows what comes next: an alert, the login, the real-name form
// or a created order. Requests are counted from the sandbox's record, and time is moved by hand to
// test the delays before an order is repeated. The bet is shared state, so a test that runs
// several cases clears it between them. The account matters as well: the default login is sent to
// the real-name form, while "sandbox_buyer" gets its order accepted.
class PayingFlowTest : public PayingTest {
protected:
    // A double-colour-ball bet of one line at that multiple (2 yuan a stake, one issue).
    Ref<CPStakeListController> openOneLine(int multiple) {
        // The stake is inserted after the list has opened, so the list must reload to show it. A
        // list that failed to open is returned as null for the test to assert on.
        auto list = openNumberList(1, 0);
        auto& bet = numberBet();
        bet.insertStake(zm::lottery::BettingHelperSSQ::createRandonStake(), 0);
        bet.setMultiNum(multiple);
        if (list)
            list->reloadData();
        return list;
    }
    // Taps "付款" and lets the answers arrive.
    void pay(CPStakeListController& list) {
        ui::testing::tap(*list.payButton());
        settle();
    }
    bool waitForRequest(const std::string& path, std::size_t count = 1) {
        // Counts all requests made to the path so far, not new ones. Waiting for a repeated order
        // therefore needs a count of 2; the default would be met at once by the first.
        return runUntil([&] { return requestsTo(path).size() >= count; });
    }
    // The stand-in login on screen, finished as a person would.
    void finishLogin(bool loggedIn) {
        // A failed assertion here ends only this helper, not the test that called it.
        auto login = std::dynamic_pointer_cast<halltest::StandInLogin>(m_navigation->presentedViewController());
        ASSERT_TRUE(login) << "the login screen is up";
        if (loggedIn)
            logIn();
        login->finish(loggedIn);
        settle();
    }
    // The form presented over the list, in its navigation controller.
    Ref<zm::lottery::UserInfoAddController> form() const {
        // Null when nothing is presented or when another screen is, so tests can wait with it both
        // for the form to open and for it to close.
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(m_navigation->presentedViewController());
        return navigation ? std::dynamic_pointer_cast<zm::lottery::UserInfoAddController>(navigation->topViewController()) : nullptr;
    }
};

TEST_F(PayingFlowTest, RefusalsBeforeAnyOrderLeaveThePayButtonEnabled) {
    logIn();
    auto list = openOneLine(1);
    ASSERT_TRUE(list);
    // The agreement unticked.
    ui::testing::tap(*list->licenseCheckBox()->checkBoxBtn());
    EXPECT_FALSE(list->isAgreeLisence());
    pay(*list);
    EXPECT_EQ(alertMessage(), CPStakeListController::kAgreementMissing);
    EXPECT_TRUE(list->payButton()->isEnabled());
    ui::testing::tapAlertButton("确定");
    // Ticks the agreement again; otherwise the cases below would stop at the agreement alert and
    // never reach their own checks.
    ui::testing::tap(*list->licenseCheckBox()->checkBoxBtn());

    struct Case {
        int multiple;
        int lines;
        const char* message;
    };
    // No line at all, then one line at 1001: 1 × 2 × 1001 = 2002 yuan, the first sum above the
    // limit.
    for (const Case c : {Case{1, 0, "请至少选择一注进行投注"}, Case{1001, 1, "单笔投注不能超过2000元"}}) {
        SCOPED_TRACE(c.message);
        // Starts from an empty bet, so the number of lines is exactly that of the case.
        numberBet().clearStakes();
        for (int i = 0; i < c.lines; ++i)
            numberBet().insertStake(zm::lottery::BettingHelperSSQ::createRandonStake(), 0);
        numberBet().setMultiNum(c.multiple);
        pay(*list);
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_EQ(ui::testing::currentAlert()->title(), "提示");
        EXPECT_TRUE(list->payButton()->isEnabled());
        ui::testing::tapAlertButton("确定");
    }
    EXPECT_TRUE(requestsTo("create_order").empty());
}

TEST_F(PayingFlowTest, MatchBetsNeedMatchesAPassAndAtMostFiveThousandYuan) {
    logIn();
    struct Case {
        int type;
        int matches;
        const char* message;
    };
    // The minimum depends on the type: 21 and 20 want two matches, 16 wants one and 24 wants
    // three. With two matches, type 21 passes that check and is stopped by the missing pass
    // instead.
    for (const Case c : {Case{21, 1, "请至少选择2场赛事进行投注"}, Case{21, 2, "请至少选择1项过关方式"},
                         Case{20, 1, "请至少选择2场赛事进行投注"}, Case{16, 0, "请至少选择1场赛事进行投注"},
                         Case{24, 2, "请至少选择3场赛事进行投注"}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.matches));
        matchBet().setLotteryType(c.type);
        numberBet().resetContentBasedLotteryType(c.type);
        for (int i = 0; i < c.matches; ++i) {
            auto match = std::make_shared<zm::lottery::CPFootballMatch>();
            match->matchId = "m" + std::to_string(i);
            match->matchOrder = "周二00" + std::to_string(i + 1);
            match->lotteryTypeId = c.type;
            match->matchProportion->isHostWinSelected = true;
            matchBet().insertMatch(match);
        }
        matchBet().HandleSelectedMatchsEdition();
        auto list = pushList();
        ASSERT_TRUE(list);
        pay(*list);
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_TRUE(list->payButton()->isEnabled());
        ui::testing::tapAlertButton("确定");
        // The list is popped and the shared bet put back before the next case. The case of type 16
        // with no matches relies on this, since a leftover match would satisfy its minimum.
        m_navigation->popViewControllerAnimated(false);
        settle();
        matchBet().prepareToLotteryHall();
    }
    EXPECT_TRUE(requestsTo("create_order").empty());
}

TEST_F(PayingFlowTest, ExactlyTwoThousandYuanIsOrderedAndHandedToTheCashier) {
    logIn("sandbox-sid-1", "sandbox_buyer");
    // 1 × 2 × 1000 = 2000 yuan. The limit itself is allowed; one multiple more is refused.
    auto list = openOneLine(1000);
    ASSERT_TRUE(list);
    // Clears the recorded URLs, so the single one expected below must come from this payment.
    ui::Application::sharedApplication().resetForTesting();
    pay(*list);
    ASSERT_TRUE(waitForRequest("create_order"));
    ASSERT_TRUE(runUntil([&] { return top() == m_hall; })) << "the hand-off returns to the hall";
    const auto order = requestsTo("create_order").back();
    EXPECT_EQ(order.status, "ok");
    // Gives an empty string for a parameter that was not sent, which the check of order_type
    // relies on.
    const auto param = [&](const char* name) {
        for (const auto& [key, value] : order.parameters)
            if (key == name)
                return value;
        return std::string();
    };
    EXPECT_EQ(param("lottery_type"), "1");
    EXPECT_EQ(param("multi"), "1000");
    EXPECT_EQ(param("total_fee"), "2000");
    EXPECT_EQ(param("order_type"), "") << "a plain order sends no type";
    EXPECT_EQ(param("reward_id"), "1095");
    const auto& opened = ui::Application::sharedApplication().openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(zm::lottery::CPPayUtilities::kTradePayPath), std::string::npos) << opened[0];
    EXPECT_EQ(numberBet().getStakeCount(), 0u) << "the bet is done";
    // The test still holds the list after it has left the screen, so its button can be checked.
    EXPECT_TRUE(list->payButton()->isEnabled());
}

TEST_F(PayingFlowTest, LoggedOutOrUnauthorizedGoesThroughTheLoginAndOrdersHalfASecondLater) {
    auto list = openOneLine(1);
    ASSERT_TRUE(list);
    pay(*list);
    EXPECT_TRUE(list->payButton()->isEnabled());
    EXPECT_TRUE(requestsTo("create_order").empty());
    // A cancelled login changes nothing.
    finishLogin(false);
    // One second is longer than the retry delay, so an order scheduled by the cancelled login
    // would have shown up by now.
    advance(1);
    settle();
    EXPECT_TRUE(requestsTo("create_order").empty());

    // The service refuses the session once: the login again, then the order.
    zm::sandbox::setLotteryFaults({.orderUnauthorizedOnce = true});
    logIn("sandbox-sid-1", "sandbox_buyer");
    pay(*list);
    ASSERT_TRUE(waitForRequest("create_order"));
    ASSERT_TRUE(runUntil([&] { return m_navigation->presentedViewController() != nullptr; }));
    EXPECT_EQ(requestsTo("create_order").back().status, "unauthorized_user");
    EXPECT_TRUE(list->payButton()->isEnabled());
    auto login = std::dynamic_pointer_cast<halltest::StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login);
    // The session is already set, so the login only has to report success. The finishLogin helper
    // would log in the default account, which lacks the real name.
    login->finish(true);
    settle();
    // The delay is passed in two halves: after the first there must still be one order, and the
    // second half releases the repeat.
    advance(CPStakeListController::kRetryDelay / 2);
    settle();
    EXPECT_EQ(requestsTo("create_order").size(), 1u) << "not before half a second";
    advance(CPStakeListController::kRetryDelay / 2);
    settle();
    ASSERT_TRUE(waitForRequest("create_order", 2));
    EXPECT_TRUE(runUntil([&] { return top() == m_hall; }));
}

TEST_F(PayingFlowTest, ATapSoonAfterTheLoginMakesTheOnlyOrder) {
    auto list = openOneLine(1);
    ASSERT_TRUE(list);
    pay(*list);
    auto login = std::dynamic_pointer_cast<halltest::StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login);
    logIn("sandbox-sid-1", "sandbox_buyer");
    login->finish(true);  // the order is due half a second later
    settle();
    // Clears the application's recorded state before the tap that pays.
    ui::Application::sharedApplication().resetForTesting();
    pay(*list);  // before it
    ASSERT_TRUE(waitForRequest("create_order"));
    ASSERT_TRUE(runUntil([&] { return top() == m_hall; }));
    // Goes past the moment when the order scheduled by the login was due. Had it still run, it
    // would have met an empty bet and raised the alert for a missing stake.
    advance(1);
    settle();
    EXPECT_EQ(requestsTo("create_order").size(), 1u);
    EXPECT_FALSE(ui::testing::currentAlert()) << "no second order on the emptied bet";
}

TEST_F(PayingFlowTest, MissingRealNameOpensTheFormAndOrdersHalfASecondAfterIt) {
    logIn();
    auto list = openOneLine(1);
    ASSERT_TRUE(list);
    pay(*list);
    // The order is refused for missing user details, then the list queries the user, and that
    // answer leads to the form.
    ASSERT_TRUE(waitForRequest("query_user"));
    ASSERT_TRUE(runUntil([&] { return form() != nullptr; }));
    EXPECT_EQ(requestsTo("create_order").back().status, "need_lottery_user_detail");
    auto f = form();
    f->view()->layoutIfNeeded();
    f->tableView()->layoutIfNeeded();
    // The fields sit in the rows' cells, so all four rows are built and laid out before the fields
    // are used.
    for (std::size_t row = 0; row < 4; ++row)
        f->cellOfRow(row)->layoutIfNeeded();
    ASSERT_TRUE(f->nameField() && f->idField() && f->phoneField() && f->answerField());
    // The spaces around the name are deliberate: the stored name checked below has none.
    f->nameField()->setText("  张三 ");
    f->idField()->setText("11010519491231002X");
    f->phoneField()->setText("13912345678");
    f->answerField()->setText("北京");
    // The questions arrive some time after the form opens. The test waits for them and then
    // submits with the first one, index 0, which is chosen by default.
    ASSERT_TRUE(runUntil([&] { return !f->optionalQuestions().empty(); }));
    f->doSubmit();
    ASSERT_FALSE(ui::testing::currentAlert()) << alertMessage();
    ASSERT_TRUE(waitForRequest("create_user"));
    ASSERT_TRUE(runUntil([&] { return form() == nullptr; })) << "the form closes";
    EXPECT_EQ(zm::lottery::ZMLoginUser::sharedInstance().realName(), "张三");
    EXPECT_EQ(requestsTo("create_order").size(), 1u);
    // Two waits add up: the form tells its delegate 0.1 seconds late, its kSelectorDelay, and the
    // list then waits its own retry delay before ordering again.
    advance(0.1 + CPStakeListController::kRetryDelay);
    settle();
    ASSERT_TRUE(waitForRequest("create_order", 2));
    EXPECT_EQ(requestsTo("create_order").back().status, "ok");
    EXPECT_TRUE(runUntil([&] { return top() == m_hall; }));
}

TEST_F(PayingFlowTest, FailedUserQueriesAndOtherErrorsShowTheirAlerts) {
    logIn();
    auto list = openOneLine(1);
    ASSERT_TRUE(list);
    // The default account lacks the real name, so the order leads to the user query, and that is
    // what fails here. The form must stay closed.
    zm::sandbox::setLotteryFaults({.queryUserFails = true});
    pay(*list);
    ASSERT_TRUE(waitForRequest("query_user"));
    ASSERT_TRUE(runUntil([&] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(ui::testing::currentAlert()->title(), CPStakeListController::kUserQueryFailedTitle);
    EXPECT_EQ(alertMessage(), CPStakeListController::kUserQueryFailed);
    // This alert has to go before the next payment, or the wait for an alert below would be met by
    // the old one.
    EXPECT_TRUE(ui::testing::tapAlertButton("确认"));
    EXPECT_FALSE(form());

    zm::sandbox::setLotteryFaults({.orderWithoutText = true});
    pay(*list);
    ASSERT_TRUE(runUntil([&] { return ui::testing::currentAlert() != nullptr; }));
    // A refusal without a text of its own is shown with the list's fixed message.
    EXPECT_EQ(alertMessage(), CPStakeListController::kOrderFailed);
    EXPECT_TRUE(list->payButton()->isEnabled());
    EXPECT_EQ(numberBet().getStakeCount(), 1u) << "a failed order keeps the bet";
    EXPECT_EQ(top(), list);
}

}  // namespace
}  // namespace payingtest
