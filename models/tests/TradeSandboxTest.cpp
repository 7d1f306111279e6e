/*
 * Runs the trade requests end to end against a sandbox server: building an order from an item or
 * from cart lines, creating it, fetching one that is still being made, paying, shipping,
 * confirming and tracing. SetUp starts the sandbox and logs a buyer in through the static session
 * values of RYX. A test then sends a request, parses its responseJSON into a model and checks the
 * fields. The sandbox remembers carts and trades between calls, so the steps inside a longer test
 * build on one another and cannot be reordered.
 */
#include "models/tests/RequestTestSupport.h"

#include "models/KGWBuildOrderRequest.h"
#include "models/KGWBuildOrderResult.h"
#include "models/KGWCartItemRequests.h"
#include "models/KGWCartOrderRequests.h"
#include "models/KGWCreateTradeRequest.h"
#include "models/KGWQueryCartListRequest.h"
#include "models/KGWQueryTradeBuyRequest.h"
#include "models/ZMCreateOrderResult.h"
#include "models/ZMCreateTradeData.h"
#include "models/ZMLogisticsTraceSearchResult.h"
#include "models/ZMTrade.h"
#include "models/ZMWuliuTraceRequest.h"

#include "platform/net/HttpQueue.h"

#include <tuple>

namespace {

using modeltest::ShoppingRequestTest;
using namespace zm;

// The order calls against the sandbox, logged in as its buyer.
class TradeSandboxTest : public ShoppingRequestTest {
protected:
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        startSandbox();
        // The session, sid, ecode and nick come from one account entry, the first, so that they
        // belong together. They are static, and setting them here also undoes what an earlier test
        // changed.
        const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(0);
        RYX::setSession(account["session"].stringValue());
        RYX::setWapSID(account["sid"].stringValue());
        RYX::setWapECode(account["ecode"].stringValue());
        RYX::setUserNick(account["nick"].stringValue());
    }

    // Builds an order and answers its format and order.
    std::pair<std::string, fnd::Value> build(const rt::Ref<KGWBuildOrderRequest>& request) {
        // An ASSERT cannot be used in a function that returns a value, so a failed send is
        // recorded and the code goes on. Callers that need a certain format assert it themselves
        // before they parse realData.
        EXPECT_TRUE(send(request)) << code(request);
        return {request->responseJSON()["iType"].stringValue(), request->responseJSON()["realData"]};
    }
    // A create-order request carrying the form, by POST.
    static rt::Ref<KGWRequest> createOrder(const fnd::Dictionary& form) {
        auto request = KGWRequest::requestWithMethod("kgw.trade.createOrder");
        request->setUsePOST(true);
        // addParamForKey takes the value first and the key second; swapping them would still
        // compile wherever both are strings.
        for (const auto& [key, value] : form)
            request->addParamForKey(value, key);
        return request;
    }
};

TEST_F(TradeSandboxTest, BuyNowAndCartBuildsInTheNodeFormat) {
    // The sandbox's scripted form: two shops and every kind of node.
    auto buyNow = KGWBuildOrderRequest::create();
    buyNow->setBuyNow("true");
    buyNow->setItemId("2000");
    buyNow->setQuantity("2");
    buyNow->setSkuId("30021");
    // A cart build names its lines by their cart ids, joined with a comma, and sets no item, unit
    // or quantity.
    auto cart = KGWBuildOrderRequest::create();
    cart->setBuyNow("false");
    cart->setCartIds("70001,70002");

    for (const auto& request : {buyNow, cart}) {
        const auto [format, realData] = build(request);
        // The format decides which model can read realData: KGWBuildOrderResult for the node
        // format, ZMCreateTradeData for the older one. It is therefore asserted before parsing.
        ASSERT_EQ(format, KGWBuildOrderRequest::kNodeFormat);
        auto order = ZMModel::modelWithJSON<KGWBuildOrderResult>(realData);
        ASSERT_EQ(order->tradeGroup().size(), 2u);
        EXPECT_EQ(order->tradeGroup()[0]->totalQuantity(), 3);
        EXPECT_EQ(order->tradeGroup()[1]->extInfo()[1]->kind(), ZMCreateTradeNodeType::Kind::Cascade);
        ASSERT_EQ(order->payInfo().size(), 2u);
        EXPECT_EQ(order->payInfo()[1]->kind(), ZMCreateTradeNodeType::Kind::CheckButton);
        EXPECT_FALSE(order->checkCode().empty());
        // Sent to the buyer's default delivery address.
        EXPECT_EQ(order->address()->deliverId(), "30002");
        // The required mobile number is still empty: the form is not yet legal.
        EXPECT_FALSE(order->extInfo()[0]->checkIfLegal());
    }
}

// Buying an item at once orders that item, unit and quantity, at the unit's price, from its shop.
TEST_F(TradeSandboxTest, BuyNowOrdersWhatWasAsked) {
    auto buyNow = KGWBuildOrderRequest::create();
    buyNow->setBuyNow("true");
    buyNow->setItemId("2010");
    buyNow->setQuantity("2");
    buyNow->setSkuId("201004");  // 黑色, 500ml
    const auto [format, realData] = build(buyNow);
    ASSERT_EQ(format, KGWBuildOrderRequest::kNodeFormat);
    auto order = ZMModel::modelWithJSON<KGWBuildOrderResult>(realData);
    ASSERT_EQ(order->tradeGroup().size(), 1u);
    const auto& trade = order->tradeGroup()[0];
    EXPECT_EQ(trade->groupId(), "3101");
    EXPECT_EQ(trade->totalQuantity(), 2);
    const auto& line = trade->orderGroup()[0]->itemCell()[0];
    EXPECT_EQ(line->itemId(), "2010");
    EXPECT_EQ(line->title(), "Teapot 青花 No.10");
    // The unit was sent as an id and comes back as the readable names of its properties.
    EXPECT_EQ(line->sku(), "颜色：黑色,容量：500ml");
    EXPECT_EQ(line->quantity(), "2");
    EXPECT_EQ(line->sPrice(), "100.00");
    // Two pieces at 100.00 each: sPrice is for one piece, tPrice for the whole line.
    EXPECT_EQ(line->tPrice(), "200.00");
    EXPECT_TRUE(realData["invalidGroup"].isNull()) << "nothing that cannot be bought";

    // What cannot be bought fails the build with the text the confirmation's failure alert shows.
    struct Refused {
        const char* item;
        const char* unit;
        const char* quantity;
        const char* code;
        const char* message;
    };
    // The rows cover an unknown item, an item with units for which none or an unknown one is
    // given, and quantities one above the stock. A missing and an unknown unit share one code, and
    // the message names the properties to choose. The stock limits are 5 for unit 201004 and 6 for
    // item 2001, which is why 6 and 7 are refused here.
    for (const Refused& c : {Refused{"1", "", "1", "ERR_ITEM_NOT_FOUND", "宝贝不存在"},
                             Refused{"2010", "", "1", "ERR_SKU_NOT_SELECTED", "请选择 颜色,容量"},
                             Refused{"2010", "209999", "1", "ERR_SKU_NOT_SELECTED", "请选择 颜色,容量"},
                             Refused{"2010", "201004", "6", "ERR_ITEM_QUANTITY_LACK", "购买数量超过宝贝库存"},
                             Refused{"2001", "", "7", "ERR_ITEM_QUANTITY_LACK", "购买数量超过宝贝库存"}}) {
        auto refused = KGWBuildOrderRequest::create();
        refused->setBuyNow("true");
        refused->setItemId(c.item);
        refused->setSkuId(c.unit);
        refused->setQuantity(c.quantity);
        EXPECT_FALSE(send(refused)) << c.item << " " << c.unit << " x" << c.quantity;
        EXPECT_EQ(code(refused), c.code) << c.item << " " << c.unit << " x" << c.quantity;
        // The error object is dereferenced next, so the test has to stop if there is none.
        ASSERT_TRUE(refused->responseError());
        EXPECT_EQ(refused->responseError()->msg(), c.message);
    }
    // The whole stock of a unit, and of an item without units, can be bought.
    for (const auto& [item, unit, quantity] : {std::tuple{"2010", "201004", "5"}, std::tuple{"2001", "", "6"}}) {
        // Building an order reserves nothing: two pieces of 201004 were built above, and the full
        // 5 are still accepted.
        auto all = KGWBuildOrderRequest::create();
        all->setBuyNow("true");
        all->setItemId(item);
        all->setSkuId(unit);
        all->setQuantity(quantity);
        EXPECT_TRUE(send(all)) << item << " " << code(all);
    }
}

TEST_F(TradeSandboxTest, MarkedItemBuildsInTheOldFormat) {
    auto request = KGWBuildOrderRequest::create();
    request->setBuyNow("true");
    request->setItemId("2003");
    const auto [format, realData] = build(request);
    // Item 2003 is answered in the older format, so realData goes to ZMCreateTradeData. Reading it
    // as the node format would look for groups that this answer is not built from.
    EXPECT_NE(format, KGWBuildOrderRequest::kNodeFormat);
    auto data = ZMModel::modelWithJSON<ZMCreateTradeData>(realData);
    ASSERT_EQ(data->deliverList().size(), 2u);
    // Province and city are joined without a separator, so a city that is its own province shows
    // its name twice.
    EXPECT_EQ(data->deliverList()[1]->address()->division(), "上海上海市");
    EXPECT_EQ(data->deliverList()[0]->postage().size(), 2u);
    EXPECT_TRUE(data->auctionNeedAddress());
    EXPECT_DOUBLE_EQ(data->itemInfo()->unitPrice(), 31.0);
    ASSERT_EQ(data->promInfo().size(), 2u);
    EXPECT_EQ(data->promInfo()[0]->kind(), ZMCreateTradeNodeType::Kind::CheckButton);
    EXPECT_EQ(data->extInfo()->ext().size(), 1u);
    EXPECT_EQ(data->hidden()["itemId"], fnd::Value("2003"));
}

TEST_F(TradeSandboxTest, AnOrderStillBeingMadeIsObtained) {
    auto submit = createOrder({{"itemId", "2003"}, {"slowOrder", "true"}, {"securityPay", "true"}});
    // The send counts as failed, yet the answer still has a body with the orderKey and the time.
    // Code that drops the body on failure would lose the key needed to obtain the order.
    ASSERT_FALSE(send(submit));
    ASSERT_TRUE(submit->responseError());
    EXPECT_EQ(submit->responseError()->sub_msg(), "CREATE_ORDER_ING");
    auto waiting = ZMModel::modelWithJSON<ZMCreateOrderResult>(submit->responseJSON());
    EXPECT_EQ(waiting->time(), "1.5");
    ASSERT_FALSE(waiting->orderKey().empty());

    auto obtain = KGWRequest::requestWithMethod("kgw.trade.obtainOrder");
    // The key from the failed submit is what links this call to the pending order. The test asks
    // at once and does not wait for the returned time.
    obtain->addParamForKey(waiting->orderKey(), "orderKey");
    ASSERT_TRUE(send(obtain)) << code(obtain);
    auto made = ZMModel::modelWithJSON<ZMCreateOrderResult>(obtain->responseJSON());
    EXPECT_FALSE(made->bizOrderId().empty());
    ASSERT_TRUE(made->ostrinoOrderIdArray());
    EXPECT_EQ(made->ostrinoOrderIdArray()->size(), 2u);

    // A cart order holding a marked line carries the mark in its hidden fields; others do not.
    for (const auto& [lines, slow] : {std::pair{"81001,81002", true}, std::pair{"81001", false}}) {
        auto cart = KGWBuildOrderRequest::create();
        cart->setBuyNow("false");
        cart->setCartIds(lines);
        const auto [format, realData] = build(cart);
        EXPECT_EQ(realData["tradeHidden"]["slowOrder"].stringValue() == "true", slow) << lines;
    }

    auto unknown = KGWRequest::requestWithMethod("kgw.trade.obtainOrder");
    unknown->addParamForKey("no-such-key", "orderKey");
    // A key that was never handed out is a plain failure with its own code, distinct from the
    // CREATE_ORDER_ING answer for an order that is still pending.
    EXPECT_FALSE(send(unknown));
    EXPECT_EQ(code(unknown), "ORDER_NOT_FOUND");
}

TEST_F(TradeSandboxTest, AnOrderIsMadeAtOnceWithHelpPay) {
    // This form has no slowOrder field, so the first call already makes the order. That is why the
    // orderKey is empty at the end: there is nothing left to obtain.
    auto submit = createOrder({{"sandboxToken", "build-1"}, {"securityPay", "true"}, {"helpPay", "true"}});
    ASSERT_TRUE(send(submit)) << code(submit);
    auto made = ZMModel::modelWithJSON<ZMCreateOrderResult>(submit->responseJSON());
    EXPECT_TRUE(made->isSecrityPaySelected());
    EXPECT_NE(made->nextUrl().find("helpPay"), std::string::npos);
    EXPECT_TRUE(made->orderKey().empty());
}

// A cart order is made from the catalogue and the cart again, whatever prices a client would send: the way,
// the services and the insurance chosen in the form price it; it is listed waiting for payment, leaves the cart,
// and moves on when the cashier's button pays it, the seller ships and the receipt page confirms it.
TEST_F(TradeSandboxTest, ACartOrderIsMadeListedPaidShippedAndReceived) {
    auto built = KGWBuildOrderRequest::create();
    built->setBuyNow("false");
    built->setCartIds("81002");
    const auto [format, realData] = build(built);
    ASSERT_EQ(format, KGWBuildOrderRequest::kNodeFormat);
    fnd::Dictionary form;
    for (const auto& [key, value] : realData["tradeHidden"].dictionaryValue())
        form.set(key, value);
    // Teapot 紫砂 No.4, 500ml at 178.00 x2; EMS at its post fee (5.00) and ten more; one of its two services
    // (延保一年, 5.00 a unit); the freight insurance (0.50). A price sent along is not believed.
    form.set("deliveryMode_3101", fnd::Value("ems"));
    form.set("services_81002", fnd::Value("2101"));
    form.set("yfx_3101", fnd::Value("1"));
    form.set("tPrice", fnd::Value("0.01"));
    // The line is one of those whose order is still being made at first: it is obtained by its key.
    auto first = createOrder(form);
    ASSERT_FALSE(send(first));
    const auto waitingOrder = ZMModel::modelWithJSON<ZMCreateOrderResult>(first->responseJSON());
    auto submit = KGWRequest::requestWithMethod("kgw.trade.obtainOrder");
    submit->addParamForKey(waitingOrder->orderKey(), "orderKey");
    ASSERT_TRUE(send(submit)) << code(submit);
    const auto made = ZMModel::modelWithJSON<ZMCreateOrderResult>(submit->responseJSON());
    ASSERT_TRUE(made->ostrinoOrderIdArray());
    ASSERT_EQ(made->ostrinoOrderIdArray()->size(), 2u) << "the trade's payment and its insurance";
    // Sending the same form again now succeeds directly and returns the same order id. A repeated
    // submit thus adds no second trade, and the list of waiting trades below can be expected to
    // hold just two.
    auto again = createOrder(form);
    ASSERT_TRUE(send(again)) << "made already";
    EXPECT_EQ(again->responseJSON()["bizOrderId"], submit->responseJSON()["bizOrderId"]) << "the same form, the same order";

    // Asks the server again on every call, so a result shows the state after the step before it. A
    // list kept from an earlier call does not follow the trade to its next status.
    const auto tradesOf = [&](const char* status) {
        auto bought = RYXRequest::requestWithMethod("zumaro.trades.bought.get");
        bought->addParamForKey(status, "status");
        EXPECT_TRUE(send(bought)) << code(bought);
        return ZMModel::modelArrayWithJSON<ZMTrade>(bought->responseJSON()["trades"]["trade"]);
    };
    const auto waiting = tradesOf("WAIT_BUYER_PAY");
    ASSERT_EQ(waiting.size(), 2u) << "the new order before the fixture's";
    const auto& trade = waiting[0];
    // The tid is optional; a missing one is compared as an empty text instead of being
    // dereferenced.
    EXPECT_EQ(trade->tid() ? std::to_string(*trade->tid()) : "", submit->responseJSON()["bizOrderId"].stringValue());
    EXPECT_EQ(trade->seller_nick(), "tea_house_seller");
    // The EMS post fee of 5.00 plus the extra 10.00 of the chosen way.
    EXPECT_EQ(trade->post_fee(), "15.00");
    // The goods cost 2 * 178.00 = 356.00 and the service 2 * 5.00 = 10.00, which makes the 366.00
    // of the sub-order. Adding the 15.00 postage gives 381.00. The 0.50 insurance is not part of
    // this sum; it appears in yfx_fee and has its own payment number.
    EXPECT_EQ(trade->payment(), "381.00");
    EXPECT_TRUE(trade->has_yfx());
    EXPECT_EQ(trade->yfx_fee(), "0.50");
    ASSERT_EQ(trade->orders().size(), 1u);
    EXPECT_EQ(trade->orders()[0]->payment(), "366.00");

    auto cart = KGWRequest::requestWithMethod("kgw.trade.queryBagList");
    ASSERT_TRUE(send(cart)) << code(cart);
    // The search covers the whole answer, so it does not depend on how the cart is nested. The
    // quotes keep the id from matching inside a longer number. Finding "81001" in the same way on
    // the next line shows that ids are written with quotes, without which this check would prove
    // nothing.
    EXPECT_EQ(fnd::Json::write(cart->responseJSON()).find("\"81002\""), std::string::npos) << "the bought line left the cart";
    EXPECT_NE(fnd::Json::write(cart->responseJSON()).find("\"81001\""), std::string::npos);

    // The cashier's button pays both numbers; the seller ships; the receipt page's button finishes it.
    auto queue = net::HttpQueue::named("TradeSandboxTest", 1, 20.0);
    // Posts a form straight to a page of the sandbox, since the cashier and receipt steps are web
    // pages and not gateway requests. A failed request is recorded and gives an empty text, so the
    // searches in the result fail as well instead of reading a missing body.
    const auto post = [&](const std::string& path, std::vector<std::pair<std::string, std::string>> fields) {
        net::HttpRequest request(sandbox->baseUrl() + path);
        request.setMethod("POST");
        for (auto& [name, value] : fields)
            request.addField(name, value);
        auto answer = queue->sendSynchronous(request);
        EXPECT_TRUE(answer.ok() && answer->statusCode == 200) << path;
        return answer.ok() ? std::string(answer->body.begin(), answer->body.end()) : std::string();
    };
    // The cashier takes both payment numbers in one field, joined with a comma. Reading the second
    // relies on the size asserted above.
    const std::string numbers = made->ostrinoOrderIdArray()->at(0) + "," + made->ostrinoOrderIdArray()->at(1);
    EXPECT_NE(post("/batch_payment.do", {{"trade_nos", numbers}, {"pay", "付款"}}).find("已付款"), std::string::npos);
    ASSERT_EQ(tradesOf("WAIT_SELLER_SEND_GOODS").size(), 2u) << "with the fixture's";
    // The button's form sent again (a second tap before the answer): nothing more is paid, the trade still named.
    const std::string twice = post("/batch_payment.do", {{"trade_nos", numbers}, {"pay", "付款"}});
    EXPECT_NE(twice.find("已付款，等待卖家发货"), std::string::npos) << twice;
    EXPECT_EQ(tradesOf("WAIT_SELLER_SEND_GOODS").size(), 2u);
    // Two trades are waiting for shipment, but the tid limits the call to this one, so it returns
    // 1 and the fixture's trade stays as it was. The second call finds nothing left to ship.
    EXPECT_EQ(sandbox->shipPaidTrades("sandbox_buyer", std::to_string(*trade->tid())), 1u);
    EXPECT_EQ(sandbox->shipPaidTrades("sandbox_buyer", std::to_string(*trade->tid())), 0u) << "shipped once";
    ASSERT_EQ(tradesOf("WAIT_BUYER_CONFIRM_GOODS").size(), 2u);
    // The receipt page is given the trade's own tid, not the payment numbers used at the cashier.
    // It comes after shipping because the trade has to be waiting for confirmation by then.
    EXPECT_NE(post("/w/confirmGoods.do", {{"pay_order_id", std::to_string(*trade->tid())}, {"confirm", "确认收货"}}).find("交易成功"),
              std::string::npos);
    const auto finished = tradesOf("TRADE_FINISHED");
    ASSERT_FALSE(finished.empty());
    // The new trade is expected at the front of the list, before older finished ones, just as it
    // came first among those waiting for payment.
    EXPECT_EQ(finished[0]->tid(), trade->tid());
    EXPECT_TRUE(finished[0]->can_rate());
}

TEST_F(TradeSandboxTest, QueryTradeBuy) {
    // No quantity or address is set; the answer shows what stands in for them, one piece and
    // "default".
    auto request = KGWQueryTradeBuyRequest::create();
    request->setItemId("2002");
    request->setSkuId("30021");
    ASSERT_TRUE(send(request)) << code(request);
    EXPECT_EQ(request->responseJSON()["itemId"], fnd::Value("2002"));
    EXPECT_EQ(request->responseJSON()["quantity"], fnd::Value("1"));
    EXPECT_EQ(request->responseJSON()["address"], fnd::Value("default"));

    // The sid is read from the shared session, so replacing it turns the next request into a
    // stranger's. It is done last because later calls in this test would be refused too; SetUp
    // puts the account's sid back for the next test.
    RYX::setWapSID("sandbox-sid-unknown");
    auto stranger = KGWQueryTradeBuyRequest::create();
    EXPECT_FALSE(send(stranger));
}

// The results are handed forward: the cart items of the list go into the confirmation, and its
// order items and orderInfoString go into the creation. A failed step would leave the next one
// without input, hence the ASSERT on each send.
TEST_F(TradeSandboxTest, OlderCartAndTradeCalls) {
    auto add = KGWAddCartRequest::create();
    add->setItemNumId("2002");
    ASSERT_TRUE(send(add)) << code(add);
    auto update = KGWUpdateCartItemRequest::create();
    update->setCartId("70001");
    update->setQuantity(2u);
    ASSERT_TRUE(send(update)) << code(update);
    auto remove = KGWDeleteCartItemRequest::create();
    remove->setCartId("70003");
    ASSERT_TRUE(send(remove)) << code(remove);

    auto list = KGWQueryCartListRequest::create();
    ASSERT_TRUE(send(list)) << code(list);
    const KGWQueryCartListResult cart = list->queryCartListResult();
    ASSERT_EQ(cart.validItemSections.size(), 2u);
    EXPECT_EQ(cart.validItemSections[0].cartItems.size(), 2u);
    // This text uses plain colons and a comma with a space, unlike the sku text of the newer build
    // answer, so the two cannot be compared as strings.
    EXPECT_EQ(cart.validItemSections[0].cartItems[0]->skuPropsString(), "颜色:红色, 容量:500ml");
    EXPECT_EQ(cart.invalidItemSections.size(), 1u);

    auto confirm = KGWBuildConfirmOrderInfoRequest::create();
    // One section of the cart is confirmed at a time; its two items come back as two order items.
    confirm->setCartItems(cart.validItemSections[0].cartItems);
    confirm->setDivisionCode("330106");
    ASSERT_TRUE(send(confirm)) << code(confirm);
    const KGWBuildConfirmOrderInfoResult info = confirm->buildConfirmOrderInfoResult();
    ASSERT_EQ(info.cartOrderItems.size(), 2u);
    EXPECT_DOUBLE_EQ(info.cartOrderItems[0]->totalFeeWithPost(), 76.0);
    EXPECT_EQ(info.cartOrderItems[1]->selectedPostModeString(), "免运费");

    auto order = KGWCreateCartOrderRequest::create();
    order->setCartItems(info.cartOrderItems);
    order->setOrderInfoString(info.orderInfoString);
    order->setAddressId("88001");
    ASSERT_TRUE(send(order)) << code(order);
    EXPECT_EQ(order->data()["4101:1|post"], fnd::Value("2"));
    EXPECT_FALSE(order->responseJSON()["bizOrderId"].stringValue().empty());

    auto trade = KGWCreateTradeRequest::create();
    trade->setItemNumId("2003");
    trade->setAnonymous(true);
    ASSERT_TRUE(send(trade)) << code(trade);
    EXPECT_EQ(trade->createTradeResult()->sellerNick(), "teahouse");
}

TEST_F(TradeSandboxTest, BoughtTradesAndTheirTrace) {
    auto bought = RYXRequest::requestWithMethod("zumaro.trades.bought.get");
    ASSERT_TRUE(send(bought)) << code(bought);
    const auto trades = ZMModel::modelArrayWithJSON<ZMTrade>(bought->responseJSON()["trades"]["trade"]);
    // The checks below index into the list by position, so the size has to be certain first.
    ASSERT_EQ(trades.size(), 8u);
    int insured = 0;
    for (const auto& trade : trades) {
        // An unknown status would give nullopt, so this fails as soon as the sandbox lists a trade
        // whose status has no title.
        EXPECT_TRUE(ZMTrade::titleForStatus(trade->status())) << trade->status();
        EXPECT_FALSE(trade->orders().empty());
        insured += trade->has_yfx() ? 1 : 0;
    }
    // Makes sure the list has an insured trade at all; if has_yfx were no longer read, the count
    // would stay at 0.
    EXPECT_GT(insured, 0);
    EXPECT_EQ(trades[1]->totalGoodsCount(), 3u);
    EXPECT_EQ(trades[0]->shippingFeeWithFormat(std::nullopt), "快递10.00元");

    auto trace = RYXRequest::requestWithMethod("zumaro.logistics.trace.search");
    trace->addParamForKey(trades[3]->tid() ? std::to_string(*trades[3]->tid()) : "", "tid");
    ASSERT_TRUE(send(trace)) << code(trace);
    auto result = ZMModel::modelWithJSON<ZMLogisticsTraceSearchResult>(trace->responseJSON());
    EXPECT_EQ(result->company_name(), "顺丰速运");
    ASSERT_EQ(result->trace_list().size(), 2u);
    EXPECT_EQ(result->trace_list()[1]->status_time(), "2026-12-05 09:30:00");
}

TEST_F(TradeSandboxTest, PartnerTraceQuery) {
    // Starts from the full settings so that other entries survive the rewrite. The changed
    // logistics entry has to be put back into settings before the file is written, and the file
    // has to be written before the request is created. The address is taken from the running
    // sandbox, as it is not known beforehand.
    fnd::Value settings = fnd::Settings::shared().all();
    fnd::Value logistics = settings["logistics"];
    logistics.set("traceEndpoint", sandbox->baseUrl() + ZMWuliuTraceRequest::kTracePath);
    settings.set("logistics", logistics);
    writeBundleFile("settings.json", fnd::Json::write(settings));

    auto request = ZMWuliuTraceRequest::initWithCompanyNameMailNo("顺丰速运", "SF1000200030");
    ASSERT_TRUE(send(request)) << code(request);
    EXPECT_EQ(request->responseJSON()["success"], fnd::Value("true"));
    const auto steps = ZMModel::modelArrayWithJSON<ZMTraceRecord>(request->responseJSON()["traces"]);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2]->fullDescription(), "西湖营业点 快件派送中");

    // A secret the partner does not share: the partner refuses in its own answer.
    logistics.set("partnerSecret", "not-the-secret");
    settings.set("logistics", logistics);
    // The trace endpoint set earlier is still in the logistics entry, so this request reaches the
    // same sandbox and differs in the secret alone.
    writeBundleFile("settings.json", fnd::Json::write(settings));
    auto refused = ZMWuliuTraceRequest::initWithCompanyNameMailNo("顺丰速运", "SF1000200030");
    // The send succeeds even though the partner refuses, because the refusal is an ordinary
    // answer. Callers have to look at the success or errorCode field and cannot rely on the result
    // of the send.
    ASSERT_TRUE(send(refused)) << code(refused);
    EXPECT_EQ(refused->responseJSON()["errorCode"], fnd::Value("DIGEST_ERROR"));
}

}  // namespace
