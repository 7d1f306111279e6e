/*
 * Drives the cart request models through a test gateway and checks both sides: the parameters a
 * request carries and the state its model holds once an answer or a failure arrives. Loads are
 * watched through a counting delegate, changes through the fixture's action recorder, whose
 * outcomes add up over a test, so waitForOutcomes(3) means the third since its start. Loaded carts
 * are compared as one text made by summary().
 */
#include "shopping/checkout/cart/CartClasses.h"
#include "shopping/checkout/cart/ZMCartBagHelper.h"
#include "shopping/checkout/cart/ZMCartBagList.h"
#include "shopping/checkout/cart/ZMCartBagRequests.h"
#include "shopping/testing/GatewayModelTest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/StringFormat.h"

namespace {

using namespace zm;
using shoppingtest::GatewayModelTest;

// Counts the ends of loads instead of keeping a flag, so a test can wait for a second finish after
// the first. Holding the requests lets a test read their parameters after the load is over.
class CountingModelDelegate : public ui::ModelDelegate {
public:
    // The request of each load as it started.
    void modelDidStartLoad(ui::Model& model) override {
        if (auto* requestModel = dynamic_cast<ZMSDKRequestModel*>(&model))
            started.push_back(std::dynamic_pointer_cast<zm::KGWRequest>(requestModel->loadingRequest()));
    }
    void modelDidFinishLoad(ui::Model&) override { ++finished; }
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError&) override { ++failed; }
    int finished = 0;
    int failed = 0;
    std::vector<rt::Ref<zm::KGWRequest>> started;
};

// What the screens see of a cart: per group its id, promotion text and lines (id, quantity, prices).
std::string summary(const ZMCartBagList& list) {
    std::string text;
    // An empty group id leaves two spaces, as in "valid  []:", and a missing groupInfo gives the
    // same empty brackets as an empty promotion text.
    auto describe = [&text](const char* kind, const ZMCartBagValidGroupItem& group) {
        text += std::string(kind) + " " + group.groupId() + " [" +
                (group.groupInfo() ? group.groupInfo()->groupPromotionInfo() : "") + "]:";
        for (const auto& line : group.ItemList())
            text += " " + line->cartId() + "x" + line->itemDisplayPart()->quantity() + "=" + line->price()->unitPrice() +
                    "/" + line->price()->tprice();
        text += "\n";
    };
    for (const auto& group : list.validGroupList())
        describe("valid", *group);
    if (list.invalidGroup())
        describe("invalid", *list.invalidGroup());
    return text;
}

// Gives the tests registered cart classes, a cleared selection and a way to load the cart afresh.
// The selection is cleared without naming a cart, so it outlives the carts and would otherwise
// reach from one test into the next.
class ZMCartBagRequestsTest : public GatewayModelTest {
protected:
    void SetUp() override {
        GatewayModelTest::SetUp();
        cart::registerClasses();
        ZMCartBagHelper::clearSelectItems();
    }
    void TearDown() override {
        ZMCartBagHelper::clearSelectItems();
        GatewayModelTest::TearDown();
    }

    // Uses a new model for each call, so the cart comes from a fresh request. A failed load ends
    // the wait too and leaves the result null, which a caller has to check before using it.
    rt::Ref<ZMCartBagList> loadCart() {
        auto model = ZMCartBagListModel::create();
        auto delegate = std::make_shared<CountingModelDelegate>();
        model->addDelegate(delegate);
        model->loadCartBagList();
        EXPECT_TRUE(runUntil([&] { return delegate->finished + delegate->failed > 0; }));
        return model->cartBagList();
    }
    // The request's URL-level "v" and method.
    static std::string versionAndMethod(const zm::KGWRequest& request) {
        return request.params()["v"].stringValue() + (request.usePOST() ? " POST" : " GET");
    }
};

TEST_F(ZMCartBagRequestsTest, ListAndCountRequestsAndTheirAnswers) {
    auto model = ZMCartBagListModel::create();
    auto delegate = std::make_shared<CountingModelDelegate>();
    model->addDelegate(delegate);
    model->loadCartBagList();
    model->loadCartBagList();  // in flight: nothing more
    model->load(ui::ModelCachePolicyDefault, false);
    ASSERT_TRUE(runUntil([&] { return delegate->finished == 1; }));
    // Gives a second load, had one been started, time to end; without this the next check could
    // pass too early.
    runUntilIdle();
    EXPECT_EQ(delegate->finished, 1);
    auto cart = model->cartBagList();
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->orderLimit(), 50);
    EXPECT_EQ(summary(*cart),
              "valid shop_4101 []: 81001x1=94.00/94.00 81002x2=178.00/356.00\n"
              "valid promo_77 [再买1件可享9折]: 81003x1=107.00/107.00\n"
              "valid  []: 81004x1=40.00/40.00\n"
              "invalid  []: 81005x1=316.00/316.00\n");
    // Five units: all valid lines come up selected.
    EXPECT_EQ(cart->selectedItemsCount(), 4u);
    const auto& teapot = cart->itemWithCartId("81002");
    EXPECT_EQ(teapot->skuString(), "颜色：白色,容量：500ml");
    EXPECT_EQ(teapot->afterSaleString(), "延保一年,上门安装");
    // This total is 16.00 above the line's tprice of 356.00, so it cannot be replaced by unit
    // price times quantity.
    EXPECT_EQ(fnd::stringWithFormat("%.2f", teapot->itemTotalPrice()), "372.00");
    EXPECT_EQ(cart->invalidGroup()->ItemList()[0]->additionalDisplayPart()->invalidString(), "库存不足");
    EXPECT_TRUE(cart->validGroupList()[1]->hasActivity());

    // The requests as sent: GET with the default "v"; the flag maps to "filterCItem" directly.
    model->loadCartBagListWithCItems(true);
    ASSERT_TRUE(runUntil([&] { return delegate->finished == 2; }));
    // Four calls were made so far and two requests started, which confirms that the two made in
    // flight never began.
    ASSERT_EQ(delegate->started.size(), 2u);
    EXPECT_EQ(versionAndMethod(*delegate->started[0]), "* GET");
    EXPECT_EQ(delegate->started[0]->apiMethod(), ZMCartBagListModel::kApi);
    EXPECT_EQ(delegate->started[0]->data()["filterCItem"], fnd::Value("false"));
    EXPECT_EQ(delegate->started[1]->data()["filterCItem"], fnd::Value("true"));

    model->reset();
    EXPECT_FALSE(model->cartBagList());

    // Failure: no session.
    RYX::setWapSID("");
    model->loadCartBagList();
    ASSERT_TRUE(runUntil([&] { return delegate->failed == 1; }));
    EXPECT_FALSE(model->cartBagList());
    logInAs(0);

    auto count = ZMCartBagQueryQuantityModel::create();
    auto counted = std::make_shared<CountingModelDelegate>();
    count->addDelegate(counted);
    count->queryCartBagQuantity();
    ASSERT_TRUE(runUntil([&] { return counted->finished == 1; }));
    // The count's flag maps the other way round: the shell's yes asks "false".
    EXPECT_EQ(counted->started.at(0)->data()["filterCItem"], fnd::Value("false"));
    EXPECT_EQ(versionAndMethod(*counted->started.at(0)), "* GET");
    EXPECT_EQ(count->validItemCount(), 4u);
    EXPECT_EQ(count->invalidItemCount(), 1u);
    // The list model sends its flag unchanged, true as "true"; this one turns it round, false as
    // "true". The call without an argument above took the yes side.
    count->queryCartBagQuantityWithCItems(false);
    ASSERT_TRUE(runUntil([&] { return counted->finished == 2; }));
    EXPECT_EQ(counted->started.at(1)->data()["filterCItem"], fnd::Value("true"));
    count->reset();
    EXPECT_EQ(count->validItemCount(), 0u);
}

// Hands made-up answers straight to the models' callbacks, so nothing is sent and no waiting is
// needed. A finished load with unusable parts must still give a result that can be read, only an
// empty one.
TEST_F(ZMCartBagRequestsTest, AnswersOfAnotherShapeGiveEmptyResults) {
    auto respond = [](const fnd::Value& data) {
        auto request = zm::KGWRequest::requestWithMethod("x");
        request->setResponseJSON(data);
        return request;
    };
    auto model = ZMCartBagListModel::create();
    // Numbers in place of bag objects are dropped. The result is a cart without groups, not the
    // null cart that a failed load leaves.
    model->requestDidFinishLoad(respond(fnd::Json::read(R"({"bagList": [1, 2]})")));
    ASSERT_TRUE(model->cartBagList());
    EXPECT_TRUE(model->cartBagList()->validGroupList().empty());
    EXPECT_EQ(model->cartBagList()->selectedItemsCount(), 0u);

    auto count = ZMCartBagQueryQuantityModel::create();
    // Counts may come as text: "3" is read as 3. The negative one becomes 0 and does not wrap
    // round to a huge unsigned value.
    count->requestDidFinishLoad(respond(fnd::Json::read(R"({"valid": "3", "invalid": -2})")));
    EXPECT_EQ(count->validItemCount(), 3u);
    EXPECT_EQ(count->invalidItemCount(), 0u);
    count->requestDidFinishLoad(respond(fnd::Json::read(R"({})")));
    EXPECT_EQ(count->validItemCount(), 0u);

    auto update = ZMCartBagUpdateModel::create();
    update->requestDidFinishLoad(respond(fnd::Json::read(R"({"relatedGroup": "x"})")));
    ASSERT_TRUE(update->updateInfo());
    EXPECT_TRUE(update->updateInfo()->itemList().empty());
    // The failure follows a success on the same model, so it has to clear the info left by that
    // one.
    update->requestDidLoadFailed(respond(fnd::Value()));
    EXPECT_FALSE(update->updateInfo());

    auto move = ZMCartBagMoveToFavModel::create();
    // An object where the relList array belongs gives no change list at all, while favList is
    // still read on its own; the number 1 counts as success.
    move->requestDidFinishLoad(respond(fnd::Json::read(R"({"relList": {}, "favList": [{"cartId": "1", "success": 1}]})")));
    ASSERT_EQ(move->moveToFavRetInfo().size(), 1u);
    EXPECT_TRUE(move->moveToFavRetInfo()[0]->success());
    EXPECT_FALSE(move->updateInfoArray());
}

// Silence cannot be waited for, so the rejected calls come first and one complete call comes last.
// Had an earlier call been sent, the recorder would hold more than the two calls that belong to
// the last one.
TEST_F(ZMCartBagRequestsTest, CallsWithoutTheirArgumentsSendNothing) {
    auto cart = loadCart();
    ASSERT_TRUE(cart);
    auto update = ZMCartBagUpdateModel::create();
    auto remove = ZMCartBagDeleteModel::create();
    auto batch = ZMCartBagBatchDeleteModel::create();
    auto move = ZMCartBagMoveToFavModel::create();
    auto add = ZMCartBagAddModel::create();
    listenTo(update);
    listenTo(remove);
    listenTo(batch);
    listenTo(move);
    listenTo(add);

    update->updateCartItemWithCartId("81001", 0, *cart->validGroupList()[0]);
    update->updateCartItemWithCartId("81004", 2, *cart->validGroupList()[2]);  // a group without id
    update->updateCartItemWithCartId("", "g", {"1"}, 1);
    update->updateCartItemWithCartId("1", "g", {}, 1);
    remove->deleteCartItemWithCartId("", "g", {"1"});
    remove->deleteCartItemWithCartId("1", "g", {});
    auto stranger = ZMModel::modelWithJSON<ZMCartBagListItem>(
        fnd::Json::read(R"({"itemHiddenPart": {"cartId": "81001"}})"));  // same id, another object
    // Lines are matched by object and not by cart id, so this copy of 81001, which is not in the
    // cart, is ignored.
    batch->deleteItems({stranger}, *cart);
    EXPECT_EQ(batch->deletingCartIds(), std::vector<std::string>{});
    move->moveItemsToFavoriteList({cart->itemWithCartId("81005")}, *cart);  // invalid lines never move
    add->addItemToCartBagWithItemId("", 1, "", "330100", "", "");
    add->addItemToCartBagWithItemId("2051", 0, "", "330100", "", "");
    add->addItemToCartBagWithItemId("2051", 1, "", "", "", "");

    // A call with its arguments after them: the only one heard of.
    add->addItemToCartBagWithItemId("2051", 2, "", "330100", "", "");
    ASSERT_TRUE(waitForOutcomes(1));
    runUntilIdle();
    ASSERT_EQ(action->calls.size(), 2u);
    EXPECT_EQ(action->calls[1].selector, "finished:");
    // Empty arguments are left out of the request instead of being sent as empty text, and the
    // session id is added.
    EXPECT_EQ(sent(action->calls[1]), (fnd::Dictionary{{"itemNumId", "2051"}, {"quantity", "2"}, {"divisionId", "330100"},
                                                        {"sid", RYX::wapSID()}}));
    EXPECT_EQ(versionAndMethod(*action->calls[1].request), "* GET");

    // The added units open the mall's own group at the end.
    auto reloaded = loadCart();
    EXPECT_EQ(reloaded->validGroupList().size(), 4u);
    EXPECT_EQ(reloaded->validGroupList()[3]->groupId(), "shop_4102");
    EXPECT_EQ(reloaded->validGroupList()[3]->ItemList()[0]->itemDisplayPart()->quantity(), "2");
}

// Makes a shopper's changes on the gateway and mirrors each in the local cart from the request and
// its answer. The steps build on one another: a later request names the lines that earlier steps
// left in the cart, and a final reload has to give the same summary.
TEST_F(ZMCartBagRequestsTest, ChangeDeleteMoveAndBatchDeleteAgreeWithAReload) {
    auto cart = loadCart();
    ASSERT_TRUE(cart);
    auto update = ZMCartBagUpdateModel::create();
    auto remove = ZMCartBagDeleteModel::create();
    auto move = ZMCartBagMoveToFavModel::create();
    auto batch = ZMCartBagBatchDeleteModel::create();
    for (const auto& model : std::vector<rt::Ref<ZMSDKActionModel>>{update, remove, move, batch})
        listenTo(model);

    // Quantity: the promotion group reaches its discount; the editor applies the group and the sent count.
    update->updateCartItemWithCartId("81003", 2, *cart->validGroupList()[1]);
    ASSERT_TRUE(waitForOutcomes(1));
    auto call = action->outcomes().back();
    ASSERT_EQ(call.selector, "finished:");
    EXPECT_EQ(versionAndMethod(*call.request), "* GET");
    EXPECT_EQ(sent(call)["groupId"], fnd::Value("promo_77"));
    EXPECT_EQ(sent(call)["relatedCartIds"], fnd::Value("81003"));
    EXPECT_EQ(sent(call)["quantity"], fnd::Value("2"));
    ASSERT_TRUE(update->updateInfo());
    cart->updateCartBagListWithUpdateInfo(update->updateInfo());
    cart->itemWithCartId("81003")->itemDisplayPart()->setQuantity(sent(call)["quantity"].stringValue());

    // Single delete: the tab deletes the sent id, then applies the group.
    remove->deleteCartItemWithCartId("81001", *cart->validGroupList()[0]);
    ASSERT_TRUE(waitForOutcomes(2));
    call = action->outcomes().back();
    EXPECT_EQ(sent(call)["relatedCartIds"], fnd::Value("81001,81002"));
    cart->deleteCartBagItemWithCartId(sent(call)["cartId"].stringValue());
    cart->updateCartBagListWithUpdateInfo(remove->updateInfo());

    // Move: one line moves, the refused one stays, the invalid one is not sent.
    action->hook = [&](const shoppingtest::RecordingActionDelegate::Call& c) {
        if (c.selector == "finished:" && c.request->apiMethod() == ZMCartBagMoveToFavModel::kApi) {
            ASSERT_TRUE(move->updateInfoArray());
            EXPECT_EQ(move->deletingCartIds(), (std::vector<std::string>{"81002", "81004"}));
        }
    };
    move->moveItemsToFavoriteList({cart->itemWithCartId("81002"), cart->itemWithCartId("81005"),
                                   cart->itemWithCartId("81004")},
                                  *cart);
    ASSERT_TRUE(waitForOutcomes(3));
    call = action->outcomes().back();
    EXPECT_EQ(versionAndMethod(*call.request), "1.0 POST");
    // The list travels as JSON text inside one parameter. Parsing both sides keeps key order and
    // spacing out of the comparison.
    const fnd::Value favorList = fnd::Json::read(sent(call)["favorList"].stringValue());
    // 81002 now has only itself as related id, because 81001 was taken out of the local cart
    // above. The group of 81004 has no id, so its entry has no groupId key.
    EXPECT_EQ(favorList, fnd::Json::read(R"([{"groupId": "shop_4101", "cartId": "81002", "relatedCartIds": "81002", "itemId": "2004"},
                                            {"cartId": "81004", "relatedCartIds": "81004", "itemId": "2092"}])"));
    EXPECT_FALSE(move->updateInfoArray());
    EXPECT_FALSE(move->deletingCartIds());
    ASSERT_EQ(move->moveToFavRetInfo().size(), 2u);
    // The relList has gone with the handing on; the tab had applied it in its selector. The outcome
    // per line is kept: apply the moved ones.
    int failures = 0;
    for (const auto& outcome : move->moveToFavRetInfo()) {
        if (outcome->success())
            cart->deleteCartBagItemWithCartId(outcome->cartId());
        else
            ++failures;
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(move->moveToFavRetInfo()[1]->itemId(), "2092");

    // Batch delete of a valid line and an invalid one: the valid entry first, the invalid one as group "0".
    std::optional<ZMCartBagUpdateInfos> seenChanges;
    std::optional<std::vector<std::string>> seenIds;
    action->hook = [&](const shoppingtest::RecordingActionDelegate::Call& c) {
        if (c.selector == "finished:" && c.request->apiMethod() == ZMCartBagBatchDeleteModel::kApi) {
            seenChanges = batch->updateInfoArray();
            seenIds = batch->deletingCartIds();
        }
    };
    // Passed invalid first, the ids still come out valid first, and deletingCartIds() can be read
    // as soon as the call is made.
    batch->deleteItems({cart->itemWithCartId("81005"), cart->itemWithCartId("81004")}, *cart);
    EXPECT_EQ(batch->deletingCartIds(), (std::vector<std::string>{"81004", "81005"}));
    ASSERT_TRUE(waitForOutcomes(4));
    call = action->outcomes().back();
    ASSERT_EQ(call.selector, "finished:");
    EXPECT_EQ(versionAndMethod(*call.request), "1.0 POST");
    EXPECT_EQ(fnd::Json::read(sent(call)["delList"].stringValue()),
              fnd::Json::read(R"([{"cartId": "81004", "relatedCartIds": "81004"},
                                  {"groupId": "0", "cartId": "81005", "relatedCartIds": "81005"}])"));
    ASSERT_TRUE(seenChanges && seenIds);
    EXPECT_EQ(seenChanges->size(), 2u);
    EXPECT_FALSE(batch->updateInfoArray());
    EXPECT_FALSE(batch->deletingCartIds());
    // The changes go in before the lines are removed, the other way round from the single delete
    // above.
    for (const auto& change : *seenChanges)
        cart->updateCartBagListWithUpdateInfo(change);
    for (const auto& id : *seenIds)
        cart->deleteCartBagItemWithCartId(id);

    auto reloaded = loadCart();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(summary(*cart), summary(*reloaded));
    // At two units the price drops to nine tenths: 107.00 becomes 96.30, and twice that is 192.60.
    // The other four lines were deleted or moved away.
    EXPECT_EQ(summary(*reloaded), "valid promo_77 [已享满2件9折]: 81003x2=96.30/192.60\n");
}

// Checks what a batch delete still holds at two moments of a failure: inside the failed: selector
// the changes are gone but the ids being deleted are there, and after it the ids are gone too.
TEST_F(ZMCartBagRequestsTest, FailuresClearTheResultsBeforeTheFailedSelector) {
    auto cart = loadCart();
    ASSERT_TRUE(cart);
    auto update = ZMCartBagUpdateModel::create();
    auto batch = ZMCartBagBatchDeleteModel::create();
    listenTo(update);
    listenTo(batch);

    update->updateCartItemWithCartId("81001", 99, *cart->validGroupList()[0]);  // above the stock
    ASSERT_TRUE(waitForOutcomes(1));
    EXPECT_EQ(action->outcomes().back().selector, "failed:");
    EXPECT_EQ(action->outcomes().back().request->responseError()->code(), "ERR_QUANTITY_OVER");
    EXPECT_FALSE(update->updateInfo());

    bool checked = false;
    action->hook = [&](const shoppingtest::RecordingActionDelegate::Call& c) {
        if (c.selector == "failed:") {
            EXPECT_FALSE(batch->updateInfoArray());
            EXPECT_TRUE(batch->deletingCartIds());
            checked = true;
        }
    };
    RYX::setWapSID("sandbox-sid-unknown");
    // The refused update left the cart as it was, so 81001 still names 81002 as related. Passing
    // ids instead of line objects matters for the invalid line: deleteItems() sends it with
    // groupId "0".
    batch->deleteItemsWithCartIds({"81001", "81005"}, *cart);
    ASSERT_TRUE(waitForOutcomes(2));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(batch->deletingCartIds());
    // The invalid entry from cart ids carries the invalid group's own id: none here.
    EXPECT_EQ(fnd::Json::read(sent(action->outcomes().back())["delList"].stringValue()),
              fnd::Json::read(R"([{"groupId": "shop_4101", "cartId": "81001", "relatedCartIds": "81001,81002"},
                                  {"cartId": "81005", "relatedCartIds": "81005"}])"));
}

}  // namespace
