/*
 * Checks how order lists, order details and pursue plans are read from JSON and then shown or
 * paged. The parser tests give it literal answers and look at type conversion, defaults and the
 * difference between a null result and an error. The table test uses an Orders object as the data
 * source of a table, with a recording cell maker in place of the real one. The service test
 * fetches pages from the sandbox and joins them with addOrders().
 */
#include "lottery/service/OrderModels.h"

#include "lottery/service/LotteryParser.h"
#include "lottery/service/tests/LotteryTestSupport.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace {

using namespace zm::lottery;

TEST(OrderAnswers, ListReadsIdsAsTextAndLeavesMissingOnesEmpty) {
    // The types are mixed on purpose: the order id comes as a number and is kept as text, while
    // the total and the fee come as text and end up as numbers.
    auto orders = LotteryParser::ordersPareser(R"({"status":"ok","results":{"total_item":"41","orders":[
        {"order_id":12345,"order_type":3,"lottery_type":1,"fee":"4.5","is_need_pay":1,"show_title":"t"}]}})");
    ASSERT_TRUE(orders.ok() && *orders);
    EXPECT_EQ((*orders)->orderSum, 41);
    const auto& order = *(*(*orders)->orderList)[0];
    EXPECT_EQ(order.orderId, "12345");
    EXPECT_EQ(order.payId, "");
    EXPECT_EQ(order.orderType, 3);
    EXPECT_DOUBLE_EQ(order.fee, 4.5);
    EXPECT_EQ(order.isNeedPay, 1);

    // An empty list is a success with a null pointer, so callers must check the pointer as well as
    // ok(). The status "zero_results" is different: it is an error with code -107.
    auto empty = LotteryParser::ordersPareser(R"({"status":"ok","results":{"orders":[]}})");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, nullptr);
    EXPECT_EQ(LotteryParser::ordersPareser(R"({"status":"zero_results"})").error().code, -107);
}

TEST(OrderAnswers, DetailKeysDependOnTheOrderType) {
    // One answer is parsed three times with different order types, so whatever differs below is
    // due to the type argument alone.
    const std::string answer = R"({"status":"ok","results":{"order_id":"77","unite_title":"合买","multi":3,
        "numbers":["01|02","03|04"],"has_lucky_number":1,"is_present":"1.0"}})";
    // Type 2 reads the co-buy title but not the order id, although the answer has both.
    auto coBuy = LotteryParser::orderDetailPareser(answer, 2);
    ASSERT_TRUE(coBuy.ok());
    EXPECT_EQ((*coBuy)->orderId, "");
    EXPECT_EQ((*coBuy)->uniteTitle, "合买");
    // The answer names no order type; the value comes from the argument.
    EXPECT_EQ((*coBuy)->orderType, 2);

    // Type 3 turns the two entries of "numbers" into two sub-orders, and each takes the order's
    // multiple of 3.
    auto pursue = LotteryParser::orderDetailPareser(answer, 3);
    ASSERT_TRUE(pursue.ok());
    EXPECT_EQ((*pursue)->orderId, "77");
    EXPECT_EQ((*pursue)->hasLuckyNumber, 1);
    // The text "1.0" counts as true, whereas the number 2 at the end of this test does not: the
    // flag is not simply "anything but zero".
    EXPECT_TRUE((*pursue)->isPresent);
    ASSERT_TRUE((*pursue)->subOrders);
    ASSERT_EQ((*pursue)->subOrders->size(), 2u);
    EXPECT_EQ((*(*pursue)->subOrders)[1]->numbers, "03|04");
    EXPECT_EQ((*(*pursue)->subOrders)[1]->multi, 3);

    auto plain = LotteryParser::orderDetailPareser(answer, 0);
    ASSERT_TRUE(plain.ok());
    // For type 0 there is no sub-order list at all, not an empty one, so the pointer has to be
    // tested before use.
    EXPECT_FALSE((*plain)->subOrders);
    // The answer says 1, but this order type does not read the key, so the default 0 remains.
    EXPECT_EQ((*plain)->hasLuckyNumber, 0);
    EXPECT_EQ((*plain)->uniteTitle, "");

    auto presentTwo = LotteryParser::orderDetailPareser(R"({"status":"ok","results":{"is_present":2}})", 0);
    EXPECT_FALSE((*presentTwo)->isPresent);
}

TEST(OrderAnswers, SubOrdersTakeTheirEntrysMultiple) {
    // Each entry yields one line per number: three from the first, one from the second and none
    // from the third, which has a multiple but no numbers. That makes four. The outer "numbers" is
    // passed over because sub_orders is present.
    auto order = LotteryParser::orderDetailPareser(R"({"status":"ok","results":{"sub_orders":[
        {"multi":5,"numbers":["a","b","c"]},{"numbers":["d"]},{"multi":2}],"numbers":["ignored"]}})", 3);
    ASSERT_TRUE(order.ok());
    const auto& lines = *(*order)->subOrders;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->multi, 5);
    // Index 2 is the last line of the first entry; index 3 belongs to the second entry, which has
    // no multiple and so gets 0.
    EXPECT_EQ(lines[2]->numbers, "c");
    EXPECT_EQ(lines[3]->multi, 0);
}

TEST(OrderAnswers, PursuePlanWithAndWithoutOrders) {
    auto plan = LotteryParser::pursuePlanPareser(R"({"status":"ok","results":{"issue_count":3,"finished_count":1,
        "orders":[{"order_id":22011,"pursue_status_str":"已出票","award_status_str":"未中奖","fee":4}]}})");
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ((*plan)->issueCount, 3);
    ASSERT_EQ((*plan)->orderList.size(), 1u);
    EXPECT_EQ((*plan)->orderList[0]->orderId, "22011");
    // The sub-status is filled from award_status_str.
    EXPECT_EQ((*plan)->orderList[0]->orderSubStatusStr, "未中奖");
    // Unlike an order list, a plan without orders is still an object, with an empty list in it.
    auto bare = LotteryParser::pursuePlanPareser(R"({"status":"ok","results":{}})");
    ASSERT_TRUE(bare.ok() && *bare);
    EXPECT_TRUE((*bare)->orderList.empty());
}

// Stands in for the screen that builds order cells. It counts the cells made and notes which order
// and which parent each was configured with.
class RecordingCellMaker : public LotteryOrderCellMaker {
public:
    Ref<ui::TableViewCell> makeOrderCell(const std::string& identifier) override {
        ++made;
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
    }
    void configureOrderCell(ui::TableViewCell&, const Weak<ui::ViewController>& father,
                            const Ref<OrderInfo>& order) override {
        configured.push_back(order->orderId);
        // Locking the weak pointer at once records who the parent was at the time of the call; an
        // expired parent would be recorded as null.
        fathers.push_back(father.lock());
    }
    int made = 0;
    std::vector<std::string> configured;
    std::vector<Ref<ui::ViewController>> fathers;
};

class OrderTableTest : public zmtest::AppTest {};

TEST_F(OrderTableTest, OneSectionPerOrderWithCellsFromTheMaker) {
    auto orders = std::make_shared<Orders>();
    auto table = ui::TableView::create({0, 0, 320, 400}, ui::TableViewStyle::Plain);
    // The table may ask before the first order has been added and must get 0.
    EXPECT_EQ(orders->numberOfSectionsInTableView(*table), 0u);

    auto first = std::make_shared<OrderInfo>();
    first->orderId = "1";
    auto second = std::make_shared<OrderInfo>();
    second->orderId = "2";
    // Two separate calls must append, not replace: two sections result, each with a single row.
    orders->addOrders({first});
    orders->addOrders({second});
    EXPECT_EQ(orders->numberOfSectionsInTableView(*table), 2u);
    EXPECT_EQ(orders->tableViewNumberOfRowsInSection(*table, 1), 1u);

    auto maker = std::make_shared<RecordingCellMaker>();
    auto screen = ui::ViewController::create();
    orders->cellMaker = maker;
    orders->setFatherViewController(screen);
    // The path is section 1, row 0. The section picks the order, so the maker must be given order
    // "2". The maker and the parent have to be set before a cell is asked for.
    auto cell = orders->tableViewCellForRowAtIndexPath(*table, {1, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "LotteryOrderListItemCell");
    EXPECT_EQ(maker->made, 1);
    EXPECT_EQ(maker->configured, std::vector<std::string>{"2"});
    EXPECT_EQ(maker->fathers.front(), screen);
}

class OrderServiceListTest : public lotterytest::LotteryTest {};

TEST_F(OrderServiceListTest, PagesOfAListKind) {
    logIn();
    lotterytest::Outcome<Ref<Orders>> page;
    engine->GetLotteryOrders(OrdersReq{0, kAllOrderList, 1, 3}, page.completion(), page.failure());
    ASSERT_TRUE(settle(page));
    ASSERT_TRUE(page.value && *page.value) << (page.error ? page.error->code : 0);
    Ref<Orders> kept = *page.value;
    // The sum counts the whole list on the server, not the page: 6 orders in all, of which 3 are
    // delivered.
    EXPECT_EQ(kept->orderSum, 6);
    EXPECT_EQ(kept->orderList->size(), 3u);
    // The orders were bought the day before the fixtures' day, which is the sandbox's under the tests' clock.
    EXPECT_EQ(kept->orderList->front()->createTime.substr(0, 10), "2012-06-10");
    const auto sent = lastParameters("lottery/orders");
    EXPECT_EQ(sent.at("orderlist_type"), "AllOrderList");
    EXPECT_EQ(sent.at("api_version"), "3.0");
    EXPECT_EQ(sent.at("is_win"), "0");

    lotterytest::Outcome<Ref<Orders>> next;
    engine->GetLotteryOrders(OrdersReq{0, kAllOrderList, 2, 3}, next.completion(), next.failure());
    ASSERT_TRUE(settle(next));
    // Appending page 2 to the kept page gives 3 + 3 = 6 orders, which matches orderSum.
    kept->addOrders(*(*next.value)->orderList);
    EXPECT_EQ(kept->orderList->size(), 6u);

    lotterytest::Outcome<Ref<Orders>> presented;
    engine->GetLotteryOrders(OrdersReq{0, kPresentedList, 1, 20}, presented.completion(), presented.failure());
    ASSERT_TRUE(settle(presented));
    ASSERT_TRUE(presented.value);
    // A kind without orders completes successfully with a null list, so the outcome has a value
    // and that value is null.
    EXPECT_EQ(*presented.value, nullptr);

    lotterytest::Outcome<Ref<OrderInfo>> detail;
    engine->GetLotteryOrderDetail(OrderDetailReq{"22001", 3, "", "2012067", 1}, detail.completion(), detail.failure());
    ASSERT_TRUE(settle(detail));
    ASSERT_TRUE(detail.value && *detail.value);
    EXPECT_EQ((*detail.value)->subOrders->size(), 2u);
    // The detail request goes out without a pay_id key instead of with an empty one.
    EXPECT_EQ(lastParameters("lottery/order_detail").count("pay_id"), 0u);

    // Days later, they were bought the day before that day.
    advance(30 * 86400);
    lotterytest::Outcome<Ref<Orders>> later;
    engine->GetLotteryOrders(OrdersReq{0, kAllOrderList, 1, 3}, later.completion(), later.failure());
    ASSERT_TRUE(settle(later));
    ASSERT_TRUE(later.value && *later.value);
    // Thirty days after 11 June is 11 July, and the day before that is 10 July. The sandbox's
    // dates move with the tests' clock.
    EXPECT_EQ((*later.value)->orderList->front()->createTime.substr(0, 10), "2012-07-10");

    lotterytest::Outcome<Ref<PursueOrderInfo>> plan;
    engine->GetLotteryPursuePlan("22001", plan.completion(), plan.failure());
    ASSERT_TRUE(settle(plan));
    ASSERT_TRUE(plan.value && *plan.value);
    EXPECT_EQ((*plan.value)->orderList.size(), 10u);
}

}  // namespace
