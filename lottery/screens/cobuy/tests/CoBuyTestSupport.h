#pragma once
// The co-buy screens' tests: the stake list's test world (the sandbox's lottery service on the loopback with
// its pay pages, the lottery hall at the root of a navigation stack, the stand-in login, the real-name form)
// with the co-buy screens registered, and helpers that open the co-buy hall and the plan detail and find
// their rows.

#include "lottery/screens/cobuy/BuyTogetherDetailsController.h"
#include "lottery/screens/cobuy/CPChooseBallAndTeamDetailController.h"
#include "lottery/screens/cobuy/CoBuyScreensClasses.h"
#include "lottery/screens/cobuy/LotteryCooperateHallController.h"
#include "lottery/screens/paying/tests/PayingTestSupport.h"

#include "shell/screens/Colors.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"

#include <cmath>

namespace cobuytest {

using namespace zm::lottery;
using payingtest::Ref;
using zm::colorFromRGB;

class CoBuyTest : public payingtest::PayingTest {
protected:
    void SetUp() override {
        PayingTest::SetUp();
        registerCoBuyScreenClasses();
        registerBettingBetContext();
        // The first visit's open join row is left for the test that looks at it.
        fnd::UserDefaults::standardUserDefaults().setBoolForKey(false, LotteryCooperateHallController::kFirstLaunchKey);
        plan() = CPCooperateBettingInfo{};
    }
    void TearDown() override {
        ui::testing::advance(1);  // the delayed steps of closing rows and retried orders
        plan() = CPCooperateBettingInfo{};
        PayingTest::TearDown();
    }

    // The co-buy list requests the sandbox took, oldest first.
    static std::vector<zm::sandbox::LotteryRequest> lists() { return requestsTo("united_list"); }
    static CPCooperateBettingInfo& plan() { return BettingInfo::sharedBettingInfo().cooperateBettingInfo(); }
    static void logInBuyer() { logIn("sandbox-sid-1", "sandbox_buyer"); }

    // The co-buy hall pushed over the lottery hall, its first page awaited.
    Ref<LotteryCooperateHallController> openCoBuyHall() {
        auto hall = std::dynamic_pointer_cast<LotteryCooperateHallController>(
            zm::makeNamedController(LotteryCooperateHallController::kClassName));
        EXPECT_TRUE(hall);
        if (!hall)
            return nullptr;
        m_navigation->pushViewController(hall, false);
        waitForList(*hall);
        return hall;
    }
    void waitForList(LotteryCooperateHallController& hall) {
        EXPECT_TRUE(runUntil([&] { return !hall.isLoading() && !hall.listOperation(); }));
        settle();
        hall.tableView()->layoutIfNeeded();
    }
    // The row of the plan, or -1.
    static int rowOf(const LotteryCooperateHallController& hall, int unitedId, bool joinRow = false) {
        const auto& rows = hall.rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].plan->unitedId == unitedId && rows[i].joinRow == joinRow)
                return static_cast<int>(i);
        return -1;
    }
    template <class Cell>
    Ref<Cell> cellAt(LotteryCooperateHallController& hall, int row) {
        hall.tableView()->scrollToRowAtIndexPath(ui::IndexPath{0, static_cast<std::size_t>(row)}, ui::TableViewScrollPosition::Middle, false);
        settle();
        hall.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(hall.tableView()->cellForRowAtIndexPath(ui::IndexPath{0, static_cast<std::size_t>(row)}));
    }
    // Taps the plan's row and answers its join row.
    Ref<LotteryCooperateHallAddtionCell> openJoinRow(LotteryCooperateHallController& hall, int unitedId) {
        const int row = rowOf(hall, unitedId);
        EXPECT_GE(row, 0) << unitedId;
        if (row < 0)
            return nullptr;
        auto cell = cellAt<LotteryCooperateHallCell>(hall, row);
        EXPECT_TRUE(cell);
        ui::testing::tap(*cell->mainView());
        settle();
        return cellAt<LotteryCooperateHallAddtionCell>(hall, row + 1);
    }
    // Opens the plan's detail from its row's detail button, its answer awaited.
    Ref<BuyTogetherDetailsController> openDetail(LotteryCooperateHallController& hall, int unitedId) {
        const int row = rowOf(hall, unitedId);
        EXPECT_GE(row, 0) << unitedId;
        if (row < 0)
            return nullptr;
        // A visible row as it stands (scrolling would bind the rows anew and drop a typed count).
        auto cell = std::dynamic_pointer_cast<LotteryCooperateHallCell>(
            hall.tableView()->cellForRowAtIndexPath(ui::IndexPath{0, static_cast<std::size_t>(row)}));
        if (!cell)
            cell = cellAt<LotteryCooperateHallCell>(hall, row);
        ui::testing::tap(*cell->goBtn());
        ui::testing::advance(1);  // the push
        settle();
        auto detail = std::dynamic_pointer_cast<BuyTogetherDetailsController>(top());
        EXPECT_TRUE(detail);
        if (detail)
            waitForDetail(*detail);
        return detail;
    }
    void waitForDetail(BuyTogetherDetailsController& detail) {
        EXPECT_TRUE(runUntil([&] { return detail.isViewLoaded() && !detail.currencyOperation(); }));
        settle();
    }
    // The detail's back button, its pop run to the end.
    void goBackFrom(BuyTogetherDetailsController& detail) {
        detail.goBack();
        ui::testing::advance(1);
        settle();
    }
    // The pay bar's line as it reads.
    static std::string payLine(BuyTogetherDetailsController& detail) {
        return detail.bottomBar()->label()->attributedString().string();
    }
    // Types into a field as a person does (the field made first responder).
    static void type(ui::TextField& field, const std::string& text) { (void)ui::testing::typeText(field, text); }
    // Types, then the Done key over the number pad.
    void typeAndDone(ui::TextField& field, const std::string& text) {
        type(field, text);
        settle();
        auto keyboard = ui::Keyboard::window();
        auto done = keyboard ? ui::testing::findViewByAccessibilityLabel(*keyboard, "完成") : nullptr;
        ASSERT_TRUE(done) << "the Done key over the pad";
        ui::testing::tap(*done);
        settle();
    }
    // Both pages of the hall's type 1.
    void loadAllPages(LotteryCooperateHallController& hall) {
        if (hall.page() >= hall.totalPage())
            return;
        hall.pulrRefreshTableFooterDidTriggerRefresh(*hall.refreshFooterView());
        waitForList(hall);
    }
    static std::vector<std::string> openedURLs() { return ui::Application::sharedApplication().openedURLs(); }
    static std::string param(const zm::sandbox::LotteryRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.parameters)
            if (key == name)
                return value;
        return "";
    }
};

}  // namespace cobuytest
