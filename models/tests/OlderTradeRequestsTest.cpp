/*
 * Checks the parameters that the older cart and trade requests put into data(), and the typed
 * results that two of them read from their answers. The parameter tests set properties, call
 * buildOrderData() or processRequestParams(), and compare names and values in data(). Nothing is
 * sent: the answer tests put JSON in with setResponseJSON() and then ask for the result. Several
 * tests reuse one request to show what a second build or a new answer replaces.
 */
#include "models/tests/RequestTestSupport.h"

#include "models/KGWCartItemRequests.h"
#include "models/KGWCartOrderRequests.h"
#include "models/KGWCreateTradeRequest.h"
#include "models/KGWQueryCartListRequest.h"

namespace {

using modeltest::ShoppingRequestTest;
using namespace zm;

class OlderTradeRequestsTest : public ShoppingRequestTest {
protected:
    // A seller's order with one line per cart id.
    static rt::Ref<ZMCartOrderItem> order(const std::string& sellerId, const std::string& postMode,
                                          const std::vector<std::string>& cartIds) {
        std::string lines;
        for (const std::string& id : cartIds)
            lines += std::string(lines.empty() ? "" : ",") + R"({"cartDOApi": {"cartId": ")" + id + R"("}})";
        // order("12", "2", {"703"}) gives seller 12, postMode "2", sequence "s12", one cart line
        // and a single delivery choice with mode "7". The arguments are pasted into the JSON
        // unescaped, so they must not contain quotes or backslashes.
        return ZMModel::modelWithJSON<ZMCartOrderItem>(fnd::Json::read(
            R"({"postMode": ")" + postMode + R"(", "saleWinSeq": "s)" + sellerId + R"(", "sellerDOApi": {"userId": ")" +
            sellerId + R"("}, "cartInfoListApi": [)" + lines + R"(], "orderPostInfoListApi": [{"mode": "7"}]})"));
    }
};

TEST_F(OlderTradeRequestsTest, CreateCartOrderEntriesPerOrder) {
    auto request = KGWCreateCartOrderRequest::create();
    auto first = order("11", "1", {"701", "702"});
    first->setAnonymous(true);
    first->setMemo("请尽快发货");
    request->setCartItems({first, order("12", "2", {"703"})});
    request->setAddressId("88001");
    request->setPayType("3");
    request->buildOrderData();

    const fnd::Dictionary& data = request->data();
    // The shared entries come first, followed by four entries per order in the order of
    // setCartItems(). Each of those names starts with the seller id and the order's postMode, so
    // seller 11 with mode "1" gives "11:1|post".
    EXPECT_EQ(names(data), (std::vector<std::string>{"cartIds", "cartType", "addressId", "11:1|post", "11:1|anony",
                                                     "11:1|memo", "11:1|seq", "12:2|post", "12:2|anony", "12:2|memo",
                                                     "12:2|seq"}));
    // The ids of both orders' lines go into one list, in order.
    EXPECT_EQ(data["cartIds"], fnd::Value("701,702,703"));
    // The value is the mode of the selected delivery choice, "7"; the order's own postMode "1"
    // appears in the entry's name.
    EXPECT_EQ(data["11:1|post"], fnd::Value("7"));
    EXPECT_EQ(data["11:1|anony"], fnd::Value("1"));
    EXPECT_EQ(data["11:1|memo"], fnd::Value("请尽快发货"));
    EXPECT_EQ(data["11:1|seq"], fnd::Value("s11"));
    // An order without a memo sends an empty one, and stays named.
    EXPECT_EQ(data["12:2|anony"], fnd::Value("0"));
    EXPECT_EQ(data["12:2|memo"], fnd::Value(""));

    // Another cart type sends the pay type and "2" as every post entry; nothing of the last build stays.
    request->setCartType("1");
    request->setCartItems({order("12", "2", {"703"})});
    request->buildOrderData();
    EXPECT_EQ(request->data()["payType"], fnd::Value("3"));
    EXPECT_EQ(request->data()["12:2|post"], fnd::Value("2"));
    // The second build starts afresh, so the entries of seller 11, who is no longer among the
    // orders, must not linger.
    EXPECT_FALSE(request->data().contains("11:1|post"));
    EXPECT_EQ(request->data()["cartIds"], fnd::Value("703"));
}

TEST_F(OlderTradeRequestsTest, PayTypeOnlyForOtherCartTypes) {
    auto request = KGWCreateCartOrderRequest::create();
    request->setPayType("3");
    // The pay type is hidden while the cart type has its default, but it is not lost: once the
    // cart type is "2" the same value appears without being set again.
    EXPECT_EQ(request->payType(), std::nullopt);
    request->setCartType("2");
    EXPECT_EQ(request->payType(), "3");
}

TEST_F(OlderTradeRequestsTest, CartListSectionsBySeller) {
    auto request = KGWQueryCartListRequest::create();
    request->setResponseJSON(fnd::Json::read(R"({"CartList": {"validList": [
        {"cartId": "1", "itemDOApi": {"sellerDOApi": {"userId": "41", "nick": "A"}}},
        {"cartId": "2", "itemDOApi": {"sellerDOApi": {"userId": "42", "nick": "B"}}},
        {"cartId": "3", "itemDOApi": {"sellerDOApi": {"userId": "41", "nick": "A2"}}}],
        "invalidList": [{"cartId": "9", "itemDOApi": {"sellerDOApi": {"userId": "43"}}}]}})"));
    const KGWQueryCartListResult result = request->queryCartListResult();
    ASSERT_EQ(result.validItemSections.size(), 2u);
    const auto& a = result.validItemSections[0];
    // The owner comes from the seller's first line, so the differing name "A2" on the later line
    // is not taken.
    EXPECT_EQ(a.shopOwner->nick(), "A");
    ASSERT_EQ(a.cartItems.size(), 2u);
    EXPECT_EQ(a.cartItems[0]->cartId(), "1");
    EXPECT_EQ(a.cartItems[1]->cartId(), "3");
    EXPECT_EQ(result.validItemSections[1].shopOwner->nick(), "B");
    // Invalid lines are grouped apart from the valid ones.
    ASSERT_EQ(result.invalidItemSections.size(), 1u);

    // A missing cart, a cart without lists and an empty list give no sections at all. Since the
    // request is reused, this also shows that the result follows the current answer and not the
    // earlier one.
    for (const char* answer : {R"({})", R"({"CartList": {}})", R"({"CartList": {"validList": []}})"}) {
        request->setResponseJSON(fnd::Json::read(answer));
        EXPECT_TRUE(request->queryCartListResult().validItemSections.empty()) << answer;
        EXPECT_TRUE(request->queryCartListResult().invalidItemSections.empty()) << answer;
    }
}

TEST_F(OlderTradeRequestsTest, ConfirmOrderInfoCartIdsAndAnswer) {
    auto request = KGWBuildConfirmOrderInfoRequest::create();
    request->setCartItems({ZMModel::modelWithJSON<ZMCartItem>(fnd::Json::read(R"({"cartId": "701"})")),
                           ZMModel::modelWithJSON<ZMCartItem>(fnd::Json::read(R"({"cartId": "702"})"))});
    request->setDivisionCode("330106");
    request->processRequestParams();
    // The cart ids are collected from the lines and joined with commas. The cart type "0" is the
    // default, sent without being set.
    EXPECT_EQ(request->data(),
              (fnd::Dictionary{{"divisionCode", "330106"}, {"cartType", "0"}, {"cartIds", "701,702"}}));

    request->setResponseJSON(fnd::Json::read(R"({"confirmOrderInfo": {"orderInfoString": "info-1",
        "orderInfoListApi": [{"postMode": "1"}, {"postMode": "2"}]}})"));
    const auto result = request->buildConfirmOrderInfoResult();
    EXPECT_EQ(result.orderInfoString, "info-1");
    ASSERT_EQ(result.cartOrderItems.size(), 2u);
    EXPECT_EQ(result.cartOrderItems[1]->postMode(), "2");
    // The untyped part of the answer is handed on as well, next to the orders built from it.
    EXPECT_TRUE(result.confirmOrderInfo.isDictionary());

    // An answer without confirmOrderInfo gives an empty list of orders and not a failure.
    request->setResponseJSON(fnd::Value::dictionary());
    EXPECT_TRUE(request->buildConfirmOrderInfoResult().cartOrderItems.empty());
}

TEST_F(OlderTradeRequestsTest, CreateTradeDefaultsAndAnonymity) {
    auto request = KGWCreateTradeRequest::create();
    request->setItemNumId("2003");
    request->processRequestParams();
    const fnd::Dictionary& data = request->data();
    // One property is set, yet seven names are expected. skuId is among them although no unit was
    // chosen, so an unset unit keeps its key here.
    EXPECT_EQ(names(data), (std::vector<std::string>{"itemNumId", "buyerIp", "quantity", "wapOrderFrom", "ua",
                                                     "codeSubServiceType", "skuId"}));
    EXPECT_EQ(data["buyerIp"], fnd::Value(fnd::Settings::shared().stringValue(KGWCreateTradeRequest::kBuyerIpSetting)));
    // The default quantity is the number 1, not the text "1".
    EXPECT_EQ(data["quantity"], fnd::Value(1));
    // The agent text is made from the current device's system name and version, so the expectation
    // is computed instead of written out.
    EXPECT_EQ(data["ua"], fnd::Value(fnd::Device::current().systemName() + " " + fnd::Device::current().systemVersion()));

    // The setter changes data() at once, without another processRequestParams(). Turning it off
    // sends "false" and does not remove the entry. The values are "true" and "false" here, while
    // the cart order request sends "1" and "0".
    request->setAnonymous(true);
    EXPECT_EQ(request->data()["anony"], fnd::Value("true"));
    request->setAnonymous(false);
    EXPECT_EQ(request->data()["anony"], fnd::Value("false"));
    EXPECT_FALSE(request->anonymous());
}

TEST_F(OlderTradeRequestsTest, CartLineRequestsSendQuantitiesAsNumbers) {
    auto add = KGWAddCartRequest::create();
    add->setItemNumId("2002");
    add->processRequestParams();
    // Adding to the cart supplies a quantity of 1 and the source by itself; both are compared as
    // part of the whole dictionary, so an extra entry would fail too.
    EXPECT_EQ(add->data(), (fnd::Dictionary{{"itemNumId", "2002"}, {"quantity", 1}, {"from", "wap_zezevo"}}));

    auto update = KGWUpdateCartItemRequest::create();
    update->setCartId("701");
    update->processRequestParams();
    // Unlike adding, an update has no default quantity, so the key stays out until one is set.
    EXPECT_FALSE(update->data().contains("quantity"));
    update->setQuantity(3u);
    // The parameters are processed again so that the new quantity reaches data(), where it is a
    // number.
    update->processRequestParams();
    EXPECT_EQ(update->data()["quantity"], fnd::Value(3));
}

}  // namespace
