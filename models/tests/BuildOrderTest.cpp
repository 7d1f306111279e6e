/*
 * Checks the build-order request and the reading of its answer. The request test sets parameters,
 * runs processRequestParams and compares the data it leaves. The answer tests turn JSON text into
 * a KGWBuildOrderResult and check totals, the kinds of nested nodes and the outcome of an empty
 * answer. Two of them share kOrder, so a change to its numbers or nodes affects both.
 */
#include "models/tests/RequestTestSupport.h"

#include "models/KGWBuildOrderRequest.h"
#include "models/KGWBuildOrderResult.h"
#include "platform/foundation/StringFormat.h"

namespace {

using modeltest::ShoppingRequestTest;
using namespace zm;

class BuildOrderTest : public ShoppingRequestTest {
protected:
    // Takes the same path from JSON text to model for each answer test, and returns a new object
    // each time, so a test may change its order without touching another.
    static rt::Ref<KGWBuildOrderResult> result(const std::string& json) {
        return ZMModel::modelWithJSON<KGWBuildOrderResult>(fnd::Json::read(json));
    }
};

TEST_F(BuildOrderTest, DataCarriesOnlyTheSetParameters) {
    auto request = KGWBuildOrderRequest::create();
    request->setItemId("1500012345678");
    request->setQuantity("2");
    request->setBuyNow("true");
    request->processRequestParams();
    EXPECT_EQ(request->data(), (fnd::Dictionary{{"buyNow", "true"}, {"itemId", "1500012345678"}, {"quantity", "2"}}));
    // Counts the names the request knows, not those set: 13 here, though the data holds three.
    EXPECT_EQ(request->requestParamNames().size(), 13u);

    // Clearing a parameter must remove it from the data on the next processRequestParams. A build
    // that only added keys would leave the old itemId beside cartIds.
    request->setItemId(std::nullopt);
    request->setCartIds("11,12");
    request->processRequestParams();
    EXPECT_FALSE(request->data().contains("itemId"));
    EXPECT_EQ(request->data()["cartIds"], fnd::Value("11,12"));
}

// One trade: an order of two lines, the order's selected check button worth 8, and the trade's select
// whose chosen cell takes 2 off.
constexpr const char* kOrder = R"({
    "address": {"deliverId": "88", "fullName": "张三", "province": "浙江省", "city": "杭州市", "area": "null"},
    "tradeGroup": [{"groupTitle": "店", "groupPrice": "999", "groupId": "g1",
        "extInfo": [{"type": "select", "key": "coupon", "cell": [
            {"type": "cell", "value": "c1", "feature": {"checked": "checked", "price": "-2"}},
            {"type": "cell", "value": "c0", "feature": {"price": "0"}}]}],
        "orderGroup": [{"orderId": "o1",
            "extInfo": [{"type": "checkButton", "key": "insure", "value": "1",
                "feature": {"checked": "checked", "price": "8"}}],
            "itemCell": [
                {"itemId": "1", "quantity": "2", "tPrice": "10.00", "extInfo": [{"type": "label", "name": "L"}]},
                {"itemId": "2", "quantity": "1", "tPrice": "5.50"}]}]}],
    "invalidGroup": [{"shopName": "旧店", "invalidItem": [{"title": "T", "reason": "已下架"}]}],
    "payInfo": [{"type": "checkButton", "key": "securityPay"}, {"type": "checkButton", "key": "helpPay"},
        {"type": "whatever"}],
    "tradeHidden": {"token": "abc"},
    "checkCode": "http://code.test/1.png"
})";

TEST_F(BuildOrderTest, TradeTotalFollowsTheNodes) {
    auto order = result(kOrder);
    // ASSERT stops the test here, as indexing an empty list below would be undefined.
    ASSERT_EQ(order->tradeGroup().size(), 1u);
    const auto& trade = order->tradeGroup()[0];
    // 10.00 + 5.50 for the lines, + 8 for the checked button, - 2 for the chosen cell = 21.5. A
    // line's tPrice already covers its quantity, so the first is not doubled, and the groupPrice
    // of 999 plays no part.
    EXPECT_NEAR(trade->totalPrice(), 21.5, 1e-9);
    // The quantities of both lines, 2 + 1.
    EXPECT_EQ(trade->totalQuantity(), 3);
    EXPECT_EQ(fnd::stringWithFormat("%.2f", trade->totalPrice()), "21.50");

    // The cast also proves that the node was built as its own class, which setSelected needs.
    auto button = std::dynamic_pointer_cast<ZMCreateTradeNodeTypeCheckButton>(trade->orderGroup()[0]->extInfo()[0]);
    ASSERT_TRUE(button);
    button->setSelected(false);
    // Without the button's 8 the total is 21.5 - 8 = 13.5; it follows the nodes' current state
    // rather than a value fixed at parsing.
    EXPECT_NEAR(trade->totalPrice(), 13.5, 1e-9);
}

TEST_F(BuildOrderTest, NodeArraysAreTypedAtEveryLevel) {
    auto order = result(kOrder);
    ASSERT_TRUE(order->address());
    // The area is the text "null" in the answer and must not show up in the division.
    EXPECT_EQ(order->address()->division(), "浙江省杭州市");
    const auto& trade = order->tradeGroup()[0];
    EXPECT_EQ(trade->extInfo()[0]->kind(), ZMCreateTradeNodeType::Kind::Select);
    EXPECT_EQ(trade->orderGroup()[0]->extInfo()[0]->kind(), ZMCreateTradeNodeType::Kind::CheckButton);
    EXPECT_EQ(trade->orderGroup()[0]->itemCell()[0]->extInfo()[0]->kind(), ZMCreateTradeNodeType::Kind::Label);
    ASSERT_EQ(order->payInfo().size(), 3u);
    EXPECT_EQ(order->payInfo()[1]->kind(), ZMCreateTradeNodeType::Kind::CheckButton);
    // An unknown type is kept as a Plain node instead of being dropped, so the list still has
    // three entries and the positions hold.
    EXPECT_EQ(order->payInfo()[2]->kind(), ZMCreateTradeNodeType::Kind::Plain);
    ASSERT_EQ(order->invalidGroup().size(), 1u);
    EXPECT_EQ(order->invalidGroup()[0]->invalidItem()[0]->reason(), "已下架");
    EXPECT_EQ(order->tradeHidden()["token"], fnd::Value("abc"));
    EXPECT_EQ(order->checkCode(), "http://code.test/1.png");
}

// With no keys at all the address is an empty Ref and the lists are empty, so callers can loop
// over the lists unchecked but must test the address.
TEST_F(BuildOrderTest, EmptyRealDataGivesAnEmptyResult) {
    auto empty = result("{}");
    EXPECT_FALSE(empty->address());
    EXPECT_TRUE(empty->tradeGroup().empty());
    EXPECT_TRUE(empty->payInfo().empty());
    EXPECT_TRUE(empty->extInfo().empty());
}

}  // namespace
