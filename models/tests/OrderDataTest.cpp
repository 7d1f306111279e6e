/*
 * Checks the order models on both sides of a purchase: the request that the ZMCreateTradeInfo
 * factories fill from plain arguments, and the answers that build reads from JSON text into typed
 * models. Each test makes its own objects and compares what the accessors return, so none reads
 * what another built. Many expectations concern loosely shaped input, such as flags sent as
 * strings, missing fields and a postage list that arrives in two forms.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMAddressAndPostageModel.h"
#include "models/ZMCreateOrderResult.h"
#include "models/ZMCreateTradeData.h"
#include "models/ZMCreateTradeInfo.h"
#include "platform/foundation/StringFormat.h"

namespace {

using namespace modeltest;
using namespace zm;

TEST_F(ModelTest, CreateTradeInfoForCartAndBuyNow) {
    // A cart order names only cart entries, so the item fields stay empty and the quantity is 0
    // instead of the 1 that the shorter item factories set.
    auto cart = ZMCreateTradeInfo::initWithCartIds("101,102");
    EXPECT_EQ(cart->buyNow(), "false");
    EXPECT_FALSE(cart->isBuyNow());
    EXPECT_EQ(cart->cartIds(), "101,102");
    EXPECT_EQ(cart->quantity(), 0);
    EXPECT_EQ(cart->itemId(), "");
    EXPECT_EQ(cart->skuId(), "");
    EXPECT_TRUE(cart->extraProperties().empty());

    auto one = ZMCreateTradeInfo::initWithAuctionIdAndSelectedSkuId("15001", "2001");
    EXPECT_EQ(one->buyNow(), "true");
    EXPECT_TRUE(one->isBuyNow());
    EXPECT_EQ(one->quantity(), 1);
    EXPECT_EQ(one->itemId(), "15001");
    EXPECT_EQ(one->skuId(), "2001");
    EXPECT_EQ(one->serviceId(), "");
    EXPECT_EQ(one->cartIds(), "");

    auto affiliate = ZMCreateTradeInfo::initWithAuctionIdAndSelectedSkuIdAndExtraProperty(
        "15001", "", fnd::Dictionary{{"zks", "abc"}});
    EXPECT_EQ(affiliate->quantity(), 1);
    EXPECT_EQ(affiliate->extraProperties(), (fnd::Dictionary{{"zks", "abc"}}));

    // The longest factory takes its arguments by position, several strings in a row, so each value
    // here is different and a swap between service, activity and tg key would show.
    auto full = ZMCreateTradeInfo::initWithAuctionIdAndQuantityAndSelectedSkuIdAndServiceIdAndActivityIdAndtgKeyAndExtraProperty(
        "15001", 3, "2001", "s9", "a7", "tg1", fnd::Dictionary{{"zks", "k"}});
    EXPECT_EQ(full->buyNow(), "true");
    EXPECT_EQ(full->quantity(), 3);
    EXPECT_EQ(full->serviceId(), "s9");
    EXPECT_EQ(full->activityId(), "a7");
    EXPECT_EQ(full->tgKey(), "tg1");
    EXPECT_EQ(full->extraProperties().size(), 1u);
}

// The older build-order answer: two addresses with their postage choices, the item, typed node lists
// and one further field with a verification code.
constexpr const char* kOlderOrder = R"({
    "deliverList": [
        {"address": {"deliverId": "1", "fullName": "张三", "province": "浙江省", "city": "杭州市", "area": "null",
                     "status": "1"},
         "postage": [{"desc": "快递 10.00元", "price": "10.00", "shipping": "express"},
                     {"desc": "平邮 6.00元", "price": "6.00", "shipping": "post"}]},
        {"address": {"deliverId": "2", "province": "上海", "city": "上海市", "area": "徐汇区"},
         "postage": {"postage": [{"desc": "EMS 20.00元", "price": "20.00", "shipping": "ems"}]}}],
    "needAddress": "true",
    "itemInfo": {"title": "T", "price": "30.00", "quantity": "3", "sellerNick": "店主",
                 "itemInfo": {"itemId": "15001", "any": [1, 2]}},
    "promInfo": [{"type": "select", "key": "prom", "cell": [{"type": "cell", "value": "p1"}]}],
    "virtualInfo": [{"type": "input", "key": "phone"}],
    "payInfo": [{"type": "checkButton", "key": "securityPay"}, {"type": "unknown"}],
    "extInfo": {"ext": [{"type": "input", "key": "memo"}], "checkCode": "http://code.test/c.png"},
    "hidden": {"token": "t1", "n": 2}
})";

TEST_F(ModelTest, OlderBuildOrderAnswer) {
    auto data = build<ZMCreateTradeData>(kOlderOrder);
    ASSERT_EQ(data->deliverList().size(), 2u);
    const auto& first = data->deliverList()[0];
    ASSERT_TRUE(first->address());
    // The area holds the text "null", which division treats as a missing part, so nothing follows
    // 杭州市.
    EXPECT_EQ(first->address()->division(), "浙江省杭州市");
    EXPECT_TRUE(first->address()->isDefault());
    ASSERT_EQ(first->postage().size(), 2u);
    EXPECT_EQ(first->postage()[1]->shipping(), "post");
    // The second address wraps its postage list in an object with a postage key of its own. The
    // accessor still gives a flat list, here with the one EMS choice.
    ASSERT_EQ(data->deliverList()[1]->postage().size(), 1u);
    EXPECT_EQ(data->deliverList()[1]->postage()[0]->price(), "20.00");
    EXPECT_TRUE(data->auctionNeedAddress());

    ASSERT_TRUE(data->itemInfo());
    EXPECT_EQ(data->itemInfo()->sellerNick(), "店主");
    // The price sent covers the whole quantity, so 30.00 over 3 pieces gives 10.0 each.
    EXPECT_DOUBLE_EQ(data->itemInfo()->unitPrice(), 10.0);
    // The inner itemInfo stays raw JSON, so the array under any comes back unchanged.
    EXPECT_EQ(data->itemInfo()->itemInfo()["any"], fnd::Json::read("[1, 2]"));

    ASSERT_EQ(data->promInfo().size(), 1u);
    EXPECT_EQ(data->promInfo()[0]->kind(), ZMCreateTradeNodeType::Kind::Select);
    ASSERT_EQ(data->virtualInfo().size(), 1u);
    EXPECT_EQ(data->virtualInfo()[0]->kind(), ZMCreateTradeNodeType::Kind::Input);
    ASSERT_EQ(data->payInfo().size(), 2u);
    EXPECT_EQ(data->payInfo()[0]->kind(), ZMCreateTradeNodeType::Kind::CheckButton);
    // An unrecognised type keeps its place in the list as a Plain node, so payInfo still has 2
    // entries.
    EXPECT_EQ(data->payInfo()[1]->kind(), ZMCreateTradeNodeType::Kind::Plain);

    ASSERT_TRUE(data->extInfo());
    ASSERT_EQ(data->extInfo()->ext().size(), 1u);
    EXPECT_EQ(data->extInfo()->ext()[0]->kind(), ZMCreateTradeNodeType::Kind::Input);
    EXPECT_EQ(data->extInfo()->checkCode(), "http://code.test/c.png");
    EXPECT_EQ(data->hidden()["token"], fnd::Value("t1"));

    // Just the exact lower-case text true asks for an address; other casing, false and a missing
    // field all mean no.
    for (const char* needs : {R"({"needAddress": "false"})", R"({"needAddress": "TRUE"})", "{}"})
        EXPECT_FALSE(build<ZMCreateTradeData>(needs)->auctionNeedAddress()) << needs;
}

// unitPrice divides price by quantity, so 10 over 4 gives 2.50. A quantity of 0 or an empty one
// leaves the price undivided, which keeps 9.90 at 9.90, and an empty price counts as 0.
TEST_F(ModelTest, CreateTradeItemUnitPrice) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"30.00", "3", "10.00"}, {"10", "4", "2.50"}, {"9.90", "1", "9.90"},
        {"9.90", "0", "9.90"},   {"9.90", "", "9.90"}, {"", "2", "0.00"},
    };
    for (const auto& [price, quantity, unit] : cases) {
        auto item = ZMModel::model<ZMCreateTradeItemInfo>();
        item->setPrice(price);
        item->setQuantity(quantity);
        EXPECT_EQ(fnd::stringWithFormat("%.2f", item->unitPrice()), unit) << price << " / " << quantity;
    }
}

TEST_F(ModelTest, AddressAndPostageForAnItem) {
    auto model = build<ZMAddressAndPostageForAuctionModel>(R"({"needAddress": "true", "quantity": "2",
        "deliverList": [{"address": {"deliverId": "1"}, "postage": [{"shipping": "express"}]}]})");
    EXPECT_TRUE(model->auctionNeedAddress());
    EXPECT_EQ(model->quantity(), "2");
    ASSERT_EQ(model->deliverList().size(), 1u);
    EXPECT_EQ(model->deliverList()[0]->address()->deliverId(), "1");
    EXPECT_FALSE(build<ZMAddressAndPostageForAuctionModel>("{}")->auctionNeedAddress());
}

TEST_F(ModelTest, CreateOrderResultIdsAndSecurePay) {
    auto result = build<ZMCreateOrderResult>(R"({"bizOrderId": "5001", "ostrinoOrderId": "2001,2002",
        "secrityPay": "true", "time": 3, "orderKey": "k1"})");
    EXPECT_EQ(result->ostrinoOrderIdArray(), (std::vector<std::string>{"2001", "2002"}));
    EXPECT_TRUE(result->isSecrityPaySelected());
    // The JSON number 3 is read into a string field, so time answers with text.
    EXPECT_EQ(result->time(), "3");
    EXPECT_EQ(result->orderKey(), "k1");

    // An empty id string splits into one empty id, while a missing field gives no list at all, so
    // a caller has to tell the two apart.
    EXPECT_EQ(build<ZMCreateOrderResult>(R"({"ostrinoOrderId": ""})")->ostrinoOrderIdArray(),
              (std::vector<std::string>{""}));
    auto bare = build<ZMCreateOrderResult>(R"({"secrityPay": "false"})");
    EXPECT_EQ(bare->ostrinoOrderIdArray(), std::nullopt);
    EXPECT_FALSE(bare->isSecrityPaySelected());
    EXPECT_FALSE(build<ZMCreateOrderResult>("{}")->isSecrityPaySelected());
}

}  // namespace
