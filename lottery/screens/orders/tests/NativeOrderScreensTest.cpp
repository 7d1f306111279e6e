// The native order screens against the sandbox: the order detail with its coloured bet lines, the pursue
// plan and its issue rows, the co-buy order detail, and the name-value row they share.
#include "lottery/screens/orders/tests/OrdersTestSupport.h"

#include "lottery/screens/orders/OrderDetailController.h"
#include "lottery/screens/orders/PursuePlanController.h"
#include "lottery/screens/orders/UniteOrderDetailController.h"

namespace {

using namespace orderstest;
using zm::lottery::NativeOrderScreen;
using zm::lottery::OrderDetailController;
using zm::lottery::OrderNormalCell;
using zm::lottery::PursuePlanController;
using zm::lottery::PursuePlanItemCell;
using zm::lottery::UniteOrderDetailController;

// Neighbouring runs of one colour as one.
std::vector<std::pair<std::string, gfx::Color>> merged(const std::vector<std::pair<std::string, gfx::Color>>& runs) {
    std::vector<std::pair<std::string, gfx::Color>> out;
    for (const auto& run : runs) {
        // Only neighbours are joined, so the order of the text is kept: red, red, white, red
        // becomes three runs, not two.
        if (!out.empty() && out.back().second == run.second)
            out.back().first += run.first;
        else
            out.push_back(run);
    }
    return out;
}

// Splits 0xRRGGBB into its bytes: 0xD81A1A becomes 216, 26, 26. The top byte is not masked, so the
// value must not exceed 0xFFFFFF.
gfx::Color rgb(std::uint32_t value) {
    return gfx::Color::rgb255(static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF),
                              static_cast<int>(value & 0xFF));
}

// Gives the tests an order to start from, a way to push a screen and wait for its load, and
// readers that take a row's text by section and row.
class NativeOrderScreensTest : public OrdersTest {
protected:
    // An issued order with a fee of 4. No win is set here, so a test that needs one sets isWin or
    // winMoney itself, depending on which of the two its screen reads.
    static zm::lottery::Ref<OrderInfo> order(int lotteryType, int orderType = 0) {
        auto o = std::make_shared<OrderInfo>();
        o->orderId = "12345";
        o->payId = "123450";
        o->issueId = o->issueName = "2012067";
        o->lotteryType = lotteryType;
        o->orderType = orderType;
        o->fee = 4;
        o->orderStatusStr = "出票成功";
        return o;
    }
    // The first settle gives the pushed screen the chance to start its load; without it
    // reloading() could still be false and the wait would end too early. The second lets the
    // reloaded table come to rest before a test reads it.
    template <class Screen>
    Ref<Screen> push(const Ref<Screen>& screen) {
        m_navigation->pushViewController(screen, false);
        settle();
        EXPECT_TRUE(runUntil([&] { return !screen->reloading(); }));
        settle();
        return screen;
    }
    // Asks the screen as the table's data source, so a row can be read even when it is not
    // scrolled into view.
    static Ref<ui::TableViewCell> cell(NativeOrderScreen& screen, std::size_t section, std::size_t row) {
        return screen.tableViewCellForRowAtIndexPath(*screen.tableView(), ui::IndexPath::indexPathForRowInSection(row, section));
    }
    static Ref<OrderNormalCell> normal(NativeOrderScreen& screen, std::size_t section, std::size_t row) {
        return std::dynamic_pointer_cast<OrderNormalCell>(cell(screen, section, row));
    }
    // A row of another class gives a readable text, so the comparison fails with a message instead
    // of the test crashing on a null cell.
    static std::string value(NativeOrderScreen& screen, std::size_t section, std::size_t row) {
        auto c = normal(screen, section, row);
        return c ? c->value()->text() : "(not a name-value row)";
    }
};

// The bet 01 02 08 09 10 11:07 is held against the draw 01 02 03 04 05 06|07, so 01 and 02 are
// hits in front and 07 is the hit at the back.
TEST_F(NativeOrderScreensTest, ADoubleColourBallDetailColoursItsBetLineAgainstTheDrawnNumbers) {
    logIn();
    auto detail = push(OrderDetailController::createWithOrderInfo(order(1)));
    auto& table = *detail->tableView();
    ASSERT_TRUE(detail->orderDetail());
    EXPECT_EQ(detail->titleBar()->issueName()->text(), "双色球 第2012067期");
    EXPECT_EQ(detail->numberOfSectionsInTableView(table), 3u);
    EXPECT_EQ(detail->tableViewNumberOfRowsInSection(table, 0), 5u);
    EXPECT_EQ(value(*detail, 0, 0), "12345");
    EXPECT_EQ(value(*detail, 0, 1), "2012-06-10 18:30:12");
    EXPECT_EQ(value(*detail, 0, 2), "--");
    EXPECT_EQ(value(*detail, 0, 3), "4.00 元");
    EXPECT_EQ(cell(*detail, 1, 0)->textLabel()->text(), "01 02 03 04 05 06|07");
    EXPECT_EQ(detail->tableViewNumberOfRowsInSection(table, 2), 2u) << "one row per bet line";

    auto line = cell(*detail, 2, 0);
    // The coloured label is found by its tag in the content view. The cell's own text label has to
    // be hidden, or the line would be drawn twice.
    auto label = std::dynamic_pointer_cast<zm::lottery::CPAttributedLabel>(line->contentView()->viewWithTag(1510));
    ASSERT_TRUE(label);
    EXPECT_TRUE(line->textLabel()->isHidden());
    // Each run with its colour: hits of the front part red, of the back part blue, the rest black.
    std::vector<std::pair<std::string, gfx::Color>> runs;
    // A run without a colour becomes clear, which matches none of the expected colours and so
    // shows up as a difference.
    for (const auto& run : label->attributedString().runs())
        runs.emplace_back(run.text, run.attributes.color.value_or(gfx::Color::clear()));
    const gfx::Color red = rgb(0xD81A1A), blue = rgb(0x0000FF), black = rgb(0), white = rgb(0xFFFFFF);
    const std::vector<std::pair<std::string, gfx::Color>> expected{
        {"01", red}, {" ", white}, {"02", red}, {" ", white}, {"08", black}, {" ", white}, {"09", black}, {" ", white},
        {"10", black}, {" ", white}, {"11", black}, {":", black}, {"07", blue}, {" ", white}, {"1倍", black}};
    // Both sides are merged, so the test does not depend on how the label cuts its runs: "11" and
    // ":" are both black and compare equal whether they are one run or two.
    EXPECT_EQ(merged(runs), merged(expected));

    // Each bet row shows its own line only.
    auto second = cell(*detail, 2, 1);
    auto secondLabel = std::dynamic_pointer_cast<zm::lottery::CPAttributedLabel>(second->contentView()->viewWithTag(1510));
    ASSERT_TRUE(secondLabel);
    EXPECT_EQ(secondLabel->attributedString().string(), "03 04 05 06 12 13:14 1倍");
}

// Lottery type 21 has one placeholder row for the draw and one for the bet, at the plain height of
// 44. Type 22 has a single bet row too, but with a real line in it.
TEST_F(NativeOrderScreensTest, OtherTypesAreNotSupportedAndType22ShowsItsFirstLine) {
    logIn();
    auto football = push(OrderDetailController::createWithOrderInfo(order(21)));
    auto& table = *football->tableView();
    EXPECT_EQ(football->tableViewNumberOfRowsInSection(table, 1), 1u);
    EXPECT_EQ(football->tableViewNumberOfRowsInSection(table, 2), 1u);
    EXPECT_EQ(cell(*football, 1, 0)->textLabel()->text(), "暂不支持");
    EXPECT_EQ(cell(*football, 2, 0)->textLabel()->text(), "暂不支持");
    EXPECT_EQ(football->tableViewHeightForRowAtIndexPath(table, ui::IndexPath::indexPathForRowInSection(0, 2)), 44);

    auto type22 = push(OrderDetailController::createWithOrderInfo(order(22)));
    EXPECT_EQ(type22->tableViewNumberOfRowsInSection(*type22->tableView(), 2), 1u);
    EXPECT_EQ(cell(*type22, 2, 0)->textLabel()->text(), "01 02 08 09 10 11:07 1倍");

    struct Height {
        std::string text;
        double height;
    };
    for (const Height& h : {Height{"", 22}, Height{"01 02 03", 44}})
        EXPECT_EQ(OrderDetailController::lineHeightWithString(h.text), h.height) << h.text;
    // Two blocks of 200 digits cannot fit on one line, so the height has to grow beyond that of a
    // short text. The exact value is left open, as it depends on the font's measures.
    EXPECT_GT(OrderDetailController::lineHeightWithString(std::string(200, '1') + " " + std::string(200, '2')), 44);
}

// This screen goes by the amount: isWin is never set here, and the row still turns red. The limit
// lies between 0.0005 and 0.002, so a win can be red although it is printed as "0.00 元".
TEST_F(NativeOrderScreensTest, TheWinRowIsRedFromTheFirstHundredthOfAFen) {
    logIn();
    struct Case {
        double win;
        std::string text;
        bool red;
    };
    for (const Case& c : {Case{0.0005, "--", false}, Case{0.002, "0.00 元", true}, Case{12.5, "12.50 元", true}}) {
        auto o = order(1);
        o->winMoney = c.win;
        auto detail = push(OrderDetailController::createWithOrderInfo(o));
        auto row = normal(*detail, 0, 2);
        EXPECT_EQ(row->value()->text(), c.text) << c.win;
        EXPECT_EQ(row->value()->textColor() == rgb(0xD81A1A), c.red) << c.win;
    }
}

TEST_F(NativeOrderScreensTest, TheNameValueRowAndItsPayButton) {
    auto row = OrderNormalCell::create("row");
    row->setName("中奖金额", "5.00 元", true);
    // Neither a payer nor an order is given, and the button still shows; what a press does is
    // decided only when it comes.
    row->setShowPayButton(true, {}, nullptr);
    EXPECT_FALSE(row->purchaseBtn()->isHidden());
    // Setting a new name must undo all that the row showed before, since rows are reused: the red,
    // the value and the pay button.
    row->setName("订单状态", std::nullopt);
    EXPECT_EQ(row->value()->text(), "");
    EXPECT_EQ(row->value()->textColor(), rgb(0)) << "black again";
    EXPECT_TRUE(row->purchaseBtn()->isHidden());
    row->userPressPurchaseBtn();  // no order kept: nothing

    logIn();
    // A pushed detail screen plays the payer. Its own order is 12345, while the row gets 12346, so
    // the address opened below tells which of the two was paid.
    auto detail = push(OrderDetailController::createWithOrderInfo(order(8)));
    auto unpaid = order(8);
    unpaid->orderId = "12346";
    unpaid->payId = "123460";
    row->setShowPayButton(true, rt::Weak<zm::lottery::OrderPayer>(detail), unpaid);
    // The count is taken before the press, because the address is opened later, after the loop has
    // run, and earlier tests may have left some behind.
    const auto opened = ui::Application::sharedApplication().openedURLs().size();
    row->purchaseBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(runUntil([&] { return ui::Application::sharedApplication().openedURLs().size() > opened; }));
    EXPECT_NE(ui::Application::sharedApplication().openedURLs().back().find("12346"), std::string::npos);

    // Only a payment that succeeded marks the order paid.
    detail->orderInfo()->isNeedPay = 1;
    detail->CPOstrinoTradeFinished(false);
    EXPECT_EQ(detail->orderInfo()->isNeedPay, 1);
    detail->CPOstrinoTradeFinished(true);
    EXPECT_EQ(detail->orderInfo()->isNeedPay, 0);
    // Waits out a reload that the successful payment may have started, so that it does not run on
    // into the checks that follow.
    EXPECT_TRUE(runUntil([&] { return !detail->reloading(); }));

    struct Int {
        const char* text;
        bool pure;
    };
    // The whole text has to be a number: a leading minus is accepted, while "12a" with its good
    // start and the empty text are not.
    for (const Int& i : {Int{"12", true}, Int{"-3", true}, Int{"12a", false}, Int{"", false}, Int{"1.5", false}, Int{"a", false}})
        EXPECT_EQ(OrderDetailController::isPureInt(i.text), i.pure) << i.text;
}

// Order type 9 is what makes this load fail. The detail then stays null, which keeps the table at
// no sections, and the alert must carry a text.
TEST_F(NativeOrderScreensTest, AFailedDetailLoadLeavesTheTableEmptyAndSaysSo) {
    logIn();
    auto detail = push(OrderDetailController::createWithOrderInfo(order(1, 9)));
    EXPECT_FALSE(detail->orderDetail());
    EXPECT_EQ(detail->numberOfSectionsInTableView(*detail->tableView()), 0u);
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->message().empty());
}

TEST_F(NativeOrderScreensTest, ThePursuePlanListsItsIssuesAndOpensTheirDetail) {
    logIn();
    auto pursued = order(1, 3);
    pursued->orderId = "22001";
    pursued->fee = 20;
    auto plan = push(PursuePlanController::createWithOrderInfo(pursued));
    auto& table = *plan->tableView();
    ASSERT_TRUE(plan->pursueOrderPlan());
    EXPECT_EQ(value(*plan, 0, 0), "已追3期/共10期");
    // The total is the fee of the order handed in, 20, and not a sum over the issue rows.
    EXPECT_EQ(value(*plan, 0, 3), "20.00 元");
    EXPECT_EQ(plan->tableViewNumberOfRowsInSection(table, 1), 10u);
    auto first = std::dynamic_pointer_cast<PursuePlanItemCell>(cell(*plan, 1, 0));
    auto won = std::dynamic_pointer_cast<PursuePlanItemCell>(cell(*plan, 1, 1));
    ASSERT_TRUE(first && won);
    EXPECT_EQ(first->issueName()->text(), "第2012067期");
    EXPECT_EQ(first->money()->text(), "2元");
    EXPECT_EQ(won->money()->text(), "2.50元");
    EXPECT_EQ(won->winStatus()->text(), "中奖: 5.00元");
    EXPECT_EQ(won->winStatus()->textColor(), rgb(0xD81A1A));
    // The row after the won one must not keep its red.
    auto after = std::dynamic_pointer_cast<PursuePlanItemCell>(cell(*plan, 1, 2));
    EXPECT_EQ(after->winStatus()->textColor(), rgb(0)) << "a following issue that has not won is black";

    // The issue column narrows to its text; the divider and the result move with it.
    first->layoutSubviews();
    // The status text and the money do not matter here; only the measured issue name does. If it
    // came out 90 wide, the divider would have to stand at 132 - 12 = 120.
    EXPECT_LT(first->issueName()->frame().width(), 102);
    EXPECT_EQ(first->divider()->frame().x(), 132 - (102 - first->issueName()->frame().width()));

    for (const auto& [fee, text] : std::vector<std::pair<double, std::string>>{{2.0, "2元"}, {2.5, "2.50元"}, {2.004, "2元"}})
        EXPECT_EQ(PursuePlanItemCell::moneyText(fee), text) << fee;

    // Row 1 of section 1, the won issue: the helper takes the row first and the section second.
    plan->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::indexPathForRowInSection(1, 1));
    settle();
    auto issueDetail = std::dynamic_pointer_cast<OrderDetailController>(top());
    ASSERT_TRUE(issueDetail) << "an issue row opens its native detail";
    // Both types are those of the pursued order made above, type 1 and order type 3, handed on to
    // the issue by the tap.
    EXPECT_EQ(issueDetail->orderInfo()->lotteryType, 1);
    EXPECT_EQ(issueDetail->orderInfo()->orderType, 3);
    // The new screen loads as well; the test waits so that no load is left running at its end.
    EXPECT_TRUE(runUntil([&] { return !issueDetail->reloading(); }));
}

TEST_F(NativeOrderScreensTest, TheCoBuyDetailShowsTheOrderThePlanAndItsShares) {
    logIn();
    auto joined = order(1, 1);
    joined->orderId = "33001";
    joined->createTime = "2012-06-10 12:00:00";
    auto detail = push(UniteOrderDetailController::createWithOrderInfo(joined));
    auto& table = *detail->tableView();
    EXPECT_EQ(detail->numberOfSectionsInTableView(table), 3u);
    EXPECT_EQ(value(*detail, 0, 0), "33001");
    EXPECT_EQ(value(*detail, 0, 2), "--") << "not won, whatever the win money";
    EXPECT_EQ(value(*detail, 1, 0), "十倍大奖合买");
    // The plan's progress keeps its decimal, while the commission checked below, a whole number,
    // is shown without one.
    EXPECT_EQ(value(*detail, 1, 2), "45.5%");
    EXPECT_EQ(value(*detail, 2, 2), "100.00");
    EXPECT_EQ(value(*detail, 2, 4), "此方案共50份");
    EXPECT_EQ(value(*detail, 2, 5), "5%");
    EXPECT_EQ(detail->tableViewHeightForHeaderInSection(table, 1), 37);

    struct Percent {
        double value;
        const char* text;
    };
    for (const Percent& p : {Percent{45.0, "45%"}, Percent{45.5, "45.5%"}, Percent{8.004, "8%"}})
        EXPECT_EQ(UniteOrderDetailController::percentText(p.value), p.text) << p.value;

    struct Win {
        double money;
        const char* text;
    };
    // Unlike the native order detail, this row needs isWin. 100 has no fraction and loses its
    // decimals, 12.5 keeps both, and 12.005 falls under the limit of 0.01 and is cut to "12 元".
    for (const Win& w : {Win{100.0, "100 元"}, Win{12.5, "12.50 元"}, Win{12.005, "12 元"}}) {
        auto won = order(1, 2);
        won->isWin = 1;
        won->winMoney = w.money;
        auto screen = push(UniteOrderDetailController::createWithOrderInfo(won));
        EXPECT_EQ(value(*screen, 0, 2), w.text);
        EXPECT_EQ(normal(*screen, 0, 2)->value()->textColor(), rgb(0xD81A1A));
    }
}

}  // namespace
