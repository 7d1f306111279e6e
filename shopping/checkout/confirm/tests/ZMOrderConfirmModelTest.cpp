/*
 * Exercises the order confirmation model from building an order to submitting it, and the model
 * that later obtains a finished order by its key. Some tests load through the gateway fixture and
 * wait for delegate callbacks, while others feed canned JSON straight into the model's request
 * callback and inspect the result at once. Two answer formats are covered, and a model holds data
 * for only one of them at a time. Tests then change nodes, postage or address in place and read
 * totals, validity and submission parameters back from the same model. Submission starts from a
 * confirmation model that already has its answer, so the build must come first.
 */
#include "shopping/checkout/confirm/ZMOrderConfirmModel.h"
#include "shopping/testing/GatewayModelTest.h"

#include "models/KGWBuildOrderRequest.h"
#include "models/KGWBuildOrderResult.h"
#include "models/ZMAddressAndPostageModel.h"
#include "models/ZMCreateOrderInvalidNodeInfo.h"
#include "models/ZMCreateOrderResult.h"
#include "models/ZMCreateTradeData.h"
#include "models/ZMCreateTradeInfo.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/StringFormat.h"

namespace {

using namespace zm;
using shoppingtest::GatewayModelTest;

// Turns asynchronous callbacks into counters that a test can poll with runUntil. The counters only
// grow, so one delegate can be shared by several models as long as the waiting code compares
// against an earlier count or starts from zero.
class CountingModelDelegate : public ui::ModelDelegate {
public:
    void modelDidFinishLoad(ui::Model&) override { ++finished; }
    // Keeps the latest error only. A later success does not clear it, so read error only after
    // failed has gone up.
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError& e) override {
        ++failed;
        error = e;
    }
    int finished = 0;
    int failed = 0;
    ui::ModelError error;
};

// An old-format answer: one item, two postage choices, promotion buttons (one pre-checked, priced 5,
// grouped with another), a payment help-pay button and a check-code picture.
constexpr const char* kOldFormat = R"({
    "deliverList": [{"address": {"deliverId": "77"}, "postage": [{"desc": "快递", "price": "10.00", "shipping": "express"},
                                                                 {"desc": "EMS", "price": "20.00", "shipping": "ems"}]}],
    "itemInfo": {"price": "100.00", "promPrice": "90.00", "quantity": "3"},
    "promInfo": [
        {"type": "checkButton", "key": "coupon5", "value": "c5", "feature": {"checked": "checked", "price": "-5.00", "group": "coupon"}},
        {"type": "checkButton", "key": "coupon8", "value": "c8", "feature": {"price": "-8.00", "group": "coupon"}},
        {"type": "checkButton", "key": "gift", "value": "g", "feature": {"price": "3.00"}}],
    "payInfo": [{"type": "checkButton", "key": "helpPay", "value": "true"}],
    "extInfo": {"ext": [{"type": "input", "key": "memo", "value": "hi"}], "checkCode": "http://127.0.0.1/code.png"},
    "hidden": {"itemId": "2003", "token": "t1", "memo": "hidden memo"}
})";

// A node-format answer with two payment buttons of one group, a compare pair and one trade.
constexpr const char* kNodeFormat = R"({
    "payInfo": [{"type": "checkButton", "key": "securityPay", "value": "true", "feature": {"checked": "checked", "group": "pay"}},
                {"type": "checkButton", "key": "helpPay", "value": "true", "feature": {"group": "pay"}}],
    "extInfo": [{"type": "input", "key": "mobile", "name": "手机号码", "value": "13800000000"},
                {"type": "input", "key": "mobileAgain", "name": "确认手机号码", "value": "13800000001",
                 "validator": [{"type": "compareValid", "equalTo": "mobile"}]}],
    "tradeGroup": [{"groupId": "3101", "extInfo": [{"type": "input", "key": "memo", "value": "m"}],
                    "orderGroup": [{"orderId": "o1", "extInfo": [{"type": "checkButton", "key": "yfx", "value": "1", "feature": {"price": "0.50"}}],
                                    "itemCell": [{"itemId": "2002", "quantity": "2", "tPrice": "46.00"},
                                                 {"itemId": "2001", "quantity": "1", "tPrice": "20.00",
                                                  "extInfo": [{"type": "label", "name": "赠品"}]}]}]}],
    "tradeHidden": {"token": "node-token", "yfx": "hidden"},
    "checkCode": "http://127.0.0.1/code.png"
})";

// Fixture with two ways to get an answer into a model: build() goes through load() and waits,
// answered() skips loading altogether. Use answered() when the exact JSON matters and build() when
// the sent parameters matter.
class ZMOrderConfirmModelTest : public GatewayModelTest {
protected:
    // Runs before each test, so registerClasses() is called repeatedly when several tests share a
    // process and has to tolerate that. The base fixture is set up first.
    void SetUp() override {
        GatewayModelTest::SetUp();
        confirm::registerClasses();
    }

    // A model that has read the answer as if it had come back from the build.
    static rt::Ref<ZMOrderConfirmModel> answered(const std::string& iType, const char* realData) {
        // The cart id only gives the model a trade info to start from; nothing is sent, so it has
        // no bearing on the answer that is read.
        auto model = ZMOrderConfirmModel::create(ZMCreateTradeInfo::initWithCartIds("81001"));
        auto request = KGWBuildOrderRequest::create();
        fnd::Value answer = fnd::Value::dictionary({{"realData", fnd::Json::read(realData)}});
        // An empty iType leaves the key out instead of storing an empty string, which lets tests
        // cover an answer that has no iType at all.
        if (!iType.empty())
            answer.set("iType", iType);
        request->setResponseJSON(answer);
        // The model's own completion callback is called directly, so the answer has been read by
        // the time this returns and no runUntil is needed. A delegate added to the returned model
        // is too late to hear about it.
        model->requestDidFinishLoad(request);
        return model;
    }
    // The cast yields null when the node at that index is of another kind. Callers dereference the
    // result directly, so the index must point at a check button in the JSON.
    static rt::Ref<ZMCreateTradeNodeTypeCheckButton> button(const ZMCreateTradeNodes& nodes, std::size_t index) {
        return std::dynamic_pointer_cast<ZMCreateTradeNodeTypeCheckButton>(nodes.at(index));
    }
    // Loads and answers how the build went.
    bool build(const rt::Ref<ZMOrderConfirmModel>& model, const std::shared_ptr<CountingModelDelegate>& delegate) {
        // Taken before load() so that a callback arriving during the call still counts, and so
        // that callbacks from earlier builds on a shared delegate do not end the wait early.
        const int before = delegate->finished + delegate->failed;
        model->load(ui::ModelCachePolicyDefault, false);
        EXPECT_TRUE(runUntil([&] { return delegate->finished + delegate->failed > before; }));
        // Looks at all failures the delegate has ever counted, not just this build's. After one
        // failed build, the same delegate makes every later build() return false, so expected
        // failures belong last or need a fresh delegate.
        return delegate->failed == 0;
    }
};

TEST_F(ZMOrderConfirmModelTest, BuyNowAndCartBuildsSendTheirOwnParametersAndTheAddressOnlyOnceChosen) {
    // The empty arguments here are serviceId and tgKey, and both are expected to be missing from
    // the request below.
    auto buyNow = ZMOrderConfirmModel::create(ZMCreateTradeInfo::initWithAuctionIdAndQuantityAndSelectedSkuIdAndServiceIdAndActivityIdAndtgKeyAndExtraProperty(
        "2002", 3, "200201", "", "act-1", "", {}));
    auto delegate = std::make_shared<CountingModelDelegate>();
    buyNow->addDelegate(delegate);
    ASSERT_TRUE(build(buyNow, delegate));
    const fnd::Dictionary& sent = buyNow->buildOrderRequest()->data();
    // Flags and numbers travel as strings: the quantity 3 passed in above is compared with "3".
    EXPECT_EQ(sent["buyNow"], fnd::Value("true"));
    EXPECT_EQ(sent["itemId"], fnd::Value("2002"));
    EXPECT_EQ(sent["quantity"], fnd::Value("3"));
    EXPECT_EQ(sent["skuId"], fnd::Value("200201"));
    EXPECT_EQ(sent["activityId"], fnd::Value("act-1"));
    // Unset values must be left out altogether, not sent as empty strings. deliveryId is among
    // them because no address has been chosen yet.
    for (const char* absent : {"cartIds", "deliveryId", "serviceId", "tgKey", "sellerId", "pid", "strPid", "unionId"})
        EXPECT_FALSE(sent.contains(absent)) << absent;
    EXPECT_EQ(buyNow->resultType(), ZMOrderConfirmModel::kNodeFormat);
    ASSERT_TRUE(buyNow->buildOrderResult());
    // With a node-format answer the old-format data stays null, so code reading createTradeData()
    // has to check resultType() or the pointer first.
    EXPECT_FALSE(buyNow->createTradeData());
    ASSERT_TRUE(buyNow->sorvanCheckButton());
    ASSERT_TRUE(buyNow->helpPayCheckButton());

    // Another address: the next build asks for it.
    buyNow->setSelectedAddressId("88002");
    // The address is set before reset() and still appears in the next request, so a reset must not
    // discard the shopper's choice.
    buyNow->reset();
    ASSERT_TRUE(build(buyNow, delegate));
    EXPECT_EQ(buyNow->buildOrderRequest()->data()["deliveryId"], fnd::Value("88002"));

    auto cart = ZMOrderConfirmModel::create(ZMCreateTradeInfo::initWithCartIds("81001,81002"));
    cart->addDelegate(delegate);
    ASSERT_TRUE(build(cart, delegate));
    const fnd::Dictionary& cartSent = cart->buildOrderRequest()->data();
    // A cart build states buyNow as "false" explicitly, unlike the item parameters below, which
    // are dropped.
    EXPECT_EQ(cartSent["buyNow"], fnd::Value("false"));
    EXPECT_EQ(cartSent["cartIds"], fnd::Value("81001,81002"));
    for (const char* absent : {"itemId", "quantity", "skuId", "deliveryId"})
        EXPECT_FALSE(cartSent.contains(absent)) << absent;
}

TEST_F(ZMOrderConfirmModelTest, ACartOrderIsBuiltFromTheChosenCartLines) {
    // Three lines are chosen, but only two trades come back; the out-of-stock one is reported in
    // invalidGroup and does not fail the build.
    auto cart = ZMOrderConfirmModel::create(ZMCreateTradeInfo::initWithCartIds("81001,81003,81005"));
    auto delegate = std::make_shared<CountingModelDelegate>();
    cart->addDelegate(delegate);
    ASSERT_TRUE(build(cart, delegate));
    ASSERT_TRUE(cart->buildOrderResult());
    const auto& trades = cart->buildOrderResult()->tradeGroup();
    ASSERT_EQ(trades.size(), 2u);  // one per shop
    EXPECT_EQ(trades[0]->groupId(), "3101");
    EXPECT_EQ(trades[0]->orderGroup()[0]->itemCell()[0]->itemId(), "2002");
    EXPECT_EQ(trades[0]->orderGroup()[0]->itemCell()[0]->sku(), "颜色：白色,容量：300ml");
    EXPECT_EQ(trades[1]->orderGroup()[0]->itemCell()[0]->tPrice(), "107.00");
    // The lines plus each trade's chosen delivery: express at the catalogue's post fee (15.00 for item 2002, 10.00
    // for item 2051).
    EXPECT_EQ(fnd::stringWithFormat("%.2f", trades[0]->totalPrice()), "109.00");
    // Totals are compared as text with two decimals, so binary rounding in the sums cannot make an
    // equal amount look different.
    EXPECT_EQ(fnd::stringWithFormat("%.2f", trades[1]->totalPrice()), "107.00");
    EXPECT_EQ(cart->auctionQuantity(), 2);
    EXPECT_EQ(cart->lastItemId(), "2051");
    ASSERT_EQ(cart->buildOrderResult()->invalidGroup().size(), 1u);
    EXPECT_EQ(cart->buildOrderResult()->invalidGroup()[0]->invalidItem()[0]->reason(), "库存不足");

    auto unknown = ZMOrderConfirmModel::create(ZMCreateTradeInfo::initWithCartIds("81001,99999"));
    unknown->addDelegate(delegate);
    // 81001 was accepted in the build above, so one unknown id is enough to refuse the whole cart.
    // The delegate had no failures until here, which is what makes this false result meaningful.
    EXPECT_FALSE(build(unknown, delegate));
    EXPECT_EQ(std::dynamic_pointer_cast<ZMErrorResponse>(delegate->error.object)->code(), "ERR_BAG_NOT_FOUND");
}

TEST_F(ZMOrderConfirmModelTest, TheFormatFollowsITypeAndEachAnswerReplacesTheOther) {
    EXPECT_EQ(answered("1", kNodeFormat)->resultType(), ZMOrderConfirmModel::kNodeFormat);
    // Only "1" selects the node format among the values tried; a missing, lower or higher iType
    // falls back to the old one.
    for (const std::string iType : {"", "0", "2"}) {
        auto model = answered(iType, kOldFormat);
        EXPECT_EQ(model->resultType(), ZMOrderConfirmModel::kOldFormat) << iType;
        ASSERT_TRUE(model->createTradeData()) << iType;
        EXPECT_FALSE(model->buildOrderResult());
    }
    auto model = answered("", kOldFormat);
    ASSERT_TRUE(model->selectedPostage());
    // Nothing in the JSON marks a postage as chosen, so the first entry of the list is the
    // default.
    EXPECT_EQ(model->selectedPostage()->shipping(), "express");
    EXPECT_EQ(model->selectedAddressAndPostage()->address()->deliverId(), "77");
    EXPECT_FALSE(model->sorvanCheckButton());
    ASSERT_TRUE(model->helpPayCheckButton());
    // The map is keyed by group name and holds both coupons. The gift button has no group.
    EXPECT_EQ(model->groupNode().at("coupon").size(), 2u);
    // itemInfo carries no id in this format, so the value 2003 comes from the hidden entries,
    // while the quantity 3 comes from itemInfo.
    EXPECT_EQ(model->lastItemId(), "2003");
    EXPECT_EQ(model->auctionQuantity(), 3);

    // The same address chosen again changes nothing; another one is asked for.
    model->setSelectedAddressId("77");
    // 77 is the address the answer already selected, so the trade info stays unset and a later
    // build would not ask for a specific address.
    EXPECT_EQ(model->createTradeInfo()->selectedAddressId(), "");
    model->setSelectedAddressId("78");
    EXPECT_EQ(model->createTradeInfo()->selectedAddressId(), "78");

    // A node answer read by the same model drops the old data.
    auto request = KGWBuildOrderRequest::create();
    request->setResponseJSON(fnd::Value::dictionary({{"iType", "1"}, {"realData", fnd::Json::read(kNodeFormat)}}));
    model->requestDidFinishLoad(request);
    EXPECT_FALSE(model->createTradeData());
    EXPECT_FALSE(model->selectedPostage());
    // The node answer does contain a group named "pay", yet this map is empty: it serves the old
    // format only. Exclusive buttons in node answers must be found another way.
    EXPECT_TRUE(model->groupNode().empty());
    // The last item cell of the last order gives 2001. The quantity adds up the cells, 2 + 1 = 3,
    // which happens to equal the old answer's quantity, so the item id is the line that proves the
    // switch.
    EXPECT_EQ(model->lastItemId(), "2001");
    EXPECT_EQ(model->auctionQuantity(), 3);
}

TEST_F(ZMOrderConfirmModelTest, ExclusiveGroupsInBothFormats) {
    auto old = answered("", kOldFormat);
    const auto& prom = old->createTradeData()->promInfo();
    // coupon5 starts switched on because its feature says checked. Turning on coupon8, in the same
    // group, must turn it off.
    ASSERT_TRUE(button(prom, 0)->selected());
    old->checkButtonNode(button(prom, 1), true);
    EXPECT_FALSE(button(prom, 0)->selected());
    EXPECT_TRUE(button(prom, 1)->selected());
    // Switching off the active button leaves the whole group off; a group allows at most one
    // choice but does not require one.
    old->checkButtonNode(button(prom, 1), false);  // off changes no other node
    EXPECT_FALSE(button(prom, 0)->selected());
    old->checkButtonNode(button(prom, 2), true);  // no group
    EXPECT_TRUE(button(prom, 2)->selected());
    EXPECT_FALSE(old->checkIfNodeInGroup(*button(prom, 2)));

    auto node = answered("1", kNodeFormat);
    const auto& pay = node->buildOrderResult()->payInfo();
    ASSERT_TRUE(button(pay, 0)->selected());
    // helpPayCheckButton() hands out the very node stored in payInfo, not a copy, which is why the
    // change shows up at index 1 of the list.
    node->checkButtonNode(node->helpPayCheckButton(), true);
    EXPECT_FALSE(button(pay, 0)->selected());
    EXPECT_TRUE(button(pay, 1)->selected());
    // A node outside payInfo switches only itself.
    auto yfx = button(node->buildOrderResult()->tradeGroup()[0]->orderGroup()[0]->extInfo(), 0);
    node->checkButtonNode(yfx, true);
    EXPECT_TRUE(yfx->selected());
    EXPECT_TRUE(button(pay, 1)->selected());
}

TEST_F(ZMOrderConfirmModelTest, TotalsFollowTheChoicesInBothFormats) {
    // The promotion price of 90 counts once although the quantity is 3, so it must not be
    // multiplied by the pieces.
    auto old = answered("", kOldFormat);
    const auto& prom = old->createTradeData()->promInfo();
    // 90 (promotion price) + 10 postage; the pre-checked coupon is already in the server's price.
    EXPECT_EQ(fnd::stringWithFormat("%.2f", old->totalPrice()), "100.00");
    // setSelected() changes just this node and skips the group handling of checkButtonNode(). The
    // total is worked out from the current states: undoing a pre-checked button subtracts its
    // price, 100 - (-5) = 105.
    button(prom, 0)->setSelected(false);  // the pre-checked -5 coupon off: the price goes up by 5
    EXPECT_EQ(fnd::stringWithFormat("%.2f", old->totalPrice()), "105.00");
    // This button was off in the answer, so switching it on adds its price: 105 + 3 = 108.
    button(prom, 2)->setSelected(true);  // a gift worth 3 on
    EXPECT_EQ(fnd::stringWithFormat("%.2f", old->totalPrice()), "108.00");
    // Postage is replaced, not added: 108 - 10 + 20 = 118.
    old->setSelectedPostage(old->selectedAddressAndPostage()->postage()[1]);
    EXPECT_EQ(fnd::stringWithFormat("%.2f", old->totalPrice()), "118.00");

    auto node = answered("1", kNodeFormat);
    // 46 + 20 for the lines; the insurance button is off.
    EXPECT_EQ(fnd::stringWithFormat("%.2f", node->totalPrice()), "66.00");
    // The order-level button adds its own 0.50 to the lines: 46 + 20 + 0.50 = 66.50. As in the old
    // format, the 46.00 line is not multiplied by its quantity of 2.
    node->checkButtonNode(button(node->buildOrderResult()->tradeGroup()[0]->orderGroup()[0]->extInfo(), 0), true);
    EXPECT_EQ(fnd::stringWithFormat("%.2f", node->totalPrice()), "66.50");

    // The node lists in checking order: payInfo, extInfo, the trade's, the order's, then each line's.
    const auto& lists = node->buildOrderNodesArray();
    // There are two lines but only five lists, because item 2002 has no extInfo and contributes
    // none. Index 4 therefore belongs to item 2001; do not derive a line's position from its list
    // index.
    ASSERT_EQ(lists.size(), 5u);
    EXPECT_EQ(lists[0].size(), 2u);
    EXPECT_EQ(lists[2][0]->kind(), ZMCreateTradeNodeType::Kind::Input);
    EXPECT_EQ(lists[3][0]->kind(), ZMCreateTradeNodeType::Kind::CheckButton);
    EXPECT_EQ(lists[4][0]->kind(), ZMCreateTradeNodeType::Kind::Label);
}

TEST_F(ZMOrderConfirmModelTest, ChecksCompareValuesCheckCodesAndStopAtTheFirstInvalidNode) {
    auto node = answered("1", kNodeFormat);
    // The two numbers differ in their last digit (…0 and …1), so the compareValid rule on
    // mobileAgain refuses.
    EXPECT_FALSE(node->checkIfAllParamsLegal());
    ASSERT_TRUE(node->invalidInfo());
    EXPECT_EQ(node->invalidInfo()->reason(), ZMCreateOrderInvalidNodeInfo::kNotEqual);
    // The node carrying the validator is named first and the one it is compared with second, both
    // by display name and not by key.
    EXPECT_EQ(node->invalidInfo()->invalidReasonDescription(), "确认手机号码和手机号码必须相等");
    auto again = std::dynamic_pointer_cast<ZMCreateTradeNodeTypeInput>(node->buildOrderResult()->extInfo()[1]);
    // The value is changed on the node inside the result, and the next check reads it from there,
    // so the model needs no notification.
    again->setValue("13800000000");
    // The check code is not checked locally in the node format.
    EXPECT_TRUE(node->checkIfAllParamsLegal());
    // A passing check clears the earlier refusal, so invalidInfo() always describes the latest
    // check and is null when that one passed.
    EXPECT_FALSE(node->invalidInfo());

    auto old = answered("", R"({"extInfo": {"ext": [
        {"type": "input", "key": "a", "name": "密码", "value": "x"},
        {"type": "input", "key": "b", "name": "确认密码", "value": "y", "validator": [{"type": "compareValid", "equalTo": "a"}]}],
        "checkCode": "http://127.0.0.1/code.png"}})");
    // Both the comparison and the check code are unsatisfied here. The node check is reported
    // first, and the missing check code surfaces only once the values match.
    EXPECT_FALSE(old->checkIfAllParamsLegal());
    EXPECT_EQ(old->invalidInfo()->invalidReasonDescription(), "确认密码和密码必须相等");
    std::dynamic_pointer_cast<ZMCreateTradeNodeTypeInput>(old->createTradeData()->extInfo()->ext()[1])->setValue("x");
    EXPECT_FALSE(old->checkIfAllParamsLegal());
    EXPECT_EQ(old->invalidInfo()->reason(), ZMCreateOrderInvalidNodeInfo::kNoCheckCode);
    EXPECT_EQ(old->invalidInfo()->invalidReasonDescription(), "验证码不能为空");
    old->createTradeData()->extInfo()->setCheckCodeValue("abcd");
    EXPECT_TRUE(old->checkIfAllParamsLegal());

    // Two refusing nodes: the first in list order wins.
    auto twice = answered("", R"({"promInfo": [{"type": "input", "key": "p", "name": "第一", "validator": [{"type": "requiredValid", "required": "true"}]}],
        "payInfo": [{"type": "input", "key": "q", "name": "第二", "validator": [{"type": "requiredValid", "required": "true"}]}]})");
    EXPECT_FALSE(twice->checkIfAllParamsLegal());
    // Both required inputs are empty, but checking stops at the promInfo node, so a single node is
    // reported and the payInfo one is not mentioned.
    ASSERT_EQ(twice->invalidInfo()->invalidNodes().size(), 1u);
    EXPECT_EQ(twice->invalidInfo()->invalidNodes()[0]->name(), "第一");

    // Without any answer the node check refuses.
    auto none = ZMOrderConfirmModel::create(ZMCreateTradeInfo::initWithCartIds("1"));
    EXPECT_FALSE(none->checkIfAllParamsLegal());
}

// A broken or hostile server: an answer with an amount no order can have fails the build as a bad answer,
// and a field name longer than any field's is cut in the reason the shopper reads.
TEST_F(ZMOrderConfirmModelTest, AbsurdAmountsFailTheBuildAndLongFieldNamesAreCut) {
    // Wraps one item cell in the smallest node answer. The text is pasted in verbatim, so it must
    // be a complete JSON object.
    const auto withLine = [](const std::string& line) {
        return R"({"tradeGroup": [{"groupId": "1", "orderGroup": [{"orderId": "o", "itemCell": [)" + line + "]}]}]}";
    };
    // The smallest old-format answer with one item and one postage; that postage becomes the
    // default choice and so takes part in the total.
    const auto withItem = [](const std::string& price, const std::string& postage) {
        return R"({"itemInfo": {"price": ")" + price + R"(", "quantity": "1"}, "deliverList": [{"postage": [{"price": ")" +
               postage + R"("}]}]})";
    };
    struct Case {
        const char* name;
        std::string iType;
        std::string realData;
        bool refused;
    };
    // The first two rows are controls with ordinary amounts. They also show that a negative price
    // as such is fine, since the old format has coupons of -5 and -8. The others put one excessive
    // amount in a different field each time, among them a unit price and a button price whose line
    // total is an ordinary 1. The last row pins the accepted side: 99999999 passes while
    // 100000000000 is refused.
    const std::vector<Case> cases{
        {"a node-format order", "1", kNodeFormat, false},
        {"an old-format order", "", kOldFormat, false},
        {"a huge negative line total", "1", withLine(R"({"quantity": "1", "tPrice": "-10000000000000000109790636294404554"})"), true},
        {"a huge unit price", "1", withLine(R"({"quantity": "1", "sPrice": "1e300", "tPrice": "1"})"), true},
        {"a field priced past any order", "1",
         withLine(R"({"quantity": "1", "tPrice": "1", "extInfo": [{"type": "checkButton", "key": "k", "value": "1",
                      "feature": {"checked": "checked", "price": "1e20"}}]})"),
         true},
        {"an item of a hundred billion", "", withItem("100000000000", "10"), true},
        {"a negative postage", "", withItem("10", "-99999999999"), true},
        {"the largest real price", "", withItem("99999999", "1"), false},
    };
    for (const auto& c : cases) {
        // A fresh model and delegate per case keep the counts at 0 or 1. answered() would not do
        // here, because the delegate has to be attached before the answer is read.
        auto model = ZMOrderConfirmModel::create(ZMCreateTradeInfo::initWithCartIds("81001"));
        auto delegate = std::make_shared<CountingModelDelegate>();
        model->addDelegate(delegate);
        auto request = KGWBuildOrderRequest::create();
        fnd::Value answer = fnd::Value::dictionary({{"realData", fnd::Json::read(c.realData)}});
        if (!c.iType.empty())
            answer.set("iType", c.iType);
        request->setResponseJSON(answer);
        model->requestDidFinishLoad(request);
        // Each answer must produce exactly one callback, either failed or finished, never both and
        // never none.
        EXPECT_EQ(delegate->failed, c.refused ? 1 : 0) << c.name;
        EXPECT_EQ(delegate->finished, c.refused ? 0 : 1) << c.name;
        if (c.refused) {
            EXPECT_EQ(model->totalPrice(), 0) << c.name << ": nothing of the answer is kept";
        }
    }

    const std::string longName(3000, 'x');
    // The joined string is a temporary that lives until the end of this statement, which is long
    // enough because answered() parses the text before it returns.
    auto form = answered("", (R"({"promInfo": [{"type": "input", "key": "p", "name": ")" + longName +
                              R"(", "validator": [{"type": "requiredValid", "required": "true"}]}]})")
                                 .c_str());
    ASSERT_FALSE(form->checkIfAllParamsLegal());
    // 3000 characters are cut to 40 and followed by an ellipsis; the message text after the name
    // stays whole.
    EXPECT_EQ(form->invalidInfo()->invalidReasonDescription(), std::string(40, 'x') + "…不能为空");
}

TEST_F(ZMOrderConfirmModelTest, TheSubmissionOverridesInItsOrder) {
    auto old = answered("", kOldFormat);
    old->createTradeData()->extInfo()->setCheckCodeValue("c0de");
    // The token is given here as well as in the hidden entries ("t1"), so the result shows which
    // source wins: extra properties are applied over the hidden ones.
    old->createTradeInfo()->setExtraProperties({{"zks", "affiliate"}, {"token", "extra wins"}});
    // Set on RYX and not on the model, so the ttid reaches the parameters from outside the order.
    RYX::setWapTTID("ttid-test");
    auto submit = ZMOrderSubmitModel::create(old);
    const fnd::Dictionary p = submit->submissionParameters();
    EXPECT_EQ(p["itemId"], fnd::Value("2003"));
    EXPECT_EQ(p["token"], fnd::Value("extra wins"));
    EXPECT_EQ(p["memo"], fnd::Value("hi"));  // a node's key replaces the hidden entry
    // The postage and address chosen in the confirmation model are turned into parameters here.
    // The address goes out as addressId, whereas the build request calls it deliveryId.
    EXPECT_EQ(p["shipping"], fnd::Value("express"));
    EXPECT_EQ(p["addressId"], fnd::Value("77"));
    EXPECT_EQ(p["ttid"], fnd::Value("ttid-test"));
    EXPECT_EQ(p["checkCode"], fnd::Value("c0de"));
    EXPECT_EQ(p["zks"], fnd::Value("affiliate"));
    // A check button is sent under its own key, and only while it is on: coupon5 was pre-checked,
    // helpPay was not.
    EXPECT_EQ(p["coupon5"], fnd::Value("c5"));
    EXPECT_FALSE(p.contains("helpPay"));  // not switched on

    auto node = answered("1", kNodeFormat);
    node->checkButtonNode(node->helpPayCheckButton(), true);
    node->buildOrderResult()->setCheckCodeValue("");
    auto nodeSubmit = ZMOrderSubmitModel::create(node);
    const fnd::Dictionary q = nodeSubmit->submissionParameters();
    EXPECT_EQ(q["token"], fnd::Value("node-token"));
    EXPECT_EQ(q["helpPay"], fnd::Value("true"));
    EXPECT_FALSE(q.contains("checkCode"));  // nothing typed: nothing sent
    // This node answer has no old-format postage selection, so there is no shipping value to send.
    EXPECT_FALSE(q.contains("shipping"));
    EXPECT_EQ(q["yfx"], fnd::Value("hidden"));  // the insurance button is off: the hidden entry stays
}

TEST_F(ZMOrderConfirmModelTest, ASubmissionStillBeingMadeIsObtainedWithItsKey) {
    // The slowOrder extra property goes along with the order, and the submission below is expected
    // to be answered as still in progress.
    auto info = ZMCreateTradeInfo::initWithAuctionIdAndQuantityAndSelectedSkuIdAndServiceIdAndActivityIdAndtgKeyAndExtraProperty(
        "2002", 1, "200201", "", "", "", {{"slowOrder", "true"}});
    auto confirm = ZMOrderConfirmModel::create(info);
    auto delegate = std::make_shared<CountingModelDelegate>();
    confirm->addDelegate(delegate);
    ASSERT_TRUE(build(confirm, delegate));
    // Switched on before the submit model is created, which then reports it through helpPay().
    confirm->checkButtonNode(confirm->helpPayCheckButton(), true);

    auto submit = ZMOrderSubmitModel::create(confirm);
    auto submitted = std::make_shared<CountingModelDelegate>();
    submit->addDelegate(submitted);
    submit->load(ui::ModelCachePolicyDefault, false);
    ASSERT_TRUE(runUntil([&] { return submitted->finished + submitted->failed > 0; }));
    EXPECT_TRUE(submit->helpPay());
    EXPECT_TRUE(submit->buyRequest()->usePOST());
    // An order still in progress arrives as a failure, not as a success with a status. The error
    // code tells it apart from a real refusal.
    ASSERT_EQ(submitted->failed, 1);
    auto response = std::dynamic_pointer_cast<ZMErrorResponse>(submitted->error.object);
    ASSERT_TRUE(response);
    EXPECT_THAT(response->code(), ::testing::HasSubstr("CREATE_ORDER_ING"));
    // The failing answer's data is still read.
    ASSERT_TRUE(submit->createOrderResult());
    EXPECT_EQ(submit->createOrderResult()->time(), "1.5");
    // This key links the two steps: the failed submission supplies it, and the obtain model sends
    // it to fetch the finished order. It must be present even though the submission failed.
    const std::string key = submit->createOrderResult()->orderKey();
    ASSERT_FALSE(key.empty());

    auto obtain = ZMObtainOrderModel::create();
    auto obtained = std::make_shared<CountingModelDelegate>();
    obtain->addDelegate(obtained);
    // The key has to be set before load(), since it goes out with that request.
    obtain->setOrderKey(key);
    obtain->load(ui::ModelCachePolicyDefault, false);
    ASSERT_TRUE(runUntil([&] { return obtained->finished + obtained->failed > 0; }));
    ASSERT_EQ(obtained->finished, 1);
    EXPECT_EQ(obtain->obtainRequest()->data()["orderKey"], fnd::Value(key));
    // The array itself can be absent, so its presence is checked before its content.
    ASSERT_TRUE(obtain->createOrderResult()->ostrinoOrderIdArray());
    EXPECT_FALSE(obtain->createOrderResult()->ostrinoOrderIdArray()->empty());

    // An unknown key fails and reads an empty result.
    obtain->setOrderKey("");
    obtain->load(ui::ModelCachePolicyDefault, false);
    // Waits on failed alone. finished is already 1 from the first load, so the usual sum of both
    // counters would end the wait at once.
    ASSERT_TRUE(runUntil([&] { return obtained->failed > 0; }));
    // The result object exists after the failure, but its id array is absent, so the ids of the
    // previous order are not carried over.
    EXPECT_FALSE(obtain->createOrderResult()->ostrinoOrderIdArray());
}

}  // namespace
