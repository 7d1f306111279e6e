/*
 * Exercises the top-up screen with its phone, QQ and game tabs, from the input checks to the order
 * screen pushed on the home stack. The cases fill fields and pickers through typeNumber() and
 * choose(), then call start(), which returns the text of the alert or "" when none came up. Saved
 * choices are read from and written to the user defaults, while the sandbox's request list shows
 * which numbers were reported as unplaced. Requests run in the background, so the helpers let them
 * finish before a result is read.
 */
#include "promotions/screens/tests/PromotionScreenTestSupport.h"

#include "promotions/screens/ZMRechargeController.h"
#include "promotions/screens/ZMRechargeOrderController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/PickerView.h"
#include "sandbox/AppServicesEndpoint.h"

namespace {

using zm::ChargeType;
using zm::ZMRechargeController;
using zm::ZMRechargeOrderController;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the collector of unplaced numbers received, oldest first.
std::vector<Pairs> collectorReports() {
    std::vector<Pairs> reports;
    // The sandbox records requests to other paths as well, so only those to the collector are
    // taken; their order is kept.
    for (const auto& request : zm::sandbox::appServiceRequests())
        if (request.path == zm::sandbox::kPhoneCollectorPath)
            reports.push_back(request.decoded);
    return reports;
}

class RechargeScreenTest : public promotest::PromotionScreenTest {
protected:
    void TearDown() override {
        // A report still on its way would land in the next case's list.
        settle();
        screen.reset();
        PromotionScreenTest::TearDown();
    }

    void open() {
        screen = ZMRechargeController::create();
        push(screen);
        // The wait also ends when the queue is idle, since the promotion request may bring no
        // content. A case that needs the content therefore has to wait for it once more.
        ASSERT_TRUE(runUntil([&] { return !screen->tipContent().isNull() || promotionSettled(); }));
    }
    // Both counts are needed: a request still waiting for its turn is not counted as running.
    bool promotionSettled() { return net::HttpQueue::named(ZMRechargeController::kClassName)->runningCount() == 0 &&
                                     net::HttpQueue::named(ZMRechargeController::kClassName)->waitingCount() == 0; }

    // Selects the option row and chooses the option with that title in the picker that opens.
    void choose(std::size_t section, std::size_t row, const std::string& title) {
        screen->tableView()->userSelectRowAtIndexPath({section, row});
        runUntilIdle();
        auto picker = screen->optionPicker();
        ASSERT_TRUE(picker) << "no picker for row " << row;
        const auto& titles = picker->titles();
        const auto found = std::find(titles.begin(), titles.end(), title);
        ASSERT_NE(found, titles.end()) << title;
        picker->picker()->selectRowInComponent(std::size_t(found - titles.begin()), 0, false);
        picker->doneButtonClicked();
        runUntilIdle();
        ui::testing::advance(1);
    }
    void typeNumber(const ui::Ref<ui::TextField>& field, const std::string& text) {
        // Emptied first so that the new text replaces the old one; in a loop over several numbers
        // each would otherwise be appended to the one before.
        field->setText("");
        (void)ui::testing::typeText(*field, text);
        runUntilIdle();
    }
    // Starts the top-up and answers: the alert's title, or "" when the order screen opened.
    std::string start() {
        screen->startChargeClicked();
        settle();
        ui::testing::advance(1);
        // An empty result only says that no alert is up, so the cases that expect it go on to ask
        // orderScreen().
        return alertText();
    }
    ui::Ref<ZMRechargeOrderController> orderScreen() {
        // Null while the top of the stack is a controller of another class, so it also tells that
        // the top-up did not move on.
        return std::dynamic_pointer_cast<ZMRechargeOrderController>(homeStack->topViewController());
    }
    std::string detailOf(std::size_t section, std::size_t row) {
        auto cell = screen->tableView()->cellForRowAtIndexPath({section, row});
        // "?" stands for a missing cell or label and keeps that apart from a detail text that is
        // empty.
        return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : "?";
    }

    rt::Ref<ZMRechargeController> screen;
};

TEST_F(RechargeScreenTest, ASavedAmountOutsideTheListSelectsFiftyAndAClearedAmountStopsTheTopUp) {
    // Saved before open(), because the screen takes up its previous amount when it opens. 25 is
    // not among the amounts offered, so the selection falls back to index 3, which is 50.
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value("25"), ZMRechargeController::kPreviousPhoneAmountKey);
    open();
    EXPECT_EQ(screen->title(), "手机充值");
    EXPECT_EQ(screen->amountControl()->selectedIndex(), 3);
    EXPECT_EQ(screen->phoneAmount(), "50");
    typeNumber(screen->phoneField(), "13812345678");
    // Tapping the button that is already selected clears the selection: the index becomes -1 and
    // the amount "". The number typed before is valid, so the amount is the check that fails.
    ui::testing::tap(*screen->amountControl()->buttons()[3]);
    EXPECT_EQ(screen->amountControl()->selectedIndex(), -1);
    EXPECT_EQ(screen->phoneAmount(), "");
    EXPECT_EQ(start(), "请选择要充值的金额");
}

TEST_F(RechargeScreenTest, EachTabChecksItsInputsInOrder) {
    open();
    // Emptied by hand so that the number is missing whatever the field held on opening.
    screen->phoneField()->setText("");
    EXPECT_EQ(start(), "请输入要充值的号码");
    answerAlert("确定");

    ui::testing::tap(*screen->chargeTabBar()->tabBarButtons()[1]);
    runUntilIdle();
    ASSERT_EQ(screen->chargeType(), ChargeType::QQ);
    EXPECT_EQ(screen->title(), "QQ充值");
    EXPECT_EQ(screen->rowTitles(0), (std::vector<std::string>{"QQ号码:", "充值类型", "充值金额"}));
    EXPECT_EQ(start(), "请输入要充值的QQ号码");
    answerAlert("确定");
    // Each input is filled in only after its own complaint was seen, so the next alert shows which
    // check follows: number, then type, then amount.
    typeNumber(screen->qqField(), "10001");
    EXPECT_EQ(start(), "请选择充值类型");
    answerAlert("确定");
    screen->tableView()->userSelectRowAtIndexPath({0, 2});
    runUntilIdle();
    EXPECT_FALSE(screen->optionPicker()) << "no face values before a type";
    choose(0, 1, "QQ黄钻");
    EXPECT_EQ(start(), "请选择要充值的金额");
    answerAlert("确定");
    choose(0, 2, "100元");
    EXPECT_EQ(detailOf(0, 2), "100元");
    // The 100元 was chosen for QQ黄钻 and must not be carried over to another type, neither in the
    // stored amount nor in the row's text.
    choose(0, 1, "Q币");
    EXPECT_EQ(screen->qqAmount(), "") << "a new type clears the face value";
    EXPECT_EQ(detailOf(0, 2), "请选择");

    ui::testing::tap(*screen->chargeTabBar()->tabBarButtons()[2]);
    // The list of games has to be loaded before the picker can offer one, hence settle() here
    // where the QQ tab needs only runUntilIdle().
    settle();
    ASSERT_EQ(screen->chargeType(), ChargeType::Game);
    EXPECT_EQ(screen->title(), "网游充值");
    EXPECT_EQ(start(), "请输入要充值的账号");
    answerAlert("确定");
    typeNumber(screen->gameField(), "hero_2012");
    EXPECT_EQ(start(), "请选择要充值的游戏类型");
    answerAlert("确定");
    choose(0, 1, "魔兽世界");
    EXPECT_EQ(start(), "请选择要充值的金额");
}

TEST_F(RechargeScreenTest, TheGameListLeavesOutTheExcludedTitle) {
    open();
    screen->selectTab(ChargeType::Game);
    settle();
    ASSERT_TRUE(screen->gameTypesLoaded());
    EXPECT_EQ(screen->gameTypes().titles, (std::vector<std::string>{"魔兽世界", "梦幻西游"}));
    choose(0, 1, "梦幻西游");
    choose(0, 2, "30元");
    typeNumber(screen->gameField(), "hero_2012");
    EXPECT_EQ(start(), "");
    auto order = orderScreen();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->chargeType(), ChargeType::Game);
    EXPECT_EQ(order->rowsOfSection(0).front(), (std::pair<std::string, std::string>{"游戏名称", "梦幻西游"}));
    // The id is saved, not the title. Checking both shows that leaving a game out of the list does
    // not shift titles against ids.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey(ZMRechargeController::kPreviousGameTypeKey), "g-102");
}

TEST_F(RechargeScreenTest, AnUnplacedNumberShowsTheOperatorRowsOnceAndIsReportedWithTheChoice) {
    open();
    typeNumber(screen->phoneField(), "13900001111");
    EXPECT_EQ(start(), "请选择运营商及手机所在地区");
    answerAlert("确定");
    EXPECT_TRUE(screen->showsPhoneBrandSelect());
    // The two usual sections become three: the operator rows are put in as section 1, and
    // choose(1, ...) below relies on that.
    ASSERT_EQ(screen->tableView()->numberOfSections(), 3U);
    EXPECT_EQ(screen->rowTitles(1), (std::vector<std::string>{"运营商", "号码所在地"}));
    EXPECT_EQ(start(), "请选择运营商");
    answerAlert("确定");
    choose(1, 0, "中国联通");
    EXPECT_EQ(start(), "请选择号码所在地");
    answerAlert("确定");
    choose(1, 1, "西藏");
    EXPECT_EQ(detailOf(1, 1), "西藏");
    EXPECT_EQ(start(), "");
    ASSERT_TRUE(orderScreen());
    // The order screen does not wait for the report, so it may reach the collector after start()
    // has returned.
    ASSERT_TRUE(runUntil([] { return !collectorReports().empty(); }));
    EXPECT_EQ(collectorReports().front(), (Pairs{{"phone_number", "13900001111"}, {"operator", "中国联通"},
                                                 {"location", "西藏"}}));
    // What is remembered is the brand's id for 中国联通, not the title chosen in the picker.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey(ZMRechargeController::kPreviousPhoneBrandKey),
              "150402");

    // Back on the screen, an edit of the number hides the rows again.
    (void)homeStack->popViewControllerAnimated(false);
    runUntilIdle();
    (void)ui::testing::typeText(*screen->phoneField(), "2");
    runUntilIdle();
    EXPECT_FALSE(screen->showsPhoneBrandSelect());
    EXPECT_EQ(screen->tableView()->numberOfSections(), 2U);
}

TEST_F(RechargeScreenTest, OnlyAMobileNumberIsToppedUp) {
    open();
    // In turn: letters with an emoji, ten digits, twelve digits, eleven digits starting with 2,
    // eleven digits broken by spaces, and full-width digits, which look right but are other
    // characters than 0 to 9.
    for (const char* number : {"abc😀12", "1381234567", "138123456789", "23812345678", "138 1234 5678", "１３８１２３４５６７８"}) {
        typeNumber(screen->phoneField(), number);
        EXPECT_EQ(start(), ZMRechargeController::kNotAMobileNumberText) << number;
        answerAlert("确定");
        EXPECT_FALSE(orderScreen()) << number;
    }
    // The same screen accepts a proper number after the six refusals, so a refusal leaves nothing
    // behind that blocks it.
    typeNumber(screen->phoneField(), "13812345678");
    EXPECT_EQ(start(), "");
    EXPECT_TRUE(orderScreen());
}

TEST_F(RechargeScreenTest, ANumberRefusedAgainWithTheOperatorRowsShownKeepsOneSetOfRows) {
    open();
    typeNumber(screen->phoneField(), "13900002222");
    EXPECT_EQ(start(), "请选择运营商及手机所在地区");
    answerAlert("确定");
    ASSERT_EQ(screen->tableView()->numberOfSections(), 3U);
    choose(1, 0, "中国联通");
    choose(1, 1, "西藏");
    EXPECT_EQ(start(), "请选择运营商及手机所在地区") << "refused with the choice too";
    answerAlert("确定");
    EXPECT_TRUE(screen->showsPhoneBrandSelect());
    // Inserting the operator section a second time would give four sections or a failed table
    // update; both are ruled out here.
    EXPECT_FALSE(screen->tableView()->lastUpdateError());
    EXPECT_EQ(screen->tableView()->numberOfSections(), 3U);
    EXPECT_EQ(screen->rowTitles(1), (std::vector<std::string>{"运营商", "号码所在地"}));
    EXPECT_EQ(detailOf(1, 1), "西藏") << "the choice stays";
}

TEST_F(RechargeScreenTest, ASoldOutItemKeepsTheScreenAndAPlacedNumberGoesToTheOrder) {
    open();
    // This number passes the checks of the screen and fails on the item's stock, so the alert
    // comes without the operator rows being involved.
    typeNumber(screen->phoneField(), "13700001111");
    EXPECT_EQ(start(), "对不起，您选择的即时到账充值暂时缺货");
    answerAlert("确定");
    EXPECT_FALSE(orderScreen());
    typeNumber(screen->phoneField(), "13812345678");
    EXPECT_EQ(start(), "");
    auto order = orderScreen();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->rowsOfSection(0), (std::vector<std::pair<std::string, std::string>>{
                                           {"充值号码", "13812345678"}, {"归属地", "北京移动"}, {"充值金额", "50"}}));
    // Reports of an earlier case may still come in: this case's placed number is among none of them.
    for (const auto& report : collectorReports())
        EXPECT_EQ(std::find(report.begin(), report.end(), std::pair<std::string, std::string>{"phone_number", "13812345678"}),
                  report.end())
            << "a placed number is not reported";
    // The brand is saved only when the user had to choose an operator; a number placed by itself
    // leaves the key unset.
    EXPECT_FALSE(fnd::UserDefaults::standardUserDefaults().stringForKey(ZMRechargeController::kPreviousPhoneBrandKey));
}

TEST_F(RechargeScreenTest, ThePromotionBarShowsWhileThePromotionRuns) {
    open();
    ASSERT_TRUE(runUntil([&] { return screen->tipContent().isDictionary(); }));
    // The bar sits in the tab bar controller's view and not in the screen's own, so popping the
    // screen does not take it along by itself.
    auto bar = tabs->view()->viewWithTag(ZMRechargeController::kPromotionBarTag);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(ui::testing::findViewByText(*bar, "话费充值满50元送5元红包"));
    EXPECT_EQ(bar->frame().maxY(), tabs->view()->bounds().height() - 49);
    screen->showPromotionDetail();
    ASSERT_TRUE(screen->promotionDetail());
    EXPECT_TRUE(ui::testing::findViewByText(*screen->promotionDetail(), "红包将在充值成功后24小时内发放。"));
    screen->hidePromotionDetail();
    // The detail is still there right after hidePromotionDetail(); it goes once the clock has
    // moved on.
    ui::testing::advance(1);
    EXPECT_FALSE(screen->promotionDetail());

    (void)homeStack->popViewControllerAnimated(false);
    ui::testing::advance(1);
    EXPECT_FALSE(tabs->view()->viewWithTag(ZMRechargeController::kPromotionBarTag)) << "the bar leaves with the screen";

    // Set before open(), which creates a new screen that asks for the promotion again.
    zm::sandbox::setRechargeTipVariant("expired");
    open();
    // An ended promotion still delivers its content. Waiting for it makes the missing bar a
    // decision of the screen and not just an answer that has yet to arrive.
    ASSERT_TRUE(runUntil([&] { return screen->tipContent().isDictionary(); }));
    EXPECT_FALSE(tabs->view()->viewWithTag(ZMRechargeController::kPromotionBarTag)) << "an ended promotion shows no bar";
}

}  // namespace
